#include "shell/gtk/menu_contextuel.hpp"

#include <string>
#include <string_view>

#include "shell/langue.hpp"

namespace orvane::shell::gtk {

namespace {

struct Libelle {
  WebKitContextMenuAction action;
  std::string_view francais;
  std::string_view anglais;
};


constexpr Libelle libelles[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, "Ouvrir le lien", "Open Link"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, "Télécharger le fichier lié", "Download Linked File"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, "Copier l’adresse du lien", "Copy Link Address"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, "Enregistrer l’image", "Save Image"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, "Copier l’image", "Copy Image"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, "Copier l’adresse de l’image", "Copy Image Address"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, "Page précédente", "Back"},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, "Page suivante", "Forward"},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, "Arrêter", "Stop"},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, "Recharger la page", "Reload Page"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, "Copier", "Copy"},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, "Couper", "Cut"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, "Coller", "Paste"},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, "Coller en texte brut", "Paste as Plain Text"},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, "Supprimer", "Delete"},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, "Tout sélectionner", "Select All"},
    {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, "Insérer un émoji", "Insert Emoji"},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, "Ignorer l’orthographe", "Ignore Spelling"},
    {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, "Ajouter au dictionnaire", "Learn Spelling"},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR, "Ignorer la grammaire", "Ignore Grammar"},
    {WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, "Aucune suggestion", "No Guesses Found"},
    {WEBKIT_CONTEXT_MENU_ACTION_BOLD, "Gras", "Bold"},
    {WEBKIT_CONTEXT_MENU_ACTION_ITALIC, "Italique", "Italic"},
    {WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE, "Souligné", "Underline"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, "Copier l’adresse de la vidéo", "Copy Video Address"},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, "Copier l’adresse du son", "Copy Audio Address"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS, "Afficher les commandes", "Show Controls"},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP, "Lire en boucle", "Loop"},
    {WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN, "Plein écran", "Full Screen"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY, "Lire", "Play"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE, "Pause", "Pause"},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE, "Couper le son", "Mute"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, "Enregistrer la vidéo", "Save Video"},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, "Enregistrer le son", "Save Audio"},
};

bool nouvelle_fenetre(WebKitContextMenuAction action) {
  return action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW ||
         action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW ||
         action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW ||
         action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW ||
         action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW;
}

const Libelle* libelle(WebKitContextMenuAction action) {
  for (const Libelle& l : libelles) {
    if (l.action == action) return &l;
  }
  return nullptr;
}

gboolean traduire(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
  for (guint i = 0; i < webkit_context_menu_get_n_items(menu);) {
    WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, i);
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    if (nouvelle_fenetre(action)) {
      webkit_context_menu_remove(menu, item);
      continue;
    }
    const Libelle* l = libelle(action);
    if (l != nullptr && webkit_context_menu_item_get_submenu(item) == nullptr) {
      const std::string texte(t(l->francais, l->anglais));
      webkit_context_menu_remove(menu, item);
      webkit_context_menu_insert(menu, webkit_context_menu_item_new_from_stock_action_with_label(action, texte.c_str()),
                                 static_cast<gint>(i));
    }
    ++i;
  }
  // Without its first items, the menu may now begin or end with a separator.
  const guint n = webkit_context_menu_get_n_items(menu);
  if (n > 0 && webkit_context_menu_item_is_separator(webkit_context_menu_get_item_at_position(menu, 0)))
    webkit_context_menu_remove(menu, webkit_context_menu_get_item_at_position(menu, 0));
  return webkit_context_menu_get_n_items(menu) == 0;  // nothing left: no menu
}

}  // namespace

void attacher_menu_contextuel(WebKitWebView* vue) {
  g_signal_connect(vue, "context-menu", G_CALLBACK(traduire), nullptr);
}

}  // namespace orvane::shell::gtk
