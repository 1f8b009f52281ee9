#!/usr/bin/env python3
"""Whole-program test of the self-update: the program installed in a
temporary prefix as the old version finds the new one published on the test
site (scripts/publier, signed with the key made when both were built), asks,
and on "Mettre à jour" replaces its own bundle and starts again from it; on
"Plus tard" nothing is downloaded and the old version stays. At the very first
launch the question waits until the member has continued past the welcome
page; at later launches it comes at once.

Usage: mise_a_jour.py --arbre TREE --ancienne V --nouvelle V --port N --artefacts DIR CASE
where TREE holds cle/orvane.key and installe-<version>/ for both versions.
"""
import argparse
import filecmp
import os
import shutil
import sys
import time

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, ICI)
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
from processus import executer  # noqa: E402
from programme import GLACIER, Essai  # noqa: E402

PUBLIER = os.path.join(ICI, "..", "..", "scripts", "publier")
TITRE = "Mise à jour d’Orvane"  # the question, in French under the C locale
FOND_DU_DIALOGUE = (0xF6, 0xF5, 0xF4)  # message dialogs in the light theme of a desktop without preference
BLEU = (0x33, 0x83, 0xE4)  # the affirmative button, a slight gradient
MANIFESTE = "/telechargements/mises-a-jour.json"


def bundle(prefixe):
    return os.path.join(prefixe, "lib", "orvane")


def installer_et_publier(e):
    """The old version in a prefix of this run, the new one published on the site."""
    a = e.args
    prefixe = os.path.join(e.dossier, "prefixe")
    shutil.copytree(os.path.join(a.arbre, f"installe-{a.ancienne}"), prefixe, symlinks=True)
    publication = os.path.join(e.dossier, "publication")
    executer([sys.executable, PUBLIER, "--application", bundle(os.path.join(a.arbre, f"installe-{a.nouvelle}")),
              "--version", a.nouvelle, "--cle", os.path.join(a.arbre, "cle", "orvane.key"),
              "--adresse", f"https://localhost:{a.port}/telechargements", "--notes", "Corrections",
              "--sortie", publication])
    a.programme = os.path.join(bundle(prefixe), "orvane")
    e.site.telechargements = publication
    e.site.demarrer()
    return a.programme


