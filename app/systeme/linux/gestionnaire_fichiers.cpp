/*
 * Shows a file in the desktop's file manager from a detached thread. The path becomes a file URI
 * and goes over the session bus first; if that fails, the parent folder is opened instead.
 * Failures along the way reach the caller only as false through `fin`.
 */
#include "systeme/gestionnaire_fichiers.hpp"

#include <gio/gio.h>

#include <memory>
#include <string>
#include <thread>

#include "systeme/ouvrir.hpp"

namespace orvane::systeme {

namespace {

// g_filename_to_uri returns memory from GLib's allocator, so g_free must release it.
struct LibererTexte {
  void operator()(char* texte) const { g_free(texte); }
};
using Texte = std::unique_ptr<char, LibererTexte>;

// The file URI of a path, byte for byte: names that are not UTF-8 keep their
// exact bytes as escapes, so the URI still points at the file.
std::string uri_du_fichier(const std::filesystem::path& chemin) {
  // A relative path gives null; the empty string returned then tells the caller that there is no
  // URI.
  Texte uri(g_filename_to_uri(chemin.c_str(), nullptr, nullptr));
  return uri ? std::string(uri.get()) : std::string();
}

// org.freedesktop.FileManager1.ShowItems, answered by the usual file managers.
bool montrer_par_dbus(const std::string& uri) {
  GError* erreur = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &erreur);
  if (bus == nullptr) {
    g_clear_error(&erreur);
    return false;
  }
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.c_str());
  constexpr int delai_ms = 5000;
  // g_variant_new consumes the builder and the call takes its floating result, so neither is
  // released here.
  GVariant* reponse = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, delai_ms, nullptr,
      &erreur);
  g_object_unref(bus);
  if (reponse == nullptr) {
    g_clear_error(&erreur);
    return false;
  }
  g_variant_unref(reponse);
  return true;
}

}  // namespace

void montrer_le_fichier(const std::filesystem::path& fichier, std::function<void(bool montre)> fin) {
  std::thread([fichier, fin = std::move(fin)] {
    const auto finir = [&fin](bool montre) {
      if (fin) fin(montre);
    };
    const std::string uri = uri_du_fichier(fichier);
    if (uri.empty()) return finir(false);
    if (montrer_par_dbus(uri)) return finir(true);
    const std::string dossier = uri_du_fichier(fichier.parent_path());
    if (dossier.empty()) return finir(false);
    // Holds its own copy of `fin`, so that the answer does not depend on the thread's copy still
    // existing.
    ouvrir_adresse(dossier, [fin](bool pris) {
      if (fin) fin(pris);
    });
  }).detach();
}

}  // namespace orvane::systeme
