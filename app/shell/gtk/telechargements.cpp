#include "shell/gtk/telechargements.hpp"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "shell/gtk/fenetre_gtk.hpp"
#include "shell/nom_de_fichier.hpp"

namespace orvane::shell::gtk {

namespace {

// The destinations of the downloads under way: a second download of the same
// name gets a numbered one even before the first has created its file.
std::set<std::filesystem::path>& destinations_en_cours() {
  // Never destroyed: a download may let its record go after the program's end.
  static auto* destinations = new std::set<std::filesystem::path>;
  return *destinations;
}

// What a download carries between its signals.
struct Suivi {
  std::uint64_t numero = 0;
  std::optional<url::Url> adresse;  // the one requested, so that an early failure is reported too
  std::filesystem::path destination;
  bool echoue = false;

  void liberer_destination() {
    if (!destination.empty()) destinations_en_cours().erase(destination);
    destination.clear();
  }
  ~Suivi() { liberer_destination(); }
};

// The longest file name the folder's file system takes, in bytes.
std::size_t longueur_maximale(const std::filesystem::path& dossier) {
  for (std::filesystem::path p = dossier; !p.empty(); p = p.parent_path()) {
    errno = 0;
    if (const long limite = pathconf(p.c_str(), _PC_NAME_MAX); limite > 0) return static_cast<std::size_t>(limite);
    // A folder still to be created: ask the nearest one that exists.
    if (errno != ENOENT || p == p.parent_path()) break;
  }
  return NAME_MAX;
}

// A free destination in the folder for the suggested name.
std::filesystem::path destination_libre(const std::filesystem::path& dossier, std::string_view nom_suggere) {
  const auto pris = [&](const std::string& nom) {
    const std::filesystem::path candidat = dossier / nom;
    std::error_code erreur;
    return destinations_en_cours().contains(candidat) ||
           std::filesystem::exists(std::filesystem::symlink_status(candidat, erreur));
  };
  // The engine writes the file under its name followed by this suffix until
  // the download ends: the name leaves room for it.
  constexpr std::string_view suffixe_provisoire = ".wkdownload";
  const std::size_t limite = longueur_maximale(dossier);
  return dossier / nom_de_telechargement(
                       nom_suggere, limite > 2 * suffixe_provisoire.size() ? limite - suffixe_provisoire.size() : limite,
                       pris);
}

std::filesystem::path dossier_des_telechargements() {
  if (const gchar* dossier = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return dossier;
  return std::filesystem::path(g_get_home_dir()) / "Downloads";
}

FenetreGtk* fenetre_de(WebKitDownload* telechargement) {
  WebKitWebView* vue = webkit_download_get_web_view(telechargement);
  return vue == nullptr ? nullptr : FenetreGtk::de_vue(vue);
}

gboolean decider_destination(WebKitDownload* telechargement, gchar* nom_suggere, gpointer donnees) {
  auto* suivi = static_cast<Suivi*>(donnees);
  FenetreGtk* fenetre = fenetre_de(telechargement);
  WebKitURIRequest* requete = webkit_download_get_request(telechargement);
  auto adresse = url::Url::parse(requete ? webkit_uri_request_get_uri(requete) : "");
  if (fenetre == nullptr || !adresse || !fenetre->description().telechargement.demande) {
    webkit_download_cancel(telechargement);
    return TRUE;
  }
  TelechargementDemande demande{
      suivi->numero, *adresse, destination_libre(dossier_des_telechargements(), nom_suggere ? nom_suggere : "")};
  suivi->adresse = *adresse;
  if (!fenetre->description().telechargement.demande(*fenetre, demande) || demande.destination.empty()) {
    webkit_download_cancel(telechargement);
    return TRUE;
  }
  suivi->destination = demande.destination;
  destinations_en_cours().insert(demande.destination);
  std::error_code ignore;
  std::filesystem::create_directories(demande.destination.parent_path(), ignore);
  webkit_download_set_destination(telechargement, demande.destination.c_str());
  return TRUE;
}

void echec(WebKitDownload*, GError*, gpointer donnees) {
  static_cast<Suivi*>(donnees)->echoue = true;
}

// A failed download reports "failed" then "finished": success is finishing
// without having failed.
void fin(WebKitDownload* telechargement, gpointer donnees) {
  auto* suivi = static_cast<Suivi*>(donnees);
  suivi->liberer_destination();
  FenetreGtk* fenetre = fenetre_de(telechargement);
  if (!suivi->adresse || fenetre == nullptr || !fenetre->description().telechargement.termine) return;
  TelechargementTermine termine{suivi->numero, *suivi->adresse, std::nullopt, !suivi->echoue};
  if (const gchar* chemin = webkit_download_get_destination(telechargement)) termine.chemin = chemin;
  fenetre->description().telechargement.termine(*fenetre, termine);
}

void commence(WebKitNetworkSession*, WebKitDownload* telechargement, gpointer) {
  static std::uint64_t dernier_numero = 0;
  auto* suivi = new Suivi{};
  suivi->numero = ++dernier_numero;
  WebKitURIRequest* requete = webkit_download_get_request(telechargement);
  if (const gchar* uri = requete ? webkit_uri_request_get_uri(requete) : nullptr) suivi->adresse = url::Url::parse(uri);
  g_object_set_data_full(G_OBJECT(telechargement), "orvane-suivi", suivi,
                         [](gpointer s) { delete static_cast<Suivi*>(s); });
  g_signal_connect(telechargement, "decide-destination", G_CALLBACK(decider_destination), suivi);
  g_signal_connect(telechargement, "failed", G_CALLBACK(echec), suivi);
  g_signal_connect(telechargement, "finished", G_CALLBACK(fin), suivi);
}

}  // namespace

void suivre_telechargements(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(commence), nullptr);
}

}  // namespace orvane::shell::gtk
