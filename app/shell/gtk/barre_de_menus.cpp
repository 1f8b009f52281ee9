/*
 * Turns the described menu bar into a GMenu and supplies the actions its entries activate.
 * construire_modele walks the submenus and lets Construction add each entry: a standard one names
 * a fixed "app." action, a custom one shares action_menu and carries its id as target. Keys and
 * mouse buttons are only collected in the model on the way. installer_actions registers the
 * handlers, which receive the ApplicationGtk as user data and, for window and editing commands,
 * act on its current window at the time of the call. The action names in standard() and in the
 * registered table must therefore agree.
 */
#include "shell/gtk/barre_de_menus.hpp"

#include <webkit/webkit.h>

#include <cctype>

#include "shell/gtk/application_gtk.hpp"
#include "shell/gtk/fenetre_gtk.hpp"
#include "shell/gtk/ligne_a_propos.hpp"

namespace orvane::shell::gtk {

namespace {

// What a standard item does on Linux. The page keeps the editing keys: their
// accelerators are only shown, never bound, or the page would not get them.
struct Standard {
  // Name without the "app." prefix, which Construction adds.
  const char* action;
  const char* affiche;  // shown beside the label
  const char* lie;      // bound to the action
};

// Hide, hide others and show all have no counterpart on a Linux desktop: their
// entries are left out.
std::optional<Standard> standard(ActionStandard action) {
  switch (action) {
    case ActionStandard::a_propos:
      return Standard{"a-propos", nullptr, nullptr};
    case ActionStandard::quitter:
      return Standard{"quitter", nullptr, "<Control>q"};
    case ActionStandard::annuler:
      return Standard{"annuler", "<Control>z", nullptr};
    case ActionStandard::retablir:
      return Standard{"retablir", "<Control><Shift>z", nullptr};
    case ActionStandard::couper:
      return Standard{"couper", "<Control>x", nullptr};
    case ActionStandard::copier:
      return Standard{"copier", "<Control>c", nullptr};
    case ActionStandard::coller:
      return Standard{"coller", "<Control>v", nullptr};
    case ActionStandard::tout_selectionner:
      return Standard{"tout-selectionner", "<Control>a", nullptr};
    // Bound with the page commands' other keys (commandes_page.cpp).
    case ActionStandard::rechercher:
      return Standard{"chercher", nullptr, nullptr};
    case ActionStandard::rechercher_suivant:
      return Standard{"chercher-suivante", nullptr, nullptr};
    case ActionStandard::rechercher_precedent:
      return Standard{"chercher-precedente", nullptr, nullptr};
    case ActionStandard::imprimer:
      return Standard{"imprimer", nullptr, nullptr};
    case ActionStandard::plein_ecran:
      return Standard{"plein-ecran", nullptr, "F11"};
    case ActionStandard::minimiser:
      return Standard{"minimiser", nullptr, nullptr};
    case ActionStandard::zoom:
      return Standard{"zoom", nullptr, nullptr};
    case ActionStandard::fermer:
      return Standard{"fermer", nullptr, "<Control>w"};
    case ActionStandard::masquer:
    case ActionStandard::masquer_les_autres:
    case ActionStandard::tout_afficher:
      return std::nullopt;
  }
  // Reached only by a value outside the enumerators; it too gets no entry.
  return std::nullopt;
}

// Keys that mean the same command on a Linux desktop as the menu's own
// accelerator: Ctrl++ typed with Shift or on the keypad, F5 for Reload,
// Alt+arrows and the mouse's side buttons for Back and Forward.
struct Equivalent {
  // Compared as text with the result of accelerateur(), so it must be spelled the same way: GDK's
  // key name, as in "<Control>equal", not "<Control>=".
  const char* accelerateur;
  std::vector<std::string> autres;
  // 0 means that no mouse button goes with the command.
  guint bouton = 0;
};

const std::vector<Equivalent>& equivalents() {
  static const std::vector<Equivalent> table = {
      {"<Control>equal", {"<Control>plus", "<Control><Shift>equal", "<Control>KP_Add"}},
      {"<Control>minus", {"<Control>KP_Subtract"}},
      {"<Control>0", {"<Control>KP_0"}},
      {"<Control>r", {"F5"}},
      {"<Control>bracketleft", {"<Alt>Left"}, 8},
      {"<Control>bracketright", {"<Alt>Right"}, 9},
  };
  return table;
}

// Menu labels read "_" as a mnemonic mark.
std::string libelle(const std::string& texte) {
  // Doubling the mark shows it literally: "a_b" becomes "a__b" and is drawn as "a_b". Going byte
  // by byte is fine in UTF-8, where '_' never occurs inside a longer character.
  std::string sortie;
  for (char c : texte) {
    if (c == '_') sortie += '_';
    sortie += c;
  }
  return sortie;
}

struct Construction {
  // The section being filled, owned by construire_modele, which must change this pointer whenever
  // it starts another one.
  GMenu* section = nullptr;
  ModeleMenu* modele = nullptr;

