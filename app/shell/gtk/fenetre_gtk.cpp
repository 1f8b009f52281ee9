/*
 * Builds a window around a web view from a description and ties both to one C++ object. Creation
 * validates, starts the first load, then assembles the widgets; a pointer stored on the view and
 * on the window leads back to the object. Later operations that return a result first check that
 * the view is still there and that the call is on the main thread. Teardown can start from the
 * window's destruction or from the object's, and clears the widget pointers so that it happens
 * once.
 */
#include "shell/gtk/fenetre_gtk.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#ifdef GDK_WINDOWING_X11
#include <gdk/x11/gdkx.h>
#endif

#include "shell/gtk/application_gtk.hpp"
#include "shell/gtk/avis.hpp"
#include "shell/gtk/barre_et_clavier.hpp"
#include "shell/gtk/canaux_page.hpp"
#include "shell/gtk/crochets_vue.hpp"
#include "shell/gtk/glib_outils.hpp"
#include "shell/gtk/moteur.hpp"
#include "shell/gtk/recherche.hpp"
#include "shell/gtk/rendu.hpp"

namespace orvane::shell::gtk {

namespace {

// Used on both the view and the window. The value is a borrowed pointer, cleared when the object
// detaches.
constexpr const char* cle_fenetre = "orvane-fenetre";

std::string css(const Couleur& c) {
  // CSS wants a full stop whatever the locale's decimal mark.
  char alpha[G_ASCII_DTOSTR_BUF_SIZE];
  // An alpha of 128 gives 128 / 255, written "0.5020".
  g_ascii_formatd(alpha, sizeof alpha, "%.4f", c.a / 255.0);
  char texte[64];
  std::snprintf(texte, sizeof texte, "rgba(%u,%u,%u,%s)", c.r, c.g, c.b, alpha);
  return texte;
}

// The restored size, no larger than the screen's work area (what panels and
// docks leave) less a margin on each side and room for the window manager's
// title bar: wherever the window manager puts it, within that margin, the
// whole window shows, as a Mac keeps a window inside its screen.
std::pair<int, int> taille_restauree(const Taille& voulue, const Taille& minimale) {
  int largeur = static_cast<int>(std::lround(voulue.largeur));
  int hauteur = static_cast<int>(std::lround(voulue.hauteur));
  GdkDisplay* ecran = gdk_display_get_default();
  if (ecran == nullptr) return {largeur, hauteur};
  // The list hands over a reference, which Objet releases. Only the first monitor is considered;
  // with none, the wanted size is kept as it is.
  Objet<GdkMonitor> moniteur(GDK_MONITOR(g_list_model_get_item(gdk_display_get_monitors(ecran), 0)));
  if (!moniteur) return {largeur, hauteur};
  GdkRectangle zone{};
  gdk_monitor_get_geometry(moniteur.get(), &zone);
#ifdef GDK_WINDOWING_X11
  // On X11 the work area replaces the full geometry; on other displays the zone stays the whole
  // monitor.
  if (GDK_IS_X11_MONITOR(moniteur.get())) gdk_x11_monitor_get_workarea(moniteur.get(), &zone);
#endif
  constexpr int barre_de_titre = 40;
  // A 1920 by 1080 zone gives margins of 96 and 54, so the window is at most 1920 - 192 = 1728
  // wide and 1080 - 108 - 40 = 932 high.
  const int marge_x = zone.width / 20;
  const int marge_y = zone.height / 20;
  // The minimum is applied last, so on a very small screen it wins over the margins.
  largeur = std::max(std::min(largeur, zone.width - 2 * marge_x), static_cast<int>(std::lround(minimale.largeur)));
  hauteur = std::max(std::min(hauteur, zone.height - 2 * marge_y - barre_de_titre),
                     static_cast<int>(std::lround(minimale.hauteur)));
  return {largeur, hauteur};
}

GdkRGBA rgba(const Couleur& c) {
  return GdkRGBA{static_cast<float>(c.r / 255.0), static_cast<float>(c.g / 255.0),
                 static_cast<float>(c.b / 255.0), static_cast<float>(c.a / 255.0)};
}

// The caller owns the returned manager and must release it once the view holds it.
WebKitUserContentManager* contenu_utilisateur(const std::vector<ScriptInitial>& scripts) {
  WebKitUserContentManager* contenu = webkit_user_content_manager_new();
  for (const ScriptInitial& script : scripts) {
    const auto cadres = script.cadre_principal_seulement ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME
                                                         : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
    // A script with no world runs in the page's own world, sharing its globals; a named world
    // keeps its globals apart from the page's.
    WebKitUserScript* injecte =
        script.monde.empty()
            ? webkit_user_script_new(script.source.c_str(), cadres, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                     nullptr, nullptr)
            : webkit_user_script_new_for_world(script.source.c_str(), cadres,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, script.monde.c_str(),
                                               nullptr, nullptr);
    // The manager takes its own reference, so ours is dropped at once.
    webkit_user_content_manager_add_script(contenu, injecte);
    webkit_user_script_unref(injecte);
  }
  return contenu;
}

// Detaching comes first, while the object surely exists; nothing here uses it after the
// application has forgotten it.
void fenetre_detruite(GtkWidget*, gpointer fenetre) {
  auto* moi = static_cast<FenetreGtk*>(fenetre);
  moi->detacher();
  moi->application().oublier_fenetre(moi);
}

}  // namespace

FenetreGtk::FenetreGtk(ApplicationGtk& application, DescriptionFenetre description)
    : application_(application), description_(std::move(description)) {}

FenetreGtk::~FenetreGtk() {
  detacher();
}

// The failures all come before any widget is made, so an error leaves nothing to undo. The address
// is parsed before the description is moved into the object.
Resultat<std::unique_ptr<FenetreGtk>> FenetreGtk::creer(ApplicationGtk& application, Moteur& moteur,
                                                        DescriptionFenetre description) {
  auto adresse = url::Url::parse(description.adresse);
  if (!adresse) return Erreur{"adresse de la fenêtre invalide: " + description.adresse};
  if (auto canaux = verifier_canaux(description.canaux, description.scripts_initiaux); !canaux) return canaux.erreur();
  std::unique_ptr<FenetreGtk> moi(new FenetreGtk(application, std::move(description)));
  const DescriptionFenetre& d = moi->description_;

  // The view and its first load come first: the engine then starts its web
  // process, the longest step before the first page, while the window and
  // the rest of the interface are built.
  WebKitSettings* reglages = webkit_settings_new();
  regler_acceleration(reglages);
  WebKitUserContentManager* contenu = contenu_utilisateur(d.scripts_initiaux);
  // The context, the session and the content manager can only be given at construction, hence
  // g_object_new with properties.
  GtkWidget* vue = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", moteur.contexte(),
                                           "network-session", moteur.session(), "user-content-manager",
                                           contenu, "settings", reglages, nullptr));
  g_object_unref(contenu);
  g_object_unref(reglages);
  GdkRGBA fond = rgba(d.fond_vue);
  webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(vue), &fond);
  // Ours until the window goes: the window drops its child before it says so.
  moi->vue_ = WEBKIT_WEB_VIEW(g_object_ref(vue));
  g_object_set_data(G_OBJECT(vue), cle_fenetre, moi.get());
  // Hooks and channels go in before the load, so that the navigation filter and the commit handler
  // see the first page too.
  attacher_crochets_vue(*moi);
  ouvrir_canaux(*moi);
  webkit_web_view_load_uri(moi->vue_, adresse->href().c_str());
  application.habiller();

  GtkWidget* fenetre = gtk_application_window_new(application.gtk());
  gtk_window_set_title(GTK_WINDOW(fenetre), d.titre.c_str());
  const auto [largeur, hauteur] = taille_restauree(d.taille_interieure, d.taille_minimale);
  gtk_window_set_default_size(GTK_WINDOW(fenetre), largeur, hauteur);
  if (d.taille_minimale.largeur > 0 || d.taille_minimale.hauteur > 0) {
    // When only one dimension has a minimum, the other requests 0, which constrains nothing.
    gtk_widget_set_size_request(fenetre, static_cast<int>(std::lround(d.taille_minimale.largeur)),
                                static_cast<int>(std::lround(d.taille_minimale.hauteur)));
  }
  // Both colours are needed for the first frame not to be white.
  regler_fond_fenetre(fenetre, css(d.fond_fenetre));
  // GtkApplicationWindow's own menu bar ignores a model set after the window is
  // realised; the window shows the model itself instead.
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(fenetre), FALSE);

  gtk_widget_set_hexpand(vue, TRUE);
  gtk_widget_set_vexpand(vue, TRUE);
  GtkWidget* boite = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* recherche = nouvelle_barre_de_recherche(WEBKIT_WEB_VIEW(vue));
  gtk_box_append(GTK_BOX(boite), recherche);
  // The view is not appended to the box directly: it is handed to this support, which is.
  GtkWidget* support_avis = nouveau_support_avis(vue);
  gtk_box_append(GTK_BOX(boite), support_avis);
  gtk_window_set_child(GTK_WINDOW(fenetre), boite);

  // Set together once the widgets exist. A null fenetre_ is what tells detacher() there is nothing
  // to undo.
  moi->fenetre_ = GTK_WINDOW(fenetre);
  moi->boite_ = boite;
  moi->recherche_ = recherche;
  moi->support_avis_ = support_avis;
  g_object_set_data(G_OBJECT(fenetre), cle_fenetre, moi.get());
  g_signal_connect(fenetre, "destroy", G_CALLBACK(fenetre_detruite), moi.get());
  attacher_crochets_fenetre(*moi);

  // Asked before presenting, so the window first appears maximised; the default size above serves
  // when the user restores it.
  if (d.maximisee) gtk_window_maximize(moi->fenetre_);
  gtk_window_present(moi->fenetre_);
  gtk_widget_grab_focus(vue);
  return moi;
}

