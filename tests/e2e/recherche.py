#!/usr/bin/env python3
"""Whole-program tests of find in page and printing, in one program start per
interface language: Ctrl+F and a word typed show the number of matches (read
from the accessibility tree), Enter and Shift+Enter move from match to match
(the page reports its selection), Escape closes the bar and gives the keys
back to the page; Ctrl+P shows the print dialog over the window, and printing
to GTK's file printer (the remembered print settings the test writes first)
writes a PDF whose text (pdftotext) holds the page's heading, also when the
remembered page setup is broken; the settings chosen are written back whole. Screenshots of the find bar and the print dialog are
kept under artefacts/.

Usage: recherche.py --programme PATH --port N --artefacts DIR CASE
"""
import configparser
import os
import sys
import time
import urllib.parse

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
import bureau  # noqa: E402
from processus import sortie  # noqa: E402
from programme import principal  # noqa: E402

TITRE = "Rapport trimestriel des abonnés"
# Three matches of "orange", each in its own element: the page says which one
# the selection is in, and which keys reach it.
PAGE = f"""<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>page</title>
<style>body{{margin:40px;background:#fff;color:#163522;font:24px sans-serif}} p{{margin:0 0 300px}}</style></head>
<body><h1>{TITRE}</h1>
<p id="o1">Une ORANGE pressée.</p><p id="o2">Deux oranges au marché.</p><p id="o3">Trois Oranges encore.</p>
<script>
const dire = (quoi, v) => fetch("/signal?" + new URLSearchParams({{quoi, p: location.pathname, v}}),
                               {{cache: "no-store"}});
document.addEventListener("selectionchange", () => {{
  const n = getSelection().anchorNode;
  const e = n && (n.nodeType === 1 ? n : n.parentElement);
  dire("selection", e && e.id ? e.id : "");
}});
addEventListener("keydown", (e) => dire("touche", e.key));
addEventListener("load", () => dire("chargee"));
</script></body></html>
"""
# GTK's file printer, by its name in the locale's language.
IMPRIMANTE_FICHIER = {"fr_FR.UTF-8": "Imprimer dans un fichier", "en_US.UTF-8": "Print to File"}
TEXTES = {
    "fr_FR.UTF-8": {"compte": "3 correspondances", "aucune": "Aucune correspondance", "impression": "Imprimer"},
    "en_US.UTF-8": {"compte": "3 matches", "aucune": "No matches", "impression": "Print"},
}


class Essai(bureau.Essai):
    def __init__(self, args, dossier):
        super().__init__(args, dossier)
        self.site.route("/rapport", lambda r: r.repondre(200, PAGE.encode(), "text/html; charset=utf-8"))

    def selection(self, apres, v):
        self.signal("selection", "/rapport", apres, 20, v)

    def apres_touches(self, *touches):
        debut = time.time()
        self.bureau.touches(*touches)
        return debut


