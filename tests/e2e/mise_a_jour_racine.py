#!/usr/bin/env python3
"""The installation of an update into a root-owned install, by a user who may
not write there: the old version installed in a temporary prefix and given to
root, the new one published with scripts/publier (signed with the key both
were built with), and the user's side of the installation run as nobody, with
a setuid stand-in for pkexec on the PATH that runs the bundle's helper as root.

Cases: the update installs a root-owned bundle that nobody can change; bytes
changed between the user's verification and root's are refused; an older
signed archive is refused; a bundle whose folder others may write is never
updated by root; a new program that fails --version is never installed; a
user-writable install updates without the helper.

Usage: mise_a_jour_racine.py --arbre TREE --ancienne V --nouvelle V --outils DIR
where TREE holds cle/orvane.key and installe-<version>/ for both versions and
DIR the stand-in for pkexec and the user's side of the installation.
"""
import argparse
import filecmp
import hashlib
import json
import os
import shutil
import stat
import sys
import tempfile

ICI = os.path.dirname(os.path.abspath(__file__))
PUBLIER = os.path.join(ICI, "..", "..", "scripts", "publier")
sys.path.insert(0, os.path.join(ICI, "..", "..", "outils"))
from processus import PERSONNE, en_personne, executer  # noqa: E402
from site_local import Echec, verifier  # noqa: E402


def empreinte(racine):
    """Every path below racine with its owner, mode and content (or link text)."""
    tout = {}
    for dossier, dossiers, fichiers in os.walk(racine):
        for nom in dossiers + fichiers:
            chemin = os.path.join(dossier, nom)
            s = os.lstat(chemin)
            if stat.S_ISLNK(s.st_mode):
                contenu = os.readlink(chemin)
            elif stat.S_ISREG(s.st_mode):
                with open(chemin, "rb") as f:
                    contenu = hashlib.sha256(f.read()).hexdigest()
            else:
                contenu = "dir"
            tout[os.path.relpath(chemin, racine)] = (s.st_uid, s.st_gid, stat.S_IMODE(s.st_mode), contenu)
    return tout


def donner(racine, uid):
    for dossier, dossiers, fichiers in os.walk(racine):
        for nom in [dossier] + [os.path.join(dossier, n) for n in dossiers + fichiers]:
            os.lchown(nom, uid, uid)
            if not os.path.islink(nom):
                os.chmod(nom, stat.S_IMODE(os.lstat(nom).st_mode) & 0o755)


class Banc:
    def __init__(self, args, tmp):
        self.args, self.tmp = args, tmp
        self.bin = os.path.join(tmp, "bin")
        os.makedirs(self.bin)
        self.pkexec = os.path.join(self.bin, "pkexec")
        shutil.copy(os.path.join(args.outils, "pkexec-de-test"), self.pkexec)
        os.chown(self.pkexec, 0, 0)
        os.chmod(self.pkexec, 0o4755)
        self.utilisateur = os.path.join(self.bin, "orvane-installer-en-utilisateur")
        shutil.copy(os.path.join(args.outils, "orvane-installer-en-utilisateur"), self.utilisateur)
        self.journal = os.path.join(tmp, "journal")
        self.rang = 0

    def publier(self, application, version):
        """Signs the bundle as `version`; the archive's path and the manifest's signature."""
        self.rang += 1
        sortie = os.path.join(self.tmp, f"publication-{self.rang}")
        executer([sys.executable, PUBLIER, "--application", application, "--version", version,
                  "--cle", os.path.join(self.args.arbre, "cle", "orvane.key"),
                  "--adresse", "https://localhost/telechargements", "--sortie", sortie])
        with open(os.path.join(sortie, "mises-a-jour.json")) as f:
            entree = json.load(f)["platforms"]["linux-x86_64-app"]
        archive = os.path.join(sortie, os.path.basename(entree["url"]).replace("%2B", "+"))
        for chemin in (sortie, archive):
            os.chmod(chemin, 0o755 if os.path.isdir(chemin) else 0o644)
        return archive, entree["signature"]

    def installation(self, proprietaire):
        """The old version in a new prefix owned by `proprietaire`; its bundle."""
        self.rang += 1
        prefixe = os.path.join(self.tmp, f"prefixe-{self.rang}")
        shutil.copytree(os.path.join(self.args.arbre, f"installe-{self.args.ancienne}"), prefixe, symlinks=True)
        donner(prefixe, proprietaire)
        return os.path.join(prefixe, "lib", "orvane")

    def en_personne(self, commande, alterer=False):
        """Runs the command as nobody, the stand-in for pkexec first on the PATH."""
        temporaire = os.path.join(self.tmp, f"tmp-personne-{self.rang}")
        os.makedirs(temporaire, exist_ok=True)
        os.chown(temporaire, PERSONNE.pw_uid, PERSONNE.pw_gid)
        environnement = {"PATH": f"{self.bin}:/usr/bin:/bin", "TMPDIR": temporaire, "HOME": temporaire,
                         "ORVANE_PKEXEC_JOURNAL": self.journal}
        if alterer:
            environnement["ORVANE_PKEXEC_ALTERER"] = "1"
        return en_personne(commande, environnement, timeout=120), temporaire

    def mettre_a_jour(self, paquet, archive, signature, version, alterer=False):
        if os.path.exists(self.journal):
            os.remove(self.journal)
        r, temporaire = self.en_personne([self.utilisateur, paquet, archive, signature, version], alterer)
        verifier(not os.listdir(temporaire), f"the user's side left {os.listdir(temporaire)}")
        appels = open(self.journal).read().splitlines() if os.path.exists(self.journal) else []
        return r, appels


def seul_a_cote(paquet):
    restes = sorted(set(os.listdir(os.path.dirname(paquet))) - {"orvane"})
    verifier(not restes, f"left beside the bundle: {restes}")


