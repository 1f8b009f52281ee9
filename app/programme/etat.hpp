#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "programme/frein_sorties.hpp"
#include "programme/permissions.hpp"

#include "systeme/horloge.hpp"
#include "url/url.hpp"

namespace orvane::programme {

// The notification decisions as their file holds them, and the pages'
// requests waiting for the one question on screen.
struct Notifications {
  std::filesystem::path fichier;
  Decisions decisions;
  bool question_posee = false;
  std::vector<std::function<void(bool)>> en_attente;
};

// The program's one record, owned by main for the application's life and
// reached through Programme. Only the main thread uses it (the update flow's
// workers share nothing with it), so it has no lock.
struct Etat {
  // Whether the program's dialogs show (the "dialog" service).
  bool dialogues = false;
  std::optional<systeme::Instant> perte_du_focus;
  // The last reload after the web process was lost.
  std::optional<systeme::Instant> relance_apres_perte;
  // The member's key presses, clicks and touches in the window so far.
  std::uint64_t gestes = 0;
  std::optional<url::Url> derniere_page_du_site;
  // From the window's request to the authentication host until a site page
  // commits again: only then may the identity providers' pages stay.
  bool connexion_en_cours = false;
  FreinSorties frein_sorties;
  // The destination of each download under way, by its number.
  std::map<std::uint64_t, std::filesystem::path> destinations_des_telechargements;
  double taille = 1.0;
  Notifications notifications;
};

}  // namespace orvane::programme
