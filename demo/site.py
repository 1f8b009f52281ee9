#!/usr/bin/python3
"""Orvane's demo site: a loopback HTTPS stand-in for the real site.

It shows every road of the program without the internet: the reachability
icon, site pages, a link to another site, a mail link, an identity-provider
sign-in that goes through the authentication service and comes back by an
orvane:// address, a download, pages whose /_next/static/ scripts change when
the demo is "redeployed" (/__redeployer, or the home page's button), and the update manifest with
its signed archive (files under STATE/telechargements, written by
scripts/run through scripts/publier).

The TLS certificate is issued by a CA made on first use in STATE; only the
demo build trusts it (scripts/run adds it to the CA bundle the program sees).
"""
import argparse
import html
import json
import pathlib
import ssl
import subprocess
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

ICONE = (b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="20.5 19 63 62">'
         b'<path fill="#fff" d="M61.5 21.72 A30 30 0 1 0 61.5 78.28 L61.5 63.75 A17 17 0 1 1 61.5 36.25 Z"/>'
         b'<path fill="#C9975A" d="M72.5 21.72 H77.5 V36.25 H81.5 V63.75 H77.5 V78.28 H72.5 V63.75 '
         b'H68.5 V36.25 H72.5 Z"/></svg>')

STYLE = """
body{margin:0;font:17px/1.55 system-ui,sans-serif;background:#edf5f7;color:#163522}
header{display:flex;gap:18px;align-items:center;padding:18px 40px;background:#163522;color:#fff}
header a{color:#fff}
main{max-width:760px;margin:40px auto;padding:0 32px}
h1{font-size:40px;letter-spacing:-.03em;margin:0 0 12px}
li{margin:8px 0}
a{color:#886d2e}
.bouton{display:inline-block;padding:12px 24px;border:0;border-radius:999px;background:#163522;color:#fff;
  font:inherit;text-decoration:none;cursor:pointer}
.petit{padding:4px 14px;font-size:15px}
code{background:#fff;padding:2px 6px;border-radius:6px}
"""


def creer_certificats(etat: pathlib.Path, hotes: list[str]) -> tuple[pathlib.Path, pathlib.Path]:
    """Makes the demo CA and a server certificate for the hosts, once."""
    ca_cle, ca_cert = etat / "ca.key", etat / "ca.pem"
    cle, cert = etat / "site.key", etat / "site.pem"
    if cert.exists() and cle.exists() and ca_cert.exists():
        return cert, cle
    etat.mkdir(parents=True, exist_ok=True)
    openssl = ["openssl"]
    subprocess.run(openssl + ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650",
                              "-subj", "/CN=Orvane demo CA", "-keyout", ca_cle, "-out", ca_cert,
                              "-addext", "basicConstraints=critical,CA:TRUE",
                              "-addext", "keyUsage=critical,keyCertSign,cRLSign"],
                   check=True, capture_output=True)
    san = ",".join(("IP:" if h.replace(".", "").isdigit() else "DNS:") + h for h in hotes)
    csr = etat / "site.csr"
    subprocess.run(openssl + ["req", "-new", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
                              "-keyout", cle, "-out", csr], check=True, capture_output=True)
    extensions = etat / "site.ext"
    extensions.write_text(f"subjectAltName={san}\nextendedKeyUsage=serverAuth\n")
    subprocess.run(openssl + ["x509", "-req", "-in", csr, "-CA", ca_cert, "-CAkey", ca_cle,
                              "-CAcreateserial", "-days", "825", "-out", cert, "-extfile", extensions],
                   check=True, capture_output=True)
    csr.unlink()
    extensions.unlink()
    return cert, cle


def page(titre: str, corps: str, construction: int) -> bytes:
    script = f"/_next/static/{construction}/app.js"
    return f"""<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>{html.escape(titre)} · Orvane démo</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" href="/icon.svg"><style>{STYLE}</style>
<script src="{script}" defer></script></head>
<body><header><img src="/icon.svg" width="32" height="32" alt=""><strong>Orvane démo</strong>
<a href="/">Accueil</a><a href="/compte/securite">Compte</a><a href="/fr/connexion">Connexion</a></header>
<main>{corps}<p id="version-du-site">Version du site : {construction}</p></main></body></html>""".encode()


