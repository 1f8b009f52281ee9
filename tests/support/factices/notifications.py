#!/usr/bin/python3
"""A stand-in for the desktop's notification service (org.freedesktop.Notifications)
on the session bus of the environment: writes "pret" once the name is its own,
then one JSON line per call it gets ({"appel": "Notify", ...} with the
notification's fields and the id it gave, or {"appel": "CloseNotification",
"id": n}). A line "clic ID" on its standard input emits ActionInvoked(ID,
"default") then NotificationClosed(ID, 2), as a daemon does when the member
clicks a notification. It ends when its standard input closes. Its arguments
are the capabilities it advertises (default: actions body).

Runs under Debian's own python3, which python3-gi serves.
"""
import json
import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/>
  </method>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
</interface></node>"""
CHEMIN = "/org/freedesktop/Notifications"
NOM = "org.freedesktop.Notifications"


def ecrire(valeur):
    print(valeur if isinstance(valeur, str) else json.dumps(valeur, ensure_ascii=False), flush=True)


class Service:
    def __init__(self, capacites):
        self.suivant = 1
        self.capacites = capacites
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
        self.bus.register_object(CHEMIN, info, self.appel)
        Gio.bus_own_name_on_connection(self.bus, NOM, Gio.BusNameOwnerFlags.NONE, lambda *_: ecrire("pret"), None)

    def appel(self, _bus, _envoyeur, _chemin, _interface, methode, parametres, invocation):
        if methode == "Notify":
            application, remplace, icone, titre, corps, actions, indices, _delai = parametres.unpack()
            numero = remplace or self.suivant
            self.suivant += not remplace
            ecrire({"appel": "Notify", "id": numero, "application": application, "icone": icone, "titre": titre,
                    "corps": corps, "actions": actions, "indices": {k: str(v) for k, v in indices.items()}})
            invocation.return_value(GLib.Variant("(u)", (numero,)))
        elif methode == "CloseNotification":
            ecrire({"appel": "CloseNotification", "id": parametres.unpack()[0]})
            invocation.return_value(None)
        elif methode == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (self.capacites,)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("factice", "orvane", "1", "1.2")))

    def emettre(self, signal, format_, valeurs):
        self.bus.emit_signal(None, CHEMIN, NOM, signal, GLib.Variant(format_, valeurs))

    def commande(self, canal, _condition):
        ligne = canal.readline()
        if not ligne:
            boucle.quit()
            return False
        mots = ligne.split()
        if len(mots) == 2 and mots[0] == "clic":
            numero = int(mots[1])
            self.emettre("ActionInvoked", "(us)", (numero, "default"))
            self.emettre("NotificationClosed", "(uu)", (numero, 2))
            self.bus.flush_sync(None)
        return True


if __name__ == "__main__":
    service = Service(sys.argv[1:] or ["actions", "body"])
    boucle = GLib.MainLoop()
    canal = GLib.IOChannel.unix_new(sys.stdin.fileno())
    GLib.io_add_watch(canal, GLib.PRIORITY_DEFAULT, GLib.IOCondition.IN | GLib.IOCondition.HUP, service.commande)
    boucle.run()
