#include "maj/installation_racine.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "support/installation_outils.hpp"
#include "support/maj_outils.hpp"
#include "systeme/fichiers.hpp"
#include "systeme/processus.hpp"
#include "maj/installation_paquet_debian.hpp"

namespace orvane::test {
namespace {

using maj::GenreErreur;

// Root's side with a test key: the installed version is 0.3.5.
class InstallationRacine : public Bac {
 protected:
  void SetUp() override {
    Bac::SetUp();
    reglages.cle_publique = cle.cle_publique();
  }
  std::string signer(const std::vector<unsigned char>& octets, const std::string& commentaire) {
    const fs::path fichier = racine / "signe";
    ecrire_fichier(fichier, std::string(octets.begin(), octets.end()));
    return cle.signer(fichier, commentaire);
  }

  Minisign cle;
  maj::ReglagesMiseAJour reglages;
  const Version installee = *Version::analyser("0.3.5");
};

// Root never runs the new program with its own rights: with no account to
// drop to, nothing is unpacked and the update is refused.
TEST_F(InstallationRacine, NoAccountForTheTrialRefusesTheUpdate) {
  const auto personne = systeme::identite_sans_privileges("nobody", nullptr);
  ASSERT_TRUE(personne);
  EXPECT_NE(personne->uid, 0u);
  struct Cas {
    const char *compte, *pkexec_uid;
    std::optional<std::uint32_t> uid;
  };
  const Cas cas[] = {
      {"orvane-aucun-compte", nullptr, std::nullopt},
      {"orvane-aucun-compte", "", std::nullopt},
      {"orvane-aucun-compte", "0", std::nullopt},        // pkexec acted for root
      {"orvane-aucun-compte", "12x", std::nullopt},      // not a number
      {"orvane-aucun-compte", "4123456", std::nullopt},  // no such user
      {"orvane-aucun-compte", "65534", personne->uid},   // the user pkexec acted for
      {"root", nullptr, std::nullopt},                   // never root, whatever the name
  };
  for (const auto& c : cas) {
    const auto identite = systeme::identite_sans_privileges(c.compte, c.pkexec_uid);
    EXPECT_EQ(identite ? std::optional(identite->uid) : std::nullopt, c.uid)
        << c.compte << " " << (c.pkexec_uid ? c.pkexec_uid : "(none)");
  }

  const auto archive = archive_tar(nouvelle_version());
  const auto avant = instantane(paquet.parent_path());
  maj::EffetsSysteme sans_compte(systeme::identite_sans_privileges("orvane-aucun-compte", nullptr));
  auto resultat = maj::installer(paquet, {archive}, sans_compte, {.racine = true});
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::essai);
  EXPECT_NE(resultat.erreur().message.find("root"), std::string::npos) << resultat.erreur().message;
  EXPECT_EQ(instantane(paquet.parent_path()), avant);
}

// A genuine older release replayed as a newer one: its signature names no
// version, or its own. Root refuses it, whatever the user's side said.
TEST_F(InstallationRacine, OlderReleaseAnnouncedAsNewerIsRefused) {
  const auto ancienne = archive_tar(nouvelle_version("Orvane-0.3.0.app"));
  fs::remove_all(racine / "source");
  const auto nouvelle = archive_tar(nouvelle_version());
  const struct {
    std::string commentaire;
    GenreErreur genre;
  } rejeux[] = {{"horodatage:1", GenreErreur::version_absente},
                {"horodatage:1\tversion:0.3.0", GenreErreur::version_differente}};
  for (const auto& rejeu : rejeux) {
    remettre();
    const auto avant = instantane(paquet.parent_path());
    auto resultat = maj::installer_en_racine(paquet, ancienne, signer(ancienne, rejeu.commentaire), "0.4.0",
                                             reglages, installee, *effets);
    ASSERT_FALSE(resultat) << rejeu.commentaire;
    EXPECT_EQ(resultat.erreur().genre, rejeu.genre) << rejeu.commentaire;
    EXPECT_EQ(instantane(paquet.parent_path()), avant) << rejeu.commentaire;
  }
  // The release itself, signed with its version, goes in.
  remettre();
  ASSERT_TRUE(maj::installer_en_racine(paquet, nouvelle, signer(nouvelle, "horodatage:1\tversion:0.4.0"),
                                       "0.4.0", reglages, installee, *effets));
  EXPECT_EQ(version_en_place(), "new");
}

// The Debian road with real packages made by dpkg-deb, the real dpkg-deb, and
// a stand-in for apt-get first on the search path that records its call.
class InstallationDebian : public InstallationRacine {
 protected:
  void SetUp() override {
    InstallationRacine::SetUp();
    outils.essai_sous = systeme::identite_sans_privileges();
    outils.chemin = (racine / "bin").string() + ":/usr/sbin:/usr/bin:/sbin:/bin";
    outils.verrou = racine / "lock-frontend";
    ecrire_fichier(outils.verrou, "");
    fs::permissions(racine, fs::perms(0755));
    apt("exit 0");
  }
  // The stand-in: it notes its arguments, then runs `suite`.
  void apt(const std::string& suite) {
    ecrire_fichier(racine / "bin" / "apt-get",
                   "#!/bin/sh\necho \"$@\" >> " + (racine / "apt.journal").string() + "\n" + suite + "\n");
    fs::permissions(racine / "bin" / "apt-get", fs::perms(0755));
    fs::remove(racine / "apt.journal");
  }
  bool apt_appele() { return fs::exists(racine / "apt.journal"); }
  // Orvane's package at `version`, its program at the bundle's place.
  std::vector<unsigned char> paquet_deb(const std::string& version, const std::string& programme) {
    const fs::path arbre = racine / ("deb-" + version);
    fs::remove_all(arbre);
    ecrire_fichier(arbre / "DEBIAN" / "control", "Package: orvane\nVersion: " + version +
                                                     "\nArchitecture: all\nMaintainer: Test <t@example.org>\n"
                                                     "Description: test\n");
    ecrire_fichier(arbre / "usr/lib/orvane/orvane", programme);
    fs::permissions(arbre / "usr/lib/orvane/orvane", fs::perms(0755));
    const fs::path deb = racine / ("orvane-" + version + ".deb");
    EXPECT_EQ(executer({"dpkg-deb", "--root-owner-group", "--build", arbre.string(), deb.string()}, nullptr,
                       systeme::flux_nul),
              0);
    return lire_octets(deb);
  }
  maj::Resultat<> installer(const std::vector<unsigned char>& deb, const std::string& commentaire,
                            const std::string& annoncee = "0.4.0") {
    return maj::installer_paquet_debian("/usr/lib/orvane", deb, signer(deb, commentaire), annoncee, reglages,
                                        installee, outils);
  }

