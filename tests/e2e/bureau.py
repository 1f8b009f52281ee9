#!/usr/bin/env python3
"""Whole-program tests of the desktop integration, in one program start: the
window's class against the desktop entry, dialogs over the main window with no
maximise action, the About panel in the interface language, the extra keys (Ctrl+Shift+=,
Alt+Left, the mouse's forward button) and the message shown when the default
handler fails. Screenshots of the dialogs are kept under artefacts/.

Usage: bureau.py --programme PATH --port N --artefacts DIR CASE
"""
import os
import re
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(ICI, "..", "support"))
import bureau_de_test as bt  # noqa: E402
from https_de_test import serveur_https  # noqa: E402
from programme import principal  # noqa: E402

ENTREE = os.path.join(ICI, "..", "..", "packaging", "linux", "com.orvane.mac.desktop.in")

# Each page reports when it is shown (also from the back/forward cache) and its
# width in CSS pixels, which a text-size change alters; ?aller=URL goes there once.
PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>page</title></head>
<body style="background:#fff"><script>
const q = new URLSearchParams(location.search);
const dire = (quoi) => fetch("/signal?" + new URLSearchParams({quoi, p: location.pathname, w: innerWidth}),
                             {cache: "no-store"});
addEventListener("pageshow", () => dire("montree"));
addEventListener("resize", () => dire("taille"));
addEventListener("load", () => {
  if (q.has("aller") && !sessionStorage.getItem("fait")) {
    sessionStorage.setItem("fait", "1");
    location.href = q.get("aller");
  }
});
</script></body></html>
"""


class Site:
    def __init__(self, port, ca):
        self.signaux, self.verrou = [], threading.Lock()
        site = self

        class Gestionnaire(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *a):
                pass

            def repondre(self, statut, type_, corps):
                self.send_response(statut)
                self.send_header("Content-Type", type_)
                self.send_header("Content-Length", str(len(corps)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(corps)

            def do_GET(self):
                chemin, _, requete = self.path.partition("?")
                if chemin == "/signal":
                    with site.verrou:
                        site.signaux.append(dict(urllib.parse.parse_qsl(requete), t=time.time()))
                    self.repondre(204, "text/plain", b"")
                elif chemin == "/icon.svg":
                    self.repondre(200, "image/svg+xml", b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"/>')
                elif chemin == "/favicon.ico":
                    self.repondre(404, "text/plain", b"")
                else:
                    self.repondre(200, "text/html; charset=utf-8", PAGE.encode())

        self.serveur = serveur_https(port, Gestionnaire, ca["cert"], ca["cle"])
        threading.Thread(target=self.serveur.serve_forever, daemon=True).start()

    def arreter(self):
        self.serveur.shutdown()
        self.serveur.server_close()

    def signal(self, quoi, chemin, apres, delai=30):
        def trouve():
            with self.verrou:
                return next((s for s in self.signaux if s["quoi"] == quoi and s["p"] == chemin and s["t"] >= apres),
                            None)
        return bt.attendre(trouve, delai, f"signal {quoi} de {chemin}")


class Essai:
    def __init__(self, args, dossier):
        self.args, self.dossier = args, dossier
        self.ca = bt.faire_ca(dossier)
        self.site = Site(args.port, self.ca)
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

    def ouvrir(self, chemin):
        """Hands a deep link to the running program; returns when the page shows."""
        debut = time.time()
        if self.lancer("orvane://" + chemin.lstrip("/")).wait(20) != 0:
            raise bt.Echec("le lancement qui transmet une adresse n'a pas rendu la main")
        return self.site.signal("montree", chemin.split("?")[0], debut)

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
        bt.attendre(lambda: not self.bureau.sortie(["xdotool", "search", "--name", f"^{titre}$"]), 10,
                    f"fermeture de « {titre} »")

    def selection(self, nom):
        return subprocess.run(["xclip", "-o", "-selection", nom], env=self.bureau.env, capture_output=True,
                              text=True).stdout


def cas_integration(e):
    e.bureau.env["LANG"] = "fr_FR.UTF-8"
    for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        e.bureau.env.pop(variable, None)
    debut = time.time()
    programme = e.lancer("orvane://a")
    principale = e.bureau.fenetre("Orvane", 30)
    subprocess.run(["xdotool", "mousemove", str(bt.LARGEUR // 2), str(bt.HAUTEUR // 2)], env=e.bureau.env)
    largeur = float(e.site.signal("montree", "/a", debut, 60)["w"])

    # Docks match the window to its launcher by the desktop entry's StartupWMClass.
    with open(ENTREE) as f:
        classe = re.search(r"^StartupWMClass=(.*)$", f.read(), re.M).group(1)
    wm_class = e.bureau.sortie(["xprop", "-id", principale, "WM_CLASS"])
    if f'"{classe}"' not in wm_class:
        raise bt.Echec(f"WM_CLASS {wm_class.strip()} ne correspond pas à StartupWMClass={classe}")

    # Ctrl+Shift+= (Ctrl++ on most layouts) enlarges the text: the page gets narrower in CSS pixels.
    debut = time.time()
    e.bureau.touches("ctrl+shift+equal")
    plus_grand = float(e.site.signal("taille", "/a", debut, 20)["w"])
    if not plus_grand < largeur:
        raise bt.Echec(f"Ctrl+Maj+= n'a pas agrandi le texte: {largeur} puis {plus_grand} px")
    e.bureau.touches("ctrl+0")

    # Alt+Left goes back, the mouse's forward button forward.
    e.ouvrir("/b")
    debut = time.time()
    e.bureau.touches("alt+Left")
    e.site.signal("montree", "/a", debut, 20)
    debut = time.time()
    subprocess.run(["xdotool", "click", "9"], env=e.bureau.env, check=True)
    e.site.signal("montree", "/b", debut, 20)

    # A dialog of the program: over the main window.
    subprocess.run(["xclip", "-selection", "clipboard"], input=b"", env=e.bureau.env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    e.bureau.touches("ctrl+shift+v")
    e.dialogue("Coller mon lien de connexion", principale, "dialogue")
    e.fermer_dialogue("Coller mon lien de connexion")

    # About: over the window, in the interface language (its screenshot shows the version).
    subprocess.run(["gdbus", "call", "--session", "--dest", "com.orvane.mac", "--object-path", "/com/orvane/mac",
                    "--method", "org.gtk.Actions.Activate", "a-propos", "[]", "{}"], env=e.bureau.env, check=True,
                   stdout=subprocess.DEVNULL)
    e.dialogue("À propos de Orvane", principale, "a-propos")
    e.fermer_dialogue("À propos de Orvane", "Escape")

    # The mail program cannot be started: a message offers to copy the address.
    e.ouvrir("/courriel?aller=" + urllib.parse.quote("mailto:equipe@exemple.com?subject=Bonjour"))
    e.dialogue("Impossible d’ouvrir la messagerie", principale, "echec-courriel")
    e.fermer_dialogue("Impossible d’ouvrir la messagerie")
    bt.attendre(lambda: e.selection("clipboard") == "equipe@exemple.com", 10, "l’adresse copiée")

    if programme.poll() is not None:
        raise bt.Echec("le programme s'est terminé")
    bt.terminer(programme)


CAS = {"integration": cas_integration}


if __name__ == "__main__":
    sys.exit(principal(CAS, "bureau", fabrique=Essai))
