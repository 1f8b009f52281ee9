#pragma once
// A window and its one web view, with the description's hooks attached.

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <optional>

#include "shell/shell.hpp"

namespace orvane::shell::gtk {

class ApplicationGtk;
class Moteur;

class FenetreGtk final : public Fenetre {
 public:
  // Creates, shows and starts loading the window; on the main thread only.
  static Resultat<std::unique_ptr<FenetreGtk>> creer(ApplicationGtk& application, Moteur& moteur,
                                                     DescriptionFenetre description);
  ~FenetreGtk() override;

  // The window of a web view created here, or nullptr.
  static FenetreGtk* de_vue(WebKitWebView* vue);
  static FenetreGtk* de_fenetre(GtkWindow* fenetre);

  const std::string& label() const override { return description_.label; }
  Resultat<> naviguer(const url::Url& adresse) override;
  Resultat<> recharger() override;
  Resultat<> evaluer(std::string_view script) override;
  Resultat<> regler_zoom(double facteur) override;
  Resultat<> desminimiser() override;
  Resultat<> montrer() override;
  Resultat<> focaliser() override;
  Resultat<> annoncer(const std::string& texte) override;

  const DescriptionFenetre& description() const { return description_; }
  GtkWindow* fenetre() const { return fenetre_; }
  WebKitWebView* vue() const { return vue_; }
  ApplicationGtk& application() const { return application_; }
  // The find bar above the page.
  GtkWidget* barre_de_recherche() const { return recherche_; }
  // The main frame's last committed page: its scripts are the ones that run.
  // The view's own address names a page as soon as it starts loading, while
  // the page before it runs on until the new one commits.
  const std::optional<url::Url>& page_engagee() const { return page_engagee_; }
  void noter_page_engagee(std::optional<url::Url> page) { page_engagee_ = std::move(page); }
  // Shows this menu bar model above the web view, replacing the former one.
  void montrer_menu(GMenuModel* modele);
  // The widgets are gone; every operation fails from now on.
  void detacher();

 private:
  FenetreGtk(ApplicationGtk& application, DescriptionFenetre description);
  Resultat<> utilisable() const;

  ApplicationGtk& application_;
  DescriptionFenetre description_;
  GtkWindow* fenetre_ = nullptr;
  GtkWidget* boite_ = nullptr;  // the menu bar, the find bar, then the web view
  GtkWidget* barre_ = nullptr;
  GtkWidget* recherche_ = nullptr;
  GtkWidget* support_avis_ = nullptr;  // the web view and the notices over it
  WebKitWebView* vue_ = nullptr;
  std::optional<url::Url> page_engagee_;
};

}  // namespace orvane::shell::gtk