  void ajouter(const EntreeStandard& entree) {
    auto s = standard(entree.action);
    if (!s) return;
    const std::string nom = std::string("app.") + s->action;
    Objet<GMenuItem> item(g_menu_item_new(libelle(entree.libelle).c_str(), nom.c_str()));
    // This attribute is display only; the key is not bound by it.
    if (s->affiche) g_menu_item_set_attribute(item.get(), "accel", "s", s->affiche);
    if (s->lie) modele->accelerateurs.emplace_back(nom, std::vector<std::string>{s->lie});
    g_menu_append_item(section, item.get());
  }

  void ajouter(const EntreePersonnalisee& entree) {
    Objet<GMenuItem> item(g_menu_item_new(libelle(entree.libelle).c_str(), nullptr));
    if (!entree.active) {
      // Points at the action that installer_actions disables, so the entry is drawn greyed out.
      // Its shortcut isn't recorded either, and the key stays free.
      g_menu_item_set_action_and_target_value(item.get(), "app.inactif", nullptr);
    } else {
      const std::string action = std::string("app.") + action_menu;
      // A new GVariant is floating; taking a real reference keeps it valid for both the item and
      // the detailed name below, until the unref at the end.
      GVariant* cible = g_variant_ref_sink(g_variant_new_string(entree.id.c_str()));
      g_menu_item_set_action_and_target_value(item.get(), action.c_str(), cible);
      if (entree.raccourci) {
        // A shortcut that GTK can't bind is dropped, while the entry itself stays in the menu.
        if (auto accel = accelerateur(*entree.raccourci)) {
          // The accelerator must name the target too, since all active custom items share one
          // action: the id "ouvrir" gives "app.menu::ouvrir".
          Texte detail(g_action_print_detailed_name(action.c_str(), cible));
          std::vector<std::string> accels{*accel};
          for (const Equivalent& e : equivalents()) {
            // For example, Ctrl with "[" arrives as "<Control>bracketleft": the list becomes that
            // key followed by "<Alt>Left", and mouse button 8 is recorded for the same detailed
            // action.
            if (*accel != e.accelerateur) continue;
            accels.insert(accels.end(), e.autres.begin(), e.autres.end());
            if (e.bouton != 0) modele->boutons.emplace_back(e.bouton, detail.get());
          }
          modele->accelerateurs.emplace_back(detail.get(), std::move(accels));
        }
      }
      g_variant_unref(cible);
    }
    g_menu_append_item(section, item.get());
  }

