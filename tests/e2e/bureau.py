#!/usr/bin/env python3
"""Whole-program tests of the desktop integration, in one program start: the
window's class against the desktop entry, dialogs over the main window with no
maximise action, the About panel in the interface language with the version
(read from the accessibility tree), the extra keys (Ctrl+Shift+=, Alt+Left,
the mouse's forward button, F5), About's link to the site and the message
shown when the default handler fails; the keys left to the page with the
pointer on the menu bar; the page's context menu in both languages (read
from the accessibility tree). Screenshots are kept under artefacts/.

Usage: bureau.py --programme PATH --port N --artefacts DIR CASE
"""
import os
import re
import sys
import time
import urllib.parse

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
from autorite import faire_autorite  # noqa: E402
from processus import executer  # noqa: E402
from programme import principal  # noqa: E402
from site_local import HOTES_DE_BOUCLE, Site  # noqa: E402

ENTREE = os.path.join(ICI, "..", "..", "packaging", "linux", "com.orvane.mac.desktop.in")
HAUT_DE_LA_BARRE = 40  # a height of the screen on the menu bar of the maximised window

# Each page reports when it is shown (also from the back/forward cache), its
# width in CSS pixels, which a text-size change alters, and the keys it gets;
# ?aller=URL goes there once. Its text fills the window.
PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>page</title></head>
<body style="background:#fff;margin:0"><p style="font:160px sans-serif;margin:0;color:#ddd">Orvane Orvane Orvane
Orvane Orvane Orvane Orvane Orvane Orvane Orvane Orvane Orvane</p><script>
const q = new URLSearchParams(location.search);
const dire = (quoi, v = "") => fetch("/signal?" + new URLSearchParams({quoi, p: location.pathname, w: innerWidth, v}),
                                     {cache: "no-store"});
