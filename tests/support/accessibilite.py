#!/usr/bin/python3
"""Prints as JSON the texts of the labels in the window of this title, read
from the accessibility tree (AT-SPI) of the desktop's session bus: what a
screen reader would read, so what the window shows. Given a button's name too,
presses that button of the window instead (as a screen reader's user would),
and fails when there is none.

Runs under Debian's own python3, which python3-gi and gir1.2-atspi-2.0 serve.

Usage: accessibilite.py TITLE [BUTTON]
"""
import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def textes(noeud, sortie, profondeur=0):
    # Deep enough for a dialog's widgets; a web page's tree is not walked.
    if profondeur > 30 or noeud.get_role() == Atspi.Role.DOCUMENT_WEB:
        return sortie
    if noeud.get_role() == Atspi.Role.LABEL and noeud.get_name():
        sortie.append(noeud.get_name())
    for i in range(noeud.get_child_count()):
        enfant = noeud.get_child_at_index(i)
        if enfant is not None:
            textes(enfant, sortie, profondeur + 1)
    return sortie


def bouton(noeud, nom, profondeur=0):
    if profondeur > 30 or noeud.get_role() == Atspi.Role.DOCUMENT_WEB:
        return None
    if noeud.get_role() == Atspi.Role.PUSH_BUTTON and noeud.get_name() == nom:
        return noeud
    for i in range(noeud.get_child_count()):
        enfant = noeud.get_child_at_index(i)
        trouve = bouton(enfant, nom, profondeur + 1) if enfant is not None else None
        if trouve is not None:
            return trouve
    return None


def fenetres(titre):
    bureau = Atspi.get_desktop(0)
    for i in range(bureau.get_child_count()):
        application = bureau.get_child_at_index(i)
        for j in range(application.get_child_count() if application else 0):
            fenetre = application.get_child_at_index(j)
            if fenetre is not None and fenetre.get_name() == titre:
                yield fenetre


def principal(titre, nom=None):
    if nom is None:
        print(json.dumps([t for f in fenetres(titre) for t in textes(f, [])], ensure_ascii=False))
        return 0
    trouve = next((b for f in fenetres(titre) if (b := bouton(f, nom)) is not None), None)
    if trouve is None:
        print(f"pas de bouton « {nom} » dans « {titre} »", file=sys.stderr)
        return 1
    trouve.do_action(0)
    return 0


if __name__ == "__main__":
    sys.exit(principal(*sys.argv[1:3]))
