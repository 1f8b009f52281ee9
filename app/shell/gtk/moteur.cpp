#include "shell/gtk/moteur.hpp"

#include "config/contexte.hpp"
#include "shell/gtk/application_gtk.hpp"
#include "shell/gtk/telechargements.hpp"
#include "shell/langue.hpp"
#include "systeme/langues.hpp"

namespace orvane::shell::gtk {

namespace {

void requete_locale(WebKitURISchemeRequest* requete, gpointer application) {
  servir_requete(requete, static_cast<ApplicationGtk*>(application)->serveur_local());
}

// Each new web process asks for the decisions it starts with.
void notifications_initiales(WebKitWebContext*, gpointer donnees) {
  auto* moteur = static_cast<Moteur*>(donnees);
  moteur->regler_notifications(moteur->application().notifications_autorisees(),
                               moteur->application().notifications_refusees());
}

std::string dossier(const gchar* base, const std::string& identifiant) {
  Texte chemin(g_build_filename(base, identifiant.c_str(), nullptr));
  return chemin.get();
}

}  // namespace

Moteur::Moteur(ApplicationGtk& application) : application_(application) {
  const std::string& identifiant = application.contexte().identifiant;
  session_.reset(webkit_network_session_new(application.dossier_des_donnees().c_str(),
                                            dossier(g_get_user_cache_dir(), identifiant).c_str()));
  contexte_.reset(webkit_web_context_new());
  // One document at a time and no back-forward page cache to speak of: the
  // smaller cache model keeps the web process lean.
  webkit_web_context_set_cache_model(contexte_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
  // Where the system names no language (C and POSIX locales) the program
  // speaks French; left alone, the engine would tell the pages English.
  if (!systeme::premiere_langue_preferee()) {
    const gchar* langues[] = {"fr", nullptr};
    webkit_web_context_set_preferred_languages(contexte_.get(), langues);
  }

  // Text fields are checked in the interface language, and in the other one
  // where its dictionary is installed; without any, nothing is underlined.
  std::vector<const gchar*> dictionnaires;
  const std::vector<std::string> langues = langues_orthographe(interface_francaise());
  for (const std::string& langue : langues) dictionnaires.push_back(langue.c_str());
  dictionnaires.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(contexte_.get(), dictionnaires.data());
  webkit_web_context_set_spell_checking_enabled(contexte_.get(), TRUE);

  const std::string& schema = application.serveur_local().schema;
  if (!schema.empty()) {
    webkit_web_context_register_uri_scheme(contexte_.get(), schema.c_str(), requete_locale, &application,
                                           nullptr);
    // Secure so its pages are secure contexts; never "local", which would keep
    // the pages from fetching their own files.
    WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexte_.get());
    webkit_security_manager_register_uri_scheme_as_secure(securite, schema.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, schema.c_str());
  }
  suivre_telechargements(session_.get());
  g_signal_connect(contexte_.get(), "initialize-notification-permissions", G_CALLBACK(notifications_initiales),
                   this);
}

void Moteur::regler_notifications(const std::vector<std::string>& autorisees,
                                  const std::vector<std::string>& refusees) {
  auto origines = [](const std::vector<std::string>& liste) {
    GList* sortie = nullptr;
    for (const std::string& origine : liste) {
      if (WebKitSecurityOrigin* o = webkit_security_origin_new_for_uri(origine.c_str()))
        sortie = g_list_prepend(sortie, o);
    }
    return sortie;
  };
  GList* oui = origines(autorisees);
  GList* non = origines(refusees);
  webkit_web_context_initialize_notification_permissions(contexte_.get(), oui, non);
  g_list_free_full(oui, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(non, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

void servir_requete(WebKitURISchemeRequest* requete, const ServeurLocal& serveur) {
  std::optional<ReponseLocale> reponse;
  if (auto adresse = url::Url::parse(webkit_uri_scheme_request_get_uri(requete)); adresse && serveur.servir) {
    reponse = serveur.servir(*adresse);
  }
  if (!reponse) {
    GError* erreur = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "introuvable");
    webkit_uri_scheme_request_finish_error(requete, erreur);
    g_error_free(erreur);
    return;
  }
  GBytes* octets = g_bytes_new(reponse->corps.data(), reponse->corps.size());
  Objet<GInputStream> flux(g_memory_input_stream_new_from_bytes(octets));
  g_bytes_unref(octets);
  Objet<WebKitURISchemeResponse> sortie(
      webkit_uri_scheme_response_new(flux.get(), static_cast<gint64>(reponse->corps.size())));
  webkit_uri_scheme_response_set_status(sortie.get(), static_cast<guint>(reponse->statut), nullptr);
  if (!reponse->type_mime.empty()) {
    webkit_uri_scheme_response_set_content_type(sortie.get(), reponse->type_mime.c_str());
  }
  SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [nom, valeur] : reponse->entetes) {
    soup_message_headers_append(entetes, nom.c_str(), valeur.c_str());
  }
  if (!reponse->type_mime.empty()) {
    soup_message_headers_replace(entetes, "Content-Type", reponse->type_mime.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(sortie.get(), entetes);
  webkit_uri_scheme_request_finish_with_response(requete, sortie.get());
}

}  // namespace orvane::shell::gtk
