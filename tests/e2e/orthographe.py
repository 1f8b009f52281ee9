#!/usr/bin/env python3
"""Whole-program test of spell checking in the site's text fields: a word
misspelt in French typed into a field and underlined, then the page's context menu on it,
read from the accessibility tree (its suggestions and the spelling commands
in the interface language) and kept as a screenshot under artefacts/. Without
the system's dictionaries (an empty folder over them, in the program's mount
namespace) the menu has no spelling entries and the program goes on.

Usage: orthographe.py --programme PATH --port N --artefacts DIR CASE
"""
import os
import sys
import time

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
import bureau  # noqa: E402
from programme import principal  # noqa: E402

# The field fills the page; its first line holds the word, in large letters.
PAGE = """<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>ecrire</title></head>
<body style="margin:0"><textarea id="champ" spellcheck="true"
 style="position:fixed;inset:0;width:100%;height:100%;box-sizing:border-box;border:0;padding:20px;font:72px sans-serif"></textarea>
<script>
const champ = document.getElementById("champ");
champ.addEventListener("focus", () => fetch("/signal?quoi=focus&p=/ecrire", {cache: "no-store"}));
fetch("/signal?quoi=montree&p=/ecrire", {cache: "no-store"});
</script></body></html>"""
MOT = "erreure"
DICTIONNAIRES = "/usr/share/hunspell"
ROUGE = (0xFF, 0x00, 0x00)
LANGUES = {"fr": "fr_FR.UTF-8", "en": "en_US.UTF-8"}


class Essai(bureau.Essai):
    def __init__(self, args, dossier):
        super().__init__(args, dossier)
        self.site.route("/ecrire", lambda r: r.repondre(200, PAGE.encode(), "text/html; charset=utf-8"))


def menu_sur_le_mot(e, code, attendus, absents=()):
    """The context menu on the typed word shows every text of `attendus` and none of `absents`."""
    e.bureau.env["LANG"] = LANGUES[code]
    for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
        e.bureau.env.pop(variable, None)
    debut = time.time()
    if absents:
        vide = os.path.join(e.dossier, "sans-dictionnaires")
        os.makedirs(vide)
        e.lancements += 1
        programme = e.bureau.lancer_programme(
            ["sh", "-c", 'mount --bind "$1" "$2" && shift 2 && exec "$@"', "sh", vide, DICTIONNAIRES, e.args.programme,
             "orvane://ecrire"], e.ca["bundle"], os.path.join(e.dossier, f"programme-{e.lancements}.log"))
    else:
        programme = e.lancer("orvane://ecrire")
    principale = e.bureau.fenetre("Orvane", 30)
    e.signal("montree", "/ecrire", debut, 60)
    x, y, _, _ = e.geometrie(principale)
    # Well inside the field's first line, below the menu bar.
    cible = (x + 150, y + 90)
    e.bureau.cliquer(*cible)
    e.signal("focus", "/ecrire", debut, 20)
    e.bureau.xdotool("type", "--delay", "60", MOT + " ")
    time.sleep(1)
    # The engine's red wavy line under the word, and only with a dictionary.
    rouge = e.capture(f"souligne-{code}" + ("-sans-dictionnaire" if absents else "")).compte(ROUGE, 60)
    if (rouge < 30) != bool(absents):
        raise bt.Echec(f"{rouge} pixels rouges sous le mot" + (" sans dictionnaire" if absents else ""))
    e.bureau.xdotool("mousemove", *map(str, cible), "click", "3")

    def menu():
        textes = e.bureau.textes("Orvane")
        return textes if all(t in textes for t in attendus) else None
    try:
        textes = bt.attendre(menu, 20, f"le menu contextuel ({', '.join(attendus)})")
    finally:
        e.capture(f"orthographe-{code}" + ("-sans-dictionnaire" if absents else ""))
    if any(t in textes for t in absents):
        raise bt.Echec(f"le menu propose l'orthographe sans dictionnaire: {textes}")
    e.bureau.touches("Escape")
    if programme.poll() is not None:
        raise bt.Echec("le programme s'est terminé")
    bt.terminer(programme)


def cas_francais(e):
    menu_sur_le_mot(e, "fr", ["erreur", "Ignorer l’orthographe", "Ajouter au dictionnaire"])


def cas_anglais(e):
    menu_sur_le_mot(e, "en", ["erreur", "Ignore Spelling"])


def cas_sans_dictionnaire(e):
    menu_sur_le_mot(e, "fr", ["Supprimer"], ["erreur", "Ignorer l’orthographe"])


CAS = {"francais": cas_francais, "anglais": cas_anglais, "sans_dictionnaire": cas_sans_dictionnaire}


if __name__ == "__main__":
    sys.exit(principal(CAS, "orthographe", fabrique=Essai))
