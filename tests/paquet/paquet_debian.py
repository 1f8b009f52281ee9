"""The Debian package on this machine: checked by lintian, installed with
apt-get, started on a private desktop, then removed. What it installed goes
even when a check fails.

  paquet_debian.py --publication DIR --artefacts DIR

DIR: a publication (publication-<version>/ of the whole-program tests'
fixture).
"""
import argparse
import json
import os
import pwd
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import bureau_de_test as bt  # noqa: E402

PERSONNE = pwd.getpwnam("nobody").pw_uid
BUNDLE = "/usr/lib/orvane"
# Another apt run on the machine is waited for, not taken as a failure.
ATTENDRE_DPKG = ["-o", "DPkg::Lock::Timeout=300"]
APT = {"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "DEBIAN_FRONTEND": "noninteractive", "LC_ALL": "C"}


def verifier(condition, message):
    if not condition:
        raise bt.Echec(message)


def sortie(commande, **options):
    return subprocess.run(commande, capture_output=True, text=True, **options)


def publication(dossier):
    """The manifest's version, the package's path and its signature."""
    with open(os.path.join(dossier, "mises-a-jour.json")) as f:
        manifeste = json.load(f)
    (entree,) = [v for k, v in manifeste["platforms"].items() if k.endswith("-deb")]
    return manifeste["version"], os.path.join(dossier, os.path.basename(entree["url"])), entree["signature"]


def installe():
    r = sortie(["dpkg-query", "-W", "-f", "${Status} ${Version}", "orvane"])
    return r.stdout if r.returncode == 0 and "installed" in r.stdout.split(" ")[:3] else None


def retirer():
    if sortie(["dpkg-query", "-W", "orvane"]).returncode == 0:
        subprocess.run(["apt-get", "purge", "-y", "-q", *ATTENDRE_DPKG, "orvane"], env=APT, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)


def demarrer(artefacts):
    with bt.Bureau(tempfile.mkdtemp(prefix="orvane-deb-bureau-")) as bureau:
        programme = subprocess.Popen(["/usr/bin/orvane"], env=bureau.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            bureau.fenetre("Orvane", 60)
            bureau.capture(os.path.join(artefacts, "deb.png"))
        finally:
            bt.terminer(programme)
        bt.effacer(bureau.dossier)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--publication", required=True)
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()
    if sortie(["dpkg-query", "-W", "orvane"]).returncode == 0:
        print("FAIL: a package named orvane is already installed here; not touching it", file=sys.stderr)
        return 1
    version, paquet, _ = publication(a.publication)
    try:
        r = sortie(["lintian", "--fail-on", "error", paquet])
        verifier(r.returncode == 0, f"lintian: {r.stdout}{r.stderr}")
        r = sortie(["apt-get", "install", "-y", "-q", *ATTENDRE_DPKG, paquet], env=APT)
        verifier(r.returncode == 0, f"apt-get install: {r.stdout}{r.stderr}")
        verifier(installe() and installe().endswith(" " + version), f"dpkg says {installe()}")
        r = sortie(["/usr/bin/orvane", "--version"], env={})
        verifier(r.stdout == f"Orvane {version}\n", f"orvane --version: {r.stdout!r}")
        r = sortie(["desktop-file-validate", "/usr/share/applications/com.orvane.mac.desktop"])
        verifier(r.returncode == 0 and not r.stdout.strip(), f"desktop entry: {r.stdout}")
        r = sortie(["grep", "-q", "^x-scheme-handler/orvane=.*com.orvane.mac.desktop;",
                    "/usr/share/applications/mimeinfo.cache"])
        verifier(r.returncode == 0, "orvane:// is not in the system's handler cache")
        verifier(os.path.isfile("/usr/share/polkit-1/actions/com.orvane.mac.installer-mise-a-jour.policy"),
                 "polkit action missing")
        demarrer(a.artefacts)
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
