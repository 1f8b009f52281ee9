#!/usr/bin/env python3
"""The test certificate authority, for every test, bench and the demo.

Makes with the openssl CLI, in a folder: a CA (ca.pem, ca.key), a server
certificate it signed for the given hosts (serveur.pem, serveur.key) and
bundle.crt, the system CAs followed by this CA, which `confiance` (beside this
file) puts in place of the system bundle for one command.

As a program, for C++ tests and shell scripts:
  autorite.py DOSSIER [--nom NAME] [--hote HOST]... [--jours N] [--garder]
prints the paths as one JSON object; --garder keeps a CA already made there.
"""
import argparse
import json
import os

from processus import executer

ICI = os.path.dirname(os.path.abspath(__file__))
CONFIANCE = os.path.join(ICI, "confiance")
BUNDLE_SYSTEME = "/etc/ssl/certs/ca-certificates.crt"
# The site, and the loopback hosts of the whole-program tests: another site,
# the test build's authentication host and its other sign-in host.
HOTES = ("localhost", "127.0.0.1", "127.0.0.2", "127.0.0.3")


def faire_autorite(dossier, nom="Orvane test CA", hotes=HOTES, jours=2, garder=False):
    """The CA and a certificate for `hotes` (names or IP addresses) in `dossier`;
    returns the paths {"ca", "ca_cle", "cert", "cle", "bundle"}."""
    os.makedirs(dossier, exist_ok=True)
    chemins = {cle: os.path.join(dossier, nom_fichier) for cle, nom_fichier in (
        ("ca", "ca.pem"), ("ca_cle", "ca.key"), ("cert", "serveur.pem"), ("cle", "serveur.key"),
        ("bundle", "bundle.crt"))}
    if garder and all(os.path.exists(c) for c in chemins.values()):
        return chemins
    courbe = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
    executer(["openssl", "req", "-x509", *courbe, "-keyout", chemins["ca_cle"], "-out", chemins["ca"],
              "-days", str(jours), "-subj", f"/CN={nom}", "-addext", "basicConstraints=critical,CA:TRUE",
              "-addext", "keyUsage=critical,keyCertSign,cRLSign"])
    demande, extensions = os.path.join(dossier, "serveur.csr"), os.path.join(dossier, "serveur.ext")
    executer(["openssl", "req", *courbe, "-keyout", chemins["cle"], "-out", demande, "-subj", f"/CN={hotes[0]}"])
    noms = ",".join(("IP:" if h.replace(".", "").isdigit() else "DNS:") + h for h in hotes)
    with open(extensions, "w") as f:
        f.write(f"subjectAltName={noms}\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\n"
                "extendedKeyUsage=serverAuth\n")
    executer(["openssl", "x509", "-req", "-in", demande, "-CA", chemins["ca"], "-CAkey", chemins["ca_cle"],
              "-CAcreateserial", "-out", chemins["cert"], "-days", str(jours), "-extfile", extensions])
    for reste in (demande, extensions, os.path.join(dossier, "ca.srl")):
        if os.path.exists(reste):
            os.remove(reste)
    with open(chemins["bundle"], "w") as bundle, open(BUNDLE_SYSTEME) as systeme, open(chemins["ca"]) as ca:
        bundle.write(systeme.read() + "\n" + ca.read())
    return chemins


def main():
    p = argparse.ArgumentParser(description="Makes a test CA and a server certificate it signed.")
    p.add_argument("dossier")
    p.add_argument("--nom", default="Orvane test CA")
    p.add_argument("--hote", action="append", help="a host the certificate names (default: localhost, 127.0.0.1)")
    p.add_argument("--jours", type=int, default=2)
    p.add_argument("--garder", action="store_true", help="keep a CA already made in the folder")
    args = p.parse_args()
    print(json.dumps(faire_autorite(args.dossier, args.nom, tuple(args.hote or HOTES), args.jours, args.garder)))


if __name__ == "__main__":
    main()
