// The update flow through the shell double, against the loopback server, whose
// CA the process trusts (ctest runs this suite under outils/confiance).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "programme/dialogues.hpp"
#include "programme/programme.hpp"
#include "programme/etat.hpp"
#include "programme/flux_maj.hpp"
#include "support/langue_imposee.hpp"
#include "support/maj_outils.hpp"
#include "support/shell_double.hpp"

namespace orvane::programme {
namespace {

using nlohmann::json;

// The double with the dialogs on and the settings checked by the service, as
// at start-up.
std::unique_ptr<test::ApplicationDouble> enregistree(config::Contexte contexte, Etat& etat) {
  auto app = std::make_unique<test::ApplicationDouble>(std::move(contexte));
  EXPECT_TRUE(service_dialogues(etat).initialiser(*app));
  auto lus = service_mise_a_jour().initialiser(*app);
  EXPECT_TRUE(lus) << lus.erreur().cause;
  return app;
}

class MajFlux : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installed application: a bundle of its own, never the test binary's
    // directory, since a verified archive is installed over it.
    paquet = bac.chemin() / "apps" / "Orvane";
    std::filesystem::create_directories(paquet);
    test::ecrire_fichier(paquet / "version", "0.3.3");
    // A real update archive: one top-level directory whose program answers.
    const auto source = bac.chemin() / "source" / "Orvane-0.4.0";
    std::filesystem::create_directories(source);
    test::ecrire_fichier(source / "version", "0.4.0");
    test::ecrire_fichier(source / "orvane", "#!/bin/sh\necho Orvane 0.4.0\n");
    std::filesystem::permissions(source / "orvane", std::filesystem::perms(0755));
    fichier = bac.chemin() / "orvane.tar.gz";
    ASSERT_EQ(test::executer({"tar", "-C", source.parent_path().string(), "-czf", fichier.string(),
                              source.filename().string()}),
              0);
  }
  // An application of version 0.3.3 whose manifest publishes `version`, with
  // the archive signed by `signataire` (another key by default).
  std::unique_ptr<test::ApplicationDouble> application(const char* version,
                                                       const test::Minisign& signataire = test::Minisign()) {
    serveur.routes({{"/m",
                     {{"status", 200},
                      {"body", json{{"version", version},
                                    {"url", serveur.adresse("/archive")},
                                    {"signature", signataire.signer(fichier)}}
                                   .dump()}}},
                    {"/archive", {{"status", 200}, {"file", fichier.string()}}}});
    config::Contexte contexte = config::construire_contexte();
    contexte.reglages_services.mise_a_jour.endpoints = {*url::Url::parse(serveur.adresse("/m"))};
    contexte.reglages_services.mise_a_jour.cle_publique = cle.cle_publique();
    return enregistree(std::move(contexte), etat);
  }
  void chercher(test::ApplicationDouble& app) {
    chercher_une_mise_a_jour({app, etat}, paquet / "orvane");
    app.derouler();
  }
  std::size_t telechargements() {
    std::size_t n = 0;
    for (const auto& r : serveur.requetes()) n += r["path"] == "/archive";
    return n;
  }

  Etat etat;
  test::DossierTemporaire bac;
  test::Minisign cle;
  test::ServeurTest serveur;
  std::filesystem::path paquet, fichier;
};

TEST_F(MajFlux, RienQuandLaVersionNEstPasPlusRecente) {
  for (const char* version : {"0.3.3", "0.3.2", "0.3.3-rc.1"}) {
    auto app = application(version);
    chercher(*app);
    EXPECT_TRUE(app->questions.empty()) << version;
  }
  EXPECT_EQ(telechargements(), 0u);
}

TEST_F(MajFlux, PlusTardOuPasDeDialogueNeTelechargeRien) {
  for (std::optional<bool> reponse : {std::optional(false), std::optional<bool>()}) {
    auto app = application("v0.4.0");
    app->reponse = reponse;
    chercher(*app);
    ASSERT_EQ(app->questions.size(), 1u);
  }
  EXPECT_EQ(telechargements(), 0u);
}

