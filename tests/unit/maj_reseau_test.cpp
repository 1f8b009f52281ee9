// The check loop and the download against a loopback HTTPS server whose
// certificate comes from a test CA that the process trusts as a system CA
// (ctest runs this suite under outils/confiance).
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "maj/actualiseur.hpp"
#include "maj/json_borne.hpp"
#include "maj/telechargement.hpp"
#include "support/maj_outils.hpp"

namespace orvane::maj {
namespace {

using nlohmann::json;

// Google Test builds a new fixture for each test, so every test starts with its own key and its
// own server, and request counts do not leak from one to the next. Tests set the routes first,
// then run chercher on an updater made here and look at both the result and the requests the
// server saw.
class MajReseau : public ::testing::Test {
 protected:
  // An updater for 0.3.3 on the given endpoints.
  Actualiseur actualiseur(const std::vector<std::string>& endpoints) {
    ReglagesMiseAJour reglages;
    for (const auto& e : endpoints) reglages.endpoints.push_back(*url::Url::parse(e));
    // The updater holds the public half of the fixture's key, so an archive must be signed with
    // cle to be accepted.
    reglages.cle_publique = cle.cle_publique();
    auto a = construire_actualiseur(reglages, *Version::analyser("0.3.3"), "/opt/orvane/orvane");
    EXPECT_TRUE(a);
    return a.valeur();
  }
  json manifeste(const char* version, const std::string& signature = "c2ln") {
    // The archive address is the same whichever route serves the manifest, and chercher succeeds
    // without /archive being defined.
    return {{"version", version}, {"url", serveur.adresse("/archive")}, {"signature", signature}};
  }
  static json route(int statut, const std::string& corps = "", json entetes = json::array()) {
    // Covers the plain answers. Tests that need a file, an endless body, a slow one or a false
    // length write the route object by hand.
    return {{"status", statut}, {"body", corps}, {"headers", entetes}};
  }
  std::size_t requetes(const std::string& chemin) {
    std::size_t n = 0;
    // The comparison yields 0 or 1, so the sum counts the requests for that path. A count of zero
    // is how tests prove that an endpoint was never asked.
    for (const auto& r : serveur.requetes()) n += r["path"] == chemin;
    return n;
  }

