/*
 * Rebuilds the engine's context menu each time it is about to open. The handler walks the engine's
 * items and gets for each a relabelled copy, the item itself or nothing. What remains is gathered
 * in a list with its separators tidied, and the menu is then emptied and refilled from that list.
 * The list mixes floating references to new items with full references to kept ones, and the
 * refill settles both.
 */
#include "shell/gtk/menu_contextuel.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "shell/langue.hpp"

namespace orvane::shell::gtk {

namespace {

struct Libelle {
  WebKitContextMenuAction action;
  std::string_view francais;
  std::string_view anglais;
};

// Besides giving the words, this table decides what may appear: apart from separators and spelling
// suggestions, an item whose action has no row here is dropped.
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
    {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, "Ajouter au dictionnaire", "Add to Dictionary"},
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

// None of these actions has a row in the table, so they would be dropped anyway; this test keeps
// them out even if a row is added.
bool nouvelle_fenetre(WebKitContextMenuAction action) {
  return action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW ||
         action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW ||
         action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW ||
         action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW ||
         action == WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW;
}

// The result points into the constant table, so it stays valid and is not to be freed; nullptr
// means there are no words for the action.
const Libelle* libelle(WebKitContextMenuAction action) {
  for (const Libelle& l : libelles) {
    if (l.action == action) return &l;
  }
  return nullptr;
}

// Whether the item can act now: the history and loading items from the
// view, the others as the engine says (a paste with nothing to paste).
bool peut_agir(WebKitWebView* vue, WebKitContextMenuItem* item, WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
      return webkit_web_view_can_go_back(vue);
    case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
      return webkit_web_view_can_go_forward(vue);
    case WEBKIT_CONTEXT_MENU_ACTION_STOP:
      return webkit_web_view_is_loading(vue);
    default: {
      // An item without an action object counts as able to act.
      GAction* geste = webkit_context_menu_item_get_gaction(item);
      return geste == nullptr || g_action_get_enabled(geste);
    }
  }
}

// The item in the interface language, greyed when it cannot act; nullptr for
// what is left out: what would open a window, Stop with nothing loading, and
// what the program has no words for (the engine's own items, in the
// locale's language or in English, and their submenus).
WebKitContextMenuItem* traduit(WebKitWebView* vue, WebKitContextMenuItem* item) {
  const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
  // Separators have no words, so they must be dealt with before the label lookup, which would drop
  // them.
  if (webkit_context_menu_item_is_separator(item)) return webkit_context_menu_item_new_separator();
  const bool agit = peut_agir(vue, item, action);
  if (action == WEBKIT_CONTEXT_MENU_ACTION_STOP && !agit) return nullptr;
  // A spelling suggestion is the word itself.
  if (action == WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS) return WEBKIT_CONTEXT_MENU_ITEM(g_object_ref(item));
  const Libelle* l = libelle(action);
  // An item with a submenu is dropped even when its action has a label, since the copy made below
  // would not carry the submenu over.
  if (l == nullptr || nouvelle_fenetre(action) || webkit_context_menu_item_get_submenu(item) != nullptr)
    return nullptr;
  const std::string texte(t(l->francais, l->anglais));
  WebKitContextMenuItem* nouveau = webkit_context_menu_item_new_from_stock_action_with_label(action, texte.c_str());
  // Whether it can act was worked out from the engine's item and the view, so the disabled state
  // has to be set on the new item by hand.
  if (GAction* geste = webkit_context_menu_item_get_gaction(nouveau); !agit && G_IS_SIMPLE_ACTION(geste))
    g_simple_action_set_enabled(G_SIMPLE_ACTION(geste), FALSE);
  return nouveau;
}

// Returning TRUE from this signal tells the engine not to show its menu.
gboolean traduire(WebKitWebView* vue, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
  std::vector<WebKitContextMenuItem*> gardes;
  for (GList* e = webkit_context_menu_get_items(menu); e != nullptr; e = e->next) {
    WebKitContextMenuItem* item = traduit(vue, WEBKIT_CONTEXT_MENU_ITEM(e->data));
    if (item == nullptr) continue;
    // No separator first, last or twice in a row once items are left out.
    const bool separateur = webkit_context_menu_item_is_separator(item);
    // With nothing loading, "separator, Back, separator, Stop, separator, Reload" becomes "Back,
    // separator, Reload": the first separator meets an empty list, Stop is left out, and the third
    // then follows the second.
    if (separateur && (gardes.empty() || webkit_context_menu_item_is_separator(gardes.back()))) {
      // Sinking turns the floating reference into a full one, and releasing that frees the unused
      // separator.
      g_object_unref(g_object_ref_sink(item));
      continue;
    }
    gardes.push_back(item);
  }
  // One check is enough: the loop above lets no two separators follow each other, so at most one
  // can be last.
  if (!gardes.empty() && webkit_context_menu_item_is_separator(gardes.back())) {
    g_object_unref(g_object_ref_sink(gardes.back()));
    gardes.pop_back();
  }
  // Emptied only after the walk, because the list being walked belongs to the menu and its items
  // may go with it.
  webkit_context_menu_remove_all(menu);
  for (WebKitContextMenuItem* item : gardes) {
    // The menu takes a new item's floating reference; a kept one was ours.
    const bool flottant = g_object_is_floating(item);
    // The floating flag has to be read before this call, which sinks it. Read afterwards, a new
    // item would pass for a kept one and the release below would take away the menu's own
    // reference.
    webkit_context_menu_append(menu, item);
    if (!flottant) g_object_unref(item);
  }
  return gardes.empty();  // nothing left: no menu
}

}  // namespace

void attacher_menu_contextuel(WebKitWebView* vue) {
  // The handler needs no data of its own and stays connected for as long as the view lives, so one
  // call per view is enough.
  g_signal_connect(vue, "context-menu", G_CALLBACK(traduire), nullptr);
}

}  // namespace orvane::shell::gtk
