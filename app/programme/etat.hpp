#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "programme/frein_sorties.hpp"
#include "programme/permissions.hpp"

#include "systeme/horloge.hpp"
#include "url/url.hpp"

namespace orvane::programme {

// A value behind its own lock; reach it only through verrouiller().
template <class T>
class Protege {
 public:
  explicit Protege(T valeur = T{}) : valeur_(std::move(valeur)) {}

  class Acces {
   public:
    explicit Acces(Protege& p) : verrou_(p.mutex_), valeur_(p.valeur_) {}
    T& operator*() { return valeur_; }
    T* operator->() { return &valeur_; }

   private:
    std::unique_lock<std::mutex> verrou_;
    T& valeur_;
  };

  Acces verrouiller() { return Acces(*this); }

 private:
  std::mutex mutex_;
  T valeur_;
};

// The notification decisions as their file holds them, and the pages'
// requests waiting for the one question on screen.
struct Notifications {
  std::filesystem::path fichier;
  Decisions decisions;
  bool question_posee = false;
  std::vector<std::function<void(bool)>> en_attente;
};

// The program's one shared record, owned by main for the application's life
// and reached through Programme. Each field has its own lock, and no code
// holds two.
struct Etat {
  // Whether the program's dialogs show (the "dialog" service).
  Protege<bool> dialogues{false};
  Protege<std::optional<systeme::Instant>> perte_du_focus;
  // The last reload after the web process was lost.
  Protege<std::optional<systeme::Instant>> relance_apres_perte;
  // The member's key presses, clicks and touches in the window so far.
  Protege<std::uint64_t> gestes{0};
  Protege<std::optional<url::Url>> derniere_page_du_site;
  // From the window's request to the authentication host until a site page
  // commits again: only then may the identity providers' pages stay.
  Protege<bool> connexion_en_cours{false};
  Protege<FreinSorties> frein_sorties;
  // The destination of each download under way, by its number.
  Protege<std::map<std::uint64_t, std::filesystem::path>> destinations_des_telechargements;
  Protege<double> taille{1.0};
  Protege<Notifications> notifications;
};

}  // namespace orvane::programme
