#include "shell/gtk/telechargements.hpp"

#include <string>
#include <system_error>

#include "shell/gtk/fenetre_gtk.hpp"

namespace orvane::shell::gtk {

namespace {

// What a download carries between its signals.
struct Suivi {
  std::optional<url::Url> adresse;  // set once the handler has been asked
  bool echoue = false;
};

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
      *adresse, destination_libre(dossier_des_telechargements(), nom_suggere ? nom_suggere : "")};
  suivi->adresse = *adresse;
  if (!fenetre->description().telechargement.demande(*fenetre, demande) || demande.destination.empty()) {
    webkit_download_cancel(telechargement);
    return TRUE;
  }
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
  FenetreGtk* fenetre = fenetre_de(telechargement);
  if (!suivi->adresse || fenetre == nullptr || !fenetre->description().telechargement.termine) return;
  TelechargementTermine termine{*suivi->adresse, std::nullopt, !suivi->echoue};
  if (const gchar* chemin = webkit_download_get_destination(telechargement)) termine.chemin = chemin;
  fenetre->description().telechargement.termine(*fenetre, termine);
}

void commence(WebKitNetworkSession*, WebKitDownload* telechargement, gpointer) {
  auto* suivi = new Suivi{};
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

std::filesystem::path destination_libre(const std::filesystem::path& dossier, std::string_view nom_suggere) {
  // The name comes from the server: keep no directory part of it.
  std::string nom(nom_suggere);
  if (auto barre = nom.find_last_of('/'); barre != std::string::npos) nom.erase(0, barre + 1);
  if (nom.empty() || nom == "." || nom == "..") nom = "telechargement";
  const std::filesystem::path candidat = dossier / nom;
  std::error_code erreur;
  if (!std::filesystem::exists(std::filesystem::symlink_status(candidat, erreur))) return candidat;

  // "archive.tar.gz" becomes "archive (1).tar.gz"; a leading dot is no extension.
  auto point = nom.find('.', 1);
  std::string base = point == std::string::npos ? nom : nom.substr(0, point);
  std::string extension = point == std::string::npos ? "" : nom.substr(point);
  for (int n = 1;; ++n) {
    std::filesystem::path suivant = dossier / (base + " (" + std::to_string(n) + ")" + extension);
    if (!std::filesystem::exists(std::filesystem::symlink_status(suivant, erreur))) return suivant;
  }
}

}  // namespace orvane::shell::gtk
