// Build step: turns the local pages directory into the embedded asset table,
// a C++ source file holding one Brotli stream per file, its type, the script
// hash list and each page's inline-script hashes.
//
//   orvane-generer-actifs PAGES SORTIE.cpp ORIGINE_DU_SITE
//
// In every .js file the text __ORIGINE_DU_SITE__ is replaced by the site
// origin before hashing and compressing, so the hash matches the served bytes.
// A page with inline script or style, or a file of unknown type, fails the
// build: the local page policy would refuse the first, and the second could
// not be served with a type.

#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view marque_origine = "__ORIGINE_DU_SITE__";

struct Type {
  std::string_view mime;
  BrotliEncoderMode mode;
};

const std::map<std::string, Type, std::less<>> types_par_extension = {
    {".html", {"text/html", BROTLI_MODE_TEXT}},     {".js", {"text/javascript", BROTLI_MODE_TEXT}},
    {".css", {"text/css", BROTLI_MODE_TEXT}},       {".svg", {"image/svg+xml", BROTLI_MODE_TEXT}},
    {".webp", {"image/webp", BROTLI_MODE_GENERIC}}, {".woff2", {"font/woff2", BROTLI_MODE_FONT}},
};

struct Fichier {
  std::string cle;
  std::string extension;
  std::string octets;
};

std::string lire(const fs::path& chemin) {
  std::ifstream flux(chemin, std::ios::binary);
  if (!flux) throw std::runtime_error("lecture impossible: " + chemin.string());
  std::ostringstream tampon;
  tampon << flux.rdbuf();
  return tampon.str();
}

std::string en_minuscules(std::string texte) {
  std::transform(texte.begin(), texte.end(), texte.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return texte;
}

void remplacer_tout(std::string& texte, std::string_view motif, std::string_view par) {
  for (auto i = texte.find(motif); i != std::string::npos; i = texte.find(motif, i + par.size())) {
    texte.replace(i, motif.size(), par);
  }
}

// The hash source of the local page policy: 'sha256-' + Base64(SHA-256) + '.
std::string source_de_hachage(std::string_view octets) {
  unsigned char condensat[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(condensat, reinterpret_cast<const unsigned char*>(octets.data()), octets.size());
  constexpr auto variante = sodium_base64_VARIANT_ORIGINAL;
  std::string base64(sodium_base64_ENCODED_LEN(sizeof condensat, variante), '\0');
  sodium_bin2base64(base64.data(), base64.size(), condensat, sizeof condensat, variante);
  base64.resize(base64.find('\0'));
  return "'sha256-" + base64 + "'";
}

bool espace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool lettre_de_nom(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == ':';
}

// Why the page holds code or style that the policy would refuse, if it does:
// a <style> element, a style attribute, an event-handler attribute, or a
// <script> element without src or with text inside.
std::optional<std::string> contenu_en_ligne(std::string_view html) {
  std::size_t i = 0;
  while ((i = html.find('<', i)) != std::string_view::npos) {
    if (html.substr(i, 4) == "<!--") {
      auto fin = html.find("-->", i + 4);
      if (fin == std::string_view::npos) return "commentaire non fermé";
      i = fin + 3;
      continue;
    }
    ++i;
    if (i >= html.size() || !lettre_de_nom(html[i])) continue;  // closing tag, doctype, text
    auto debut_nom = i;
    while (i < html.size() && lettre_de_nom(html[i])) ++i;
    auto balise = en_minuscules(std::string(html.substr(debut_nom, i - debut_nom)));
    bool avec_src = false;
    while (i < html.size() && html[i] != '>') {
      if (espace(html[i]) || html[i] == '/') {
        ++i;
        continue;
      }
      auto debut = i;
      while (i < html.size() && !espace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') ++i;
      auto attribut = en_minuscules(std::string(html.substr(debut, i - debut)));
      while (i < html.size() && espace(html[i])) ++i;
      if (i < html.size() && html[i] == '=') {
        ++i;
        while (i < html.size() && espace(html[i])) ++i;
        if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
          auto fin = html.find(html[i], i + 1);
          if (fin == std::string_view::npos) return "attribut non fermé dans <" + balise + ">";
          i = fin + 1;
        } else {
          while (i < html.size() && !espace(html[i]) && html[i] != '>') ++i;
        }
      }
      if (attribut == "style") return "attribut style dans <" + balise + ">";
      if (attribut.starts_with("on")) return "attribut " + attribut + " dans <" + balise + ">";
      if (attribut == "src") avec_src = true;
    }
    if (balise == "style") return "élément <style>";
    if (balise == "script") {
      if (!avec_src) return "script en ligne";
      auto fin = html.find("</", i);
      auto corps = html.substr(i + 1, fin == std::string_view::npos ? fin : fin - i - 1);
      if (!std::all_of(corps.begin(), corps.end(), espace)) return "texte dans un <script src>";
    }
  }
  return std::nullopt;
}

std::string compresser(const std::string& octets, BrotliEncoderMode mode) {
  std::string flux(BrotliEncoderMaxCompressedSize(octets.size()), '\0');
  auto taille = flux.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, mode, octets.size(),
                             reinterpret_cast<const uint8_t*>(octets.data()), &taille,
                             reinterpret_cast<uint8_t*>(flux.data()))) {
    throw std::runtime_error("échec de la compression Brotli");
  }
  flux.resize(taille);
  return flux;
}

