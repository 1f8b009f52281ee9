#include "shell/nom_de_fichier.hpp"

#include <algorithm>

namespace orvane::shell {

namespace {

bool alphanumerique(std::string_view partie) {
  return std::ranges::all_of(partie, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Where the extension begins, or the name's size when it has none: the last
// dot part when it is a short word, with the one before when that is a short
// word with a letter ("archive.tar.gz", but "version 2.1.pdf" keeps ".pdf").
// A leading dot starts no extension (".bashrc").
std::size_t debut_extension(std::string_view nom) {
  const auto partie_courte = [&](std::size_t point, std::size_t fin, std::size_t longueur_max) {
    const std::string_view partie = nom.substr(point + 1, fin - point - 1);
    return point > 0 && !partie.empty() && partie.size() <= longueur_max && alphanumerique(partie);
  };
  const std::size_t dernier = nom.rfind('.');
  if (dernier == std::string_view::npos || !partie_courte(dernier, nom.size(), 12)) return nom.size();
  const std::size_t avant = dernier == 0 ? std::string_view::npos : nom.rfind('.', dernier - 1);
  if (avant != std::string_view::npos && partie_courte(avant, dernier, 4) &&
      std::ranges::any_of(nom.substr(avant + 1, dernier - avant - 1),
                          [](char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; })) {
    return avant;
  }
  return dernier;
}

// The longest start of the text within `taille` bytes that ends on a UTF-8
// sequence's boundary, without the spaces the cut left at its end.
std::string_view debut_de(std::string_view texte, std::size_t taille) {
  if (texte.size() <= taille) return texte;
  std::size_t fin = taille;
  while (fin > 0 && (static_cast<unsigned char>(texte[fin]) & 0xC0) == 0x80) --fin;
  while (fin > 1 && texte[fin - 1] == ' ') --fin;
  return texte.substr(0, fin);
}

}  // namespace

std::string nom_de_telechargement(std::string_view suggere, std::size_t limite,
                                  const std::function<bool(const std::string&)>& pris) {
  // The name comes from the server: keep no directory part of it.
  std::string_view nom = suggere.substr(suggere.find_last_of('/') + 1);
  if (nom.empty() || nom == "." || nom == "..") nom = "telechargement";
  const std::size_t extension = debut_extension(nom);
  for (unsigned long n = 0;; ++n) {
    const std::string numero = n == 0 ? std::string() : " (" + std::to_string(n) + ")";
    std::string_view tronc = nom.substr(0, extension);
    std::string_view fin = nom.substr(extension);
    // A limit that leaves the stem no room for one character (only a file
    // system from another age has one) cuts the extension too.
    if (limite < fin.size() + numero.size() + 4) {
      tronc = nom;
      fin = {};
    }
    const std::size_t place = limite > fin.size() + numero.size() ? limite - fin.size() - numero.size() : 0;
    std::string candidat = std::string(debut_de(tronc, place)) + numero + std::string(fin);
    if (!candidat.empty() && !pris(candidat)) return candidat;
  }
}

}  // namespace orvane::shell
