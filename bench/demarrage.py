#!/usr/bin/python3
"""Start-up time and memory of the whole program against Chromium --app.

Both run in turn, under the same private Xvfb desktop (openbox, private
session bus), against the same loopback HTTPS test site, which journals each
request with its wall-clock time. Nothing in either program is instrumented:
  - start → site's first request: the program's first request is the start
    page's reachability check (/icon.svg), which its script makes as soon as
    the page has loaded; Chromium's is the root page itself;
  - start → site root loaded: the test site's page fetches
    /chargement-termine from its load event;
  - peak RSS: VmHWM of the program and of each of its descendants (web,
    network and sandbox processes), read just before it is stopped;
  - Σ PSS: the sum of Pss from /proc/<pid>/smaps_rollup over the program and
    all its descendants, 3 s after the site page has loaded.
Orvane runs with a profile that has seen the welcome page (copied from one
launch that went through it) and an empty cache of its own; Chromium with a
fresh --user-data-dir. The desktop's caches (fonts, Mesa shaders) stay warm
for all, as on a user's machine. With --vue-nue, the engine alone (a window
whose only content is a web view loading the site's root,
bench/vue_nue_outil.cpp) runs in the same turns: what WebKitGTK itself costs
before any work of the program's; its first request is the root page, as
Chromium's. With --vue-nue, the engine alone also runs through a copy of the
start page, its files served under a private scheme as the program serves them
(as the asset generator writes them for the site's origin, read back from the
table it generates; with `vers` set to the site's root, so that the welcome
page is skipped): the floor of what the start page itself costs (its small
local page and its check's round trip) without any of the program's work; its
first request is the check. The same again with a menu bar above the view
(--barre): the floor of a window that holds more than the view, for which the
toolkit keeps a window-sized shared image on X11. With --programme-b, a second
build of the program (a change to compare, A/B) runs in the same turns too,
before or after the first in alternate turns, with a profile of its own made
the same way.
Prints a table of medians over --tours runs.

Usage: /usr/bin/python3 bench/demarrage.py --programme build/e2e-app/app/orvane [--tours 10] [--port 44321]
         [--vue-nue build/bench/orvane-bench-vue-nue --generateur build/app/actifs/orvane-generer-actifs]
         [--programme-b OTHER]
(the system's python3, for python3-brotli.)
"""
import argparse
import base64
import hashlib
import os
import re
import shutil
import statistics
import sys
import time
import urllib.parse

import brotli

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(ICI, "..", "tests", "support"), os.path.join(ICI, "..", "outils")]
import bureau_de_test as bt  # noqa: E402
from autorite import faire_autorite  # noqa: E402
from pages_de_test import SiteDeTest  # noqa: E402
from processus import descendants, executer, terminer  # noqa: E402


NOMS = {"orvane b": "Orvane B", "vue nue": "engine alone", "vue nue depart": "engine alone + start page",
        "vue nue depart barre": "engine alone + start page + menu bar",
        "chromium": "Chromium --app"}


def champ_kib(chemin, nom):
    try:
        with open(chemin) as f:
            for ligne in f:
                if ligne.startswith(nom + ":"):
                    return int(ligne.split()[1])
    except OSError:
        pass
    return 0


def mesurer(bureau, site, commande, ca, premiere_requete, env=()):
    debut = time.time()
    processus = bureau.lancer_programme(["env", *env, *commande] if env else commande, ca and ca["bundle"])
    try:
        premiere = site.attendre(premiere_requete, 60, debut)
        chargee = site.attendre("/chargement-termine?p=%2F", 60, debut)
        time.sleep(3)
        pids = descendants(processus.pid)
        pss = sum(champ_kib(f"/proc/{p}/smaps_rollup", "Pss") for p in pids)
        pic_ui = champ_kib(f"/proc/{processus.pid}/status", "VmHWM")
        pic_total = sum(champ_kib(f"/proc/{p}/status", "VmHWM") for p in pids)
        return {"premiere": premiere["t"] - debut, "site": chargee["t"] - debut, "pic_ui": pic_ui / 1024,
                "pic_total": pic_total / 1024, "pss": pss / 1024, "processus": len(pids)}
    finally:
        terminer(processus, 15, avec_descendants=True)
        time.sleep(0.5)


