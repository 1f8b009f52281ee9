#include "systeme/gestionnaire_fichiers.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "support/fichiers.hpp"
#include "support/processus.hpp"
#include "support/xdg_open_enregistreur.hpp"

namespace orvane {
namespace {

namespace fs = std::filesystem;

using test::lire_fichier;

// Waits (5 s at most) until the file holds the text.
bool attendre_texte(const fs::path& fichier, std::string_view texte) {
  for (int essai = 0; essai < 100; ++essai) {
    if (lire_fichier(fichier).find(texte) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A private session bus with no file manager on it, and a monitor that writes
// down every message of the file-manager interface.
class BusPrive {
 public:
  BusPrive(const fs::path& dossier, const fs::path& journal) {
    const fs::path sortie = dossier / "bus";
    pid_bus_ = test::lancer_vers(sortie, {"dbus-daemon", "--session", "--nofork", "--print-address=1"});
    if (pid_bus_ <= 0 || !attendre_texte(sortie, "\n")) return;
    adresse = lire_fichier(sortie).substr(0, lire_fichier(sortie).find('\n'));
    pid_moniteur_ = test::lancer_vers(
        journal, {"dbus-monitor", "--address", adresse, "interface='org.freedesktop.FileManager1'"});
    // The monitor is listening once its own name has been announced to it.
    attendre_texte(journal, "NameAcquired");
  }
  ~BusPrive() {
    for (int pid : {pid_moniteur_, pid_bus_}) test::terminer(pid);
  }
  bool pret() const { return pid_bus_ > 0 && pid_moniteur_ > 0; }

  std::string adresse;

 private:
  int pid_bus_ = -1;
  int pid_moniteur_ = -1;
};

TEST(MontrerLeFichier, DemandeAuGestionnaireDeFichiersPuisOuvreLeDossier) {
  if (!fs::exists("/usr/bin/dbus-daemon") || !fs::exists("/usr/bin/dbus-monitor")) {
    GTEST_SKIP() << "dbus-daemon and dbus-monitor are needed";
  }
  test::XdgOpenEnregistreur ouvreur;
  const fs::path dossier = ouvreur.dossier() / "mes telechargements";
  fs::create_directory(dossier);
  std::ofstream(dossier / "f\xff.txt") << "x";
  const fs::path journal = ouvreur.dossier() / "moniteur";
  BusPrive bus(ouvreur.dossier(), journal);
  ASSERT_TRUE(bus.pret());

  // In a child process: the bus connection (which ends its process when the
  // bus goes away) never lives in the test process.
  const pid_t enfant = fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.adresse.c_str(), 1);
    std::promise<bool> fin;
    systeme::montrer_le_fichier(dossier / "f\xff.txt", [&fin](bool montre) { fin.set_value(montre); });
    _exit(fin.get_future().get() ? 0 : 3);
  }
  int statut = 0;
  ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);

  const std::string uri = "file://" + fs::canonical(dossier).string();
  std::string uri_dossier;
  for (char c : uri) uri_dossier += c == ' ' ? std::string("%20") : std::string(1, c);
  attendre_texte(journal, "ShowItems");
  const std::string messages = lire_fichier(journal);
  EXPECT_NE(messages.find("member=ShowItems"), std::string::npos) << messages;
  EXPECT_NE(messages.find("string \"" + uri_dossier + "/f%FF.txt\""), std::string::npos) << messages;
  // No file manager answered: the folder is opened instead.
  EXPECT_EQ(ouvreur.adresses(), std::vector<std::string>{uri_dossier});
}

// A file manager that answers is enough: the file is shown by it alone, and
// nothing is handed to the default handler afterwards.
TEST(MontrerLeFichier, UnGestionnaireDeFichiersQuiRepondSuffit) {
  if (!fs::exists("/usr/bin/dbus-daemon") || !fs::exists("/usr/bin/dbus-monitor")) {
    GTEST_SKIP() << "dbus-daemon and dbus-monitor are needed";
  }
  test::XdgOpenEnregistreur ouvreur;
  const fs::path fichier = ouvreur.dossier() / "mes telechargements" / "f\xff.txt";
  fs::create_directory(fichier.parent_path());
  std::ofstream(fichier) << "x";
  BusPrive bus(ouvreur.dossier(), ouvreur.dossier() / "moniteur");
  ASSERT_TRUE(bus.pret());
  const fs::path recu = ouvreur.dossier() / "gestionnaire";
  const int gestionnaire = test::lancer_vers(recu, {ORVANE_GESTIONNAIRE_FICHIERS_FACTICE, bus.adresse});
  ASSERT_GT(gestionnaire, 0);
  const bool pret = attendre_texte(recu, "pret\n");

  const pid_t enfant = pret ? fork() : -1;
  if (enfant == 0) {
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.adresse.c_str(), 1);
    std::promise<bool> fin;
    systeme::montrer_le_fichier(fichier, [&fin](bool montre) { fin.set_value(montre); });
    _exit(fin.get_future().get() ? 0 : 3);
  }
  int statut = 0;
  const bool fini = enfant > 0 && waitpid(enfant, &statut, 0) == enfant;
  test::terminer(gestionnaire);
  ASSERT_TRUE(pret) << lire_fichier(recu);
  ASSERT_TRUE(fini);
  EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);

  const std::string uri = "file://" + fs::canonical(fichier.parent_path()).string() + "/f%FF.txt";
  EXPECT_EQ(lire_fichier(recu),
            "pret\nShowItems " + std::string(uri).replace(uri.find(' '), 1, "%20") + "\n");
  EXPECT_TRUE(ouvreur.appels().empty());
}

}  // namespace
}  // namespace orvane
