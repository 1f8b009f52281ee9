"""The Debian package on this machine: checked by lintian, installed with
apt-get, started on a private desktop, updated to the next version through the
root-side helper (the user's side run as nobody, a setuid stand-in for
pkexec), then removed. What it installed goes even when a check fails.

  paquet_debian.py --ancienne DIR --nouvelle DIR --outils DIR --artefacts DIR

DIR: the two publications (publication-<version>/ of the whole-program tests'
fixture); --outils: where pkexec-de-test and orvane-installer-en-utilisateur
are built.
"""
import argparse
import glob
import json
import os
import shutil
import sys
import tempfile

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
from metadonnees import verifier_metadonnees  # noqa: E402
from site_local import verifier  # noqa: E402
from processus import PERSONNE, en_personne, sortie  # noqa: E402

BUNDLE = "/usr/lib/orvane"
# Another apt run on the machine is waited for, not taken as a failure.
ATTENDRE_DPKG = ["-o", "DPkg::Lock::Timeout=300"]
APT = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "DEBIAN_FRONTEND": "noninteractive", "LC_ALL": "C"}


def publication(dossier):
    """The manifest's version, the package's path and its signature."""
    with open(os.path.join(dossier, "mises-a-jour.json")) as f:
        manifeste = json.load(f)
    (entree,) = [v for k, v in manifeste["platforms"].items() if k.endswith("-deb")]
    paquet = os.path.abspath(os.path.join(dossier, os.path.basename(entree["url"])))
    return manifeste["version"], paquet, entree["signature"]


def installe():
    r = sortie(["dpkg-query", "-W", "-f", "${Status} ${Version}", "orvane"])
    return r.stdout if r.returncode == 0 and "installed" in r.stdout.split(" ")[:3] else None


def retirer():
    if sortie(["dpkg-query", "-W", "orvane"]).returncode == 0:
        sortie(["apt-get", "purge", "-y", "-q", *ATTENDRE_DPKG, "orvane"], env=APT)


def demarrer(artefacts):
    with bt.Bureau(tempfile.mkdtemp(prefix="orvane-deb-bureau-")) as bureau:
        programme = bureau.lancer_programme(["/usr/bin/orvane"])
        try:
            bureau.fenetre("Orvane", 60)
            bureau.capture(os.path.join(artefacts, "deb.png"))
        finally:
            bt.terminer(programme)
        bt.effacer(bureau.dossier)


def mettre_a_jour(outils, paquet, signature, version):
    """The user's side of the installation as nobody, pkexec's stand-in first on its PATH."""
    tmp = tempfile.mkdtemp(prefix="orvane-deb-")
    try:
        os.chmod(tmp, 0o755)
        bin_ = os.path.join(tmp, "bin")
        os.makedirs(bin_)
        pkexec = os.path.join(bin_, "pkexec")
        shutil.copy(os.path.join(outils, "pkexec-de-test"), pkexec)
        os.chmod(pkexec, 0o4755)
        copie = os.path.join(tmp, os.path.basename(paquet))
        shutil.copy(paquet, copie)
        os.chmod(copie, 0o644)
        personnel = os.path.join(tmp, "personne")
        os.makedirs(personnel)
        os.chown(personnel, PERSONNE.pw_uid, PERSONNE.pw_gid)
        journal = os.path.join(tmp, "journal")
        env = {"PATH": f"{bin_}:/usr/bin:/bin", "TMPDIR": personnel, "HOME": personnel,
               "ORVANE_PKEXEC_JOURNAL": journal}
        r = en_personne([os.path.join(outils, "orvane-installer-en-utilisateur"), BUNDLE, copie, signature, version],
                        env, timeout=600)
        appels = open(journal).read().splitlines() if os.path.exists(journal) else []
        return r, appels
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--ancienne", required=True)
    p.add_argument("--nouvelle", required=True)
    p.add_argument("--outils", required=True)
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()
    if sortie(["dpkg-query", "-W", "orvane"]).returncode == 0:
        print("FAIL: a package named orvane is already installed here; not touching it", file=sys.stderr)
        return 1
    version, paquet, _ = publication(a.ancienne)
    nouvelle, paquet_nouveau, signature = publication(a.nouvelle)
    try:
        r = sortie(["lintian", "--fail-on", "error", paquet])
        verifier(r.returncode == 0, f"lintian: {r.stdout}{r.stderr}")
        # Nothing at all about the manual page and the software centre's file.
        remarques = [l for l in r.stdout.splitlines()
                     if any(m in l for m in ("manpage", "manual-page", "metainfo", "appstream"))]
        verifier(not remarques, f"lintian on the metadata: {remarques}")
        dpkg = sortie(["dpkg-deb", "-f", paquet, "Recommends"]).stdout
        verifier("hunspell-fr" in dpkg and "hunspell-en-us" in dpkg, f"Recommends: {dpkg!r}")
        r = sortie(["apt-get", "install", "-y", "-q", *ATTENDRE_DPKG, paquet], env=APT)
        verifier(r.returncode == 0, f"apt-get install: {r.stdout}{r.stderr}")
        verifier(installe() and installe().endswith(" " + version), f"dpkg says {installe()}")
        r = sortie(["/usr/bin/orvane", "--version"], env={})
        verifier(r.stdout == f"Orvane {version}\n", f"orvane --version: {r.stdout!r}")
        r = sortie(["desktop-file-validate", "/usr/share/applications/com.orvane.mac.desktop"])
        verifier(r.returncode == 0 and not r.stdout.strip(), f"desktop entry: {r.stdout}")
        verifier_metadonnees("/usr/share", "orvane.1.gz")
        r = sortie(["grep", "-q", "^x-scheme-handler/orvane=.*com.orvane.mac.desktop;",
                    "/usr/share/applications/mimeinfo.cache"])
        verifier(r.returncode == 0, "orvane:// is not in the system's handler cache")
        verifier(os.path.isfile("/usr/share/polkit-1/actions/com.orvane.mac.installer-mise-a-jour.policy"),
                 "polkit action missing")
        demarrer(a.artefacts)

        r, appels = mettre_a_jour(a.outils, paquet_nouveau, signature, nouvelle)
        verifier(r.returncode == 0, f"update refused: {r.stdout}{r.stderr}")
        verifier(appels == [f"{BUNDLE}/orvane-installer-racine {signature} {nouvelle}"], f"pkexec calls: {appels}")
        verifier(installe() and installe().endswith(" " + nouvelle), f"after the update dpkg says {installe()}")
        r = sortie(["dpkg", "-V", "orvane"])
        verifier(r.returncode == 0 and not r.stdout.strip(), f"dpkg -V: {r.stdout}{r.stderr}")
        r = sortie(["/usr/bin/orvane", "--version"], env={})
        verifier(r.stdout == f"Orvane {nouvelle}\n", f"after the update orvane --version: {r.stdout!r}")
        verifier(not glob.glob("/var/tmp/orvane-paquet-*"), "the helper left its copy of the package")

        fichiers = sortie(["dpkg-query", "-L", "orvane"]).stdout.split()

        r = sortie(["apt-get", "remove", "-y", "-q", *ATTENDRE_DPKG, "orvane"], env=APT)
        verifier(r.returncode == 0, f"apt-get remove: {r.stdout}{r.stderr}")
        restes = [f for f in fichiers if os.path.lexists(f) and not os.path.isdir(f)]
        restes += [d for d in (BUNDLE, "/usr/share/doc/orvane") if os.path.lexists(d)]
        verifier(not restes, f"left after removal: {restes}")
    except bt.Echec as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    finally:
        retirer()
    print("paquet_debian: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