def page_de_depart(dossier, generateur, origine):
    """The local pages' files in a folder, as the asset generator writes them
    for `origine` (each read back from the table it generates); the folder,
    and the start page's address in the engine-alone tool with `vers` set to
    the site's root."""
    table = os.path.join(dossier, "table_actifs.cpp")
    executer([generateur, os.path.join(ICI, "..", "pages"), table, origine])
    with open(table) as f:
        flux = re.findall(r"// (/\S+)\nconstexpr std::uint8_t flux_\d+\[\] = \{([^}]*)\};", f.read())
    if "/index.html" not in (cle for cle, _ in flux):
        raise RuntimeError(f"pas de page /index.html lue dans {table}")
    cible = os.path.join(dossier, "page-de-depart")
    for cle, octets in flux:
        chemin = os.path.join(cible, cle.lstrip("/"))
        os.makedirs(os.path.dirname(chemin), exist_ok=True)
        with open(chemin, "wb") as f:
            f.write(brotli.decompress(bytes(int(o) for o in octets.replace(",", " ").split())))
    return cible, "vue-nue://localhost/index.html?vers=" + urllib.parse.quote(origine + "/", safe="")


def spki(ca):
    """The Base64 SHA-256 of the certificate's public key, as Chromium's SPKI list takes it."""
    pem = executer(["openssl", "x509", "-in", ca["cert"], "-pubkey", "-noout"])
    der = base64.b64decode("".join(ligne for ligne in pem.splitlines() if not ligne.startswith("-----")))
    return base64.b64encode(hashlib.sha256(der).digest()).decode()