  test::Minisign cle;
  test::ServeurTest serveur;
};

TEST_F(MajReseau, DeuxCentQuatreArreteTout) {
  // /b offers a real update, so a check that went on past the 204 would return one and fail the
  // test.
  serveur.routes({{"/a", route(204)}, {"/b", route(200, manifeste("0.4.0").dump())}});
  auto r = chercher(actualiseur({serveur.adresse("/a"), serveur.adresse("/b")}));
  ASSERT_TRUE(r) << r.erreur().message;
  // Success with an empty value means no update, as opposed to an error.
  EXPECT_FALSE(r.valeur());
  EXPECT_EQ(requetes("/b"), 0u);
}

TEST_F(MajReseau, UnStatutEnEchecPasseAuSuivant) {
  serveur.routes({{"/a", route(404, "absent")}, {"/b", route(200, manifeste("v0.4.0").dump())}});
  auto r = chercher(actualiseur({serveur.adresse("/a"), serveur.adresse("/b")}));
  ASSERT_TRUE(r) << r.erreur().message;
  ASSERT_TRUE(r.valeur());
  EXPECT_EQ(r.valeur()->version, "0.4.0");
  auto demandes = serveur.requetes();
  // One request for each endpoint: the 404 is not retried, and finding an update does not fetch
  // the archive.
  ASSERT_EQ(demandes.size(), 2u);
  EXPECT_EQ(demandes[1]["headers"]["Accept"], "application/json");
  EXPECT_EQ(demandes[1]["headers"]["User-Agent"], "orvane-updater/0.3.3");
}

TEST_F(MajReseau, LaDerniereErreurEstRendue) {
  // Stands for an endpoint that gives no HTTP answer at all, as opposed to one that answers with a
  // failed status.
  const std::string ferme = "https://localhost:" + std::to_string(test::port_ferme()) + "/m.json";
  serveur.routes({{"/404", route(404)},
                  {"/inutilisable", route(200, json{{"version", "0.4"}}.dump())},
                  {"/bon", route(200, manifeste("0.4.0").dump())}});
  struct Cas {
    std::vector<std::string> endpoints;
    std::optional<GenreErreur> erreur;  // nullopt: the update is found
  };
  // An unreachable endpoint and an unusable manifest each record an error, and the later one
  // replaces the earlier: ferme, then /inutilisable, gives version. A 404 records nothing, so it
  // leaves that error in place, and publication_introuvable appears when 404s are all there was.
  // An update found at a later endpoint discards the errors before it.
  const Cas cas[] = {
      {{ferme, serveur.adresse("/404")}, GenreErreur::reseau},
      {{serveur.adresse("/inutilisable"), serveur.adresse("/404")}, GenreErreur::version},
      {{ferme, serveur.adresse("/inutilisable"), serveur.adresse("/404")}, GenreErreur::version},
      {{serveur.adresse("/inutilisable"), serveur.adresse("/bon")}, std::nullopt},
      {{ferme, serveur.adresse("/bon")}, std::nullopt},
      {{serveur.adresse("/404"), serveur.adresse("/404")}, GenreErreur::publication_introuvable},
      // The certificate names localhost, not 127.0.0.1.
      {{"https://127.0.0.1:" + std::to_string(serveur.port()) + "/bon"}, GenreErreur::reseau},
  };
  for (const auto& c : cas) {
    auto r = chercher(actualiseur(c.endpoints));
    if (c.erreur) {
      ASSERT_FALSE(r) << c.endpoints[0];
      EXPECT_EQ(r.erreur().genre, *c.erreur) << c.endpoints[0] << ": " << r.erreur().message;
    } else {
      ASSERT_TRUE(r) << r.erreur().message;
      EXPECT_TRUE(r.valeur());
    }
  }
}

TEST_F(MajReseau, LeDrapeauDesNomsDHotesLeveLaVerificationDuNom) {
  serveur.routes({{"/bon", route(200, manifeste("0.4.0").dump())}});
  Actualiseur a = actualiseur({"https://127.0.0.1:" + std::to_string(serveur.port()) + "/bon"});
  // The same address fails with reseau in the test above; here only the name check is lifted, and
  // the certificate still comes from the trusted test CA.
  a.reglages.transport.noms_d_hotes_invalides_acceptes = true;
  auto r = chercher(a);
  ASSERT_TRUE(r) << r.erreur().message;
  EXPECT_TRUE(r.valeur());
}

TEST_F(MajReseau, UnCorpsQuiNEstPasDuJsonArreteTout) {
  // Text that is not JSON ends the check, whereas JSON that makes an unusable manifest, such as
  // {"version": "0.4"}, lets the next endpoint be tried. The JSON content type announced here does
  // not change that.
  serveur.routes(
      {{"/html", route(200, "<!doctype html><p>Bonjour</p>", {{"Content-Type", "application/json"}})},
       {"/bon", route(200, manifeste("0.4.0").dump())}});
  auto r = chercher(actualiseur({serveur.adresse("/html"), serveur.adresse("/bon")}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.erreur().genre, GenreErreur::json);
  EXPECT_EQ(requetes("/bon"), 0u);

  // JSON is read whatever the announced type.
  serveur.routes({{"/texte", route(200, manifeste("0.4.0").dump(), {{"Content-Type", "text/html"}})}});
  auto texte = chercher(actualiseur({serveur.adresse("/texte")}));
  ASSERT_TRUE(texte) << texte.erreur().message;
  EXPECT_TRUE(texte.valeur());
}

TEST_F(MajReseau, Redirections) {
  json routes = {{"/bon", route(200, manifeste("0.4.0").dump())}};
  // The Location is relative, so it has to be resolved against the address that answered.
  routes["/r0"] = route(302, "", {{"Location", "/bon"}});
  // Eleven redirects in a row: one more than allowed.
  for (int i = 1; i <= 11; ++i) {
    // /boucle1 leads to /boucle2 and so on, until /boucle11 leads to /boucle12, which serves the
    // manifest.
    routes["/boucle" + std::to_string(i)] = route(301, "", {{"Location", "/boucle" + std::to_string(i + 1)}});
  }
  routes["/boucle12"] = route(200, manifeste("0.4.0").dump());
  serveur.routes(routes);

  auto suivie = chercher(actualiseur({serveur.adresse("/r0")}));
  ASSERT_TRUE(suivie) << suivie.erreur().message;
  EXPECT_TRUE(suivie.valeur());

  // Starting at /boucle1 takes eleven redirects and fails with reseau. The second endpoint has no
  // route, and its failure does not replace that error.
  auto trop = chercher(actualiseur({serveur.adresse("/boucle1"), serveur.adresse("/absent")}));
  ASSERT_FALSE(trop);
  EXPECT_EQ(trop.erreur().genre, GenreErreur::reseau);
  // Starting one step later takes exactly ten redirects, the highest number still followed.
  auto dix = chercher(actualiseur({serveur.adresse("/boucle2")}));
  ASSERT_TRUE(dix) << dix.erreur().message;
  EXPECT_TRUE(dix.valeur());
}

// Runs the work as the update task runs: on a thread of the task runtime's
// kind (a default std::thread), whose stack a deep recursion would overflow.
template <class F>
auto sur_un_fil_de_tache(F travail) {
  // The result is default-constructed before the thread fills it, so its type must allow that;
  // callers wrap theirs in std::optional for this reason. An exception leaving travail would end
  // the process, as for any std::thread.
  decltype(travail()) resultat;
  std::thread fil([&] { resultat = travail(); });
  // The thread writes to resultat by reference, so it must be joined before the value is read.
  fil.join();
  return resultat;
}

std::string imbrique(std::size_t niveaux, std::string_view milieu = "0") {
  // Two levels give [[0]]; a text takes twice the number of levels plus the length of the middle.
  return std::string(niveaux, '[') + std::string(milieu) + std::string(niveaux, ']');
}

TEST(MajJson, LaProfondeurEstBorneeALaLecture) {
  // The bound is inclusive: exactly profondeur_json_max levels are accepted.
  EXPECT_TRUE(lire_json(imbrique(profondeur_json_max)));
  // The enclosing object counts as a level too, hence one array fewer to stay at the bound.
  EXPECT_TRUE(lire_json("{\"a\":" + imbrique(profondeur_json_max - 1) + "}"));
  // One level too many checks the limit itself; the two large depths check that refusal comes
  // before recursion can exhaust the thread's stack.
  for (std::size_t niveaux : {profondeur_json_max + 1, std::size_t{100'000}, std::size_t{1'000'000}}) {
    auto r = sur_un_fil_de_tache([&] { return std::optional(lire_json(imbrique(niveaux))); });
    ASSERT_FALSE(*r) << niveaux;
    EXPECT_EQ(r->erreur().genre, GenreErreur::json);
  }
  // Builds {"a":{"a":...0}} with 100,000 objects, so that the bound is shown to cover objects as
  // well as arrays.
  std::string objets;
  for (int i = 0; i < 100'000; ++i) objets += "{\"a\":";
  objets += "0" + std::string(100'000, '}');
  EXPECT_FALSE(*sur_un_fil_de_tache([&] { return std::optional(lire_json(objets)); }));
  // Shallow input must still be one complete document: a truncated array is refused, and so is a
  // second value after the first.
  EXPECT_FALSE(lire_json("[1, 2"));
  EXPECT_FALSE(lire_json("[] []"));
}

TEST_F(MajReseau, UnManifesteHostileEstRefuse) {
  const json bon = manifeste("0.4.0");
  auto avec_membre = [&](const std::string& valeur) {
    std::string texte = bon.dump();
    // Drops the closing brace and adds a member, so {"a":1} becomes {"a":1,"x":0}. The manifest
    // stays valid apart from what the value brings.
    return texte.substr(0, texte.size() - 1) + ",\"x\":" + valeur + "}";
  };
  // Sizes the padding so that the body is exactly taille_manifeste_max bytes. Adding the member x
  // costs 5 bytes for the comma, the quoted name and the colon, and the empty string costs 2,
  // hence the 7; the closing brace removed is put back.
  std::string presque_trop(taille_manifeste_max - bon.dump().size() - 7, ' ');
  serveur.routes({
      {"/profond", route(200, avec_membre(imbrique(100'000)))},
      {"/profond-et-long", route(200, avec_membre(imbrique(1'000'000)))},
      {"/sans-fin", {{"status", 200}, {"repeat", "["}}},
      {"/annonce", {{"status", 200}, {"body", bon.dump()}, {"length", taille_manifeste_max + 1}}},
      {"/goutte", {{"status", 200}, {"body", bon.dump()}, {"trickle", 5}}},
      // Above the low-speed limit, and far slower than the whole transfer's bound.
      {"/filet", {{"status", 200}, {"body", bon.dump()}, {"trickle", 0.2}}},
      {"/juste", route(200, avec_membre("\"\"" + presque_trop))},
      {"/bon", route(200, bon.dump())},
  });
  struct Cas {
    const char* chemin;
    std::optional<GenreErreur> erreur;  // nullopt: the update is found
  };
  // Size is checked before depth. 100,000 levels take 200,001 characters, which fit the size bound
  // and fail as json; 1,000,000 take over two million and fail as trop_volumineux without being
  // parsed. /annonce has a small body and is refused for the length it declares, while /juste sits
  // exactly on the bound and passes.
  const Cas cas[] = {
      {"/profond", GenreErreur::json},
      {"/profond-et-long", GenreErreur::trop_volumineux},
      {"/sans-fin", GenreErreur::trop_volumineux},
      {"/annonce", GenreErreur::trop_volumineux},
      {"/goutte", GenreErreur::reseau},
      {"/filet", GenreErreur::reseau},
      {"/juste", std::nullopt},
  };
  for (const auto& c : cas) {
    // /bon comes second every time, so an unwanted move to the next endpoint would show up as a
    // success and in the count below.
    Actualiseur a = actualiseur({serveur.adresse(c.chemin), serveur.adresse("/bon")});
    // Short bounds, on silence and on the whole transfer, make the two slow routes fail within
    // seconds.
    a.reglages.transport.silence_max = std::chrono::seconds(2);
    a.reglages.transport.duree_max_manifeste = std::chrono::seconds(3);
    auto r = sur_un_fil_de_tache([&] { return std::optional(chercher(a)); });
    if (c.erreur) {
      ASSERT_FALSE(*r) << c.chemin;
      EXPECT_EQ(r->erreur().genre, *c.erreur) << c.chemin << ": " << r->erreur().message;
    } else {
      ASSERT_TRUE(*r) << c.chemin << ": " << r->erreur().message;
      EXPECT_TRUE(r->valeur()) << c.chemin;
    }
  }
  // A 2xx body that cannot be read ends the check: the next endpoint is never
  // asked.
  EXPECT_EQ(requetes("/bon"), 0u);
}

TEST_F(MajReseau, UneRedirectionVersHttpNEstSuivieQueSiLeTransportNonSecuriseEstPermis) {
  serveur.routes({{"/bon", route(200, manifeste("0.4.0").dump())},
                  {"/vers-http", route(302, "", {{"Location", serveur.adresse_http("/bon")}})},
                  {"/vers-https", route(302, "", {{"Location", serveur.adresse("/bon")}})}});
  auto refusee = chercher(actualiseur({serveur.adresse("/vers-http")}));
  ASSERT_FALSE(refusee);
  EXPECT_EQ(refusee.erreur().genre, GenreErreur::reseau);
  // The plain address must be refused before it is contacted, not after its answer has been read.
  EXPECT_EQ(requetes("/bon"), 0u);

  // The same redirect with one setting changed, so that setting alone decides whether it is
  // followed.
  Actualiseur permis = actualiseur({serveur.adresse("/vers-http")});
  permis.reglages.transport.protocole_non_securise = true;
  auto suivie = chercher(permis);
  ASSERT_TRUE(suivie) << suivie.erreur().message;
  EXPECT_TRUE(suivie.valeur());

  // A plain endpoint, allowed by the same setting, may still move to https.
  Actualiseur clair = actualiseur({serveur.adresse_http("/vers-https")});
  clair.reglages.transport.protocole_non_securise = true;
  auto montee = chercher(clair);
  ASSERT_TRUE(montee) << montee.erreur().message;
  EXPECT_TRUE(montee.valeur());
}

TEST_F(MajReseau, UnCertificatQueLeSystemeIgnoreEstRefuse) {
  // A second server with the same kind of route, but whose certificate comes from an authority
  // that the process does not trust.
  test::ServeurTest inconnu({{"/bon", route(200, manifeste("0.4.0").dump())}}, test::autorite_inconnue());
  Actualiseur a = actualiseur({inconnu.adresse("/bon")});
  auto refuse = chercher(a);
  ASSERT_FALSE(refuse);
  EXPECT_EQ(refuse.erreur().genre, GenreErreur::reseau);

  // The updater and address are unchanged, so acceptance comes from this flag.
  a.reglages.transport.certificats_invalides_acceptes = true;
  auto accepte = chercher(a);
  ASSERT_TRUE(accepte) << accepte.erreur().message;
  EXPECT_TRUE(accepte.valeur());
}

// Adds a signed archive to the fixture. trouver runs a real check first, so telecharger receives
// an update and an updater in the state the program would give it. Tests then change the archive's
// route or the settings in a before downloading.
class MajTelechargement : public MajReseau {
 protected:
  void SetUp() override {
    fichier = cle.dossier() / "orvane.tar.gz";
    // Large enough to arrive in several pieces, which the progress test relies on.
    contenu.resize(3'000'000);
    // Gives varied bytes that are the same on every run: for i = 1 the shifted product is 324027,
    // whose low byte is 187. A piece lost or out of order would alter the content.
    for (std::size_t i = 0; i < contenu.size(); ++i) contenu[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The file must be on disk before a test calls signer on it.
    test::ecrire_fichier(fichier, contenu);
  }
  // Checks against a manifest whose archive route is `archive`.
  MiseAJour trouver(const json& archive, const std::string& signature) {
    serveur.routes({{"/m", route(200, manifeste("0.4.0", signature).dump())},
                    {"/archive", archive},
                    {"/fichier", {{"status", 200}, {"file", fichier.string()}}}});
    // Kept in the fixture because telecharger takes the updater as well, and its bounds can be
    // tightened after the check.
    a = actualiseur({serveur.adresse("/m")});
    auto r = chercher(a);
    EXPECT_TRUE(r && r.valeur());
    return *r.valeur();
  }

  Actualiseur a;  // the one trouver checked with, for the download
  std::filesystem::path fichier;
  std::string contenu;
};

TEST_F(MajTelechargement, ArchiveVerifieeEnMemoire) {
  MiseAJour m = trouver({{"status", 200}, {"file", fichier.string()}}, cle.signer(fichier));
  std::size_t recus = 0, appels = 0, fins = 0;
  std::optional<std::uint64_t> total;
  auto r = telecharger(
      m, a,
      [&](std::size_t n, std::optional<std::uint64_t> t) {
        recus += n;
        ++appels;
        total = t;
        // Checked on each progress call, this proves that the end callback comes after the last
        // piece.
        EXPECT_EQ(fins, 0u);
      },
      [&] { ++fins; });
  ASSERT_TRUE(r) << r.erreur().message;
  // The archive is returned in memory, and its bytes must be those of the signed file.
  EXPECT_EQ(std::string(r.valeur().begin(), r.valeur().end()), contenu);
  EXPECT_EQ(recus, contenu.size());
  EXPECT_GT(appels, 1u);
  EXPECT_EQ(total, contenu.size());
  EXPECT_EQ(fins, 1u);
  auto demandes = serveur.requetes();
  // The last request is the archive's; it asks for raw bytes where the manifest request asked for
  // JSON.
  EXPECT_EQ(demandes.back()["headers"]["Accept"], "application/octet-stream");
}

TEST_F(MajTelechargement, SignatureFausse) {
  test::Minisign autre;
  // The signature is genuine and covers the right file, but another key made it; the error names
  // the key rather than the content.
  MiseAJour m = trouver({{"status", 200}, {"file", fichier.string()}}, autre.signer(fichier));
  // Both callbacks may be empty.
  auto r = telecharger(m, a, {}, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.erreur().genre, GenreErreur::cle_inattendue);
}

TEST_F(MajTelechargement, StatutEnEchec) {
  // The signature is not valid base64, yet the check succeeds: chercher does not examine it. The
  // download then reports the 403, so the status is judged before the signature is decoded.
  MiseAJour m = trouver(route(403, "interdit"), "pas même de la base64");
  auto r = telecharger(m, a, {}, {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.erreur().genre, GenreErreur::statut_http);
  EXPECT_EQ(r.erreur().message, "Download request failed with status: 403 Forbidden");
}

TEST_F(MajTelechargement, UneArchiveHostileEstAbandonnee) {
  const std::uint64_t borne = contenu.size();
  // The update is found once, with a signature for the real file. The cases below change what
  // /archive serves, not the manifest.
  MiseAJour m = trouver({{"status", 200}, {"repeat", "orvane"}}, cle.signer(fichier));
  // The bound equals the real archive's size, so the genuine file fits exactly and one more byte
  // is too many.
  a.reglages.taille_archive_max = borne;
  a.reglages.transport.silence_max = std::chrono::seconds(2);
  a.reglages.transport.duree_max_archive = std::chrono::seconds(3);
  struct Cas {
    json route;
    std::optional<GenreErreur> erreur;  // nullopt: downloaded and verified
    const char* quoi;
  };
  // An endless body and an excessive declared length give trop_volumineux; slow bodies and a
  // redirect to http give reseau. The last case serves the real file at exactly the bound and must
  // still be verified, which shows that the limits do not reject a legitimate archive.
  const Cas cas[] = {
      {{{"status", 200}, {"repeat", "orvane"}}, GenreErreur::trop_volumineux, "sans fin"},
      {{{"status", 200}, {"file", fichier.string()}, {"length", borne + 1}},
       GenreErreur::trop_volumineux,
       "annoncée trop longue"},
      {{{"status", 200}, {"body", "abc"}, {"trickle", 5}}, GenreErreur::reseau, "au compte-gouttes"},
      {{{"status", 200}, {"body", std::string(100, 'o')}, {"trickle", 0.2}}, GenreErreur::reseau, "en filet"},
      {{{"status", 302}, {"headers", {{"Location", serveur.adresse_http("/fichier")}}}},
       GenreErreur::reseau,
       "redirigée vers http"},
      {{{"status", 200}, {"file", fichier.string()}}, std::nullopt, "juste à la borne"},
  };
  for (const auto& c : cas) {
    serveur.routes({{"/archive", c.route}, {"/fichier", {{"status", 200}, {"file", fichier.string()}}}});
    std::uint64_t recus = 0;
    auto r = telecharger(m, a, [&](std::size_t n, std::optional<std::uint64_t>) { recus += n; }, {});
    // Even for the endless body, progress must not report more bytes than the bound.
    EXPECT_LE(recus, borne) << c.quoi;
    if (c.erreur) {
      ASSERT_FALSE(r) << c.quoi;
      EXPECT_EQ(r.erreur().genre, *c.erreur) << c.quoi << ": " << r.erreur().message;
    } else {
      ASSERT_TRUE(r) << c.quoi << ": " << r.erreur().message;
      EXPECT_EQ(r.valeur().size(), borne);
    }
  }
  // Refused on its announced length alone.
  serveur.routes({{"/archive", {{"status", 200}, {"file", fichier.string()}, {"length", borne + 1}}}});
  std::size_t appels = 0;
  EXPECT_FALSE(telecharger(m, a, [&](std::size_t, std::optional<std::uint64_t>) { ++appels; }, {}));
  // No progress call means that the refusal came before any piece of the body was accepted.
  EXPECT_EQ(appels, 0u);
}

TEST(MajClient, LongueurAnnoncee) {
  struct Cas {
    const char* valeur;
    std::optional<std::uint64_t> total;
  };
  // Digits are accepted with at most one leading plus sign. Anything else gives no length rather
  // than a partial one: "12a" is not read as 12. 99999999999999999999 exceeds the 64-bit maximum
  // and is dropped, not clamped. Zero is a real length, distinct from an unknown one.
  const Cas cas[] = {
      {"1234", 1234},
      {"+12", 12},
      {"0", 0},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"1 2", std::nullopt},
      {"12a", std::nullopt},
      {"++1", std::nullopt},
      {"+", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"1\xc3\xa9", std::nullopt},
  };
  for (const auto& c : cas) EXPECT_EQ(lire_longueur(c.valeur), c.total) << c.valeur;
}

}  // namespace
}  // namespace orvane::maj
