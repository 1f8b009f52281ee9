"""What an installed Orvane tells the desktop beyond its desktop entry: the
software centre's AppStream file, valid for Debian's appstreamcli (offline:
its addresses are not fetched), and the manual page, which man renders with
the options and addresses it documents."""
import os

from processus import sortie
from site_local import verifier


def verifier_metadonnees(share, manuel):
    """share: the installed share/ folder; manuel: the manual page's file there."""
    fichier = os.path.join(share, "metainfo", "com.orvane.mac.metainfo.xml")
    r = sortie(["appstreamcli", "validate", "--no-net", "--pedantic", fichier])
    verifier(r.returncode == 0, f"appstreamcli validate: {r.stdout}{r.stderr}")
    with open(fichier) as f:
        texte = f.read()
    verifier("<launchable type=\"desktop-id\">com.orvane.mac.desktop</launchable>" in texte
             and "<release version=" in texte, "the AppStream file names no desktop entry or no release")
    r = sortie(["man", "--warnings", "-l", os.path.join(share, "man", "man1", manuel)],
               env={"PATH": "/usr/bin:/bin", "LC_ALL": "C.UTF-8", "MANWIDTH": "80"})
    verifier(r.returncode == 0 and not r.stderr.strip(), f"man: {r.stderr}")
    verifier("--version" in r.stdout and "orvane://" in r.stdout, f"the manual page reads: {r.stdout[:500]}")
