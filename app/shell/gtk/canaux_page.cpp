/*
 * Carries messages from page scripts to the program's callbacks. The channel list is checked
 * before a window is built; each channel then gets a signal handler with its own small record and
 * is registered in its script world. A message comes back through that record to the description's
 * callback, along with the address of the committed page. Closing needs the view, so it runs
 * before the view is let go.
 */
#include "shell/gtk/canaux_page.hpp"

#include <algorithm>
#include <string>

#include "shell/gtk/fenetre_gtk.hpp"
#include "shell/gtk/glib_outils.hpp"

namespace orvane::shell::gtk {

namespace {

// One per connected channel, owned by its signal connection. It holds an index, so the channel
// list must keep its order while channels are open.
struct Abonnement {
  FenetreGtk* fenetre;
  std::size_t canal;  // its index in the description
};

void recu(WebKitUserContentManager*, JSCValue* valeur, gpointer donnees) {
  const auto* abonnement = static_cast<const Abonnement*>(donnees);
  FenetreGtk& fenetre = *abonnement->fenetre;
  if (fenetre.vue() == nullptr) return;
  const std::optional<url::Url>& page = fenetre.page_engagee();
  Texte json(jsc_value_to_json(valeur, 0));
  // Dropped when no page address is committed, or when the value has no JSON form (undefined, for
  // one).
  if (!page || !json) return;
  const CanalPage& canal = fenetre.description().canaux[abonnement->canal];
  if (canal.recevoir) canal.recevoir(fenetre, MessagePage{.json = json.get(), .page = *page});
}

}  // namespace

Resultat<> verifier_canaux(const std::vector<CanalPage>& canaux, const std::vector<ScriptInitial>& scripts) {
  for (const CanalPage& canal : canaux) {
    if (canal.monde.empty()) return Erreur{"canal dans le monde de la page: " + canal.nom};
    // A script of world "a" injected in all frames refuses a channel in "a", but not one in "b".
    const bool partout = std::ranges::any_of(
        scripts, [&](const ScriptInitial& s) { return s.monde == canal.monde && !s.cadre_principal_seulement; });
    if (partout) return Erreur{"canal joignable hors du cadre principal: " + canal.nom};
  }
  return {};
}

void ouvrir_canaux(FenetreGtk& fenetre) {
  WebKitWebView* vue = fenetre.vue();
  WebKitUserContentManager* contenu = webkit_web_view_get_user_content_manager(vue);
  const auto& canaux = fenetre.description().canaux;
  for (std::size_t i = 0; i < canaux.size(); ++i) {
    const std::string signal = "script-message-received::" + canaux[i].nom;
    // Connected before registering, so no message can arrive unheard.
    g_signal_connect_data(contenu, signal.c_str(), G_CALLBACK(recu), new Abonnement{&fenetre, i},
                          [](gpointer abonnement, GClosure*) { delete static_cast<Abonnement*>(abonnement); },
                          static_cast<GConnectFlags>(0));
    webkit_user_content_manager_register_script_message_handler(contenu, canaux[i].nom.c_str(),
                                                                canaux[i].monde.c_str());
  }
}

void fermer_canaux(FenetreGtk& fenetre) {
  WebKitUserContentManager* contenu = webkit_web_view_get_user_content_manager(fenetre.vue());
  for (const CanalPage& canal : fenetre.description().canaux)
    webkit_user_content_manager_unregister_script_message_handler(contenu, canal.nom.c_str(), canal.monde.c_str());
  // Matched by function because each connection has its own data; disconnecting also deletes each
  // record.
  g_signal_handlers_disconnect_matched(contenu, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                       reinterpret_cast<gpointer>(recu), nullptr);
}

}  // namespace orvane::shell::gtk
