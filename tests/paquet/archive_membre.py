"""The member's archive, as a member uses it: unpacked and installed by an
unprivileged user (nobody) into a home of this run, Orvane started by the
installer on a private desktop, then removed. Also: with WebKitGTK hidden
(an overlay over the library directory, in a private mount namespace) the
installer names the package to install and installs nothing.

  archive_membre.py --archive orvane-VERSION-linux-ARCH.tar.gz --artefacts DIR
"""
import argparse
import os
import signal
import sys
import tempfile

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
from metadonnees import verifier_metadonnees  # noqa: E402
from site_local import verifier  # noqa: E402
from processus import PERSONNE, comme_personne, en_personne, processus_de, sortie  # noqa: E402

FOND = (0x0A, 0x0D, 0x14)     # start page
BLANC = (0xFF, 0xFF, 0xFF)    # its symbol's ring
GLACIER = (0xED, 0xF5, 0xF7)  # the welcome page, where the start page leads on a first launch
BIBLIOTHEQUES = "/usr/lib/x86_64-linux-gnu"
# What the running program itself writes into the home (its web data, the
# toolkit's caches, the member's own words of spell checking, which enchant
# shares with the desktop's other programs) is the member's and stays after a
# removal.
DONNEES = (".cache", ".local/share/com.orvane.mac", ".local/share/recently-used.xbel", ".config/enchant")


def page_du_programme(image):
    return image.part(FOND) > 0.8 and image.compte(BLANC) > 500 or image.part(GLACIER) > 0.3


def contenu(home):
    tout = set()
    for chemin, dossiers, fichiers in os.walk(home):
        for nom in dossiers + fichiers:
            tout.add(os.path.relpath(os.path.join(chemin, nom), home))
    return tout


def preparer(racine, archive):
    """A home for nobody and the archive unpacked beside it, as nobody; the home and the installer."""
    home, depot = os.path.join(racine, "home"), os.path.join(racine, "telechargements")
    for d in (home, depot):
        os.makedirs(d)
        os.chown(d, PERSONNE.pw_uid, PERSONNE.pw_gid)
    r = en_personne(["tar", "xzf", archive, "-C", depot], {"PATH": "/usr/bin:/bin"})
    verifier(r.returncode == 0, f"unpacking: {r.stderr}")
    (dossier,) = os.listdir(depot)
    return home, os.path.join(depot, dossier, "installer")


def cas_installation(archive, artefacts):
    racine = tempfile.mkdtemp(prefix="orvane-membre-")
    os.chmod(racine, 0o755)
    bus = None
    try:
        home, installer = preparer(racine, archive)
        avant = contenu(home)
        with bt.Bureau(os.path.join(racine, "bureau")) as bureau:
            bus, adresse = bt.bus_de_session({"HOME": home, "PATH": "/usr/bin:/bin"}, en_personne=True)
            env = {"HOME": home, "PATH": "/usr/bin:/bin", "DISPLAY": bureau.env["DISPLAY"], "LANG": "C.UTF-8",
                   "GDK_BACKEND": "x11", "NO_AT_BRIDGE": "1", "DBUS_SESSION_BUS_ADDRESS": adresse}
            r = en_personne([installer], env)
            verifier(r.returncode == 0, f"installer: {r.stdout}{r.stderr}")
            prefixe = os.path.join(home, ".local")
            programme = os.path.join(prefixe, "lib", "orvane", "orvane")
            try:
                entree = os.path.join(prefixe, "share", "applications", "com.orvane.mac.desktop")
                r = sortie(["desktop-file-validate", entree])
                verifier(r.returncode == 0 and not r.stdout.strip(), f"desktop entry: {r.stdout}")
                with open(entree) as f:
                    verifier(f"Exec={programme} %u\n" in f.read(), "the desktop entry does not start the installed bundle")
                verifier_metadonnees(os.path.join(prefixe, "share"), "orvane.1")
                r = en_personne(["xdg-mime", "query", "default", "x-scheme-handler/orvane"], env)
                verifier(r.stdout.strip() == "com.orvane.mac.desktop", f"orvane:// handler: {r.stdout!r}")
                politique = os.path.join(prefixe, "share", "polkit-1", "actions",
                                         "com.orvane.mac.installer-mise-a-jour.policy")
                with open(politique) as f:
                    verifier(f">{programme}-installer-racine</annotate>" in f.read(), "polkit action's helper path")
                # Started by the installer, as the member, showing the start page (or
                # the welcome page it leads to when something answers on the site's
                # loopback port).
                bureau.fenetre("Orvane", 60)
                verifier(all(os.stat(f"/proc/{p}").st_uid == PERSONNE.pw_uid for p in processus_de(programme))
                         and processus_de(programme), "Orvane is not running as the member")
                bt.attendre(lambda: page_du_programme(bureau.capture(os.path.join(artefacts, "membre.png"))), 30,
                            "start page")
            finally:
                for pid in processus_de(programme):
                    os.kill(pid, signal.SIGTERM)
                bt.attendre(lambda: not processus_de(programme), 10, "Orvane's end")
            r = en_personne([os.path.join(prefixe, "share", "orvane", "desinstaller")], env)
            verifier(r.returncode == 0, f"desinstaller: {r.stdout}{r.stderr}")
        reste = {d for d in contenu(home) - avant
                 if not any(d == x or d.startswith(x + "/") or x.startswith(d + "/") for x in DONNEES)}
        verifier(not reste, f"left in the home after removal: {sorted(reste)}")
    finally:
        if bus:
            bt.terminer(bus)
        bt.effacer(racine)


def cas_bibliotheque_manquante(archive):
    """WebKitGTK hidden by a whiteout in an overlay of the library directory."""
    racine = tempfile.mkdtemp(prefix="orvane-membre-")
    os.chmod(racine, 0o755)
    try:
        home, installer = preparer(racine, archive)
        haut, travail = os.path.join(racine, "haut"), os.path.join(racine, "travail")
        os.makedirs(haut)
        os.makedirs(travail)
        cachee = "libwebkitgtk-6.0.so.4"
        os.mknod(os.path.join(haut, cachee), 0o600 | 0o020000, os.makedev(0, 0))
        script = 'mount -t overlay overlay -o lowerdir="$0",upperdir="$1",workdir="$2" "$0" && shift 2 && exec "$@"'
        r = sortie(["unshare", "-m", "sh", "-c", script, BIBLIOTHEQUES, haut, travail,
                    *comme_personne([installer], {"HOME": home, "PATH": "/usr/bin:/bin"})])
        verifier(r.returncode == 1, f"installer exit {r.returncode}: {r.stdout}{r.stderr}")
        verifier(cachee in r.stderr and "apt install libwebkitgtk-6.0-4" in r.stderr
                 and "dnf install webkitgtk6.0" in r.stderr, f"the packages are not named: {r.stderr}")
        verifier(not os.listdir(home), f"something was installed: {os.listdir(home)}")
    finally:
        bt.effacer(racine)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--archive", required=True)
    p.add_argument("--artefacts", required=True)
    a = p.parse_args()
    try:
        cas_bibliotheque_manquante(a.archive)
        cas_installation(a.archive, a.artefacts)
    except bt.Echec as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    print("archive_membre: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
