/*
 * Puts a web view or other child under an overlay that can show one short text at a time, and
 * hides that text after a delay or on a click. nouveau_support_avis builds the widgets once and
 * attaches an Avis to the overlay under cle_avis; afficher_avis finds it there, so it needs the
 * overlay that the first function returned. Both the timer and the close button end in
 * Avis::cacher. A notice is shown by revealing and hiding the same strip, not by making new
 * widgets.
 */
#include "shell/gtk/avis.hpp"

#include "shell/gtk/glib_outils.hpp"

namespace orvane::shell::gtk {

namespace {

constexpr const char* cle_avis = "orvane-avis";
// Long enough to read a file name twice; GNOME's toasts stay five seconds.
constexpr guint duree_secondes = 6;

// The widgets of one overlay's notice and the timer that hides it.
struct Avis {
  // The widgets belong to the overlay's tree; these are plain pointers that hold no reference.
  GtkWidget* revelateur = nullptr;
  GtkWidget* texte = nullptr;
  // Source id of the pending timer, 0 when none runs.
  guint minuterie = 0;

  ~Avis() {
    // The timer's callback holds this object's address, so a timer left running would use freed
    // memory.
    if (minuterie != 0) g_source_remove(minuterie);
  }
  void cacher() {
    if (minuterie != 0) g_source_remove(minuterie);
    minuterie = 0;
    gtk_revealer_set_reveal_child(GTK_REVEALER(revelateur), FALSE);
    // Hidden, it no longer takes the clicks meant for the page beneath.
    gtk_widget_set_can_target(revelateur, FALSE);
  }
};

constexpr const char* style =
    ".orvane-avis { background-color: rgba(24, 28, 38, 0.96); color: #F4F6FA; border-radius: 22px;"
    " padding: 6px 6px 6px 20px; margin: 0 16px 24px 16px;"
    " box-shadow: 0 2px 8px rgba(0, 0, 0, 0.35), 0 0 0 1px rgba(255, 255, 255, 0.08); }"
    ".orvane-avis label { font-weight: 500; }"
    ".orvane-avis button { min-width: 28px; min-height: 28px; padding: 2px; border-radius: 14px;"
    " color: #F4F6FA; background: none; border: none; box-shadow: none; }"
    ".orvane-avis button:hover { background-color: rgba(255, 255, 255, 0.12); }";

G_GNUC_BEGIN_IGNORE_DEPRECATIONS
// The style of one widget tree only, as the window's background is set.
void styler(GtkWidget* racine, GtkCssProvider* fournisseur) {
  gtk_style_context_add_provider(gtk_widget_get_style_context(racine), GTK_STYLE_PROVIDER(fournisseur),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // A provider added to a style context reaches that widget alone, not its children, hence the
  // walk down the tree.
  for (GtkWidget* enfant = gtk_widget_get_first_child(racine); enfant != nullptr;
       enfant = gtk_widget_get_next_sibling(enfant)) {
    styler(enfant, fournisseur);
  }
}
G_GNUC_END_IGNORE_DEPRECATIONS

}  // namespace

GtkWidget* nouveau_support_avis(GtkWidget* enfant) {
  GtkWidget* support = gtk_overlay_new();
  gtk_overlay_set_child(GTK_OVERLAY(support), enfant);

  auto* avis = new Avis{};
  GtkWidget* bande = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
  gtk_widget_add_css_class(bande, "orvane-avis");
  avis->texte = gtk_label_new(nullptr);
  gtk_label_set_wrap(GTK_LABEL(avis->texte), TRUE);
  gtk_label_set_wrap_mode(GTK_LABEL(avis->texte), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_lines(GTK_LABEL(avis->texte), 3);
  // Together with the three-line limit, a long text loses its middle and keeps its start and end,
  // such as a file name's extension.
  gtk_label_set_ellipsize(GTK_LABEL(avis->texte), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_max_width_chars(GTK_LABEL(avis->texte), 56);
  gtk_label_set_xalign(GTK_LABEL(avis->texte), 0);
  gtk_widget_set_hexpand(avis->texte, TRUE);
  gtk_box_append(GTK_BOX(bande), avis->texte);
  GtkWidget* fermer = gtk_button_new_from_icon_name("window-close-symbolic");
  gtk_widget_set_valign(fermer, GTK_ALIGN_CENTER);
  // A click on the button leaves the keyboard focus where it was.
  gtk_widget_set_focus_on_click(fermer, FALSE);
  g_signal_connect_swapped(fermer, "clicked", G_CALLBACK(+[](Avis* a) { a->cacher(); }), avis);
  gtk_box_append(GTK_BOX(bande), fermer);

  Objet<GtkCssProvider> fournisseur(gtk_css_provider_new());
  gtk_css_provider_load_from_data(fournisseur.get(), style, -1);
  // Comes after the label and button are in the strip: the walk styles only the children present
  // at that moment.
  styler(bande, fournisseur.get());

  avis->revelateur = gtk_revealer_new();
  gtk_revealer_set_transition_type(GTK_REVEALER(avis->revelateur), GTK_REVEALER_TRANSITION_TYPE_CROSSFADE);
  gtk_revealer_set_child(GTK_REVEALER(avis->revelateur), bande);
  gtk_widget_set_halign(avis->revelateur, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(avis->revelateur, GTK_ALIGN_END);
  // The strip starts hidden, so it must let clicks through until the first notice.
  gtk_widget_set_can_target(avis->revelateur, FALSE);
  gtk_overlay_add_overlay(GTK_OVERLAY(support), avis->revelateur);

  // From here the overlay owns the Avis and deletes it when it goes away itself.
  g_object_set_data_full(G_OBJECT(support), cle_avis, avis, [](gpointer a) { delete static_cast<Avis*>(a); });
  return support;
}

void afficher_avis(GtkWidget* support, const std::string& texte) {
  auto* avis = static_cast<Avis*>(g_object_get_data(G_OBJECT(support), cle_avis));
  if (avis == nullptr) return;
  // GTK labels need valid UTF-8; invalid bytes in the text become replacement characters.
  Texte valide(g_utf8_make_valid(texte.data(), static_cast<gssize>(texte.size())));
  gtk_label_set_text(GTK_LABEL(avis->texte), valide.get());
  gtk_widget_set_can_target(avis->revelateur, TRUE);
  gtk_revealer_set_reveal_child(GTK_REVEALER(avis->revelateur), TRUE);
  // Each notice gets its full time: a second one shown 4 seconds after the first hides at about 10
  // seconds, not 6.
  if (avis->minuterie != 0) g_source_remove(avis->minuterie);
  avis->minuterie = g_timeout_add_seconds(
      duree_secondes,
      [](gpointer a) {
        auto* moi = static_cast<Avis*>(a);
        // Cleared first so that cacher doesn't remove the source that is now running; the return
        // value ends it.
        moi->minuterie = 0;
        moi->cacher();
        return G_SOURCE_REMOVE;
      },
      avis);
}

}  // namespace orvane::shell::gtk
