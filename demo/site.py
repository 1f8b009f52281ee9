#!/usr/bin/python3
"""Orvane's demo site: a loopback HTTPS stand-in for the real site.

It shows every road of the program without the internet: the reachability
icon, site pages in French (/, /fr/) and English (/en/), a button that asks
for the desktop notifications and shows one, a link to another site, a mail
link, an identity-provider
sign-in that goes through the authentication service and comes back by an
orvane:// address, a download, pages whose /_next/static/ scripts change when
the demo is "redeployed" (/__redeployer, or the home page's button), and the update manifest with
its signed archive (files under STATE/telechargements, written by
scripts/run through scripts/publier).

These are routes on the loopback site the tests use too (outils/site_local.py).
The TLS certificate is issued by a CA of outils/autorite.py's, made on first use in
STATE/autorite; only the demo program trusts it (scripts/run starts it through
outils/confiance with that CA's bundle). Each request is appended to
STATE/site.log.
"""
import argparse
import html
import json
import pathlib
import sys
import threading

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "outils"))
from autorite import faire_autorite  # noqa: E402
from site_local import Site  # noqa: E402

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


# The pages' texts: French under / and /fr/, English under /en/.
TEXTES = {
    "fr": {
        "lang": "fr", "demo": "Orvane démo", "accueil": "Accueil", "compte": "Compte", "connexion": "Connexion",
        "version": "Version du site :", "autre_langue": ("/en/", "English"),
        "corps_accueil": """<h1>Bienvenue</h1>
<p>Ce site de démonstration montre ce qu’Orvane fait autour d’un site.</p>
<ul>
<li><a href="https://example.org/">Un autre site</a> : s’ouvre dans le navigateur, la fenêtre revient ici.</li>
<li><a href="mailto:contact@orvane.fr">Écrire à l’équipe</a> : s’ouvre dans la messagerie.</li>
<li><a href="/fr/connexion">Se connecter</a> par un fournisseur d’identité (navigateur, puis retour).</li>
<li><a href="/releve.csv">Télécharger un relevé</a> : montré dans le gestionnaire de fichiers.</li>
<li><a href="/compte/securite" target="_blank">Ouvrir la page du compte dans une « nouvelle fenêtre »</a>.</li>
<li><button class="bouton petit" id="notifier" type="button">Recevoir une notification</button>
<span id="notification">Orvane demande d’abord votre accord ; À propos d’Orvane le rappelle et le change.</span></li>
<li><button class="bouton petit" id="redeployer" type="button">Redéployer le site</button>
<span id="redeploiement">puis quitter la fenêtre plus d’une minute : à votre retour, la page se recharge
sur la nouvelle version.</span></li>
</ul>""",
        "notification": ("Orvane démo", "Une notification du site, affichée par le bureau.",
                         "Notification envoyée au bureau.", "Notifications refusées : À propos d’Orvane les rétablit.",
                         "Pas de notifications dans ce navigateur."),
        "redeploye": ("c’est fait. Passez dans une autre fenêtre plus d’une minute, puis revenez ici.",
                      "échec du redéploiement."),
        "titre_redeploiement": "Redéploiement",
        "redeploiement": "<h1>Site redéployé</h1><p>Les pages servent maintenant la version {n}. Une page restée "
                         "ouverte sur l’ancienne version se recharge quand la fenêtre revient au premier plan après "
                         "une minute.</p><p><a class='bouton' href='{racine}'>Retour à l’accueil</a></p>",
        "autorisation": "<h1>Connexion réussie</h1><p>Le fournisseur d’identité vous a reconnu.</p>"
                        "<p><a class='bouton' href='{retour}'>Revenir dans Orvane</a></p>",
        "page_connexion": "<h1>Connexion</h1><p>Connectez-vous avec votre compte Google : la page s’ouvre dans "
                          "votre navigateur, puis vous ramène ici.</p><p><a class='bouton' href='{lien}'>Continuer "
                          "avec Google</a></p><p>Ou collez le lien reçu par e-mail : <code>{exemple}</code></p>",
        "page_compte": "<h1>Sécurité du compte</h1><p>Paramètres reçus : <code>{parametres}</code></p>",
        "aucun": "aucun",
        "titre_introuvable": "Introuvable",
        "introuvable": "<h1>Page introuvable</h1><p><a href='{racine}'>Retour à l’accueil</a></p>",
    },
    "en": {
        "lang": "en", "demo": "Orvane demo", "accueil": "Home", "compte": "Account", "connexion": "Sign in",
        "version": "Site version:", "autre_langue": ("/fr/", "Français"),
        "corps_accueil": """<h1>Welcome</h1>
<p>This demo site shows what Orvane does around a site.</p>
<ul>
<li><a href="https://example.org/">Another site</a>: opens in the browser, the window comes back here.</li>
<li><a href="mailto:contact@orvane.fr">Write to the team</a>: opens in the mail app.</li>
<li><a href="/en/connexion">Sign in</a> with an identity provider (browser, then back).</li>
<li><a href="/releve.csv">Download a statement</a>: shown in the file manager.</li>
<li><a href="/en/compte/securite" target="_blank">Open the account page in a “new window”</a>.</li>
<li><button class="bouton petit" id="notifier" type="button">Get a notification</button>
<span id="notification">Orvane asks for your consent first; About Orvane shows it and changes it.</span></li>
<li><button class="bouton petit" id="redeployer" type="button">Redeploy the site</button>
<span id="redeploiement">then leave the window for more than a minute: when you come back, the page reloads
on the new version.</span></li>
</ul>""",
        "notification": ("Orvane demo", "A notification of the site, shown by the desktop.",
                         "Notification sent to the desktop.", "Notifications refused: About Orvane allows them again.",
                         "No notifications in this browser."),
        "redeploye": ("done. Switch to another window for more than a minute, then come back here.",
                      "the redeployment failed."),
        "titre_redeploiement": "Redeployment",
        "redeploiement": "<h1>Site redeployed</h1><p>The pages now serve version {n}. A page left open on the "
                         "former version reloads when the window comes back to the front after a minute.</p>"
                         "<p><a class='bouton' href='{racine}'>Back to the home page</a></p>",
        "autorisation": "<h1>Signed in</h1><p>The identity provider recognised you.</p>"
                        "<p><a class='bouton' href='{retour}'>Back to Orvane</a></p>",
        "page_connexion": "<h1>Sign in</h1><p>Sign in with your Google account: the page opens in your browser, "
                          "then brings you back here.</p><p><a class='bouton' href='{lien}'>Continue with "
                          "Google</a></p><p>Or paste the link you got by email: <code>{exemple}</code></p>",
        "page_compte": "<h1>Account security</h1><p>Parameters received: <code>{parametres}</code></p>",
        "aucun": "none",
        "titre_introuvable": "Not found",
        "introuvable": "<h1>Page not found</h1><p><a href='{racine}'>Back to the home page</a></p>",
    },
}