def cas_racine(b):
    paquet = b.installation(0)
    archive, signature = b.publier(
        os.path.join(b.args.arbre, f"installe-{b.args.nouvelle}", "lib", "orvane"), b.args.nouvelle)
    r, appels = b.mettre_a_jour(paquet, archive, signature, b.args.nouvelle)
    verifier(r.returncode == 0, f"update refused: {r.stderr}")
    verifier(appels == [f"{paquet}/orvane-installer-racine {signature} {b.args.nouvelle}"], f"pkexec calls: {appels}")
    nouveau = os.path.join(b.args.arbre, f"installe-{b.args.nouvelle}", "lib", "orvane")
    for nom in ("orvane", "orvane-installer-racine"):
        verifier(filecmp.cmp(os.path.join(paquet, nom), os.path.join(nouveau, nom), shallow=False),
                 f"{nom} is not the new version's")
    for chemin, (uid, gid, mode, _) in empreinte(paquet).items():
        verifier(uid == 0 and gid == 0, f"{chemin} belongs to {uid}:{gid}")
        verifier(os.path.islink(os.path.join(paquet, chemin)) or mode & 0o7022 == 0, f"{chemin} has mode {mode:o}")
    seul_a_cote(paquet)
    # Nothing of it can be changed by the user.
    essai = ("import os, sys\n"
             "ok = []\n"
             "for d, ds, fs in os.walk(sys.argv[1]):\n"
             "    for c in [d] + [os.path.join(d, n) for n in fs]:\n"
             "        try:\n"
             "            if os.path.isdir(c): os.mkdir(os.path.join(c, 'x'))\n"
             "            else: os.close(os.open(c, os.O_WRONLY | os.O_APPEND))\n"
             "            ok.append(c)\n"
             "        except OSError: pass\n"
             "for c in [sys.argv[1], os.path.join(sys.argv[1], 'orvane-installer-racine')]:\n"
             "    try: os.rename(c, c + '.x'); ok.append(c)\n"
             "    except OSError: pass\n"
             "print(len(ok), ok)\n")
    r, _ = b.en_personne(["/usr/bin/python3", "-c", essai, paquet])
    verifier(r.stdout.startswith("0 "), f"nobody could change: {r.stdout}{r.stderr}")


def refus(b, paquet, archive, signature, version, alterer=False):
    avant = empreinte(os.path.dirname(paquet))
    r, appels = b.mettre_a_jour(paquet, archive, signature, version, alterer)
    verifier(r.returncode != 0, "the update was installed")
    verifier(len(appels) == 1, f"pkexec calls: {appels}")
    verifier(empreinte(os.path.dirname(paquet)) == avant, "the installed bundle changed")
    return r.stderr


def cas_refus(b):
    nouveau = os.path.join(b.args.arbre, f"installe-{b.args.nouvelle}", "lib", "orvane")
    archive, signature = b.publier(nouveau, b.args.nouvelle)
    # The bytes root receives are not the ones the user verified.
    erreur = refus(b, b.installation(0), archive, signature, b.args.nouvelle, alterer=True)
    verifier("signature" in erreur.lower() or "verif" in erreur.lower(), f"tampered archive: {erreur}")
    # A genuine but older archive, announced as newer.
    ancienne, signature_ancienne = b.publier(
        os.path.join(b.args.arbre, f"installe-{b.args.ancienne}", "lib", "orvane"), b.args.ancienne)
    refus(b, b.installation(0), ancienne, signature_ancienne, b.args.nouvelle)
    refus(b, b.installation(0), ancienne, signature_ancienne, b.args.ancienne)
    # The folder above the bundle is open to all: anyone could swap root's
    # staging folder for their own between two steps.
    ouvert = b.installation(0)
    os.chmod(os.path.dirname(ouvert), 0o777)
    erreur = refus(b, ouvert, archive, signature, b.args.nouvelle)
    verifier("root" in erreur, f"folder open to all: {erreur}")
    # A signed new version whose program cannot start.
    casse = os.path.join(b.tmp, "casse", "orvane")
    shutil.copytree(nouveau, casse, symlinks=True)
    with open(os.path.join(casse, "orvane"), "w") as f:
        f.write("#!/bin/sh\nexit 1\n")
    archive_casse, signature_casse = b.publier(casse, b.args.nouvelle)
    erreur = refus(b, b.installation(0), archive_casse, signature_casse, b.args.nouvelle)
    verifier("--version" in erreur, f"broken program: {erreur}")


def cas_utilisateur(b):
    paquet = b.installation(PERSONNE.pw_uid)
    archive, signature = b.publier(
        os.path.join(b.args.arbre, f"installe-{b.args.nouvelle}", "lib", "orvane"), b.args.nouvelle)
    r, appels = b.mettre_a_jour(paquet, archive, signature, b.args.nouvelle)
    verifier(r.returncode == 0, f"update refused: {r.stderr}")
    verifier(appels == [], f"pkexec was called: {appels}")
    verifier(os.stat(os.path.join(paquet, "orvane")).st_uid == PERSONNE.pw_uid, "not the user's own")
    seul_a_cote(paquet)


def main():
    p = argparse.ArgumentParser()
    for option in ("--arbre", "--ancienne", "--nouvelle", "--outils"):
        p.add_argument(option, required=True)
    args = p.parse_args()
    tmp = tempfile.mkdtemp(prefix="orvane-racine-")
    os.chmod(tmp, 0o755)
    reussis = 0
    try:
        b = Banc(args, tmp)
        for cas in (cas_racine, cas_refus, cas_utilisateur):
            cas(b)
            reussis += 1
    except Echec as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(tmp)
    print(f"mise_a_jour_racine: {reussis} passed, 0 failed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
