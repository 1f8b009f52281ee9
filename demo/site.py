#!/usr/bin/python3
"""Orvane's demo site: a loopback HTTPS stand-in for the real site.

It shows every road of the program without the internet: the reachability
icon, site pages, a link to another site, a mail link, an identity-provider
sign-in that goes through the authentication service and comes back by an
orvane:// address, a download, pages whose /_next/static/ scripts change when
the demo is "redeployed" (/__redeployer, or the home page's button), and the update manifest with
its signed archive (files under STATE/telechargements, written by
scripts/run through scripts/publier).

These are routes on the tests' loopback site (tests/support/site_de_test.py).
The TLS certificate is issued by the test CA maker's CA, made on first use in
STATE/autorite; only the demo program trusts it (scripts/run starts it through
tests/support/confiance with that CA's bundle). Each request is appended to
STATE/site.log.
"""
import argparse
import html
import json
import pathlib
import sys
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests" / "support"))
from autorite import faire_autorite  # noqa: E402
from site_de_test import Site  # noqa: E402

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


ACCUEIL = """<h1>Bienvenue</h1>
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
document.getElementById("redeployer").addEventListener("click", async () => {
  const reponse = await fetch("/__redeployer", {method: "POST"});
  document.getElementById("redeploiement").textContent = reponse.ok
    ? "c’est fait. Passez dans une autre fenêtre plus d’une minute, puis revenez ici."
    : "échec du redéploiement.";
});
</script>"""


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
    ca = faire_autorite(etat / "autorite", "Orvane demo CA", ("localhost", "127.0.0.1", args.hote_authentification),
                        jours=825, garder=True)
    telechargements = etat / "telechargements"
    origine = f"https://localhost:{args.port}"
    auth = f"https://{args.hote_authentification}:{args.port}"
    construction = {"numero": 1}
    verrou = threading.Lock()

    def version() -> int:
        with verrou:
            return construction["numero"]

    def redeployer() -> int:
        with verrou:
            construction["numero"] += 1
            return construction["numero"]

    def envoyer_page(r, titre, corps, statut=200):
        r.repondre(statut, page(titre, corps, version()), "text/html; charset=utf-8")

    site = Site(ca["cert"], ca["cle"], args.port, journal=str(etat / "site.log"))

    def route(chemin):
        """A page or file route: read only."""
        def enregistrer(fonction):
            def lire(r):
                if r.methode == "POST":
                    return r.repondre(405, b"method not allowed\n")
                fonction(r)
            site.route(chemin, lire)
        return enregistrer

    @route("/icon.svg")
    def icone(r):
        r.repondre(200, ICONE, "image/svg+xml")

    @route("/_next/static/*")
    def script(r):
        r.repondre(200, b"document.documentElement.dataset.construction = '%d';" % version(), "text/javascript")

    def redeploiement(r):
        n = redeployer()
        if r.methode == "POST":
            return r.repondre(200, b"redeployed: %d\n" % n, "text/plain; charset=utf-8")
        envoyer_page(r, "Redéploiement", f"<h1>Site redéployé</h1><p>Les pages servent maintenant la version {n}. "
                     f"Une page restée ouverte sur l’ancienne version se recharge quand la fenêtre revient au "
                     f"premier plan après une minute.</p><p><a class='bouton' href='/'>Retour à l’accueil</a></p>")
    site.route("/__redeployer", redeploiement)

    @route("/auth/v1/authorize")
    def autorisation(r):
        if r.hote != args.hote_authentification:
            return introuvable(r)
        retour = "orvane://compte/securite?connexion=reussie"
        envoyer_page(r, "Connexion", f"<h1>Connexion réussie</h1><p>Le fournisseur d’identité vous a reconnu.</p>"
                     f"<p><a class='bouton' href='{retour}'>Revenir dans Orvane</a></p>")

    @route("/telechargements/*")
    def publication(r):
        fichier = (telechargements / r.chemin.removeprefix("/telechargements/")).resolve()
        if fichier.parent == telechargements.resolve() and fichier.is_file():
            type_mime = "application/json" if fichier.suffix == ".json" else "application/octet-stream"
            return r.repondre(200, fichier.read_bytes(), type_mime)
        r.repondre(404, b"not found\n")

    @route("/releve.csv")
    def releve(r):
        r.repondre(200, b"date;montant\n2026-12-01;120,50\n", "text/csv",
                   [("Content-Disposition", 'attachment; filename="releve.csv"')])

    def connexion(r):
        verifieur = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
        lien = f"{auth}/auth/v1/authorize?provider=google&code_challenge={verifieur}&code_challenge_method=s256"
        envoyer_page(r, "Connexion", f"<h1>Connexion</h1><p>Connectez-vous avec votre compte Google : la page "
                     f"s’ouvre dans votre navigateur, puis vous ramène ici.</p>"
                     f"<p><a class='bouton' href='{html.escape(lien)}'>Continuer avec Google</a></p>"
                     f"<p>Ou collez le lien reçu par e-mail : <code>{origine}/compte/securite?jeton=demo</code></p>")
    route("/fr/connexion")(connexion)
    route("/en/connexion")(connexion)

    @route("/compte/securite")
    def compte(r):
        envoyer_page(r, "Compte", f"<h1>Sécurité du compte</h1><p>Paramètres reçus : "
                     f"<code>{html.escape(r.requete or 'aucun')}</code></p>")

    @route("/")
    def accueil(r):
        envoyer_page(r, "Accueil", ACCUEIL)

    def introuvable(r):
        if r.methode == "POST":
            return r.repondre(405, b"method not allowed\n")
        envoyer_page(r, "Introuvable", "<h1>Page introuvable</h1><p><a href='/'>Retour à l’accueil</a></p>", 404)
    site.defaut = introuvable

    site.demarrer()
    print(json.dumps({"origine": origine, "bundle": ca["bundle"]}), flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    main()
