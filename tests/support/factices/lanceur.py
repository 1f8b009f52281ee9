#!/usr/bin/python3
"""A stand-in for a dock that reads the launcher entry API: listens on the
session bus of the environment for com.canonical.Unity.LauncherEntry.Update
signals from anyone, as Ubuntu's dock, Dash to Dock, KDE Plasma and Plank do,
writes "pret" once listening, then one JSON line per signal ({"application":
..., "chemin": ..., "proprietes": {...}}). It ends when its standard input
closes.

Runs under Debian's own python3, which python3-gi serves.
"""
import json
import sys

from gi.repository import Gio, GLib


def ecrire(valeur):
    print(valeur if isinstance(valeur, str) else json.dumps(valeur, ensure_ascii=False), flush=True)


def recu(_bus, _envoyeur, chemin, _interface, _signal, parametres):
    application, proprietes = parametres.unpack()
    ecrire({"application": application, "chemin": chemin, "proprietes": proprietes})


if __name__ == "__main__":
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    bus.signal_subscribe(None, "com.canonical.Unity.LauncherEntry", "Update", None, None,
                         Gio.DBusSignalFlags.NONE, recu)
    # A round trip: the match rule is in place once the bus has answered.
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", None, None,
                  Gio.DBusCallFlags.NONE, -1, None)
    ecrire("pret")
    boucle = GLib.MainLoop()
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, lambda c, _: bool(c.readline()) or boucle.quit())
    boucle.run()
