#!/usr/bin/env python3
"""Whole-program tests on a laptop screen (1366×768): the window opens
maximised, and restored it fits the screen, title bar included; dialogs follow
the desktop's light or dark preference (a stand-in for the settings portal)
while the menu bar stays readable over the dark window.

Usage: fenetre.py --programme PATH --port N --artefacts DIR CASE
"""
import os
import sys

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
import processus  # noqa: E402
from programme import Essai, principal  # noqa: E402

PORTAIL = os.path.join(ICI, "..", "support", "portail_apparence.py")
TEXTE_DE_LA_BARRE = (0xEC, 0xE6, 0xDA)  # the menu bar's labels, in both schemes
DIALOGUE = "Coller mon lien de connexion"  # under the C locale, in French


class EssaiPetitEcran(Essai):
    ecran = (1366, 768)


def maximisee(e, fenetre):
    etat = e.bureau.etat_fenetre(fenetre)
    return "_NET_WM_STATE_MAXIMIZED_VERT" in etat and "_NET_WM_STATE_MAXIMIZED_HORZ" in etat


def cadre(e, fenetre):
    """The window's place on the screen with the window manager's frame: x, y, width, height."""
    info = {}
    for ligne in e.bureau.sortie(["xwininfo", "-id", fenetre]).splitlines():
        cle, _, valeur = ligne.strip().partition(":")
        info[cle] = valeur.strip()
    x, y, w, h = (int(info[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))
    bords = e.bureau.sortie(["xprop", "-id", fenetre, "_NET_FRAME_EXTENTS"]).partition("=")[2]
    gauche, droite, haut, bas = (int(v) for v in bords.split(",")) if bords.strip() else (0, 0, 0, 0)
    return x - gauche, y - haut, w + gauche + droite, h + haut + bas


def cas_restauree(e):
    e.site.demarrer()
    programme = e.lancer()
    fenetre = e.fenetre_principale()
    bt.attendre(lambda: maximisee(e, fenetre), 20, "fenêtre maximisée")
    # Window → Zoom restores it, as the title bar's button would.
    e.bureau.activer("zoom")
    bt.attendre(lambda: not maximisee(e, fenetre), 20, "fenêtre restaurée")
    largeur, hauteur = e.bureau.largeur, e.bureau.hauteur

    def dedans():
        x, y, w, h = cadre(e, fenetre)
        return x >= 0 and y >= 0 and x + w <= largeur and y + h <= hauteur

    def verifier(ou):
        try:
            bt.attendre(dedans, 10, f"fenêtre restaurée dans l’écran {ou}")
        except bt.Echec:
            raise bt.Echec(f"{ou}, la fenêtre restaurée déborde de l’écran {largeur}×{hauteur}: {cadre(e, fenetre)}")
    verifier("où le gestionnaire de fenêtres la place")
    # Another window manager may put it lower (the member's report: at y = 48, 728 pixels high).
    e.bureau.xdotool("windowmove", fenetre, "40", "48")
    verifier("placée 48 pixels sous le haut de l’écran")
    e.capture("restauree")
    e.fermer(programme)


def mesure(chemin, geometrie, couleur=None):
    """The mean brightness (0 to 1) of a rectangle of a screenshot, or with
    `couleur` how many of its pixels have that colour."""
    x, y, w, h = geometrie
    commande = ["convert", chemin, "-crop", f"{w}x{h}+{x}+{y}", "+repage"]
    if couleur is None:
        commande += ["-colorspace", "Gray", "-format", "%[fx:mean]", "info:"]
    else:
        teinte = "#%02x%02x%02x" % couleur
        commande += ["-fuzz", "3%", "-fill", "black", "+opaque", teinte, "-fill", "white", "-opaque", teinte,
                     "-format", "%[fx:round(mean*w*h)]", "info:"]
    return float(processus.executer(commande) or 0)


def dialogue_et_barre(e, nom, sombre):
    """Opens the sign-in link dialog (the clipboard holds no link) and checks
    that it is drawn dark or light as asked, with the menu bar's labels light
    over the dark window; closes the dialog."""
    principale = e.fenetre_principale()
    e.attendre_image((0xED, 0xF5, 0xF7), 0.3, f"accueil-{nom}", 60)
    e.bureau.touches("ctrl+shift+v")
    dialogue = e.bureau.fenetre(DIALOGUE, 20)
    vu = {}

    def conforme():
        chemin = e.capture(nom).chemin
        x, y, w, _ = cadre(e, principale)
        vu["clarte"] = mesure(chemin, cadre(e, dialogue))
        vu["barre"] = mesure(chemin, (x, y, w, 60), TEXTE_DE_LA_BARRE)
        return (vu["clarte"] < 0.35 if sombre else vu["clarte"] > 0.75) and vu["barre"] >= 20
    try:
        bt.attendre(conforme, 10, nom)
    except bt.Echec:
        raise bt.Echec(f"{nom}: dialogue de clarté {vu['clarte']:.2f}, {vu['barre']:.0f} points de texte clair "
                       "dans la barre de menus")
    e.bureau.touches("Return")
    e.bureau.attendre_fermeture(DIALOGUE)


def portail_pret(e):
    noms = e.bureau.sortie(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                            "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"])
    return "'org.freedesktop.portal.Desktop'" in noms


def cas_apparence(e):
    e.site.demarrer()
    # No portal: GTK's own settings, light.
    programme = e.lancer()
    dialogue_et_barre(e, "dialogue-clair", sombre=False)
    e.fermer(programme)
    # A desktop that prefers dark.
    portail = processus.lancer(["/usr/bin/python3", PORTAIL, "1"], e.bureau.env)
    try:
        bt.attendre(lambda: portail_pret(e), 20, "portail de test")
        programme = e.lancer()
        dialogue_et_barre(e, "dialogue-sombre", sombre=True)
        e.fermer(programme)
    finally:
        bt.terminer(portail)


CAS = {"apparence": cas_apparence, "restauree": cas_restauree}


if __name__ == "__main__":
    sys.exit(principal(CAS, "fenetre", fabrique=EssaiPetitEcran))
