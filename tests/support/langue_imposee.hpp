/*
 * Saves four locale variables and clears them so that LANGUAGE alone carries the languages a test
 * asks for, then restores each one on destruction.
 */
#pragma once
// Sets the user's preferred languages for a test and puts the environment
// back afterwards.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace orvane::test {

class LangueImposee {
 public:
  explicit LangueImposee(const char* langues) {
    for (const char* nom : noms_) {
      const char* valeur = std::getenv(nom);
      // Copied into a string because the pointer from getenv may not survive the unsetenv; nullopt
      // keeps an unset variable apart from an empty one.
      anciennes_.push_back(valeur ? std::optional<std::string>(valeur) : std::nullopt);
      ::unsetenv(nom);
    }
    imposer(langues);
  }
  ~LangueImposee() {
    for (std::size_t i = 0; i < std::size(noms_); ++i) {
      if (anciennes_[i])
        ::setenv(noms_[i], anciennes_[i]->c_str(), 1);
      else
        ::unsetenv(noms_[i]);
    }
  }
  LangueImposee(const LangueImposee&) = delete;
  LangueImposee& operator=(const LangueImposee&) = delete;

  void imposer(const char* langues) { ::setenv("LANGUAGE", langues, 1); }

 private:
  static constexpr const char* noms_[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  // Indexed like noms_, an order the destructor relies on.
  std::vector<std::optional<std::string>> anciennes_;
};

}  // namespace orvane::test
