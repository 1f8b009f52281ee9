/*
 * Compares the menu bar built by menu() with literal tables, once in French and once in English,
 * and checks the About panel. Each test imposes a language, builds a Programme on an application
 * double, then asks for the bar. One static table holds both languages side by side, so the two
 * bar tests run the same comparison and differ only in the column they read. The panel's link is
 * also called, and its effect is read from the double's journal.
 */
#include "programme/menu.hpp"
#include "programme/programme.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "constantes/constantes.hpp"
#include "programme/site.hpp"
#include "support/shell_double.hpp"
#include "support/langue_imposee.hpp"

namespace orvane::programme {
namespace {

using shell::ActionStandard;
using shell::EntreeMenu;
using shell::EntreePersonnalisee;
using shell::EntreeStandard;
using shell::Raccourci;
using shell::Separateur;

// One expected menu: its title and its entries in display order, in both languages. The two lists
// are separate, so an entry added to one must be added to the other by hand.
struct Attendu {
  std::string titre_fr, titre_en;
  std::vector<EntreeMenu> fr, en;
};

// Standard entries are expected with an action and a label only; no shortcut is stated for them.
EntreeStandard s(ActionStandard a, std::string libelle) {
  return {a, std::move(libelle)};
}
// Custom entries carry the identifier, the label and the shortcut, and the tables expect the
// fourth field to be true for each of them.
EntreePersonnalisee p(std::string id, std::string libelle, Raccourci r) {
  return {std::move(id), std::move(libelle), std::move(r), true};
}
// Fields not named here keep their defaults, so a shortcut with an extra modifier in the real bar
// does not compare equal.
Raccourci cmd(std::string touche) {
  return {.cmd_ou_ctrl = true, .touche = std::move(touche)};
}
Raccourci cmd_maj(std::string touche) {
  return {.cmd_ou_ctrl = true, .majuscule = true, .touche = std::move(touche)};
}

const std::vector<Attendu>& barre_attendue() {
  using A = ActionStandard;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Order is part of the expectation, for menus and entries alike, and separators count as
  // entries: the first menu has nine entries, three of them separators.
  static const std::vector<Attendu> barre = {
      {"Orvane",
       "Orvane",
       {s(A::a_propos, "À propos d’Orvane"), Separateur{}, s(A::masquer, "Masquer Orvane"),
        s(A::masquer_les_autres, "Masquer les autres"), s(A::tout_afficher, "Tout afficher"), Separateur{},
        s(A::imprimer, "Imprimer…"), Separateur{}, s(A::quitter, "Quitter Orvane")},
       {s(A::a_propos, "About Orvane"), Separateur{}, s(A::masquer, "Hide Orvane"),
        s(A::masquer_les_autres, "Hide Others"), s(A::tout_afficher, "Show All"), Separateur{},
        s(A::imprimer, "Print…"), Separateur{}, s(A::quitter, "Quit Orvane")}},
      {"Compte",
       "Account",
       {p("coller-lien", "Coller mon lien de connexion", cmd_maj("V"))},
       {p("coller-lien", "Paste My Sign-in Link", cmd_maj("V"))}},
      {"Édition",
       "Edit",
       {s(A::annuler, "Annuler"), s(A::retablir, "Rétablir"), Separateur{}, s(A::couper, "Couper"),
        s(A::copier, "Copier"), s(A::coller, "Coller"), s(A::tout_selectionner, "Tout sélectionner"), Separateur{},
        s(A::rechercher, "Rechercher…"), s(A::rechercher_suivant, "Rechercher le suivant"),
        s(A::rechercher_precedent, "Rechercher le précédent")},
       {s(A::annuler, "Undo"), s(A::retablir, "Redo"), Separateur{}, s(A::couper, "Cut"),
        s(A::copier, "Copy"), s(A::coller, "Paste"), s(A::tout_selectionner, "Select All"), Separateur{},
        s(A::rechercher, "Find…"), s(A::rechercher_suivant, "Find Next"),
        s(A::rechercher_precedent, "Find Previous")}},
      {"Présentation",
       "View",
       {p("accueil", "Accueil", cmd_maj("H")), p("recharger", "Recharger la page", cmd("R")), Separateur{},
        p("precedent", "Page précédente", cmd("[")), p("suivant", "Page suivante", cmd("]")), Separateur{},
        p("plus-grand", "Agrandir le texte", cmd("=")), p("plus-petit", "Réduire le texte", cmd("-")),
        p("taille-normale", "Taille réelle", cmd("0")), Separateur{}, s(A::plein_ecran, "Plein écran")},
       {p("accueil", "Home", cmd_maj("H")), p("recharger", "Reload Page", cmd("R")), Separateur{},
        p("precedent", "Back", cmd("[")), p("suivant", "Forward", cmd("]")), Separateur{},
        p("plus-grand", "Zoom In", cmd("=")), p("plus-petit", "Zoom Out", cmd("-")),
        p("taille-normale", "Actual Size", cmd("0")), Separateur{}, s(A::plein_ecran, "Full Screen")}},
      // The window manager's own words for its actions on Linux.
      {"Fenêtre",
       "Window",
       {s(A::minimiser, "Réduire"), s(A::zoom, "Maximiser/restaurer"), Separateur{}, s(A::fermer, "Fermer")},
       {s(A::minimiser, "Minimize"), s(A::zoom, "Maximize/Restore"), Separateur{}, s(A::fermer, "Close")}},
  };
  return barre;
}

void comparer(const shell::BarreDeMenus& barre, bool francais) {
  const auto& attendue = barre_attendue();
  // The sizes are asserted before any indexing, since the loops run over the expected lists and
  // index the real ones. A failed ASSERT leaves this function only; the calling test goes on.
  ASSERT_EQ(barre.sous_menus.size(), attendue.size());
  for (std::size_t i = 0; i < attendue.size(); ++i) {
    const shell::SousMenu& sous_menu = barre.sous_menus[i];
    EXPECT_EQ(sous_menu.titre, francais ? attendue[i].titre_fr : attendue[i].titre_en);
    const auto& entrees = francais ? attendue[i].fr : attendue[i].en;
    ASSERT_EQ(sous_menu.entrees.size(), entrees.size()) << sous_menu.titre;
    for (std::size_t j = 0; j < entrees.size(); ++j) {
      // EXPECT_TRUE on the equality prints neither value, so the message gives the menu title and
      // the entry's index to find the row.
      EXPECT_TRUE(sous_menu.entrees[j] == entrees[j]) << sous_menu.titre << ", entry " << j;
    }
  }
}

TEST(Menu, FrenchBarFollowsTheTables) {
  // The language has to be imposed before menu(p) is called, because the labels are chosen while
  // the bar is built.
  test::LangueImposee langue("fr_FR");
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  auto barre = menu(p);
  ASSERT_TRUE(barre.ok());
  comparer(barre.valeur(), true);
}

// The About panel names the program, its version and its site, and credits
// the fonts, in the interface language; its site link opens the site in the
// window, through the start page as Home does.
TEST(Menu, AProposDansLaLangueDeLInterface) {
  // Each language gets its own application, state and bar, so nothing from the French pass can
  // satisfy the English one.
  for (const char* langue : {"fr_FR", "en_US"}) {
    test::LangueImposee impose(langue);
    test::ApplicationDouble app;
    Etat etat;
    Programme p{app, etat};
    auto barre = menu(p);
    ASSERT_TRUE(barre.ok());
    const shell::APropos& a = barre.valeur().a_propos;
    // The first letter is enough to tell the two names in this loop apart; adding another language
    // needs a better test.
    const bool fr = langue[0] == 'f';
    EXPECT_EQ(a.titre, fr ? "À propos d’Orvane" : "About Orvane");
    EXPECT_EQ(a.nom, "Orvane");
    EXPECT_EQ(a.version, constantes::version);
    EXPECT_EQ(a.site, origine().href());
    // Looks for one word that exists only in the expected language, which leaves the rest of the
    // description free to change.
    EXPECT_NE(a.description.find(fr ? "fenêtre" : "window"), std::string::npos);
    // The font names and the licence are the same in both languages, so these checks do not depend
    // on fr.
    for (const char* police : {"Inter Tight", "Figtree", "DM Mono", "SIL Open Font License 1.1"})
      EXPECT_NE(a.licences.find(police), std::string::npos) << police;
    // The link navigates the main window, so one has to exist first. The journal is cleared after
    // its creation so that the first operation read below comes from the link.
    ASSERT_TRUE(app.creer_fenetre(test::fenetre_principale()).ok());
    app.journal.clear();
    // Stops here if no callback was set, before the next line calls it.
    ASSERT_TRUE(a.ouvrir_site);
    a.ouvrir_site();
    ASSERT_FALSE(app.journal.empty());
    // Only the first operation is compared: it must be a navigation to the start address, not to
    // the site address that the panel displays.
    EXPECT_EQ(app.journal.front(), (test::Operation{"naviguer", adresse_de_depart().href()}));
  }
}

TEST(Menu, EnglishBarFollowsTheTables) {
  test::LangueImposee langue("en_US");
  test::ApplicationDouble app;
  Etat etat;
  Programme p{app, etat};
  auto barre = menu(p);
  ASSERT_TRUE(barre.ok());
  // Passing false selects the English titles and entries of the same table.
  comparer(barre.valeur(), false);
}

}  // namespace
}  // namespace orvane::programme
