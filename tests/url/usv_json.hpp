#pragma once

#include <string>
#include <string_view>

// The URL parser takes USVStrings: a JSON string escaping a lone surrogate
// ("\ud800") stands for U+FFFD once converted, as in a browser's test run.
// Returns the JSON text with each lone surrogate escape written as "\ufffd";
// surrogate pairs and everything else are kept byte for byte.
std::string lone_surrogates_replaced(std::string_view json_text);
