/*
 * Exercises the update logic up to the decision, without a network. Settings are checked, an
 * updater is built from them, an endpoint template becomes the request address, then a JSON
 * manifest is read and weighed against the current version. The helper decision chains the last
 * two steps, lire_manifeste then decider, and hands back the error of whichever refuses. Failures
 * are compared by error kind, which separates a malformed manifest from a bad version, a bad date,
 * a platform not found or an http address.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "systeme/executable.hpp"
#include "maj/actualiseur.hpp"
#include "maj/manifeste.hpp"
#include "maj/reglages.hpp"

namespace orvane::maj {
namespace {

using nlohmann::json;

TEST(MajReglages, RefusDesReglagesSansCleOuSansHttps) {
  // Endpoints are parsed and dereferenced at once, so each string must be a valid URL. The
  // defaults describe acceptable settings, and each case then changes one thing.
  auto reglages = [](std::vector<const char*> endpoints, const char* cle = "Q0xF", bool http_permis = false) {
    ReglagesMiseAJour r;
    for (auto e : endpoints) r.endpoints.push_back(*url::Url::parse(e));
    r.cle_publique = cle;
    r.transport.protocole_non_securise = http_permis;
    return r;
  };
  EXPECT_TRUE(verifier_reglages(reglages({"https://exemple.fr/m.json"})));
  // An empty endpoint list passes this check as long as there is a key; the refusal of settings
  // without endpoints comes from construire_actualiseur.
  EXPECT_TRUE(verifier_reglages(reglages({})));
  EXPECT_TRUE(verifier_reglages(reglages({"http://exemple.fr/"}, "k", true)));
  struct Cas {
    ReglagesMiseAJour reglages;
    GenreErreur erreur;
  };
  // The last case puts an https endpoint first and an http one second: one good address does not
  // excuse another. Its capital scheme shows that the comparison does not depend on the case
  // written in the settings.
  const Cas cas[] = {
      {reglages({"https://exemple.fr/"}, ""), GenreErreur::reglages},
      {reglages({"http://exemple.fr/"}), GenreErreur::adresse_non_securisee},
      {reglages({"https://a.fr/", "HTTP://b.fr/"}), GenreErreur::adresse_non_securisee},
  };
  for (const auto& c : cas) {
    auto r = verifier_reglages(c.reglages);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erreur().genre, c.erreur) << r.erreur().message;
  }
}

// The executable path is fixed so that tests can predict the package directory. Both the version
// and the endpoint are dereferenced straight after parsing and must be valid.
Actualiseur actualiseur(const char* version = "0.3.3", const char* endpoint = "https://exemple.fr/m.json") {
  ReglagesMiseAJour reglages;
  reglages.endpoints.push_back(*url::Url::parse(endpoint));
  reglages.cle_publique = "cle";
  auto a = construire_actualiseur(reglages, *Version::analyser(version), "/opt/orvane/orvane");
  EXPECT_TRUE(a);
  return a.valeur();
}

TEST(MajActualiseur, Construction) {
  // The pre-release and build parts are there to show that the agent string keeps just the three
  // numbers: 0.3.3-beta.1+7 gives orvane-updater/0.3.3.
  Actualiseur a = actualiseur("0.3.3-beta.1+7");
  EXPECT_EQ(a.systeme, "linux");
  EXPECT_EQ(a.type_paquet, "app");
  // The package is the directory that holds the executable, not the executable itself.
  EXPECT_EQ(a.paquet, "/opt/orvane");
  EXPECT_EQ(a.agent, "orvane-updater/0.3.3");
  EXPECT_TRUE(a.entetes.empty());

  ReglagesMiseAJour sans_endpoint;
  auto r = construire_actualiseur(sans_endpoint, *Version::analyser("0.3.3"), "/opt/orvane/orvane");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.erreur().genre, GenreErreur::reglages);
  ReglagesMiseAJour reglages;
  reglages.endpoints.push_back(*url::Url::parse("https://exemple.fr/"));
  // With an endpoint present but no executable path, the error changes from reglages to
  // executable_introuvable.
  r = construire_actualiseur(reglages, *Version::analyser("0.3.3"), std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.erreur().genre, GenreErreur::executable_introuvable);
  EXPECT_TRUE(systeme::executable_courant().has_value());
}

TEST(MajActualiseur, AdresseDeRequete) {
  // Taken from an updater rather than written out, so the expected addresses hold on whatever
  // architecture runs the test.
  const std::string arch = actualiseur().architecture;
  struct Cas {
    const char* version;
    const char* endpoint;
    std::string attendu;
  };
  // Placeholders are replaced in the path and in the query, as often as they occur. The + of
  // 0.3.3+build.5 must become %2B in both, since a bare + in a query is commonly read as a space.
  // With triple braces, the inner {{target}} is replaced and the outer pair stays as text, escaped
  // to %7B and %7D. An address without placeholders comes out unchanged.
  const Cas cas[] = {
      {"0.3.3", "https://exemple.fr/telechargements/mises-a-jour.json",
       "https://exemple.fr/telechargements/mises-a-jour.json"},
      {"0.3.3+build.5",
       "https://exemple.fr/{{target}}/{{arch}}/{{current_version}}?b={{bundle_type}}&v={{current_version}}",
       "https://exemple.fr/linux/" + arch + "/0.3.3%2Bbuild.5?b=app&v=0.3.3%2Bbuild.5"},
      {"1.0.0-rc.1", "https://exemple.fr/m?t={{target}}-{{arch}}-{{bundle_type}}",
       "https://exemple.fr/m?t=linux-" + arch + "-app"},
      {"1.0.0", "https://exemple.fr/{{{target}}}", "https://exemple.fr/%7Blinux%7D"},
  };
  for (const auto& c : cas) {
    auto adresse = adresse_de_requete(*url::Url::parse(c.endpoint), actualiseur(c.version, c.endpoint));
    ASSERT_TRUE(adresse) << c.endpoint;
    EXPECT_EQ(adresse.valeur(), c.attendu);
  }
}

// The manifest read and the update decision, for a current version 0.3.3.
Resultat<std::optional<MiseAJour>> decision(const json& manifeste, bool retours = false,
                                            const char* actuelle = "0.3.3") {
  auto m = lire_manifeste(manifeste);
  // A reading error leaves through the same result type as a refusal by decider, so callers check
  // one result for both steps.
  if (!m) return m.erreur();
  Actualiseur a = actualiseur(actuelle);
  a.reglages.retours_en_arriere_permis = retours;
  return decider(m.valeur(), a);
}

// The flat form of a manifest: url and signature sit at the top level and there is no platforms
// member. It is valid as it stands for a full version, and other tests alter one member of it.
json dynamique(const char* version) {
  return json{{"version", version}, {"url", "https://exemple.fr/a.tar.gz"}, {"signature", "c2ln"}};
}

TEST(MajManifeste, DecisionDeMiseAJour) {
  struct Cas {
    const char* publiee;
    bool retours;
    std::optional<std::string> version;  // nullopt: nothing newer
  };
  // Without downgrades, the published version must rank above 0.3.3; build metadata breaks the
  // tie, so 0.3.3+1 is an update while 0.3.3-beta is not. With downgrades, a differing version is
  // enough: 0.3.2 is offered, 0.3.3 still is not. Leading v letters are gone from the version
  // reported.
  const Cas cas[] = {
      {"0.3.3", false, std::nullopt},      {"0.3.3+1", false, "0.3.3+1"},
      {"0.3.4-beta", false, "0.3.4-beta"}, {"0.3.3-beta", false, std::nullopt},
      {"0.3.2", false, std::nullopt},      {"v0.4.0", false, "0.4.0"},
      {"vv0.4.0", false, "0.4.0"},         {"0.3.2", true, "0.3.2"},
      {"0.3.3", true, std::nullopt},       {"0.3.3+1", true, "0.3.3+1"},
  };
  for (const auto& c : cas) {
    auto r = decision(dynamique(c.publiee), c.retours);
    ASSERT_TRUE(r) << c.publiee << ": " << r.erreur().message;
    // Presence is compared first, so the dereference below happens only when both sides hold a
    // version.
    ASSERT_EQ(r.valeur().has_value(), c.version.has_value()) << c.publiee;
    if (c.version) {
      EXPECT_EQ(r.valeur()->version, *c.version);
      EXPECT_EQ(r.valeur()->version_actuelle, "0.3.3");
    }
  }
  // Metadata differs only: no update without downgrades allowed.
  auto r = decision(dynamique("0.3.3+1"), false, "0.3.3+2");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r.valeur());
}

TEST(MajManifeste, ManifestesInutilisables) {
  struct Cas {
    json manifeste;
    GenreErreur erreur;
  };
  json sans_signature = dynamique("0.4.0");
  sans_signature.erase("signature");
  // name can stand in for version, but having both is refused even when they agree.
  json nom_et_version = dynamique("0.4.0");
  nom_et_version["name"] = "0.4.0";
  json date_invalide = dynamique("0.4.0");
  date_invalide["pub_date"] = "31/01/2025";
  json mauvaise_url = dynamique("0.4.0");
  mauvaise_url["url"] = "a.tar.gz";
  // This entry lacks its signature. Reading fails on it whatever machine runs the test, because
  // lire_manifeste is not told the platform and checks the entries before one is chosen.
  json entree_incomplete = {{"version", "0.4.0"},
                            {"platforms", {{"linux-x86_64", {{"url", "https://e.fr/a"}}}}}};
  json notes = dynamique("0.4.0");
  notes["notes"] = 3;
  // A member that is missing or of the wrong JSON type gives manifeste, as for version 4 or null.
  // A string of the right type that does not parse gives version or date: "0.4" has two numbers,
  // "31/01/2025" is not RFC 3339. A relative url is the exception and counts as manifeste.
  const Cas cas[] = {
      {json::array(), GenreErreur::manifeste},
      {json{{"url", "https://exemple.fr/a"}, {"signature", "s"}}, GenreErreur::manifeste},
      {nom_et_version, GenreErreur::manifeste},
      {dynamique("0.4"), GenreErreur::version},
      {dynamique("x"), GenreErreur::version},
      {json{{"version", 4}, {"url", "https://e.fr/a"}, {"signature", "s"}}, GenreErreur::manifeste},
      {json{{"version", nullptr}, {"url", "https://e.fr/a"}, {"signature", "s"}}, GenreErreur::manifeste},
      {sans_signature, GenreErreur::manifeste},
      {date_invalide, GenreErreur::date},
      {mauvaise_url, GenreErreur::manifeste},
      {entree_incomplete, GenreErreur::manifeste},
      {notes, GenreErreur::manifeste},
      {json{{"version", "0.4.0"}, {"platforms", "linux"}}, GenreErreur::manifeste},
  };
  for (const auto& c : cas) {
    auto m = lire_manifeste(c.manifeste);
    ASSERT_FALSE(m) << c.manifeste.dump();
    EXPECT_EQ(m.erreur().genre, c.erreur) << c.manifeste.dump();
  }
}

TEST(MajManifeste, FormesAcceptees) {
  json nom = dynamique("0.4.0");
  nom.erase("version");
  nom["name"] = "v0.4.0";
  // A null notes member is treated as absent, unlike the number 3, which is refused above.
  nom["notes"] = nullptr;
  nom["pub_date"] = "2025-01-31T12:00:00Z";
  auto r = decision(nom);
  ASSERT_TRUE(r) << r.erreur().message;
  ASSERT_TRUE(r.valeur());
  // A reference into r, which must outlive the checks below.
  const MiseAJour& m = *r.valeur();
  EXPECT_EQ(m.version, "0.4.0");
  EXPECT_EQ(m.adresse.href(), "https://exemple.fr/a.tar.gz");
  EXPECT_EQ(m.signature, "c2ln");
  // A flat manifest names no platform, so the long key, with the package type, is reported.
  EXPECT_EQ(m.plateforme, "linux-" + actualiseur().architecture + "-app");
  EXPECT_EQ(m.date->annee, 2025);
  EXPECT_FALSE(m.notes);
  // The manifest is carried along as received: name still holds "v0.4.0" although version is
  // "0.4.0".
  EXPECT_EQ(m.manifeste, nom);

  // A null platforms member makes the manifest dynamic.
  json nul = dynamique("0.4.0");
  nul["platforms"] = nullptr;
  EXPECT_TRUE(decision(nul));
}

TEST(MajManifeste, ChoixDeLaPlateforme) {
  const std::string arch = actualiseur().architecture;
  // The entry's name doubles as its signature, so comparing signatures later proves which entry
  // was picked.
  auto entree = [](const char* nom) {
    return json{{"url", std::string("https://e.fr/") + nom}, {"signature", nom}};
  };
  struct Cas {
    json plateformes;
    std::optional<std::string> cle;  // nullopt: platform not found
  };
  // The key with the package type wins over the shorter one when both exist, and the shorter one
  // serves as a fallback. Keys are compared with their case: "Linux-" does not match.
  const Cas cas[] = {
      {{{"linux-" + arch, entree("court")}}, "linux-" + arch},
      {{{"linux-" + arch, entree("court")}, {"linux-" + arch + "-app", entree("long")}},
       "linux-" + arch + "-app"},
      {{{"linux-riscv64", entree("autre")}}, std::nullopt},
      {{{"Linux-" + arch, entree("casse")}}, std::nullopt},
      {json::object(), std::nullopt},
  };
  for (const auto& c : cas) {
    // The top-level url has no signature beside it, which would be refused in a flat manifest;
    // with platforms present it is ignored.
    json m = {{"version", "0.4.0"}, {"platforms", c.plateformes}, {"url", "https://e.fr/ignoree"}};
    auto r = decision(m);
    if (!c.cle) {
      ASSERT_FALSE(r) << m.dump();
      EXPECT_EQ(r.erreur().genre, GenreErreur::plateforme_introuvable);
      EXPECT_NE(r.erreur().message.find("linux-" + arch + "-app"), std::string::npos);
      continue;
    }
    ASSERT_TRUE(r) << m.dump() << r.erreur().message;
    EXPECT_EQ(r.valeur()->plateforme, *c.cle);
    EXPECT_EQ(r.valeur()->signature, c.plateformes[*c.cle]["signature"]);
  }
}

TEST(MajManifeste, UneArchiveSansHttpsNEstAccepteeQueSiLeTransportNonSecuriseEstPermis) {
  const std::string cle = "linux-" + actualiseur().architecture + "-app";
  json statique = {{"version", "0.4.0"},
                   {"platforms", {{cle, {{"url", "HTTP://e.fr/a.tar.gz"}, {"signature", "c2ln"}}}}}};
  json dynamique_http = dynamique("0.4.0");
  dynamique_http["url"] = "http://exemple.fr/a.tar.gz";
  for (const json& manifeste : {statique, dynamique_http}) {
    // Reading accepts the http address, because the permission lives in the updater's settings,
    // which decider alone receives here.
    auto m = lire_manifeste(manifeste);
    ASSERT_TRUE(m) << manifeste.dump();
    Actualiseur a = actualiseur();
    auto refusee = decider(m.valeur(), a);
    ASSERT_FALSE(refusee) << manifeste.dump();
    EXPECT_EQ(refusee.erreur().genre, GenreErreur::adresse_non_securisee) << manifeste.dump();
    // The same manifest is decided again with just this flag changed, so the flag accounts for the
    // different outcome.
    a.reglages.transport.protocole_non_securise = true;
    auto permise = decider(m.valeur(), a);
    ASSERT_TRUE(permise && permise.valeur()) << manifeste.dump();
  }
}

}  // namespace
}  // namespace orvane::maj