// Null once the window has detached, so callers must check it.
FenetreGtk* FenetreGtk::de_vue(WebKitWebView* vue) {
  return static_cast<FenetreGtk*>(g_object_get_data(G_OBJECT(vue), cle_fenetre));
}

FenetreGtk* FenetreGtk::de_fenetre(GtkWindow* fenetre) {
  return static_cast<FenetreGtk*>(g_object_get_data(G_OBJECT(fenetre), cle_fenetre));
}

// Replaces the whole bar instead of editing it. The new one is prepended, to stay above the find
// bar and the page. After detaching there is no box left, and the call does nothing.
void FenetreGtk::montrer_menu(GMenuModel* modele) {
  if (boite_ == nullptr) return;
  if (barre_ != nullptr) gtk_box_remove(GTK_BOX(boite_), barre_);
  barre_ = nouvelle_barre_de_menus(modele, fenetre_, GTK_WIDGET(vue_));
  gtk_box_prepend(GTK_BOX(boite_), barre_);
}

// Runs from the "destroy" signal and again from the destructor; the second call returns at once.
// The order matters: closing the channels and disconnecting the handlers both need a live view, so
// its reference is dropped after them.
void FenetreGtk::detacher() {
  if (fenetre_ == nullptr) return;
  fermer_canaux(*this);
  // This finds the handlers whose data is this object. The channels' handlers carry their own
  // records instead, which is why fermer_canaux() removes those.
  g_signal_handlers_disconnect_by_data(fenetre_, this);
  g_signal_handlers_disconnect_by_data(vue_, this);
  g_object_set_data(G_OBJECT(fenetre_), cle_fenetre, nullptr);
  g_object_set_data(G_OBJECT(vue_), cle_fenetre, nullptr);
  // Gives back the reference taken in creer().
  g_object_unref(vue_);
  fenetre_ = nullptr;
  boite_ = nullptr;
  barre_ = nullptr;
  recherche_ = nullptr;
  support_avis_ = nullptr;
  vue_ = nullptr;
}

