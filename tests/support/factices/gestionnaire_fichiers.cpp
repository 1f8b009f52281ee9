// A stand-in for the desktop's file manager: on the session bus whose address
// is its one argument, owns org.freedesktop.FileManager1, writes "pret" once
// the name is its own, then the URIs of each ShowItems call, one a line, and
// answers. It ends with the bus.

#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* interface_xml = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
    <method name="ShowItemProperties"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>)";

void appel(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* methode, GVariant* parametres,
           GDBusMethodInvocation* invocation, gpointer) {
  GVariantIter* uris = nullptr;
  const gchar* demarrage = nullptr;
  g_variant_get(parametres, "(as&s)", &uris, &demarrage);
  const gchar* uri = nullptr;
  while (g_variant_iter_next(uris, "&s", &uri)) std::printf("%s %s\n", methode, uri);
  g_variant_iter_free(uris);
  std::fflush(stdout);
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  GError* erreur = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      argv[1],
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &erreur);
  if (bus == nullptr) return 1;
  g_dbus_connection_set_exit_on_close(bus, TRUE);
  GDBusNodeInfo* noeud = g_dbus_node_info_new_for_xml(interface_xml, &erreur);
  if (noeud == nullptr) return 1;
  static const GDBusInterfaceVTable table = {appel, nullptr, nullptr, {}};
  if (g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", noeud->interfaces[0], &table,
                                        nullptr, nullptr, &erreur) == 0) {
    return 1;
  }
  g_bus_own_name_on_connection(
      bus, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
      [](GDBusConnection*, const gchar*, gpointer) {
        std::printf("pret\n");
        std::fflush(stdout);
      },
      [](GDBusConnection*, const gchar*, gpointer) { std::exit(1); }, nullptr, nullptr);
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
  return 0;
}