def parcours(e, langue, mise_en_page_abimee=False):
    textes = TEXTES[langue]
    e.bureau.env["LANG"] = langue
    for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        e.bureau.env.pop(variable, None)
    # The print settings a member chose earlier: GTK's file printer, to a PDF.
    pdf = os.path.join(e.dossier, "page.pdf")
    reglages = os.path.join(e.bureau.env["XDG_DATA_HOME"], "com.orvane.mac", "impression.ini")
    os.makedirs(os.path.dirname(reglages), exist_ok=True)
    with open(reglages, "wb") as f:
        f.write(f"[Print Settings]\nprinter={IMPRIMANTE_FICHIER[langue]}\n"
                f"output-uri=file://{urllib.parse.quote(pdf)}\noutput-file-format=pdf\n".encode())
        if mise_en_page_abimee:
            # A page setup GTK cannot read: the printer still holds, the page setup is GTK's own.
            f.write(b"[Page Setup]\nPPDName=\xff\xfe\nWidth=-3\nHeight=abc\nOrientation=sideways\n")

    debut = time.time()
    programme = e.lancer("orvane://rapport")
    principale = e.bureau.fenetre("Orvane", 30)
    e.bureau.xdotool("mousemove", str(bt.LARGEUR // 2), str(bt.HAUTEUR // 2))
    e.signal("chargee", "/rapport", debut, 60)

    # Find: the count as the word is typed, whatever its case in the page.
    e.bureau.touches("ctrl+f")
    time.sleep(0.5)  # the bar slides in
    debut = time.time()
    e.bureau.xdotool("type", "--delay", "60", "orange")
    e.selection(debut, "o1")
    bt.attendre(lambda: textes["compte"] in e.bureau.textes("Orvane"), 20, f"« {textes['compte']} » affiché")
    time.sleep(0.3)
    e.capture(f"barre-de-recherche-{langue}")
    # Enter goes on, Shift+Enter back, and the keys never reach the page.
    e.selection(e.apres_touches("Return"), "o2")
    e.selection(e.apres_touches("Return"), "o3")
    e.selection(e.apres_touches("Return"), "o1")  # wraps around
    e.selection(e.apres_touches("shift+Return"), "o3")
    e.selection(e.apres_touches("ctrl+g"), "o1")
    e.bureau.touches("ctrl+a", "BackSpace")
    e.bureau.xdotool("type", "--delay", "60", "pamplemousse")
    bt.attendre(lambda: textes["aucune"] in e.bureau.textes("Orvane"), 20, f"« {textes['aucune']} » affiché")
    e.capture(f"aucune-correspondance-{langue}")
    # Escape: the bar goes and the page gets the keys again.
    e.bureau.touches("Escape")
    bt.attendre(lambda: textes["aucune"] not in e.bureau.textes("Orvane"), 10, "la barre fermée")
    e.signal("touche", "/rapport", e.apres_touches("k"), 20, "k")
    if any(bureau.champs_du_signal(r).get("quoi") == "touche" and bureau.champs_du_signal(r).get("v") == "Enter"
           for r in e.site.requetes()):
        raise bt.Echec("la page a reçu une touche Entrée de la barre de recherche")

    # Print: the dialog over the window, then the remembered file printer.
    e.bureau.touches("ctrl+p")
    dialogue = e.bureau.fenetre(textes["impression"], 20)
    if "window id" not in e.bureau.sortie(["xprop", "-id", dialogue, "WM_TRANSIENT_FOR"]):
        raise bt.Echec("le dialogue d'impression n'appartient pas à la fenêtre")
    time.sleep(1)
    e.capture(f"impression-{langue}")
    e.bureau.touches("Return")

    def texte_du_pdf():
        if not os.path.exists(pdf):
            return None
        r = sortie(["pdftotext", pdf, "-"])
        return r.stdout if r.returncode == 0 and r.stdout.strip() else None

    texte = bt.attendre(texte_du_pdf, 30, "le PDF imprimé")
    if TITRE not in " ".join(texte.split()):
        raise bt.Echec(f"le PDF ne contient pas « {TITRE} »: {texte[:300]!r}")
    # The choices are kept for the next launch, page setup included.
    choix = configparser.ConfigParser(interpolation=None)
    with open(reglages, errors="replace") as f:
        ecrits = f.read()
    choix.read_string(ecrits)
    if choix.get("Print Settings", "printer", fallback=None) != IMPRIMANTE_FICHIER[langue] \
            or choix.get("Page Setup", "Orientation", fallback=None) != "portrait":
        raise bt.Echec(f"choix d'impression non enregistrés: {ecrits}")

    if programme.poll() is not None:
        raise bt.Echec("le programme s'est terminé")
    bt.terminer(programme)
    return principale


CAS = {
    "francais": lambda e: parcours(e, "fr_FR.UTF-8"),
    "anglais": lambda e: parcours(e, "en_US.UTF-8", mise_en_page_abimee=True),
}


if __name__ == "__main__":
    sys.exit(principal(CAS, "recherche", fabrique=Essai))