def main() -> None:
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--port", type=int, default=8443)
    p.add_argument("--etat", default="build/demo", help="state directory (CA, keys, downloads)")
    p.add_argument("--hote-authentification", default="127.0.0.1",
                   help="the authentication service host the demo build was made with")
    args = p.parse_args()

    etat = pathlib.Path(args.etat).resolve()
    cert, cle = creer_certificats(etat, ["localhost", "127.0.0.1", args.hote_authentification])
    telechargements = etat / "telechargements"
    origine = f"https://localhost:{args.port}"
    auth = f"https://{args.hote_authentification}:{args.port}"
    construction = {"numero": 1}
    verrou = threading.Lock()

    def redeployer() -> int:
        with verrou:
            construction["numero"] += 1
            return construction["numero"]

    class Gestionnaire(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *valeurs):
            sys.stderr.write("demo: " + (format % valeurs) + "\n")

        def envoyer(self, statut, type_mime, corps, entetes=()):
            self.send_response(statut)
            self.send_header("Content-Type", type_mime)
            self.send_header("Content-Length", str(len(corps)))
            self.send_header("Cache-Control", "no-store")
            for nom, valeur in entetes:
                self.send_header(nom, valeur)
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(corps)

        def do_HEAD(self):
            self.do_GET()

        def do_POST(self):
            if urlsplit(self.path).path != "/__redeployer":
                return self.envoyer(405, "text/plain", b"method not allowed\n")
            return self.envoyer(200, "text/plain; charset=utf-8", b"redeployed: %d\n" % redeployer())

        def do_GET(self):
            adresse = urlsplit(self.path)
            chemin = adresse.path
            with verrou:
                n = construction["numero"]
            hote = (self.headers.get("Host") or "").split(":")[0]
            if chemin == "/icon.svg":
                return self.envoyer(200, "image/svg+xml", ICONE)
            if chemin.startswith("/_next/static/"):
                return self.envoyer(200, "text/javascript",
                                    b"document.documentElement.dataset.construction = '%d';" % n)
            if chemin == "/__redeployer":
                n = redeployer()
                corps = (f"<h1>Site redéployé</h1><p>Les pages servent maintenant la version {n}. Une page "
                         f"restée ouverte sur l’ancienne version se recharge quand la fenêtre revient au "
                         f"premier plan après une minute.</p><p><a class='bouton' href='/'>Retour à l’accueil</a></p>")
                return self.envoyer(200, "text/html; charset=utf-8", page("Redéploiement", corps, n))
            if chemin == "/auth/v1/authorize" and hote == args.hote_authentification:
                retour = "orvane://compte/securite?connexion=reussie"
                corps = (f"<h1>Connexion réussie</h1><p>Le fournisseur d’identité vous a reconnu.</p>"
                         f"<p><a class='bouton' href='{retour}'>Revenir dans Orvane</a></p>")
                return self.envoyer(200, "text/html; charset=utf-8", page("Connexion", corps, n))
            if chemin.startswith("/telechargements/"):
                fichier = (telechargements / chemin.removeprefix("/telechargements/")).resolve()
                if fichier.parent == telechargements.resolve() and fichier.is_file():
                    type_mime = "application/json" if fichier.suffix == ".json" else "application/octet-stream"
                    return self.envoyer(200, type_mime, fichier.read_bytes())
                return self.envoyer(404, "text/plain", b"not found\n")
            if chemin == "/releve.csv":
                return self.envoyer(200, "text/csv", b"date;montant\n2026-12-01;120,50\n",
                                    [("Content-Disposition", 'attachment; filename="releve.csv"')])
            if chemin in ("/fr/connexion", "/en/connexion"):
                verifieur = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
                lien = f"{auth}/auth/v1/authorize?provider=google&code_challenge={verifieur}&code_challenge_method=s256"
                corps = (f"<h1>Connexion</h1><p>Connectez-vous avec votre compte Google : la page s’ouvre "
                         f"dans votre navigateur, puis vous ramène ici.</p>"
                         f"<p><a class='bouton' href='{html.escape(lien)}'>Continuer avec Google</a></p>"
                         f"<p>Ou collez le lien reçu par e-mail : <code>{origine}/compte/securite?jeton=demo</code></p>")
                return self.envoyer(200, "text/html; charset=utf-8", page("Connexion", corps, n))
            if chemin == "/compte/securite":
                requete = html.escape(adresse.query or "aucun")
                corps = f"<h1>Sécurité du compte</h1><p>Paramètres reçus : <code>{requete}</code></p>"
                return self.envoyer(200, "text/html; charset=utf-8", page("Compte", corps, n))
            if chemin == "/":
                corps = f"""<h1>Bienvenue</h1>
<p>Ce site de démonstration montre ce qu’Orvane fait autour d’un site.</p>
<ul>
<li><a href="https://example.org/">Un autre site</a> : s’ouvre dans le navigateur, la fenêtre revient ici.</li>
<li><a href="mailto:contact@orvane.fr">Écrire à l’équipe</a> : s’ouvre dans la messagerie.</li>
<li><a href="/fr/connexion">Se connecter</a> par un fournisseur d’identité (navigateur, puis retour).</li>
<li><a href="/releve.csv">Télécharger un relevé</a> : montré dans le gestionnaire de fichiers.</li>
<li><a href="/compte/securite" target="_blank">Ouvrir la page du compte dans une « nouvelle fenêtre »</a>.</li>
<li><button class="bouton petit" id="redeployer" type="button">Redéployer le site</button>
<span id="redeploiement">puis quitter la fenêtre plus d’une minute : à votre retour, la page se recharge
sur la nouvelle version.</span></li>
</ul>
<script>
document.getElementById("redeployer").addEventListener("click", async () => {{
  const reponse = await fetch("/__redeployer", {{method: "POST"}});
  document.getElementById("redeploiement").textContent = reponse.ok
    ? "c’est fait. Passez dans une autre fenêtre plus d’une minute, puis revenez ici."
    : "échec du redéploiement.";
}});
</script>"""
                return self.envoyer(200, "text/html; charset=utf-8", page("Accueil", corps, n))
            corps = f"<h1>Page introuvable</h1><p><a href='/'>Retour à l’accueil</a></p>"
            return self.envoyer(404, "text/html; charset=utf-8", page("Introuvable", corps, n))

    serveur = ThreadingHTTPServer(("127.0.0.1", args.port), Gestionnaire)
    contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexte.load_cert_chain(cert, cle)
    serveur.socket = contexte.wrap_socket(serveur.socket, server_side=True)
    print(json.dumps({"origine": origine, "ca": str(etat / "ca.pem")}), flush=True)
    serveur.serve_forever()


if __name__ == "__main__":
    main()