  // construire_modele handles separators before the visit; this overload is there because
  // std::visit must compile for each alternative.
  void ajouter(const Separateur&) {}
};

FenetreGtk* courante(gpointer application) {
  return static_cast<ApplicationGtk*>(application)->fenetre_courante();
}

void editer(gpointer application, const char* commande) {
  // Does nothing when there is no current window or it has no web view.
  if (FenetreGtk* f = courante(application); f && f->vue())
    webkit_web_view_execute_editing_command(f->vue(), commande);
}

void activer_menu(GSimpleAction*, GVariant* parametre, gpointer application) {
  // The action is registered with parameter type "s", so the variant holds a string.
  static_cast<ApplicationGtk*>(application)->activer_menu(g_variant_get_string(parametre, nullptr));
}

// The site's link opens the site in the window, over which About then has
// nothing more to say; other links (the licence's) go to the browser.
gboolean lien_a_propos(GtkAboutDialog* dialogue, gchar* adresse, gpointer donnees) {
  const APropos& details = static_cast<ApplicationGtk*>(donnees)->a_propos();
  // FALSE leaves the link to GTK's default handler, which opens it outside the program. Only an
  // address identical to details.site is taken over, and only when a way to open it was given.
  if (!details.ouvrir_site || adresse == nullptr || details.site != adresse) return FALSE;
  details.ouvrir_site();
  // Closed once the label that emitted the signal is done with it.
  g_idle_add_once([](gpointer d) { gtk_window_destroy(GTK_WINDOW(d)); g_object_unref(d); }, g_object_ref(dialogue));
  return TRUE;
}

// The toolkit's own panel, over the main window, with the program's details.
void a_propos(GSimpleAction*, GVariant*, gpointer donnees) {
  auto* application = static_cast<ApplicationGtk*>(donnees);
  const APropos& details = application->a_propos();
  GtkAboutDialog* dialogue = GTK_ABOUT_DIALOG(gtk_about_dialog_new());
  // With no window to sit over, the panel opens on its own and isn't modal.
  if (FenetreGtk* f = courante(application); f && f->fenetre()) {
    gtk_window_set_transient_for(GTK_WINDOW(dialogue), f->fenetre());
    gtk_window_set_modal(GTK_WINDOW(dialogue), TRUE);
  }
  gtk_about_dialog_set_program_name(dialogue, details.nom.c_str());
  gtk_about_dialog_set_version(dialogue, details.version.c_str());
  gtk_about_dialog_set_comments(dialogue, details.description.c_str());
  gtk_about_dialog_set_logo_icon_name(dialogue, application->contexte().identifiant.c_str());
  if (!details.site.empty()) {
    gtk_about_dialog_set_website(dialogue, details.site.c_str());
    gtk_about_dialog_set_website_label(dialogue, details.libelle_site.c_str());
    g_signal_connect(dialogue, "activate-link", G_CALLBACK(lien_a_propos), application);
  }
  if (!details.licences.empty()) {
    gtk_about_dialog_set_license(dialogue, details.licences.c_str());
    gtk_about_dialog_set_wrap_license(dialogue, TRUE);
  }
  // After the toolkit's own title, which follows the locale rather than the
  // interface language.
  if (!details.titre.empty()) gtk_window_set_title(GTK_WINDOW(dialogue), details.titre.c_str());
  if (details.permission) ajouter_ligne_a_propos(dialogue, details.permission);
  // Closing destroys the panel rather than hiding it, because each activation builds a new one.
  gtk_window_set_hide_on_close(GTK_WINDOW(dialogue), FALSE);
  gtk_window_present(GTK_WINDOW(dialogue));
}

void quitter(GSimpleAction*, GVariant*, gpointer application) {
  // Stops the main loop directly, without sending windows the close request that fermer sends.
  g_application_quit(G_APPLICATION(static_cast<ApplicationGtk*>(application)->gtk()));
}

void annuler(GSimpleAction*, GVariant*, gpointer a) {
  editer(a, WEBKIT_EDITING_COMMAND_UNDO);
}
void retablir(GSimpleAction*, GVariant*, gpointer a) {
  editer(a, WEBKIT_EDITING_COMMAND_REDO);
}
void couper(GSimpleAction*, GVariant*, gpointer a) {
  editer(a, WEBKIT_EDITING_COMMAND_CUT);
}
void copier(GSimpleAction*, GVariant*, gpointer a) {
  editer(a, WEBKIT_EDITING_COMMAND_COPY);
}
void coller(GSimpleAction*, GVariant*, gpointer a) {
  editer(a, WEBKIT_EDITING_COMMAND_PASTE);
}
void tout_selectionner(GSimpleAction*, GVariant*, gpointer a) {
  editer(a, WEBKIT_EDITING_COMMAND_SELECT_ALL);
}

void plein_ecran(GSimpleAction*, GVariant*, gpointer application) {
  FenetreGtk* f = courante(application);
  if (!f || !f->fenetre()) return;
  // The state is read from the window on each call, so the toggle stays right when the desktop
  // changed it by other means.
  if (gtk_window_is_fullscreen(f->fenetre()))
    gtk_window_unfullscreen(f->fenetre());
  else
    gtk_window_fullscreen(f->fenetre());
}

void minimiser(GSimpleAction*, GVariant*, gpointer application) {
  if (FenetreGtk* f = courante(application); f && f->fenetre()) gtk_window_minimize(f->fenetre());
}

void zoom(GSimpleAction*, GVariant*, gpointer application) {
  FenetreGtk* f = courante(application);
  if (!f || !f->fenetre()) return;
  // Zoom here toggles the window between maximized and its normal size; the page's scale isn't
  // touched.
  if (gtk_window_is_maximized(f->fenetre()))
    gtk_window_unmaximize(f->fenetre());
  else
    gtk_window_maximize(f->fenetre());
}

void fermer(GSimpleAction*, GVariant*, gpointer application) {
  // Goes through the window's close request, like its title bar button, so a handler there can
  // still refuse.
  if (FenetreGtk* f = courante(application); f && f->fenetre()) gtk_window_close(f->fenetre());
}

// A menu scrolls when it is taller than the screen, and GTK sizes it at least
// as tall as its scroll bar: the theme's 40-pixel slider left an empty row
// under a menu of one item. A shorter slider still fits under one item.
constexpr const char* style_menus = "popover.menu scrollbar.vertical > range > trough > slider { min-height: 16px; }";

}  // namespace

ModeleMenu construire_modele(const BarreDeMenus& barre) {
  // The three members are given in the order ModeleMenu declares them: menu, accelerators,
  // buttons.
  ModeleMenu modele{Objet<GMenu>(g_menu_new()), {}, {}};
  for (const SousMenu& sous_menu : barre.sous_menus) {
    Objet<GMenu> contenu(g_menu_new());
    Objet<GMenu> section(g_menu_new());
    // Holds bare pointers to section and modele, both of which outlive it within this loop.
    Construction construction{section.get(), &modele};
    for (const EntreeMenu& entree : sous_menu.entrees) {
      // The items A, separator, separator, B give two sections: the second separator finds an
      // empty section and is ignored, as is one at the start of a menu.
      if (std::holds_alternative<Separateur>(entree)) {
        // A separator closes a section; empty sections draw nothing.
        if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0) {
          g_menu_append_section(contenu.get(), nullptr, G_MENU_MODEL(section.get()));
          // The closed section lives on in contenu, which holds its own reference. Without a fresh
          // one here, later items would land in the section already closed.
          section.reset(g_menu_new());
          construction.section = section.get();
        }
        continue;
      }
      // The entry's type picks the matching ajouter overload.
      std::visit([&](const auto& e) { construction.ajouter(e); }, entree);
    }
    // The last section has no separator after it, so it's closed here. It may be empty when the
    // menu ends in a separator or its last entries have no Linux counterpart.
    if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0) {
      g_menu_append_section(contenu.get(), nullptr, G_MENU_MODEL(section.get()));
    }
    // A submenu is added even when none of its entries were kept.
    g_menu_append_submenu(modele.menu.get(), libelle(sous_menu.titre).c_str(), G_MENU_MODEL(contenu.get()));
  }
  return modele;
}

