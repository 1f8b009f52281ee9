#pragma once

#include <string>
#include <utility>
#include <variant>

namespace orvane {

// A value or an error, for operations that report failures as values.
template <class T, class Erreur>
class [[nodiscard]] Resultat {
 public:
  Resultat(T valeur) : v_(std::move(valeur)) {}
  Resultat(Erreur erreur) : v_(std::move(erreur)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& valeur() { return std::get<0>(v_); }
  const T& valeur() const { return std::get<0>(v_); }
  const Erreur& erreur() const { return std::get<1>(v_); }

 private:
  std::variant<T, Erreur> v_;
};

template <class Erreur>
class [[nodiscard]] Resultat<void, Erreur> {
 public:
  Resultat() = default;
  Resultat(Erreur erreur) : erreur_(std::move(erreur)), ok_(false) {}
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Erreur& erreur() const { return erreur_; }
  // Marks a result whose failure the caller deliberately drops.
  void ignorer() const {}

 private:
  Erreur erreur_;
  bool ok_ = true;
};

}  // namespace orvane
