#!/usr/bin/env python3
"""Whole-program tests: the real program under a private Xvfb desktop, built
for the loopback test site (https://localhost:PORT), observed through what the
site receives, the window's X properties and screenshots (kept under
artefacts/). The welcome page is gone through once per profile: tests that
need a later launch first run one launch that presses Continue on it.

Usage: programme.py --programme PATH --port N --artefacts DIR CASE
"""
import argparse
import os
import re
import sys
import time

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
from autorite import faire_autorite  # noqa: E402
from pages_de_test import SiteDeTest  # noqa: E402
from processus import attendre_fin  # noqa: E402

FOND = (0x0A, 0x0D, 0x14)      # start page and window background
GLACIER = (0xED, 0xF5, 0xF7)   # welcome page background
BOUTON = (0xC9, 0x97, 0x5A)    # retry button
BLANC = (0xFF, 0xFF, 0xFF)     # the symbol's ring; the test site's pages
GRIS = (0xB9, 0xB3, 0xA8)      # the start page's secondary text


class Essai:
    def __init__(self, args, dossier):
        self.args, self.dossier = args, dossier
        self.ca = faire_autorite(os.path.join(dossier, "autorite"))
        self.site = SiteDeTest(self.ca, args.port)
        self.bureau = None
        self.lancements = 0

    def capture(self, nom):
        return self.bureau.capture(os.path.join(self.args.artefacts, nom + ".png"))

    def lancer(self, *adresses):
        self.lancements += 1
        journal = os.path.join(self.dossier, f"programme-{self.lancements}.log")
        return self.bureau.lancer_programme([self.args.programme, *adresses], self.ca["bundle"], journal)

    def fenetre_principale(self):
        fenetre = self.bureau.fenetre("Orvane", 30)
        # The pointer rests on the page, not on the menu bar.
        self.bureau.xdotool("mousemove", str(bt.LARGEUR // 2), str(bt.HAUTEUR // 2))
        return fenetre

    def attendre_image(self, couleur, part, nom, delai=20):
        def vue():
            image = self.capture(nom)
            return image if image.part(couleur) >= part else None
        return bt.attendre(vue, delai, f"écran {nom}")

    def fermer(self, programme):
        self.bureau.touches("alt+F4")
        code = attendre_fin(programme, 15)
        if code is None:
            raise bt.Echec("le programme ne s'est pas terminé à la fermeture de sa fenêtre")
        return code

    def passer_accueil(self):
        """First launch: the welcome page, then Continue leads to the site's sign-in page."""
        self.site.demarrer()
        programme = self.lancer()
        self.fenetre_principale()
        self.attendre_image(GLACIER, 0.3, "accueil", 60)
        debut = time.time()
        self.bureau.touches("Return")
        chargee = self.site.attendre("/chargement-termine", 30, debut)
        if not re.fullmatch(r"/chargement-termine\?p=%2F(fr|en)%2Fconnexion", chargee["path"]):
            raise bt.Echec(f"Continuer n'a pas mené à la page de connexion: {chargee['path']}")
        self.site.attendre("/icon.svg", 1, debut)
        code = self.fermer(programme)
        self.site.arreter()
        return code


def cas_accueil(e):
    code = e.passer_accueil()
    if code != 0:
        raise bt.Echec(f"code de sortie {code} après la fermeture")


def cas_demarrage(e):
    e.passer_accueil()
    e.site.retard_icone = 8
    e.site.demarrer()
    debut = time.time()
    programme = e.lancer()
    fenetre = e.fenetre_principale()
    etat = e.bureau.etat_fenetre(fenetre)
    if "_NET_WM_STATE_MAXIMIZED_VERT" not in etat or "_NET_WM_STATE_MAXIMIZED_HORZ" not in etat:
        raise bt.Echec(f"la fenêtre n'est pas maximisée: {etat.strip()}")
    # While the site takes its time to answer, the start page shows its
    # symbol and its "opening" line.
    e.site.attendre("/icon.svg", 20, debut)
    bt.attendre(lambda: (lambda i: i.part(FOND) > 0.8 and i.compte(BLANC) > 500 and i.compte(GRIS) > 20)(
        e.capture("depart")), 8, "page de départ")
    racine = e.site.attendre("/", 20, debut)
    icone = e.site.attendre("/icon.svg", 1, debut)
    if icone["t"] > racine["t"]:
        raise bt.Echec("la racine du site a été demandée avant le test de /icon.svg")
    e.site.attendre("/chargement-termine?p=%2F", 20, debut)
    e.attendre_image(BLANC, 0.5, "site")
    e.fermer(programme)


def cas_hors_ligne(e):
    e.passer_accueil()
    programme = e.lancer()
    e.fenetre_principale()
    # No site: the start page's offline state, with its retry button.
    image = bt.attendre(lambda: (lambda i: i if i.zone(BOUTON, 60) else None)(e.capture("hors-ligne")), 30,
                        "bouton Réessayer")
    if image.part(FOND) < 0.5:
        raise bt.Echec("l'état hors ligne ne montre pas la page de départ")
    e.site.demarrer()
    debut = time.time()
    x, y = image.zone(BOUTON, 60)
    e.bureau.cliquer(x, y)
    e.site.attendre("/icon.svg", 20, debut)
    e.site.attendre("/chargement-termine?p=%2F", 20, debut)
    e.attendre_image(BLANC, 0.5, "site-apres-reessai")
    e.fermer(programme)


def cas_liens(e):
    e.passer_accueil()
    e.site.demarrer()
    debut = time.time()
    programme = e.lancer("orvane://compte/securite?a=1#f")
    e.fenetre_principale()
    e.site.attendre("/chargement-termine?p=%2Fcompte%2Fsecurite%3Fa%3D1", 30, debut)
    # A second launch hands its address to the running program and leaves.
    debut = time.time()
    second = e.lancer("orvane:x")
    if second.wait(20) != 0:
        raise bt.Echec("le second lancement n'a pas rendu la main")
    e.site.attendre("/chargement-termine?p=%2Fx", 30, debut)
    if programme.poll() is not None:
        raise bt.Echec("le premier programme s'est terminé")
    e.fermer(programme)


def cas_menu(e):
    e.passer_accueil()
    e.site.demarrer()
    debut = time.time()
    programme = e.lancer()
    e.fenetre_principale()
    e.site.attendre("/chargement-termine?p=%2F", 30, debut)
    debut = time.time()
    e.bureau.touches("ctrl+r")
    e.site.attendre("/chargement-termine?p=%2F", 20, debut)
    # Home goes through the start page again.
    debut = time.time()
    e.bureau.touches("ctrl+shift+h")
    e.site.attendre("/icon.svg", 20, debut)
    e.site.attendre("/chargement-termine?p=%2F", 20, debut)
    # Quit ends the program, window open or not.
    e.bureau.touches("ctrl+q")
    if programme.wait(15) != 0:
        raise bt.Echec("Quitter n'a pas terminé le programme normalement")


def cas_telechargements(e):
    """A download lands in the downloads folder under the server's name, made
    unique when the name is taken."""
    e.passer_accueil()
    e.site.demarrer()
    dossier = os.path.join(e.bureau.env["HOME"], "Downloads")
    attendus = [os.path.join(dossier, "rapport.tar.gz"), os.path.join(dossier, "rapport (1).tar.gz")]
    debut = time.time()
    programme = e.lancer("orvane://telecharger")
    e.fenetre_principale()
    for n, chemin in enumerate(attendus):
        if n:
            debut = time.time()
            if e.lancer("orvane://telecharger").wait(20) != 0:
                raise bt.Echec("le second lancement n'a pas rendu la main")
        e.site.attendre("/fichier", 30, debut)
        bt.attendre(lambda: os.path.exists(chemin) and os.path.getsize(chemin) == 16384, 30, f"fichier {chemin}")
        with open(chemin, "rb") as f:
            if f.read() != bytes(range(256)) * 64:
                raise bt.Echec(f"contenu altéré: {chemin}")
    restes = sorted(set(os.listdir(dossier)) - {os.path.basename(c) for c in attendus})
    if restes:
        raise bt.Echec(f"fichiers en trop dans les téléchargements: {restes}")
    e.fermer(programme)


CAS = {"accueil": cas_accueil, "demarrage": cas_demarrage, "hors_ligne": cas_hors_ligne, "liens": cas_liens,
       "menu": cas_menu,
       "telechargements": cas_telechargements}


def principal(cas, suite=None, fabrique=Essai):
    """The command line of a suite: --programme, --port, --artefacts and a case
    of `cas`, run on a private desktop. Returns the exit status."""
    p = argparse.ArgumentParser()
    p.add_argument("--programme", required=True)
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--artefacts", required=True)
    p.add_argument("cas", choices=sorted(cas))
    args = p.parse_args()
    nom = f"{suite}-{args.cas}" if suite else args.cas
    args.artefacts = os.path.join(args.artefacts, nom)
    dossier = bt.dossier_temporaire(f"orvane-e2e-{nom}-")
    return bt.executer_cas(cas[args.cas], fabrique(args, dossier), dossier, args.artefacts, nom.replace("-", " "))


if __name__ == "__main__":
    sys.exit(principal(CAS))