def profil_accueil_vu(bureau, site, programme, ca):
    """One launch that goes through the welcome page; returns its data folder."""
    processus = bureau.lancer_programme([programme], ca["bundle"])
    debut = time.time()
    bureau.fenetre("Orvane", 60)
    time.sleep(4)
    bureau.xdotool("mousemove", "960", "540")
    bureau.touches("Return")
    site.attendre("/chargement-termine", 60, debut)
    bureau.touches("alt+F4")
    processus.wait(20)
    return os.path.join(bureau.env["XDG_DATA_HOME"])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--programme", required=True)
    p.add_argument("--chromium", default="chromium")
    p.add_argument("--tours", type=int, default=10)
    p.add_argument("--port", type=int, default=44321)
    p.add_argument("--sans-chromium", action="store_true")
    p.add_argument("--vue-nue", help="the engine-alone tool, run in the same turns")
    p.add_argument("--generateur", help="orvane-generer-actifs, which writes the start page the tool serves")
    p.add_argument("--env", action="append", default=[], help="NAME=value for the program's runs (to compare)")
    p.add_argument("--programme-b", help="another build of the program, run in the same turns (A/B)")
    args = p.parse_args()
    if args.vue_nue and not args.generateur:
        p.error("--vue-nue needs --generateur")
    dossier = bt.dossier_temporaire("orvane-bench-")
    ca = faire_autorite(os.path.join(dossier, "autorite"))
    site = SiteDeTest(ca, args.port)
    site.demarrer()
    resultats = {"orvane": [], "orvane b": [], "vue nue": [], "vue nue depart": [], "vue nue depart barre": [],
                 "chromium": []}
    programmes = {"orvane": args.programme}
    if args.programme_b:
        programmes["orvane b"] = args.programme_b
    try:
        with bt.Bureau(dossier) as bureau:
            modeles = {}
            for nom, programme in programmes.items():
                shutil.rmtree(bureau.env["XDG_DATA_HOME"], ignore_errors=True)
                modeles[nom] = os.path.join(dossier, f"modele-donnees-{len(modeles)}")
                shutil.copytree(profil_accueil_vu(bureau, site, programme, ca), modeles[nom])
            origine = f"https://localhost:{args.port}/"
            depart = page_de_depart(dossier, args.generateur, origine.rstrip("/")) if args.vue_nue else None
            for tour in range(args.tours):
                # A/B in alternate order, so that neither always runs first.
                ordre = list(programmes) if tour % 2 == 0 else list(reversed(programmes))
                for nom in ordre:
                    # A fresh profile per run, with the welcome already seen.
                    # The desktop's own caches (fonts, shaders) stay warm, as
                    # on a user's machine; the program's data and cache start
                    # afresh.
                    shutil.rmtree(bureau.env["XDG_DATA_HOME"], ignore_errors=True)
                    shutil.rmtree(os.path.join(bureau.env["XDG_CACHE_HOME"], "com.orvane.mac"), ignore_errors=True)
                    shutil.copytree(modeles[nom], bureau.env["XDG_DATA_HOME"])
                    resultats[nom].append(mesurer(bureau, site, [programmes[nom]], ca, "/icon.svg", args.env))
                if args.vue_nue:
                    for base in ("XDG_DATA_HOME", "XDG_CACHE_HOME"):
                        shutil.rmtree(os.path.join(bureau.env[base], os.path.basename(args.vue_nue)),
                                      ignore_errors=True)
                    resultats["vue nue"].append(mesurer(bureau, site, [args.vue_nue, origine], ca, "/"))
                    for nom, barre in (("vue nue depart", []), ("vue nue depart barre", ["--barre"])):
                        for base in ("XDG_DATA_HOME", "XDG_CACHE_HOME"):
                            shutil.rmtree(os.path.join(bureau.env[base], os.path.basename(args.vue_nue)),
                                          ignore_errors=True)
                        resultats[nom].append(
                            mesurer(bureau, site, [args.vue_nue, *barre, depart[1], depart[0]], ca, "/icon.svg"))
                if not args.sans_chromium:
                    profil = os.path.join(dossier, f"chromium-{tour}")
                    commande = [args.chromium, "--no-sandbox", "--no-first-run", "--disable-background-networking",
                                "--disable-component-update", "--disable-sync", "--password-store=basic",
                                f"--user-data-dir={profil}", f"--ignore-certificate-errors-spki-list={spki(ca)}",
                                f"--app={origine}"]
                    resultats["chromium"].append(mesurer(bureau, site, commande, None, "/"))
                    shutil.rmtree(profil, ignore_errors=True)
                print(f"tour {tour + 1}/{args.tours}", file=sys.stderr, flush=True)
    finally:
        site.arreter()
        bt.effacer(dossier)

    colonnes = [("premiere", "start → site's first request (s)", "{:.3f}"),
                ("site", "start → site root loaded (s)", "{:.3f}"),
                ("pic_ui", "peak RSS, main process (MiB)", "{:.0f}"),
                ("pic_total", "Σ peak RSS, all processes (MiB)", "{:.0f}"),
                ("pss", "Σ PSS 3 s after load (MiB)", "{:.0f}"),
                ("processus", "processes", "{:.0f}")]
    presents = [nom for nom in resultats if resultats[nom]]
    # Each build of the program against each other column, B against A last.
    paires = [(o, n) for o in ("orvane", "orvane b")
              for n in ("vue nue", "vue nue depart", "vue nue depart barre", "chromium") if resultats[o] and resultats[n]]
    if resultats["vue nue depart"]:
        # The floors a start page and a menu bar set, whatever the program
        # around them.
        paires += [("vue nue depart", "vue nue"), ("vue nue depart barre", "vue nue")]
    if resultats["orvane b"]:
        paires.append(("orvane b", "orvane"))
    noms = {"orvane": "Orvane", **NOMS}
    print(f"median of {args.tours} runs")
    print("| measure |" + "".join(f" {noms[n]} |" for n in presents)
          + "".join(f" {noms[a]} / {noms[b]} |" for a, b in paires))
    print("|---|" + "---|" * (len(presents) + len(paires)))
    for cle, nom, fmt in colonnes:
        medianes = {n: statistics.median(r[cle] for r in resultats[n]) for n in presents}
        print(f"| {nom} |" + "".join(f" {fmt.format(medianes[n])} |" for n in presents)
              + "".join(f" {medianes[a] / medianes[b]:.2f} |" for a, b in paires))
    # On a busy machine the turns differ more than the programs within one
    # turn: the median of the ratios taken turn by turn is steadier.
    print(f"\nmedian of the {args.tours} ratios taken within each turn")
    print("| measure |" + "".join(f" {noms[a]} / {noms[b]} |" for a, b in paires))
    print("|---|" + "---|" * len(paires))
    for cle, nom, _ in colonnes[:2] + colonnes[4:5]:
        print(f"| {nom} |" + "".join(
            f" {statistics.median(x[cle] / y[cle] for x, y in zip(resultats[a], resultats[b])):.2f} |"
            for a, b in paires))

if __name__ == "__main__":
    main()