std::optional<std::string> accelerateur(const Raccourci& raccourci) {
  guint touche = 0;
  // One character is looked up by its Unicode value, anything longer by GDK's key name, such as
  // "Left" or "F5". Letters are lowered because Shift is given separately: "R" with Ctrl yields
  // "<Control>r".
  if (g_utf8_strlen(raccourci.touche.c_str(), -1) == 1) {
    gunichar caractere = g_unichar_tolower(g_utf8_get_char(raccourci.touche.c_str()));
    touche = gdk_unicode_to_keyval(caractere);
  } else {
    touche = gdk_keyval_from_name(raccourci.touche.c_str());
  }
  // An unknown name gives VoidSymbol, and a character with no keysym of its own comes back with
  // the 0x01000000 bit set; both are refused.
  if (touche == 0 || touche == GDK_KEY_VoidSymbol || (touche & 0x01000000) != 0) return std::nullopt;
  std::string texte;
  // Modifiers are written in a fixed order, so equal shortcuts give equal text, which the lookup
  // in equivalents() relies on. Ctrl, Shift and "Z" give "<Control><Shift>z".
  if (raccourci.cmd_ou_ctrl) texte += "<Control>";
  if (raccourci.majuscule) texte += "<Shift>";
  if (raccourci.option) texte += "<Alt>";
  texte += gdk_keyval_name(touche);
  guint verifie = 0;
  GdkModifierType modificateurs{};
  // Reading the text back confirms that GTK accepts it before a caller tries to bind it.
  if (!gtk_accelerator_parse(texte.c_str(), &verifie, &modificateurs) || verifie == 0) return std::nullopt;
  return texte;
}

void installer_actions(ApplicationGtk& application) {
  // The third field is the parameter type: only the custom items' action takes one, the id as a
  // string.
  static const GActionEntry entrees[] = {
      {action_menu, activer_menu, "s", nullptr, nullptr, {}},
      {"inactif", nullptr, nullptr, nullptr, nullptr, {}},
      {"a-propos", a_propos, nullptr, nullptr, nullptr, {}},
      {"quitter", quitter, nullptr, nullptr, nullptr, {}},
      {"annuler", annuler, nullptr, nullptr, nullptr, {}},
      {"retablir", retablir, nullptr, nullptr, nullptr, {}},
      {"couper", couper, nullptr, nullptr, nullptr, {}},
      {"copier", copier, nullptr, nullptr, nullptr, {}},
      {"coller", coller, nullptr, nullptr, nullptr, {}},
      {"tout-selectionner", tout_selectionner, nullptr, nullptr, nullptr, {}},
      {"plein-ecran", plein_ecran, nullptr, nullptr, nullptr, {}},
      {"minimiser", minimiser, nullptr, nullptr, nullptr, {}},
      {"zoom", zoom, nullptr, nullptr, nullptr, {}},
      {"fermer", fermer, nullptr, nullptr, nullptr, {}},
  };
  // The handlers keep this bare address, so the application object must outlive the actions.
  g_action_map_add_action_entries(G_ACTION_MAP(application.gtk()), entrees, G_N_ELEMENTS(entrees),
                                  &application);
  GAction* inactif = g_action_map_lookup_action(G_ACTION_MAP(application.gtk()), "inactif");
  // Must follow the registration, which creates the action. Disabled, it makes GTK grey out each
  // entry that points to it.
  g_simple_action_set_enabled(G_SIMPLE_ACTION(inactif), FALSE);
}

void styler_menus() { ajouter_style(style_menus); }

}  // namespace orvane::shell::gtk
