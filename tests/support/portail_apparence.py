#!/usr/bin/python3
"""A stand-in for the desktop's settings portal on a test's session bus: it
answers org.freedesktop.appearance color-scheme (0 no preference, 1 dark,
2 light) as the portal does.

Usage: portail_apparence.py SCHEME
"""
import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.freedesktop.portal.Settings">
<method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="v" direction="out"/></method>
<method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/>
<arg type="v" direction="out"/></method>
<signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
</interface></node>"""


def main():
    schema = GLib.Variant("u", int(sys.argv[1]))
    boucle = GLib.MainLoop()

    def appel(_connexion, _envoyeur, _chemin, _interface, methode, parametres, invocation):
        espace, cle = parametres.unpack()
        if (espace, cle) != ("org.freedesktop.appearance", "color-scheme"):
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "réglage inconnu")
        elif methode == "Read":  # the older method wraps the value twice
            invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", schema),)))
        else:
            invocation.return_value(GLib.Variant("(v)", (schema,)))

    def bus(connexion, _nom):
        noeud = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
        connexion.register_object("/org/freedesktop/portal/desktop", noeud.interfaces[0], appel, None, None)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, bus,
                     None, lambda *_: boucle.quit())
    boucle.run()


if __name__ == "__main__":
    main()