  maj::SystemeDebian outils;
  const std::string repond = "#!/bin/sh\necho Orvane 0.4.0\n";
  const std::string signee = "horodatage:1\tversion:0.4.0";
};

// apt is slow and prints far more than any cap: it is neither stopped nor
// failed for it. Its failure ends with the end of what it said.
TEST_F(InstallationDebian, AptRunsToItsEnd) {
  const auto deb = paquet_deb("0.4.0", repond);
  const std::string bavard =
      "head -c 3000000 /dev/zero | tr '\\0' o\nhead -c 3000000 /dev/zero | tr '\\0' e >&2\nsleep 2\n";
  apt(bavard + "exit 0");
  auto resultat = installer(deb, signee);
  ASSERT_TRUE(resultat) << resultat.erreur().message;
  EXPECT_NE(lire_fichier(racine / "apt.journal").find("install"), std::string::npos);
  EXPECT_TRUE(lire_fichier(racine / "apt.journal").ends_with("/orvane.deb\n"));

  apt(bavard + "echo 'E: dpkg was interrupted' >&2\nexit 100");
  resultat = installer(deb, signee);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::gestionnaire_paquets);
  EXPECT_TRUE(resultat.erreur().message.ends_with("eeeE: dpkg was interrupted\n"))
      << resultat.erreur().message.substr(0, 200);
  EXPECT_LT(resultat.erreur().message.size(), 8192u);
}

// Another apt at work: a clear failure, apt is not started.
TEST_F(InstallationDebian, HeldLockFailsBeforeApt) {
  const auto deb = paquet_deb("0.4.0", repond);
  const systeme::Descripteur verrou(open(outils.verrou.c_str(), O_RDWR | O_CLOEXEC));
  struct flock prise {};
  prise.l_type = F_WRLCK;
  prise.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(verrou.fd(), F_OFD_SETLK, &prise), 0);
  auto resultat = installer(deb, signee);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::gestionnaire_paquets);
  EXPECT_NE(resultat.erreur().message.find("déjà au travail"), std::string::npos)
      << resultat.erreur().message;
  EXPECT_FALSE(apt_appele());
}

// What never reaches apt: a package whose program fails its trial, a trial
// with no account to run it, and an older release replayed as newer.
TEST_F(InstallationDebian, RefusedBeforeApt) {
  const auto casse = paquet_deb("0.4.0", "#!/bin/sh\necho Orvane 0.4.0\nexit 1\n");
  auto resultat = installer(casse, signee);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::essai) << resultat.erreur().message;

  outils.essai_sous.reset();
  resultat = installer(paquet_deb("0.4.0", repond), signee);
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::essai);
  EXPECT_FALSE(apt_appele());
  // It runs as nobody, with nothing of root's.
  outils.essai_sous = systeme::identite_sans_privileges();
  ASSERT_TRUE(installer(
      paquet_deb("0.4.0", "#!/bin/sh\n[ \"$(id -u)\" = 65534 ] || exit 1\necho Orvane 0.4.0\n"), signee));
  ASSERT_TRUE(apt_appele());
  apt("exit 0");

  const auto ancienne = paquet_deb("0.3.0", "#!/bin/sh\necho Orvane 0.3.0\n");
  resultat = installer(ancienne, "horodatage:1");
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::version_absente);
  resultat = installer(ancienne, "horodatage:1\tversion:0.3.0");
  ASSERT_FALSE(resultat);
  EXPECT_EQ(resultat.erreur().genre, GenreErreur::version_differente);
  EXPECT_FALSE(apt_appele());
}

}  // namespace
}  // namespace orvane::test