TEST_F(MajFlux, OuiMaisSignatureFausseNInstalleRien) {
  auto app = application("0.4.0");
  app->reponse = true;
  chercher(*app);  // a restart would throw
  EXPECT_EQ(app->questions.size(), 1u);
  EXPECT_EQ(telechargements(), 1u);
  EXPECT_EQ(test::lire_fichier(paquet / "version"), "0.3.3");
  EXPECT_FALSE(std::filesystem::exists(paquet / "orvane"));
  for (const auto& operation : app->journal) EXPECT_NE(operation.nom, "redemarrer");
}

// The same archive signed by the built-in key is installed: only the
// signature kept it out above.
TEST_F(MajFlux, OuiAvecLaBonneSignatureInstalleEtRedemarre) {
  auto app = application("0.4.0", cle);
  app->reponse = true;
  EXPECT_THROW(chercher(*app), test::RedemarrageDemande);
  EXPECT_EQ(test::lire_fichier(paquet / "version"), "0.4.0");
}

TEST_F(MajFlux, TextesDeLaQuestion) {
  auto app = application("vv0.4.0");
  {
    test::LangueImposee langue("fr_CA");
    chercher(*app);
  }
  {
    test::LangueImposee langue("en_GB");
    chercher(*app);
  }
  ASSERT_EQ(app->questions.size(), 2u);
  const shell::Question& fr = app->questions[0];
  EXPECT_EQ(fr.titre, "Mise à jour d’Orvane");
  EXPECT_EQ(fr.message,
            "La version 0.4.0 d’Orvane est disponible. L’installer maintenant ? L’application redémarre "
            "toute seule.");
  EXPECT_EQ(fr.bouton_oui, "Mettre à jour");
  EXPECT_EQ(fr.bouton_non, "Plus tard");
  EXPECT_EQ(fr.genre, shell::GenreDialogue::information);
  const shell::Question& en = app->questions[1];
  EXPECT_EQ(en.titre, "Orvane update");
  EXPECT_EQ(en.message, "Version 0.4.0 of Orvane is available. Install it now? The app restarts by itself.");
  EXPECT_EQ(en.bouton_oui, "Update");
  EXPECT_EQ(en.bouton_non, "Later");
}

// The program holds the question back while the welcome page is shown:
// nothing waits meanwhile, and the question comes when it lets it.
TEST_F(MajFlux, LaQuestionVientApresCeQuiLaRetient) {
  auto app = application("0.4.0");
  std::function<void()> poser;
  chercher_une_mise_a_jour({*app, etat}, paquet / "orvane",
                           [&](std::function<void()> suite) { poser = std::move(suite); });
  app->derouler();
  ASSERT_TRUE(poser);
  EXPECT_TRUE(app->questions.empty());
  poser();
  EXPECT_EQ(app->questions.size(), 1u);
}

TEST_F(MajFlux, SansReseauRienNeSAffiche) {
  config::Contexte contexte = config::construire_contexte();
  contexte.reglages_services.mise_a_jour.endpoints = {
      *url::Url::parse("https://localhost:" + std::to_string(test::port_ferme()))};
  auto app = enregistree(std::move(contexte), etat);
  chercher_une_mise_a_jour({*app, etat});
  app->derouler();
  EXPECT_TRUE(app->questions.empty());
}

TEST(MajService, LEnregistrementVerifieLesReglages) {
  shell::Service service = service_mise_a_jour();
  EXPECT_EQ(service.nom, "updater");
  test::ApplicationDouble normale;
  EXPECT_TRUE(service.initialiser(normale));

  config::Contexte sans_cle = config::construire_contexte();
  sans_cle.reglages_services.mise_a_jour.cle_publique.clear();
  test::ApplicationDouble a(std::move(sans_cle));
  EXPECT_FALSE(service.initialiser(a));

  config::Contexte http = config::construire_contexte();
  http.reglages_services.mise_a_jour.endpoints = {*url::Url::parse("http://orvane.fr/m.json")};
  test::ApplicationDouble b(std::move(http));
  EXPECT_FALSE(service.initialiser(b));
}

}  // namespace
}  // namespace orvane::programme
