// Writes every entry of the embedded asset table as the program serves it,
// through the same serving function, so the page tests can serve the real
// bytes and headers from a plain HTTP server.
//
//   orvane-actifs-export ORIGINE_DU_SITE DOSSIER
//
// DOSSIER/fichiers/<key> holds each answer's body and DOSSIER/manifeste.json
// lists key, file, status, type and headers. The policy names ORIGINE_DU_SITE,
// so the pages may reach a test site on loopback.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "actifs/serveur.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: orvane-actifs-export ORIGINE_DU_SITE DOSSIER\n";
    return 2;
  }
  const std::string origine = argv[1];
  const fs::path dossier = argv[2];
  auto entrees = nlohmann::json::array();
  for (const auto& entree : orvane::actifs::table()) {
    auto texte = std::string(orvane::actifs::schema_local) + "://localhost" + std::string(entree.cle);
    auto adresse = orvane::url::Url::parse(texte);
    auto reponse = adresse ? orvane::actifs::servir(*adresse, origine) : std::nullopt;
    if (!reponse) {
      std::cerr << "orvane-actifs-export: pas de réponse pour " << texte << '\n';
      return 1;
    }
    const auto fichier = std::string(entree.cle.substr(1));
    fs::create_directories((dossier / "fichiers" / fichier).parent_path());
    std::ofstream(dossier / "fichiers" / fichier, std::ios::binary) << reponse->corps;
    entrees.push_back({{"cle", entree.cle},
                       {"fichier", fichier},
                       {"statut", reponse->statut},
                       {"type", reponse->type_mime},
                       {"entetes", reponse->entetes}});
  }
  std::ofstream manifeste(dossier / "manifeste.json");
  manifeste << nlohmann::json{{"entrees", entrees}}.dump(2) << '\n';
  if (!manifeste.flush()) {
    std::cerr << "orvane-actifs-export: écriture impossible dans " << dossier << '\n';
    return 1;
  }
  return 0;
}