# The home page's buttons: ask for notifications and show one, redeploy.
SCRIPT_ACCUEIL = """<script>
const textes = %s;
document.getElementById("notifier").addEventListener("click", async () => {
  const etat = document.getElementById("notification");
  if (!("Notification" in window)) {
    etat.textContent = textes.notification[4];
    return;
  }
  if (await Notification.requestPermission() === "granted") {
    new Notification(textes.notification[0], {body: textes.notification[1]});
    etat.textContent = textes.notification[2];
  } else {
    etat.textContent = textes.notification[3];
  }
});
document.getElementById("redeployer").addEventListener("click", async () => {
  const reponse = await fetch("/__redeployer", {method: "POST"});
  document.getElementById("redeploiement").textContent = textes.redeploye[reponse.ok ? 0 : 1];
});
</script>"""


def langue_de(chemin: str) -> str:
    return "en" if chemin == "/en" or chemin.startswith("/en/") else "fr"


def racine(langue: str) -> str:
    return "/en/" if langue == "en" else "/"


def page(langue: str, titre: str, corps: str, construction: int) -> bytes:
    t = TEXTES[langue]
    script = f"/_next/static/{construction}/app.js"
    prefixe = "/en" if langue == "en" else ""
    autre, nom_autre = t["autre_langue"]
    return f"""<!doctype html>
<html lang="{t['lang']}"><head><meta charset="utf-8"><title>{html.escape(titre)} · {t['demo']}</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" href="/icon.svg"><style>{STYLE}</style>
<script src="{script}" defer></script></head>
<body><header><img src="/icon.svg" width="32" height="32" alt=""><strong>{t['demo']}</strong>
<a href="{racine(langue)}">{t['accueil']}</a><a href="{prefixe}/compte/securite">{t['compte']}</a>
<a href="/{langue}/connexion">{t['connexion']}</a><a href="{autre}" lang="{autre.strip('/')}">{nom_autre}</a></header>
<main>{corps}<p id="version-du-site">{t['version']} {construction}</p></main></body></html>""".encode()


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
        r.repondre(statut, page(langue_de(r.chemin), titre, corps, version()), "text/html; charset=utf-8")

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
        t = TEXTES[langue_de(r.chemin)]
        envoyer_page(r, t["titre_redeploiement"], t["redeploiement"].format(n=n, racine=racine(langue_de(r.chemin))))
    site.route("/__redeployer", redeploiement)
    site.route("/en/__redeployer", redeploiement)

    @route("/auth/v1/authorize")
    def autorisation(r):
        if r.hote != args.hote_authentification:
            return introuvable(r)
        retour = "orvane://compte/securite?connexion=reussie"
        envoyer_page(r, "Connexion", TEXTES["fr"]["autorisation"].format(retour=retour))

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
        t = TEXTES[langue_de(r.chemin)]
        verifieur = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
        lien = f"{auth}/auth/v1/authorize?provider=google&code_challenge={verifieur}&code_challenge_method=s256"
        envoyer_page(r, t["connexion"], t["page_connexion"].format(
            lien=html.escape(lien), exemple=f"{origine}/compte/securite?jeton=demo"))
    route("/fr/connexion")(connexion)
    route("/en/connexion")(connexion)

    def compte(r):
        t = TEXTES[langue_de(r.chemin)]
        envoyer_page(r, t["compte"], t["page_compte"].format(parametres=html.escape(r.requete or t["aucun"])))
    route("/compte/securite")(compte)
    route("/en/compte/securite")(compte)

    def accueil(r):
        t = TEXTES[langue_de(r.chemin)]
        textes = json.dumps({"notification": t["notification"], "redeploye": t["redeploye"]}, ensure_ascii=False)
        envoyer_page(r, t["accueil"], t["corps_accueil"] + SCRIPT_ACCUEIL % textes)
    for chemin in ("/", "/fr/", "/fr", "/en/", "/en"):
        route(chemin)(accueil)

    def introuvable(r):
        if r.methode == "POST":
            return r.repondre(405, b"method not allowed\n")
        t = TEXTES[langue_de(r.chemin)]
        envoyer_page(r, t["titre_introuvable"], t["introuvable"].format(racine=racine(langue_de(r.chemin))), 404)
    site.defaut = introuvable

    site.demarrer()
    print(json.dumps({"origine": origine, "bundle": ca["bundle"]}), flush=True)
    threading.Event().wait()


if __name__ == "__main__":
    main()
