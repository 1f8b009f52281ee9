/*
 * Turns what the site's pages post on the badge channel into the badge shown over the program's
 * icon. attacher_badge adds two scripts to the main frame, one of them in a named isolated world
 * where the channel listens too. Each message goes through lire_message_badge, and one it refuses
 * leaves the badge as it was.
 */
#include "programme/badge.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "programme/scripts.hpp"
#include "programme/site.hpp"

namespace orvane::programme {

namespace {

constexpr std::string_view canal = "badge";
// The isolated world of the channel's scripts.
constexpr std::string_view monde = "orvane-badge";
// A message is a short object; anything longer is not one.
constexpr std::size_t taille_max = 256;

bool de_l_origine_du_site(const url::Url& adresse) {
  return adresse.origin() == origine().origin();
}

}  // namespace

// A count of 99 is written "99"; 100 becomes "99+", while nombre still carries 100.
shell::Badge badge_du_compte(std::optional<std::uint64_t> compte) {
  if (!compte) return {.visible = true, .nombre = std::nullopt, .libelle = "\u2022"};
  if (*compte == 0) return {};
  return {.visible = true,
          .nombre = compte,
          .libelle = *compte > compte_affiche ? std::to_string(compte_affiche) + "+" : std::to_string(*compte)};
}

std::optional<shell::Badge> lire_message_badge(std::string_view json, const url::Url& page) {
  // The length is tested before parsing, so an oversized message costs no parse.
  if (json.size() > taille_max || !de_l_origine_du_site(page)) return std::nullopt;
  // With exceptions turned off, malformed JSON gives a discarded value, which is not an object and
  // fails the next test.
  const nlohmann::json message = nlohmann::json::parse(json, nullptr, false);
  if (!message.is_object() || message.size() != 2 || !message.contains("origine") || !message.contains("badge"))
    return std::nullopt;
  const nlohmann::json& origine_dite = message["origine"];
  if (!origine_dite.is_string() || origine_dite.get_ref<const std::string&>() != origine().origin().serialize())
    return std::nullopt;
  const nlohmann::json& badge = message["badge"];
  if (badge == "effacer") return badge_du_compte(0);
  if (badge == "marque") return badge_du_compte(std::nullopt);
  // A negative number, a fraction or an unknown string stops here. A plain 0 passes and clears the
  // badge just as "effacer" does.
  if (!badge.is_number_unsigned()) return std::nullopt;
  const auto compte = badge.get<std::uint64_t>();
  if (compte > compte_maximal) return std::nullopt;
  return badge_du_compte(compte);
}

void attacher_badge(Programme p, shell::DescriptionFenetre& description) {
  description.scripts_initiaux.push_back(
      {.source = script_badge_page(), .cadre_principal_seulement = true, .monde = {}});
  description.scripts_initiaux.push_back(
      {.source = script_badge_monde(canal), .cadre_principal_seulement = true, .monde = std::string(monde)});
  description.canaux.push_back({.nom = std::string(canal),
                                .monde = std::string(monde),
                                .recevoir = [p](shell::Fenetre&, const shell::MessagePage& message) {
                                  if (auto badge = lire_message_badge(message.json, message.page))
                                    p.app.montrer_badge(*badge);
                                }});
}

}  // namespace orvane::programme
