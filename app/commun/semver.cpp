/*
 * Parses versions into numbers and identifier lists, writes them back as text, and orders them.
 * Parsing cuts the text from the right: metadata, then pre-release, then the three numbers, and
 * one refused part refuses the whole. The update order builds on comparer_precedence and looks at
 * the metadata only on a tie. Identifiers stay as text, so long digit runs keep their exact
 * spelling.
 */
#include "commun/semver.hpp"

#include <algorithm>
#include <charconv>

namespace orvane {
namespace {

bool chiffres_seulement(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool caractere_d_identifiant(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

std::optional<std::uint64_t> nombre(std::string_view s) {
  // "0" passes and "01" does not. The digit check also keeps out signs and spaces.
  if (!chiffres_seulement(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t valeur = 0;
  auto [fin, erreur] = std::from_chars(s.data(), s.data() + s.size(), valeur);
  // A number above 18446744073709551615 does not fit 64 bits; from_chars reports it and the
  // version is refused rather than wrapped.
  if (erreur != std::errc() || fin != s.data() + s.size()) return std::nullopt;
  return valeur;
}

// Splits on "." and checks each identifier; numeric pre-release identifiers
// may not have leading zeros, build identifiers may.
std::optional<std::vector<std::string>> identifiants(std::string_view s, bool pre_version) {
  std::vector<std::string> resultat;
  std::size_t debut = 0;
  while (true) {
    std::size_t point = s.find('.', debut);
    std::string_view id = s.substr(debut, point == std::string_view::npos ? std::string_view::npos : point - debut);
    // An empty identifier is refused, which covers an empty text as well as a leading, trailing or
    // doubled dot: "1.0.0-" and "1.0.0-a..b" both fail.
    if (id.empty() || !std::all_of(id.begin(), id.end(), caractere_d_identifiant)) return std::nullopt;
    // As a pre-release identifier "01" fails, while "0" and "0a" pass: the latter is not digits
    // only.
    if (pre_version && chiffres_seulement(id) && id.size() > 1 && id[0] == '0') return std::nullopt;
    resultat.emplace_back(id);
    if (point == std::string_view::npos) break;
    debut = point + 1;
  }
  return resultat;
}

// Compares two digit-only texts by numeric value without overflow.
std::strong_ordering comparer_nombres(std::string_view a, std::string_view b) {
  // Zeros alone become an empty text, so "0" and "00" compare equal.
  auto sans_zeros = [](std::string_view s) {
    std::size_t i = s.find_first_not_of('0');
    return i == std::string_view::npos ? std::string_view{} : s.substr(i);
  };
  std::string_view x = sans_zeros(a), y = sans_zeros(b);
  // Without leading zeros the longer number is the larger: "10" beats "9" by size. At equal size,
  // byte order is numeric order, so nothing is converted and no length can overflow.
  if (x.size() != y.size()) return x.size() <=> y.size();
  return x.compare(y) <=> 0;
}

std::strong_ordering comparer_pre_versions(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  // The sizes are compared in swapped order: an empty a against two identifiers gives 2 <=> 0,
  // greater. Two empty lists are equal.
  if (a.empty() || b.empty()) return b.size() <=> a.size();  // without pre-release is greater
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    bool na = chiffres_seulement(a[i]), nb = chiffres_seulement(b[i]);
    std::strong_ordering o = std::strong_ordering::equal;
    // Two numbers compare by value, so "rc.2" is below "rc.10"; a number is below a text, and two
    // texts compare by bytes.
    if (na && nb) o = comparer_nombres(a[i], b[i]);
    else if (na != nb) o = na ? std::strong_ordering::less : std::strong_ordering::greater;
    else o = a[i].compare(b[i]) <=> 0;
    if (o != 0) return o;
  }
  // All shared identifiers are equal here, so the longer list is greater: "rc" is below "rc.1".
  return a.size() <=> b.size();
}

std::strong_ordering comparer_metadonnees(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    bool na = chiffres_seulement(a[i]), nb = chiffres_seulement(b[i]);
    std::strong_ordering o = std::strong_ordering::equal;
    if (na && nb) {
      o = comparer_nombres(a[i], b[i]);
      // Metadata may have leading zeros, so equal values can differ in spelling: "7" is below
      // "007". Without this step the two would tie.
      if (o == 0) o = a[i].size() <=> b[i].size();
    } else if (na != nb) {
      o = na ? std::strong_ordering::less : std::strong_ordering::greater;
    } else {
      o = a[i].compare(b[i]) <=> 0;
    }
    if (o != 0) return o;
  }
  return a.size() <=> b.size();
}

}  // namespace

std::optional<Version> Version::analyser(std::string_view texte) {
  Version v;
  // Metadata is cut off before the hyphen is looked for, because it may hold hyphens itself:
  // "1.2.3+b-7" has metadata "b-7" and no pre-release. A second "+" ends up inside an identifier
  // and is refused there.
  std::size_t plus = texte.find('+');
  if (plus != std::string_view::npos) {
    auto meta = identifiants(texte.substr(plus + 1), false);
    if (!meta) return std::nullopt;
    v.metadonnees = std::move(*meta);
    texte = texte.substr(0, plus);
  }
  std::size_t tiret = texte.find('-');
  if (tiret != std::string_view::npos) {
    auto pre = identifiants(texte.substr(tiret + 1), true);
    if (!pre) return std::nullopt;
    v.pre_version = std::move(*pre);
    texte = texte.substr(0, tiret);
  }
  std::size_t p1 = texte.find('.');
  if (p1 == std::string_view::npos) return std::nullopt;
  std::size_t p2 = texte.find('.', p1 + 1);
  if (p2 == std::string_view::npos) return std::nullopt;
  auto majeur = nombre(texte.substr(0, p1));
  auto mineur = nombre(texte.substr(p1 + 1, p2 - p1 - 1));
  auto correctif = nombre(texte.substr(p2 + 1));
  if (!majeur || !mineur || !correctif) return std::nullopt;
  v.majeur = *majeur;
  v.mineur = *mineur;
  v.correctif = *correctif;
  return v;
}

std::optional<Version> Version::analyser_sans_v(std::string_view texte) {
  // "vv1.2.3" is read as "1.2.3"; a text of nothing but "v" becomes empty, which analyser refuses.
  std::size_t i = texte.find_first_not_of('v');
  return analyser(i == std::string_view::npos ? std::string_view{} : texte.substr(i));
}

std::string Version::texte() const {
  std::string s = std::to_string(majeur) + "." + std::to_string(mineur) + "." + std::to_string(correctif);
  // The lead character comes before the first identifier and a dot before the others; an empty
  // list adds nothing, not even the lead character.
  auto joindre = [&s](char tete, const std::vector<std::string>& ids) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      s += i == 0 ? tete : '.';
      s += ids[i];
    }
  };
  joindre('-', pre_version);
  joindre('+', metadonnees);
  return s;
}

std::strong_ordering comparer_precedence(const Version& a, const Version& b) {
  if (auto o = a.majeur <=> b.majeur; o != 0) return o;
  if (auto o = a.mineur <=> b.mineur; o != 0) return o;
  if (auto o = a.correctif <=> b.correctif; o != 0) return o;
  return comparer_pre_versions(a.pre_version, b.pre_version);
}

std::strong_ordering comparer_pour_mise_a_jour(const Version& a, const Version& b) {
  // For versions that came from analyser, a tie in both steps means equal fields, which agrees
  // with operator==.
  if (auto o = comparer_precedence(a, b); o != 0) return o;
  return comparer_metadonnees(a.metadonnees, b.metadonnees);
}

}  // namespace orvane