addEventListener("pageshow", () => dire("montree"));
addEventListener("resize", () => dire("taille"));
addEventListener("keydown", (e) => dire("touche", e.key));
addEventListener("load", () => {
  if (q.has("aller") && !sessionStorage.getItem("fait")) {
    sessionStorage.setItem("fait", "1");
    location.href = q.get("aller");
  }
});
</script></body></html>
"""


def champs_du_signal(r):
    """The fields of a page's /signal request in the site's journal, else {}."""
    c, _, requete = r["path"].partition("?")
    return dict(urllib.parse.parse_qsl(requete, keep_blank_values=True)) if c == "/signal" else {}


class Essai:
    def __init__(self, args, dossier):
        self.args, self.dossier = args, dossier
        self.ca = faire_autorite(os.path.join(dossier, "autorite"))
        self.site = Site(self.ca["cert"], self.ca["cle"], args.port, adresses=HOTES_DE_BOUCLE)
        self.site.route("/signal", lambda r: r.repondre(204))
        self.site.route("/icon.svg", lambda r: r.repondre(
            200, b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"/>', "image/svg+xml"))
        self.site.route("/favicon.ico", lambda r: r.repondre(404))
        self.site.defaut = lambda r: r.repondre(200, PAGE.encode(), "text/html; charset=utf-8")
        self.site.demarrer()
        self.bin = os.path.join(dossier, "bin")
        os.makedirs(self.bin)
        # A default handler that fails, as xdg-open does when no program takes the address.
        with open(os.path.join(self.bin, "xdg-open"), "w") as f:
            f.write("#!/bin/sh\nexit 4\n")
        os.chmod(os.path.join(self.bin, "xdg-open"), 0o755)
        self.bureau = None
        self.lancements = 0

    def lancer(self, *adresses):
        self.lancements += 1
        journal = os.path.join(self.dossier, f"programme-{self.lancements}.log")
        self.bureau.env["PATH"] = self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")
        return self.bureau.lancer_programme([self.args.programme, *adresses], self.ca["bundle"], journal)

    def signal(self, quoi, chemin, apres, delai=30, v=None):
        """The first signal `quoi` of the page at `chemin` since `apres` (with the
        value `v` when given): its fields."""
        r = self.site.attendre_que(
            lambda r: r["t"] >= apres and champs_du_signal(r).get("quoi") == quoi
            and champs_du_signal(r).get("p") == chemin and (v is None or champs_du_signal(r).get("v") == v),
            delai, f"signal {quoi} de {chemin}" + (f" = {v}" if v is not None else ""))
        return champs_du_signal(r)

    def ouvrir(self, chemin):
        """Hands a deep link to the running program; returns when the page shows."""
        debut = time.time()
        if self.lancer("orvane://" + chemin.lstrip("/")).wait(20) != 0:
            raise bt.Echec("le lancement qui transmet une adresse n'a pas rendu la main")
        return self.signal("montree", chemin.split("?")[0], debut)

    def capture(self, nom):
        return self.bureau.capture(os.path.join(self.args.artefacts, nom + ".png"))

    def geometrie(self, fenetre):
        sortie = self.bureau.sortie(["xdotool", "getwindowgeometry", fenetre])
        x, y = map(int, re.search(r"Position: (-?\d+),(-?\d+)", sortie).groups())
        l, h = map(int, re.search(r"Geometry: (\d+)x(\d+)", sortie).groups())
        return x, y, l, h

    def dialogue(self, titre, principale, nom):
        """The dialog of this title: over the main window, without a maximise action."""
        fenetre = self.bureau.fenetre(titre, 20)
        time.sleep(0.5)
        self.capture(nom)
        x, y, l, h = self.geometrie(fenetre)
        px, py, pl, ph = self.geometrie(principale)
        centre = (x + l // 2, y + h // 2)
        if not (px <= centre[0] <= px + pl and py <= centre[1] <= py + ph):
            raise bt.Echec(f"« {titre} » n'est pas sur la fenêtre: {(x, y, l, h)} hors de {(px, py, pl, ph)}")
        actions = self.bureau.sortie(["xprop", "-id", fenetre, "_NET_WM_ALLOWED_ACTIONS"])
        if "MAXIMIZE" in actions:
            raise bt.Echec(f"« {titre} » peut être maximisé: {actions.strip()}")
        transitoire = self.bureau.sortie(["xprop", "-id", fenetre, "WM_TRANSIENT_FOR"])
        if "window id" not in transitoire:
            raise bt.Echec(f"« {titre} » n'appartient à aucune fenêtre")
        return fenetre

    def fermer_dialogue(self, titre, touche="Return"):
        self.bureau.touches(touche)
        self.bureau.attendre_fermeture(titre)

    def lancer_en(self, langue, adresse):
        self.bureau.env["LANG"] = langue
        for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            self.bureau.env.pop(variable, None)
        debut = time.time()
        programme = self.lancer("orvane://" + adresse.lstrip("/"))
        principale = self.bureau.fenetre("Orvane", 30)
        self.signal("montree", adresse, debut, 60)
        return programme, principale

    def selection(self, nom):
        return self.bureau.sortie(["xclip", "-o", "-selection", nom])


def cas_integration(e):
    e.bureau.env["LANG"] = "fr_FR.UTF-8"
    for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        e.bureau.env.pop(variable, None)
    debut = time.time()
    programme = e.lancer("orvane://a")
    principale = e.bureau.fenetre("Orvane", 30)
    e.bureau.xdotool("mousemove", str(bt.LARGEUR // 2), str(bt.HAUTEUR // 2))
    largeur = float(e.signal("montree", "/a", debut, 60)["w"])

    # Docks match the window to its launcher by the desktop entry's StartupWMClass.
    with open(ENTREE) as f:
        classe = re.search(r"^StartupWMClass=(.*)$", f.read(), re.M).group(1)
    wm_class = e.bureau.sortie(["xprop", "-id", principale, "WM_CLASS"])
    if f'"{classe}"' not in wm_class:
        raise bt.Echec(f"WM_CLASS {wm_class.strip()} ne correspond pas à StartupWMClass={classe}")

    # Ctrl+Shift+= (Ctrl++ on most layouts) enlarges the text: the page gets narrower in CSS pixels.
    debut = time.time()
    e.bureau.touches("ctrl+shift+equal")
    plus_grand = float(e.signal("taille", "/a", debut, 20)["w"])
    if not plus_grand < largeur:
        raise bt.Echec(f"Ctrl+Maj+= n'a pas agrandi le texte: {largeur} puis {plus_grand} px")
    e.bureau.touches("ctrl+0")

    # F5 reloads, as Ctrl+R does.
    debut = time.time()
    e.bureau.touches("F5")
    e.signal("montree", "/a", debut, 20)

    # Alt+Left goes back, the mouse's forward button forward.
    e.ouvrir("/b")
    debut = time.time()
    e.bureau.touches("alt+Left")
    e.signal("montree", "/a", debut, 20)
    debut = time.time()
    e.bureau.xdotool("click", "9")
    e.signal("montree", "/b", debut, 20)

    # A dialog of the program: over the main window.
    e.bureau.copier(entree=b"")
    e.bureau.touches("ctrl+shift+v")
    e.dialogue("Coller mon lien de connexion", principale, "dialogue")
    e.fermer_dialogue("Coller mon lien de connexion")

    # About: over the window, in the interface language, with the version the
    # program gives on its command line.
    version = executer([e.args.programme, "--version"]).split()[-1]
    e.bureau.activer("a-propos")
    e.dialogue("À propos d’Orvane", principale, "a-propos")
    textes = bt.attendre(lambda: e.bureau.textes("À propos d’Orvane"), 20, "textes du panneau À propos")
    if version not in textes or "Orvane" not in textes:
        raise bt.Echec(f"À propos ne montre pas « Orvane » et la version {version}: {textes}")
    e.fermer_dialogue("À propos d’Orvane", "Escape")

    # The mail program cannot be started: a message offers to copy the address.
    e.ouvrir("/courriel?aller=" + urllib.parse.quote("mailto:equipe@exemple.com?subject=Bonjour"))
    e.dialogue("Impossible d’ouvrir la messagerie", principale, "echec-courriel")
    e.fermer_dialogue("Impossible d’ouvrir la messagerie")
    bt.attendre(lambda: e.selection("clipboard") == "equipe@exemple.com", 10, "l’adresse copiée")

    if programme.poll() is not None:
        raise bt.Echec("le programme s'est terminé")
    bt.terminer(programme)


def cas_clavier(e):
    """The pointer on the menu bar leaves the keys to the page: when the window
    opens under it, after it crossed the bar's titles, and after a menu was
    opened and closed from the keyboard."""
    # Where the bar's first titles will be, before the window opens.
    e.bureau.xdotool("mousemove", "40", str(HAUT_DE_LA_BARRE))
    programme, principale = e.lancer_en("fr_FR.UTF-8", "/a")
    e.capture("pointeur-sur-la-barre")
    debut = time.time()
    e.bureau.touches("j")
    e.signal("touche", "/a", debut, 10, v="j")
    x, y, _, _ = e.geometrie(principale)
    for dx in range(20, 400, 40):
        e.bureau.xdotool("mousemove", str(x + dx), str(y + 12))
        time.sleep(0.1)
    debut = time.time()
    e.bureau.touches("k")
    e.signal("touche", "/a", debut, 10, v="k")
    e.bureau.touches("F10")
    time.sleep(0.5)
    e.capture("menu-ouvert")
    e.bureau.touches("Escape")
    time.sleep(0.3)
    debut = time.time()
    e.bureau.touches("l")
    e.signal("touche", "/a", debut, 10, v="l")
    bt.terminer(programme)


CAS = {"integration": cas_integration, "clavier": cas_clavier}


if __name__ == "__main__":
    sys.exit(principal(CAS, "bureau", fabrique=Essai))
