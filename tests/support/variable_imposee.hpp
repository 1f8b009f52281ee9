#pragma once
// Sets one environment variable for a test and puts it back afterwards.

#include <cstdlib>
#include <optional>
#include <string>

namespace orvane::test {

class VariableImposee {
 public:
  VariableImposee(const char* nom, const std::string& valeur) : nom_(nom) {
    if (const char* ancienne = std::getenv(nom)) ancienne_ = ancienne;
    ::setenv(nom, valeur.c_str(), 1);
  }
  ~VariableImposee() {
    if (ancienne_)
      ::setenv(nom_, ancienne_->c_str(), 1);
    else
      ::unsetenv(nom_);
  }
  VariableImposee(const VariableImposee&) = delete;
  VariableImposee& operator=(const VariableImposee&) = delete;

 private:
  const char* nom_;
  std::optional<std::string> ancienne_;
};

}  // namespace orvane::test
