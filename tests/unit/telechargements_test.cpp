#include "src/telechargements.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "src/etat.hpp"
#include "support/shell_double.hpp"
#include "support/xdg_open_enregistreur.hpp"
#include "systeme/gestionnaire_fichiers.hpp"

namespace orvane {
namespace {

using test::fenetre_principale;

namespace fs = std::filesystem;

class Telechargements : public ::testing::Test {
 protected:
  Telechargements() : etat(app.gerer(std::make_shared<Etat>())) {
    std::string modele = (fs::temp_directory_path() / "telechargements-XXXXXX").string();
    dossier = fs::canonical(mkdtemp(modele.data()));
    fenetre = static_cast<test::FenetreDouble*>(app.creer_fenetre(fenetre_principale()).valeur());
  }
  ~Telechargements() override { fs::remove_all(dossier); }

  bool demander(const fs::path& destination) {
    shell::TelechargementDemande demande{.adresse = adresse, .destination = destination};
    const bool permis = gestionnaire.demande(*fenetre, demande);
    EXPECT_EQ(demande.destination, destination);
    return permis;
  }
  void terminer(bool reussi, std::optional<fs::path> chemin = std::nullopt) {
    gestionnaire.termine(*fenetre, {.adresse = adresse, .chemin = std::move(chemin), .reussi = reussi});
  }
  static void creer(const fs::path& fichier) { std::ofstream(fichier) << "contenu"; }

  test::ApplicationDouble app;
  Etat& etat;
  fs::path dossier;
  test::FenetreDouble* fenetre = nullptr;
  const url::Url adresse = *url::Url::parse("https://exemple.com/rapport.pdf");
  std::vector<fs::path> montres;
  shell::GestionnaireTelechargement gestionnaire =
      gestionnaire_telechargement(app, [this](const fs::path& p) { montres.push_back(p); });
};

TEST_F(Telechargements, ReussiMontreLaDestinationDemandee) {
  EXPECT_TRUE(demander(dossier / "rapport.pdf"));
  creer(dossier / "rapport.pdf");
  // The path the shell reports at the end is not the one shown.
  terminer(true, dossier / "autre.pdf");
  EXPECT_EQ(montres, std::vector<fs::path>{dossier / "rapport.pdf"});
  EXPECT_FALSE(etat.destination_du_telechargement.verrouiller()->has_value());
}

TEST_F(Telechargements, EchecOuFichierDisparuNeMontreRien) {
  EXPECT_TRUE(demander(dossier / "a.pdf"));
  creer(dossier / "a.pdf");
  terminer(false);
  terminer(true);  // nothing recorded any more
  EXPECT_TRUE(demander(dossier / "b.pdf"));
  terminer(true);  // never written, or moved away
  EXPECT_TRUE(montres.empty());
  EXPECT_FALSE(etat.destination_du_telechargement.verrouiller()->has_value());
}

TEST_F(Telechargements, LienSymboliqueMontreLeCheminCanonique) {
  fs::create_directory(dossier / "reel");
  fs::create_directory_symlink(dossier / "reel", dossier / "raccourci");
  EXPECT_TRUE(demander(dossier / "raccourci" / ".." / "raccourci" / "f.zip"));
  creer(dossier / "reel" / "f.zip");
  terminer(true);
  EXPECT_EQ(montres, std::vector<fs::path>{dossier / "reel" / "f.zip"});
}

TEST_F(Telechargements, DeuxTelechargementsQuiSeChevauchent) {
  EXPECT_TRUE(demander(dossier / "premier.bin"));
  EXPECT_TRUE(demander(dossier / "second.bin"));
  creer(dossier / "premier.bin");
  terminer(true);  // the first to finish takes the last destination, not there yet
  creer(dossier / "second.bin");
  terminer(true);
  EXPECT_TRUE(montres.empty());

  EXPECT_TRUE(demander(dossier / "premier.bin"));
  EXPECT_TRUE(demander(dossier / "second.bin"));
  terminer(true);
  terminer(true);
  EXPECT_EQ(montres, std::vector<fs::path>{dossier / "second.bin"});
}

// Without a session bus no file manager answers: the folder is opened with the
// default handler instead, by a URI that keeps the name's exact bytes.
TEST_F(Telechargements, SansGestionnaireDeFichiersLeDossierEstOuvert) {
  test::XdgOpenEnregistreur ouvreur;
  const fs::path sous_dossier = dossier / "d\xff e%41";
  fs::create_directory(sous_dossier);
  creer(sous_dossier / "f.txt");
  const char* variables[] = {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XDG_RUNTIME_DIR"};
  std::vector<std::pair<std::string, std::optional<std::string>>> anciennes;
  for (const char* nom : variables) {
    const char* valeur = getenv(nom);
    anciennes.emplace_back(nom, valeur ? std::optional<std::string>(valeur) : std::nullopt);
    unsetenv(nom);
  }
  setenv("XDG_RUNTIME_DIR", dossier.c_str(), 1);
  systeme::montrer_le_fichier(sous_dossier / "f.txt");
  for (const auto& [nom, valeur] : anciennes) {
    if (valeur)
      setenv(nom.c_str(), valeur->c_str(), 1);
    else
      unsetenv(nom.c_str());
  }
  EXPECT_EQ(ouvreur.adresses(), std::vector<std::string>{"file://" + dossier.string() + "/d%FF%20e%2541"});
}

}  // namespace
}  // namespace orvane