def question(e, nom, demande):
    """Waits for the update question the manifest request `demande` led to,
    checks it is drawn, returns its geometry (x, y, w, h)."""
    fenetre = e.bureau.fenetre(TITRE, 60)
    e.delai_de_question = max(time.time() - demande["t"], 1.0)
    # xwininfo, not xdotool: under a reparenting window manager it gives the
    # window's place on the screen.
    geometrie = {}
    for ligne in e.bureau.sortie(["xwininfo", "-id", fenetre]).splitlines():
        cle, _, valeur = ligne.strip().partition(":")
        geometrie[cle] = valeur.strip()
    x, y, w, h = (int(geometrie[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def dessinee():
        image = e.capture(nom)
        fond = sum(1 for py in range(y, y + h, 4) for px in range(x, x + w, 4)
                   if image.pixel(px, py) == FOND_DU_DIALOGUE)
        return fond > (w // 4) * (h // 4) // 3
    bt.attendre(dessinee, 10, "question de mise à jour dessinée")
    return x, y, w, h


def question_visible(e):
    return bool(e.bureau.fenetres(f"^{TITRE}$"))


def cliquer_bouton(e, geometrie, rang):
    """Clicks the rang-th (0: left) of the two buttons of equal width at the
    dialog's bottom right, found by the affirmative one's colour."""
    x, y, w, h = geometrie
    image = e.capture("boutons")
    for py in range(y + h - 1, y + h // 2, -1):
        bleus = [px for px in range(x, x + w) if all(abs(a - b) <= 6 for a, b in zip(image.pixel(px, py), BLEU))]
        if len(bleus) > 40:
            break
    else:
        raise bt.Echec("bouton « Mettre à jour » introuvable dans la question")
    gauche, droite = min(bleus), max(bleus)
    pas = (droite - gauche) + 12 if rang == 0 else 0
    e.bureau.cliquer((gauche + droite) // 2 - pas, py)


def archives_demandees(e):
    return [r["path"] for r in e.site.requetes()
            if r["path"].startswith("/telechargements/") and r["path"].split("?")[0] != MANIFESTE]


def executable_de(pid):
    return os.stat(f"/proc/{pid}/exe").st_ino


def passer_l_accueil(e):
    """First launch: the welcome page stays uncovered while the update is found,
    then Continue brings the question. Returns when Continue was pressed."""
    e.fenetre_principale()
    e.attendre_image(GLACIER, 0.3, "accueil", 60)
    demande = e.site.attendre(MANIFESTE, 60)
    # The old program asked within this time; the welcome page keeps it waiting.
    bt.jamais(lambda: question_visible(e), demande["t"] + 5, "la question couvre la page d’accueil")
    e.capture("accueil-sans-question")
    continuer = time.time()
    e.bureau.touches("Return")
    return {"t": continuer}


def cas_plus_tard(e):
    executable = installer_et_publier(e)
    avant = os.stat(executable).st_ino
    programme = e.lancer()
    cliquer_bouton(e, question(e, "question", passer_l_accueil(e)), 0)
    bt.attendre(lambda: not question_visible(e), 10, "fermeture de la question")
    ancien = os.path.join(bundle(os.path.join(e.args.arbre, f"installe-{e.args.ancienne}")), "orvane")
    if programme.poll() is not None or executable_de(programme.pid) != avant:
        raise bt.Echec("le programme ne tourne plus dans son ancienne version")
    e.capture("apres-plus-tard")
    # What the program would have downloaded, it has asked for by the time it ends.
    e.fermer(programme)
    if archives_demandees(e):
        raise bt.Echec(f"téléchargé malgré « Plus tard »: {archives_demandees(e)}")
    if not filecmp.cmp(executable, ancien, shallow=False) or os.stat(executable).st_ino != avant:
        raise bt.Echec("l'ancienne version installée a changé")
    # The next start asks again; closing the question with Escape also answers no.
    debut = time.time()
    programme = e.lancer()
    question(e, "question-relance", e.site.attendre(MANIFESTE, 60, debut))
    e.bureau.touches("Escape")
    bt.attendre(lambda: not question_visible(e), 10, "fermeture de la question par Échap")
    e.fermer(programme)
    if archives_demandees(e) or not filecmp.cmp(executable, ancien, shallow=False):
        raise bt.Echec("Échap a mené à la mise à jour")


def cas_mettre_a_jour(e):
    executable = installer_et_publier(e)
    avant = os.stat(executable).st_ino
    programme = e.lancer()
    demande = passer_l_accueil(e)
    debut = time.time()
    cliquer_bouton(e, question(e, "question", demande), 1)
    archive = e.site.attendre(f"/telechargements/orvane-{e.args.nouvelle}-linux-x86_64-app.tar.gz", 30, debut)
    # The process replaces its image with the new version's executable.
    bt.attendre(lambda: os.path.exists(executable) and os.stat(executable).st_ino != avant
                and executable_de(programme.pid) == os.stat(executable).st_ino, 60, "relance dans la nouvelle version")
    nouveau = bundle(os.path.join(e.args.arbre, f"installe-{e.args.nouvelle}"))
    for nom in ("orvane", "orvane-installer-racine"):
        if not filecmp.cmp(os.path.join(os.path.dirname(executable), nom), os.path.join(nouveau, nom), shallow=False):
            raise bt.Echec(f"{nom} installé n'est pas celui de la nouvelle version")
    restes = sorted(set(os.listdir(os.path.dirname(os.path.dirname(executable)))) - {"orvane"})
    if restes:
        raise bt.Echec(f"restes de l'installation à côté du paquet: {restes}")
    pids = e.bureau.sortie(["pgrep", "-f", f"^{executable}( |$)"]).split()
    if pids != [str(programme.pid)]:
        raise bt.Echec(f"processus lancés depuis {executable}: {pids}, attendu {programme.pid}")
    e.fenetre_principale()
    # The welcome page was seen: the new version opens on the site.
    e.site.attendre("/chargement-termine?p=%2F", 60, archive["t"])
    e.capture("apres-mise-a-jour")
    # Now up to date: the new version's check (the first after the archive was
    # fetched) asks nothing. The program says nothing when it is up to date, so
    # the question is looked for during as long as the old version took to
    # ask, three times over.
    verifiee = e.site.attendre(MANIFESTE, 60, archive["t"])
    bt.jamais(lambda: question_visible(e), verifiee["t"] + 3 * e.delai_de_question, "la nouvelle version "
              "propose encore une mise à jour")
    e.fermer(programme)


CAS = {"plus_tard": cas_plus_tard, "mettre_a_jour": cas_mettre_a_jour}


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--arbre", required=True)
    p.add_argument("--ancienne", required=True)
    p.add_argument("--nouvelle", required=True)
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--artefacts", required=True)
    p.add_argument("cas", choices=sorted(CAS))
    args = p.parse_args()
    args.programme = None  # the copy installed for this run
    args.artefacts = os.path.join(args.artefacts, "mise_a_jour", args.cas)
    dossier = bt.dossier_temporaire(f"orvane-e2e-maj-{args.cas}-")
    essai = Essai(args, dossier)
    return bt.executer_cas(CAS[args.cas], essai, dossier, args.artefacts, f"mise à jour {args.cas}")


if __name__ == "__main__":
    sys.exit(main())