// The closed window is reported first, even to a caller on another thread.
Resultat<> FenetreGtk::utilisable() const {
  if (vue_ == nullptr) return Erreur{"fenêtre fermée"};
  if (!est_fil_principal()) return Erreur{"hors du fil principal"};
  return {};
}

// Success means the load was asked for, not that the page arrived; the result of the load comes
// through the view's signals.
Resultat<> FenetreGtk::naviguer(const url::Url& adresse) {
  if (auto r = utilisable(); !r) return r;
  webkit_web_view_load_uri(vue_, adresse.href().c_str());
  return {};
}

Resultat<> FenetreGtk::recharger() {
  if (auto r = utilisable(); !r) return r;
  webkit_web_view_reload(vue_);
  return {};
}

Resultat<> FenetreGtk::evaluer(std::string_view script) {
  if (auto r = utilisable(); !r) return r;
  // The length is passed, so the script needs no terminating null. It runs in the page's own
  // world, and with no callback its value and its errors are not reported.
  webkit_web_view_evaluate_javascript(vue_, script.data(), static_cast<gssize>(script.size()), nullptr,
                                      nullptr, nullptr, nullptr, nullptr);
  return {};
}

Resultat<> FenetreGtk::regler_zoom(double facteur) {
  if (auto r = utilisable(); !r) return r;
  // NaN, infinities, zero and negative factors are refused before they reach the engine; 1.0 is
  // the normal size.
  if (!std::isfinite(facteur) || facteur <= 0) return Erreur{"facteur de zoom invalide"};
  webkit_web_view_set_zoom_level(vue_, facteur);
  return {};
}

Resultat<> FenetreGtk::desminimiser() {
  if (auto r = utilisable(); !r) return r;
  // fenetre_ is cleared along with vue_, so the check on the view covers it too.
  gtk_window_unminimize(fenetre_);
  return {};
}

Resultat<> FenetreGtk::montrer() {
  if (auto r = utilisable(); !r) return r;
  // Only makes the window visible; focaliser() is the one that asks for it to be brought forward.
  gtk_widget_set_visible(GTK_WIDGET(fenetre_), TRUE);
  return {};
}

Resultat<> FenetreGtk::focaliser() {
  if (auto r = utilisable(); !r) return r;
  gtk_window_present(fenetre_);
  return {};
}

Resultat<> FenetreGtk::annoncer(const std::string& texte) {
  if (auto r = utilisable(); !r) return r;
  afficher_avis(support_avis_, texte);
  return {};
}

}  // namespace orvane::shell::gtk