// Top-level files before those of subdirectories, then by key: "/depart.js"
// comes before "/accueil/accueil.js".
bool avant(const Fichier& a, const Fichier& b) {
  auto profondeur = [](const std::string& cle) { return std::count(cle.begin(), cle.end(), '/'); };
  auto pa = profondeur(a.cle), pb = profondeur(b.cle);
  return pa != pb ? pa < pb : a.cle < b.cle;
}

std::vector<Fichier> lire_les_pages(const fs::path& dossier, std::string_view origine) {
  std::vector<Fichier> fichiers;
  for (const auto& element : fs::recursive_directory_iterator(dossier)) {
    if (element.is_directory()) continue;
    if (!element.is_regular_file()) throw std::runtime_error("pas un fichier: " + element.path().string());
    Fichier fichier{.cle = "/" + element.path().lexically_relative(dossier).generic_string(),
                    .extension = en_minuscules(element.path().extension().string()),
                    .octets = lire(element.path())};
    if (!types_par_extension.contains(fichier.extension)) {
      throw std::runtime_error("type inconnu pour " + fichier.cle);
    }
    if (fichier.extension == ".js") remplacer_tout(fichier.octets, marque_origine, origine);
    if (fichier.extension == ".html") {
      if (auto raison = contenu_en_ligne(fichier.octets)) {
        throw std::runtime_error(fichier.cle + ": " + *raison +
                                 ", refusé par la politique des pages locales");
      }
    }
    fichiers.push_back(std::move(fichier));
  }
  std::sort(fichiers.begin(), fichiers.end(), avant);
  // Every unknown path is answered with the start page.
  if (std::none_of(fichiers.begin(), fichiers.end(),
                   [](const Fichier& f) { return f.cle == "/index.html"; })) {
    throw std::runtime_error("pas de page /index.html dans " + dossier.string());
  }
  return fichiers;
}

// A C++ string literal; the origin and keys are plain ASCII without quotes.
std::string litteral(std::string_view texte) {
  return "\"" + std::string(texte) + "\"";
}

void ecrire_source(std::ostream& sortie, const std::vector<Fichier>& fichiers) {
  sortie << "// Generated by orvane-generer-actifs from the local pages; do not edit.\n"
            "#include <array>\n#include <cstdint>\n\n#include \"actifs/table_actifs.hpp\"\n\n"
            "namespace orvane::actifs {\nnamespace {\n\n";
  std::vector<std::string> hachages;
  for (std::size_t n = 0; n < fichiers.size(); ++n) {
    const auto& fichier = fichiers[n];
    if (fichier.extension == ".js") hachages.push_back(source_de_hachage(fichier.octets));
    auto flux = compresser(fichier.octets, types_par_extension.find(fichier.extension)->second.mode);
    sortie << "// " << fichier.cle << "\nconstexpr std::uint8_t flux_" << n << "[] = {";
    for (std::size_t i = 0; i < flux.size(); ++i) {
      sortie << (i % 24 == 0 ? "\n    " : " ") << static_cast<unsigned>(static_cast<unsigned char>(flux[i]))
             << ',';
    }
    sortie << "\n};\n\n";
  }
  sortie << "constexpr std::array<std::string_view, " << hachages.size() << "> hachages = {\n";
  for (const auto& hachage : hachages) sortie << "    " << litteral(hachage) << ",\n";
  sortie << "};\n\nconstexpr std::array<Entree, " << fichiers.size() << "> entrees = {{\n";
  for (std::size_t n = 0; n < fichiers.size(); ++n) {
    const auto& fichier = fichiers[n];
    // Pages with inline scripts were refused above, so every page's list is empty.
    sortie << "    {" << litteral(fichier.cle) << ", "
           << litteral(types_par_extension.find(fichier.extension)->second.mime) << ", "
           << fichier.octets.size() << ", flux_" << n << ", {}},\n";
  }
  sortie << "}};\n\n}  // namespace\n\n"
            "std::span<const Entree> table() { return entrees; }\n"
            "std::span<const std::string_view> hachages_des_scripts() { return hachages; }\n\n"
            "}  // namespace orvane::actifs\n";
}

bool origine_sure(std::string_view origine) {
  return !origine.empty() && std::all_of(origine.begin(), origine.end(), [](char c) {
    return lettre_de_nom(c) || c == '.' || c == '/' || c == '[' || c == ']';
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: orvane-generer-actifs PAGES SORTIE.cpp ORIGINE_DU_SITE\n";
    return 2;
  }
  try {
    std::string_view origine = argv[3];
    // The origin is written into scripts: nothing that could end a string there.
    if (!origine_sure(origine)) throw std::runtime_error("origine du site invalide: " + std::string(origine));
    if (sodium_init() < 0) throw std::runtime_error("libsodium indisponible");
    auto fichiers = lire_les_pages(argv[1], origine);
    // Written beside, then renamed, so a failed run leaves no half table.
    fs::path sortie = argv[2];
    fs::path provisoire = sortie;
    provisoire += ".tmp";
    {
      std::ofstream flux(provisoire, std::ios::binary | std::ios::trunc);
      ecrire_source(flux, fichiers);
      if (!flux.flush()) throw std::runtime_error("écriture impossible: " + provisoire.string());
    }
    fs::rename(provisoire, sortie);
  } catch (const std::exception& erreur) {
    std::cerr << "orvane-generer-actifs: " << erreur.what() << '\n';
    return 1;
  }
  return 0;
}
