// Site membership, written against the site origin this build was configured with.

#include "programme/site.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "constantes/constantes.hpp"

namespace {

using orvane::url::Url;

// The site's host H, from the build-time origin.
std::string site_host() {
  return orvane::programme::origine().hostname();
}

// Replaces "{H}" by the site's host and "{MAJ}" by the same host in capitals.
std::string with_host(std::string pattern, const std::string& host) {
  std::string upper = host;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (std::size_t at; (at = pattern.find("{MAJ}")) != std::string::npos;) pattern.replace(at, 5, upper);
  for (std::size_t at; (at = pattern.find("{H}")) != std::string::npos;) pattern.replace(at, 3, host);
  return pattern;
}

TEST(Site, OrigineIsTheConfiguredOrigin) {
  const Url site = orvane::programme::origine();
  EXPECT_EQ(site.scheme(), "https");
  EXPECT_EQ(site.pathname(), "/");
  EXPECT_EQ(site.origin().serialize(), orvane::constantes::origine_du_site);
  // Each call parses afresh and hands out an independent value.
  Url changed = orvane::programme::origine();
  changed.set_pathname("/autre");
  EXPECT_EQ(orvane::programme::origine().pathname(), "/");
}

TEST(Site, Membership) {
  const std::string host = site_host();
  ASSERT_FALSE(host.empty());
  // The table assumes the default https port; ports are written explicitly where they matter.
  ASSERT_EQ(orvane::programme::origine().port_number(), std::nullopt);
  struct Case {
    const char* address;
    bool belongs;
  };
  const Case cases[] = {
      {"https://{H}", true},
      {"https://{H}/a/b?c=d#e", true},
      {"https://user:secret@{H}/compte", true},
      {"https://{H}:443/", true},
      {"HTTPS://{MAJ}/", true},
      {"https://WWW.{MAJ}/", true},
      {"https://www.{H}/", true},
      {"https://www.{H}:443/page", true},
      {"https://www.{H}:8443/", false},
      {"https://{H}:8443/", false},
      {"http://{H}/", false},
      {"http://www.{H}/", false},
      {"https://app.{H}/", false},
      {"https://www{H}/", false},
      {"https://www.www.{H}/", false},
      {"https://{H}.evil.example/", false},
      {"https://evil.example/{H}", false},
      {"blob:https://{H}/0f1e2d3c", true},
      {"blob:https://www.{H}/0f1e2d3c", false},
      {"blob:not a url", false},
      {"data:text/html,{H}", false},
      {"about:blank", false},
      {"mailto:contact@{H}", false},
      {"orvane://{H}/page", false},
      {"orvane-app://localhost/index.html", false},
      {"file:///{H}", false},
  };
  for (const Case& c : cases) {
    const std::string text = with_host(c.address, host);
    const std::optional<Url> address = Url::parse(text);
    ASSERT_TRUE(address) << text;
    EXPECT_EQ(orvane::programme::du_site(*address), c.belongs) << text;
  }
}

TEST(Site, AdresseDeDepart) {
  const Url depart = orvane::programme::adresse_de_depart();
  EXPECT_EQ(depart.href(), "orvane-app://localhost/index.html");
  EXPECT_EQ(depart.query(), std::nullopt);
  EXPECT_FALSE(orvane::programme::du_site(depart));
}

}  // namespace
