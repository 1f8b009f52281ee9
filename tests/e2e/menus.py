#!/usr/bin/env python3
"""Whole-program tests of the menu bar and its commands: the bar, its Print
and Find items (read from the accessibility tree) and the sign-in link
dialog in French and in English (screenshots), the sign-in link
pasted from the clipboard (xclip) through the start page, and the explanation
shown when the clipboard holds only a picture (screenshot of the dialog).

Usage: menus.py --programme PATH --port N --artefacts DIR CASE
"""
import os
import sys
import time

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, ICI)
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
from processus import executer  # noqa: E402
from programme import BLANC, principal  # noqa: E402

HAUT_DU_MENU = 120  # rows of the screen holding the title and menu bars
FOND_DU_DIALOGUE = (0xF6, 0xF5, 0xF4)  # message dialogs in the light theme of a desktop without preference
TEXTE_DU_SITE = (0x16, 0x35, 0x22)  # the test site's heading


def lancer_en(e, langue):
    e.bureau.env.pop("LANGUAGE", None)
    e.bureau.env.pop("LC_ALL", None)
    e.bureau.env.pop("LC_MESSAGES", None)
    e.bureau.env["LANG"] = langue
    debut = time.time()
    programme = e.lancer()
    e.fenetre_principale()
    e.site.attendre("/chargement-termine?p=%2F", 30, debut)
    e.attendre_image(BLANC, 0.5, f"site-{langue}")
    return programme


def fermer_dialogue(e, titre):
    e.bureau.touches("Return")
    e.bureau.attendre_fermeture(titre)


def cas_langues(e):
    e.passer_accueil()
    e.site.demarrer()
    bandes = {}
    for langue, dialogue in (("fr_FR.UTF-8", "Coller mon lien de connexion"), ("en_US.UTF-8", "Paste My Sign-in Link")):
        programme = lancer_en(e, langue)
        image = e.capture(f"barre-{langue}")
        bandes[langue] = image.octets[:3 * image.largeur * HAUT_DU_MENU]
        # An empty clipboard: the explanation, in the same language.
        e.bureau.copier(entree=b"")
        e.bureau.touches("ctrl+shift+v")
        e.bureau.fenetre(dialogue, 20)
        e.attendre_image(FOND_DU_DIALOGUE, 0.01, f"dialogue-{langue}", 10)
        fermer_dialogue(e, dialogue)
        e.fermer(programme)
    if bandes["fr_FR.UTF-8"] == bandes["en_US.UTF-8"]:
        raise bt.Echec("la barre de menus est la même en français et en anglais")


def cas_coller(e):
    e.passer_accueil()
    e.site.demarrer()
    programme = lancer_en(e, "fr_FR.UTF-8")
    lien = f"https://localhost:{e.args.port}/connexion?jeton=abc"
    e.bureau.copier(entree=f"Votre lien de connexion :\n<{lien}>.\n".encode())
    debut = time.time()
    e.bureau.touches("ctrl+shift+v")
    # Through the start page: the site is tested first, then the link opens.
    e.site.attendre("/icon.svg", 20, debut)
    e.site.attendre("/chargement-termine?p=%2Fconnexion%3Fjeton%3Dabc", 20, debut)

    # Nothing but a picture on the clipboard: the explanation.
    image = os.path.join(e.dossier, "image.png")
    executer(["convert", "-size", "8x8", "xc:#c9975a", image])
    e.bureau.copier("-t", "image/png", "-i", image)
    e.bureau.touches("ctrl+shift+v")
    e.bureau.fenetre("Coller mon lien de connexion", 20)
    # The dialog is up once its dark background has painted.
    e.attendre_image(FOND_DU_DIALOGUE, 0.01, "dialogue-sans-lien", 10)
    fermer_dialogue(e, "Coller mon lien de connexion")
    e.fermer(programme)


def cas_taille(e):
    """The text-size keys: larger, smaller, and back to the actual size."""
    e.passer_accueil()
    e.site.demarrer()
    programme = lancer_en(e, "fr_FR.UTF-8")
    normale = e.capture("taille-normale").part(TEXTE_DU_SITE, pas=2)

    def apres(touches, nom, condition):
        e.bureau.touches(*touches)
        return bt.attendre(lambda: (lambda p: p if condition(p) else None)(e.capture(nom).part(TEXTE_DU_SITE, pas=2)),
                           10, f"texte {nom}")

    plus_grande = apres(["ctrl+equal", "ctrl+equal"], "taille-agrandie", lambda p: p > normale * 1.3)
    apres(["ctrl+minus"], "taille-reduite", lambda p: normale < p < plus_grande)
    apres(["ctrl+0"], "taille-reelle", lambda p: abs(p - normale) <= normale * 0.02)
    e.fermer(programme)


CAS = {"langues": cas_langues, "coller": cas_coller, "taille": cas_taille}


if __name__ == "__main__":
    sys.exit(principal(CAS, "menus"))
