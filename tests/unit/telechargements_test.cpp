#include "programme/telechargements.hpp"
#include "programme/programme.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "programme/dialogues.hpp"
#include "programme/etat.hpp"
#include "support/fichiers.hpp"
#include "support/langue_imposee.hpp"
#include "support/shell_double.hpp"
#include "support/variable_imposee.hpp"
#include "support/xdg_open_enregistreur.hpp"
#include "systeme/gestionnaire_fichiers.hpp"

namespace orvane::programme {
namespace {

using test::fenetre_principale;

namespace fs = std::filesystem;

class Telechargements : public ::testing::Test {
 protected:
  Telechargements() {
    EXPECT_TRUE(service_dialogues(etat).initialiser(app));
    fenetre = static_cast<test::FenetreDouble*>(app.creer_fenetre(fenetre_principale()).valeur());
  }

  bool demander(const fs::path& destination, std::uint64_t numero = 1) {
    shell::TelechargementDemande demande{.numero = numero, .adresse = adresse, .destination = destination};
    const bool permis = gestionnaire.demande(*fenetre, demande);
    EXPECT_EQ(demande.destination, destination);
    return permis;
  }
  void terminer(bool reussi, std::optional<fs::path> chemin = std::nullopt, std::uint64_t numero = 1) {
    gestionnaire.termine(*fenetre,
                         {.numero = numero, .adresse = adresse, .chemin = std::move(chemin), .reussi = reussi});
  }
  std::vector<std::string> annonces() const {
    std::vector<std::string> textes;
    for (const auto& operation : app.journal) {
      if (operation.nom == "annoncer") textes.push_back(operation.argument);
    }
    return textes;
  }
  static void creer(const fs::path& fichier) { std::ofstream(fichier) << "contenu"; }

  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  test::DossierTemporaire temporaire{"telechargements-"};
  fs::path dossier = temporaire.chemin();
  test::FenetreDouble* fenetre = nullptr;
  const url::Url adresse = *url::Url::parse("https://exemple.com/rapport.pdf");
  std::vector<fs::path> montres;
  bool montre = true;  // what showing a file answers
  shell::GestionnaireTelechargement gestionnaire =
      gestionnaire_telechargement(p, [this](const fs::path& p, const std::function<void(bool)>& fin) {
        montres.push_back(p);
        fin(montre);
      });
};

TEST_F(Telechargements, ReussiMontreLaDestinationDemandee) {
  EXPECT_TRUE(demander(dossier / "rapport.pdf"));
  creer(dossier / "rapport.pdf");
  // The path the shell reports at the end is not the one shown.
  terminer(true, dossier / "autre.pdf");
  EXPECT_EQ(montres, std::vector<fs::path>{dossier / "rapport.pdf"});
  EXPECT_TRUE(etat.destinations_des_telechargements.empty());
}

TEST_F(Telechargements, EchecOuFichierDisparuNeMontreRien) {
  EXPECT_TRUE(demander(dossier / "a.pdf"));
  creer(dossier / "a.pdf");
  terminer(false);
  terminer(true);  // nothing recorded any more
  EXPECT_TRUE(demander(dossier / "b.pdf"));
  terminer(true);  // never written, or moved away
  EXPECT_TRUE(montres.empty());
  EXPECT_TRUE(etat.destinations_des_telechargements.empty());
}

TEST_F(Telechargements, LienSymboliqueMontreLeCheminCanonique) {
  fs::create_directory(dossier / "reel");
  fs::create_directory_symlink(dossier / "reel", dossier / "raccourci");
  EXPECT_TRUE(demander(dossier / "raccourci" / ".." / "raccourci" / "f.zip"));
  creer(dossier / "reel" / "f.zip");
  terminer(true);
  EXPECT_EQ(montres, std::vector<fs::path>{dossier / "reel" / "f.zip"});
}

// Each download keeps its own destination, whatever order they end in.
TEST_F(Telechargements, DeuxTelechargementsQuiSeChevauchent) {
  EXPECT_TRUE(demander(dossier / "premier.bin", 1));
  EXPECT_TRUE(demander(dossier / "second.bin", 2));
  creer(dossier / "premier.bin");
  terminer(true, std::nullopt, 1);
  EXPECT_EQ(montres, std::vector<fs::path>{dossier / "premier.bin"});
  creer(dossier / "second.bin");
  terminer(true, std::nullopt, 2);
  EXPECT_EQ(montres, (std::vector<fs::path>{dossier / "premier.bin", dossier / "second.bin"}));

  montres.clear();
  EXPECT_TRUE(demander(dossier / "premier.bin", 3));
  EXPECT_TRUE(demander(dossier / "second.bin", 4));
  terminer(true, std::nullopt, 4);
  terminer(false, std::nullopt, 3);
  terminer(true, std::nullopt, 3);  // already ended: nothing recorded any more
  EXPECT_EQ(montres, std::vector<fs::path>{dossier / "second.bin"});
  EXPECT_TRUE(etat.destinations_des_telechargements.empty());
}

// The member sees in the window that a download started, where it went, or
// that it failed, in the interface language.
TEST_F(Telechargements, AnnonceDebutFinEtEchec) {
  const fs::path sous_dossier = dossier / "Mes téléchargements";
  fs::create_directory(sous_dossier);
  // The folder as a file manager shows it: from ~ under the home folder.
  test::VariableImposee maison("HOME", (dossier / "..").string());
  const std::string depuis_maison = (dossier.filename() / "Mes téléchargements").string();
  {
    test::LangueImposee langue("fr_FR");
    EXPECT_TRUE(demander(sous_dossier / "rapport.pdf", 1));
    creer(sous_dossier / "rapport.pdf");
    terminer(true, std::nullopt, 1);
  }
  {
    test::LangueImposee langue("en_GB");
    EXPECT_TRUE(demander(sous_dossier / "{dossier} \xff.zip", 2));
    terminer(false, std::nullopt, 2);
  }
  EXPECT_EQ(annonces(), (std::vector<std::string>{
                            "Téléchargement de «\u00a0rapport.pdf\u00a0» dans ~/" + depuis_maison + "…",
                            "«\u00a0rapport.pdf\u00a0» est enregistré dans ~/" + depuis_maison,
                            "Downloading “{dossier} \uFFFD.zip” to ~/" + depuis_maison + "…",
                            "Download of “{dossier} \uFFFD.zip” failed",
                        }));
}

// Outside the home folder the folder is its whole path; a download that fails
// before it has a destination (an address that cannot be reached) is
// announced with the name its address gives.
TEST_F(Telechargements, DossierHorsDeLaMaisonEtEchecSansDestination) {
  test::VariableImposee maison("HOME", "/nulle/part");
  test::LangueImposee langue("fr_FR");
  EXPECT_TRUE(demander(dossier / "a.pdf", 1));
  terminer(false, std::nullopt, 7);
  gestionnaire.termine(*fenetre, {.numero = 8, .adresse = *url::Url::parse("https://exemple.com/"), .chemin = std::nullopt,
                                  .reussi = false});
  EXPECT_EQ(annonces(), (std::vector<std::string>{
                            "Téléchargement de «\u00a0a.pdf\u00a0» dans " + dossier.string() + "…",
                            "Le téléchargement de «\u00a0rapport.pdf\u00a0» a échoué",
                            "Le téléchargement de «\u00a0exemple.com\u00a0» a échoué",
                        }));
}

// When nothing shows the finished file, a message says where it is and
// offers to copy its path.
TEST_F(Telechargements, FichierQueRienNeMontreEstSignale) {
  test::LangueImposee langue("en_GB");
  montre = false;
  EXPECT_TRUE(demander(dossier / "rapport.pdf"));
  creer(dossier / "rapport.pdf");
  app.reponse = true;
  terminer(true);
  app.repondre();
  ASSERT_EQ(app.questions.size(), 1u);
  EXPECT_EQ(app.questions[0].titre, "Couldn’t show the file");
  EXPECT_NE(app.questions[0].message.find("\n\n" + fs::canonical(dossier / "rapport.pdf").string() +
                                          "\n\nCopy this path to open it from another app."),
            std::string::npos)
      << app.questions[0].message;
  EXPECT_EQ(app.presse_papiers, fs::canonical(dossier / "rapport.pdf").string());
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
  std::promise<bool> fin;
  systeme::montrer_le_fichier(sous_dossier / "f.txt", [&fin](bool montre) { fin.set_value(montre); });
  const bool montre = fin.get_future().get();
  for (const auto& [nom, valeur] : anciennes) {
    if (valeur)
      setenv(nom.c_str(), valeur->c_str(), 1);
    else
      unsetenv(nom.c_str());
  }
  EXPECT_EQ(ouvreur.adresses(), std::vector<std::string>{"file://" + dossier.string() + "/d%FF%20e%2541"});
  EXPECT_TRUE(montre);
}

}  // namespace
}  // namespace orvane::programme
