#!/usr/bin/env python3
"""Whole-program tests of what leaves the window, of downloads and of the
stale-page check: the real program under a
private Xvfb desktop, built for https://localhost:PORT, on a loopback site
whose pages act once after their load (navigate or open a window, as asked
by the query), and with a recording stand-in for the desktop's default
handler ("xdg-open") first on the program's PATH.

Usage: navigation.py --programme PATH --port N --artefacts DIR CASE
"""
import html
import json
import os
import re
import sys
import threading
import time
import urllib.parse

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
from autorite import faire_autorite  # noqa: E402
from programme import principal  # noqa: E402
from site_local import HOTES_DE_BOUCLE, Site as SiteDeBase  # noqa: E402

# The test build's authentication host and its one other in-window sign-in
# host, served by the test site on the same port.
HOTE_AUTHENTIFICATION = "127.0.0.2"
HOTE_CONNEXION = "127.0.0.3"

# After its load is reported (and each time it is shown again from the
# history), the page does once (per tab) what its query asks: aller=URL
# navigates there. New windows need a user's click: with ouvrir=URL or lien=URL
# the whole page is a target that calls window.open or is a link with a target
# of a new window; with suivre=URL it is a plain link.
PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>{titre}</title>
<style>#cible{{position:fixed;inset:0;display:block;background:#fff}}</style></head>
<body><a id="cible">{titre}</a><script>
const q = new URLSearchParams(location.search), cible = document.getElementById("cible");
if (q.has("lien")) {{ cible.href = q.get("lien"); cible.target = "_blank"; }}
if (q.has("suivre")) cible.href = q.get("suivre");
if (q.has("ouvrir")) cible.onclick = () => window.open(q.get("ouvrir"), "_blank", "width=300,height=200");
addEventListener("pageshow", async () => {{
  await fetch("/chargement-termine?p=" + encodeURIComponent(location.pathname + location.search),
              {{cache: "no-store"}});
  const cle = "fait:" + location.search;
  if (sessionStorage.getItem(cle)) return;
  sessionStorage.setItem(cle, "1");
  if (q.has("aller")) location.href = q.get("aller");
}});
</script></body></html>
"""


HTML = "text/html; charset=utf-8"

# A suggested name of 304 bytes (two-byte letters), longer than file systems take.
NOM_LONG = "\u00e9" * 150 + ".pdf"
MOITIE = bytes(range(256)) * 256


class Site(SiteDeBase):
    """The site (https://localhost:PORT) and, on the same server, an outside
    host (https://127.0.0.1:PORT): the test certificate names both."""

    def __init__(self, port, ca):
        super().__init__(ca["cert"], ca["cle"], port, adresses=HOTES_DE_BOUCLE)
        # The deployment: /version pages announce the script of this version.
        self.version = 1
        self.long_fini = threading.Event()
        self.route("/icon.svg", lambda r: r.repondre(200, b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"/>',
                                                     "image/svg+xml"))
        self.route("/chargement-termine", lambda r: r.repondre(204))
        self.route("/rapport.txt", lambda r: r.repondre(200, b"contenu du rapport\n", "application/octet-stream", {
            "Content-Disposition": 'attachment; filename="rapport.txt"'}))
        # The slow download first, the long-named one a moment later.
        self.route("/deux-telechargements", lambda r: r.repondre(200, (
            '<!doctype html><meta charset="utf-8"><title>deux</title><script>'
            'function cadre(src) { const f = document.createElement("iframe");'
            ' f.style.display = "none"; f.src = src; document.body.append(f); }'
            'addEventListener("load", () => { cadre("/lent.bin");'
            ' setTimeout(() => cadre("/long"), 1000); });</script>').encode(), HTML))
        self.route("/lent.bin", self._moities)
        self.route("/long", self._moities)
        self.route("/_next/static/*", lambda r: r.repondre(200, b"", "text/javascript"))
        self.route("/version", lambda r: r.repondre(200, PAGE.format(titre="version").replace(
            "</head>", f'<script src="/_next/static/chunks/main-{self.version}.js"></script></head>').encode(), HTML))
        self.route("/favicon.ico", lambda r: r.repondre(404))
        # The site sends the sign-in to its authentication service, which
        # sends it on to the provider.
        self.route("/vers-connexion", lambda r: r.repondre(302, b"", HTML, {
            "Location": f"https://{HOTE_AUTHENTIFICATION}:{port}/auth/v1/authorize?provider=x"}))
        self.route("/auth/v1/authorize", lambda r: r.repondre(302, b"", HTML, {
            "Location": f"https://{HOTE_CONNEXION}:{port}/signin?retour=1"}))
        # Every two seconds, by refresh and by script, to another outside address.
        self.route("/boucle", lambda r: r.repondre(200, (
            f'<!doctype html><meta http-equiv="refresh" content="2;url=https://127.0.0.1:{port}/boucle-dehors?n=0">'
            '<title>boucle</title><script>let n = 1; setInterval(() => { location.href ='
            f' "https://127.0.0.1:{port}/boucle-dehors?n=" + n++; }}, 2000);</script>').encode(), HTML))
        self.defaut = lambda r: r.repondre(200, PAGE.format(titre=html.escape(r.hote + r.cible)).encode(), HTML)
        self.demarrer()

    def _moities(self, r):
        # Half at once (past the engine's content sniffing), the rest of the
        # slow one only once the long-named one has ended.
        lent = r.chemin == "/lent.bin"
        nom = "lent.bin" if lent else urllib.parse.quote(NOM_LONG)
        g = r.gestionnaire
        g.send_response(200)
        g.send_header("Content-Type", "application/octet-stream")
        g.send_header("Content-Disposition", f"attachment; filename*=UTF-8''{nom}")
        g.send_header("Content-Length", str(2 * len(MOITIE)))
        g.end_headers()
        g.wfile.write(MOITIE)
        g.wfile.flush()
        if lent:
            self.long_fini.wait(30)
            time.sleep(1)
        g.wfile.write(MOITIE)
        if not lent:
            g.wfile.flush()
            self.long_fini.set()

    def chargements(self, chemin, apres=0.0):
        """The loads of this site page (path and query) reported after `apres`."""
        attendu = "/chargement-termine?p=" + urllib.parse.quote(chemin, safe="")
        return [r for r in self.requetes() if r["t"] >= apres and r["path"] == attendu]

    def attendre_chargement(self, chemin, apres, delai=30):
        attendu = "/chargement-termine?p=" + urllib.parse.quote(chemin, safe="")
        return self.attendre_que(lambda r: r["t"] >= apres and r["path"] == attendu, delai, f"chargement de {chemin}")

    def demandes(self, chemin, apres=0.0):
        return [r for r in self.requetes() if r["t"] >= apres and r["path"] == chemin]

    def dehors(self, apres=0.0, hote="127.0.0.1"):
        return [r["path"] for r in self.requetes() if r["t"] >= apres and r["hote"] == hote
                and not r["path"].startswith(("/chargement-termine", "/favicon.ico"))]


class Ouvreur:
    """The recording stand-in: one line per call, its arguments as JSON."""

    def __init__(self, dossier):
        self.bin = os.path.join(dossier, "bin")
        self.journal = os.path.join(dossier, "xdg-open.jsonl")
        os.makedirs(self.bin)
        script = os.path.join(self.bin, "xdg-open")
        with open(script, "w") as f:
            f.write(f"#!{sys.executable}\nimport json, sys\n"
                    f"with open({self.journal!r}, 'a') as j:\n"
                    "    j.write(json.dumps(sys.argv[1:]) + '\\n')\n")
        os.chmod(script, 0o755)

    def appels(self):
        try:
            with open(self.journal) as f:
                return [json.loads(ligne) for ligne in f if ligne.strip()]
        except FileNotFoundError:
            return []


class Essai:
    def __init__(self, args, dossier):
        self.args, self.dossier = args, dossier
        self.ca = faire_autorite(os.path.join(dossier, "autorite"))
        self.site = Site(args.port, self.ca)
        self.ouvreur = Ouvreur(dossier)
        self.bureau = None
        self.lancements = 0
        self.origine = f"https://localhost:{args.port}"
        self.dehors = f"https://127.0.0.1:{args.port}"

    def lancer(self, *adresses):
        self.lancements += 1
        journal = os.path.join(self.dossier, f"programme-{self.lancements}.log")
        self.bureau.env["PATH"] = self.ouvreur.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")
        return self.bureau.lancer_programme([self.args.programme, *adresses], self.ca["bundle"], journal)

    def lien(self, chemin, **requete):
        """The program's address for a site page with this query, and the page's path and query."""
        page = chemin + ("?" + urllib.parse.urlencode(requete) if requete else "")
        return "orvane://" + page.lstrip("/"), page

    def ouvrir(self, chemin, **requete):
        """Hands a deep link to the running program and waits for the page's first load."""
        adresse, page = self.lien(chemin, **requete)
        debut = time.time()
        second = self.lancer(adresse)
        if second.wait(20) != 0:
            raise bt.Echec("le lancement qui transmet une adresse n'a pas rendu la main")
        self.site.attendre_chargement(page, debut)
        return page, debut

    def cliquer(self):
        """A click in the middle of the page (the window is maximised)."""
        self.bureau.cliquer(bt.LARGEUR // 2, bt.HAUTEUR // 2)

    def ecouter_le_bus(self):
        """Records the calls to a file manager on the session bus from now on;
        the file they go to."""
        journal = os.path.join(self.dossier, "bus.txt")
        with open(journal, "w") as sortie:
            self.bureau._lancer(["dbus-monitor", "interface='org.freedesktop.FileManager1'"], stdout=sortie)

        def a_rejoint_le_bus():
            with open(journal) as f:
                return "member=NameAcquired" in f.read()
        # The monitor's own name on the bus, the first thing it prints, says it listens.
        bt.attendre(a_rejoint_le_bus, 10, "dbus-monitor à l'écoute")
        return journal

    def appels_attendus(self, attendus, delai=20):
        bt.attendre(lambda: len(self.ouvreur.appels()) >= len(attendus), delai,
                    f"{len(attendus)} appels du gestionnaire par défaut")
        time.sleep(1)
        if self.ouvreur.appels() != attendus:
            raise bt.Echec(f"gestionnaire par défaut: {self.ouvreur.appels()} au lieu de {attendus}")


def cas_dehors(e):
    """Links leave the window for the default handler; the site page stays."""
    adresse, page = e.lien("/depart", aller=e.dehors + "/dehors?q=1")
    debut = time.time()
    programme = e.lancer(adresse)
    e.bureau.fenetre("Orvane", 30)
    # The outside page answers, is handed out once and never shown: the site
    # page stays as it was, not loaded again.
    attendus = [[e.dehors + "/dehors?q=1"]]
    e.appels_attendus(attendus)
    if e.site.dehors(debut) != ["/dehors?q=1"]:
        raise bt.Echec(f"requêtes à l'autre hôte: {e.site.dehors(debut)}")
    if len(e.site.chargements(page, debut)) != 1:
        raise bt.Echec(f"la page du site a été rechargée: {e.site.chargements(page, debut)}")

    # Mail: cancelled in the window, handed out; the page stays.
    page, debut = e.ouvrir("/courriel", aller="mailto:equipe@exemple.com?subject=Bonjour%20%C3%A0%20vous")
    attendus.append(["mailto:equipe@exemple.com?subject=Bonjour%20%C3%A0%20vous"])
    e.appels_attendus(attendus)
    # Nothing else is opened or loaded for a phone number or another program's scheme.
    e.ouvrir("/telephone", aller="tel:+33123456789")
    e.ouvrir("/fichier", aller="file:///etc/passwd")
    # The authentication service's sign-in request goes to the browser.
    demande = f"https://{HOTE_AUTHENTIFICATION}/auth/v1/authorize?provider=google&code_challenge=abc"
    e.ouvrir("/connexion", aller=demande)
    attendus.append([demande])
    e.appels_attendus(attendus)

    # New windows: never created; a site page loads in the main window, an
    # outside one is handed out.
    e.ouvrir("/fenetres", ouvrir=e.origine + "/nouvelle?x=1")
    debut = time.time()
    e.cliquer()
    e.site.attendre_chargement("/nouvelle?x=1", debut)
    e.ouvrir("/liens", lien=e.dehors + "/ailleurs")
    e.cliquer()
    attendus.append([e.dehors + "/ailleurs"])
    e.appels_attendus(attendus)
    fenetres = e.bureau.fenetres(".")
    if len([f for f in fenetres if e.bureau.sortie(["xdotool", "getwindowname", f]).strip()]) > 1:
        noms = [e.bureau.sortie(["xdotool", "getwindowname", f]).strip() for f in fenetres]
        raise bt.Echec(f"une autre fenêtre a été créée: {noms}")
    if programme.poll() is not None:
        raise bt.Echec("le programme s'est terminé")
    bt.terminer(programme)


def cas_telechargement(e):
    """A finished download is asked of the file manager; with none on the bus, its folder is opened."""
    adresse, page = e.lien("/documents", aller="/rapport.txt")
    # What is asked of a file manager on the session bus.
    journal_bus = e.ecouter_le_bus()
    debut = time.time()
    programme = e.lancer(adresse)
    e.bureau.fenetre("Orvane", 30)
    e.site.attendre_chargement(page, debut)
    bt.attendre(lambda: e.ouvreur.appels(), 30, "le dossier du téléchargement ouvert")
    appels = e.ouvreur.appels()
    if len(appels) != 1 or len(appels[0]) != 1 or not appels[0][0].startswith("file:///"):
        raise bt.Echec(f"gestionnaire par défaut: {appels}")
    dossier = urllib.parse.unquote(appels[0][0][len("file://"):])
    fichier = os.path.join(dossier, "rapport.txt")
    if not os.path.isfile(fichier) or open(fichier, "rb").read() != b"contenu du rapport\n":
        raise bt.Echec(f"le fichier téléchargé n'est pas dans {dossier}")
    with open(journal_bus) as f:
        messages = f.read()
    if "member=ShowItems" not in messages or f'string "{appels[0][0]}/rapport.txt"' not in messages:
        raise bt.Echec(f"le fichier n'a pas été demandé au gestionnaire de fichiers:\n{messages}")
    bt.terminer(programme)


def cas_chevauchement(e):
    """Two downloads at once, one with a name longer than the file system takes:
    both are saved, the long name shortened, and each reveals its own file."""
    journal_bus = e.ecouter_le_bus()
    debut = time.time()
    programme = e.lancer("orvane://deux-telechargements")
    e.bureau.fenetre("Orvane", 30)
    bt.attendre(lambda: len(e.ouvreur.appels()) >= 2, 60, "les deux téléchargements montrés")
    dossier = os.path.join(e.bureau.env["HOME"], "Downloads")
    noms = sorted(os.listdir(dossier))
    if len(noms) != 2 or "lent.bin" not in noms:
        raise bt.Echec(f"téléchargements: {noms}")
    long_nom = next(n for n in noms if n != "lent.bin")
    octets = long_nom.encode("utf-8", "surrogateescape")
    if len(octets) > 255 or not long_nom.endswith(".pdf") or not NOM_LONG.startswith(long_nom[:-4]):
        raise bt.Echec(f"nom raccourci: {long_nom!r} ({len(octets)} octets)")
    octets.decode("utf-8")
    for nom in noms:
        with open(os.path.join(dossier, nom), "rb") as f:
            if f.read() != MOITIE * 2:
                raise bt.Echec(f"contenu altéré: {nom!r}")
    # Each download reveals its own file: the long-named one ended first.
    with open(journal_bus) as f:
        montres = re.findall(r'string "(file://[^"]*)"', f.read())
    attendus = [os.path.join(os.path.realpath(dossier), n) for n in (long_nom, "lent.bin")]
    if [urllib.parse.unquote(m[len("file://"):]) for m in montres] != attendus:
        raise bt.Echec(f"fichiers montrés: {montres}")
    if e.site.demandes("/long", debut) == []:
        raise bt.Echec("le second téléchargement n'a pas été demandé")
    bt.terminer(programme)


def cas_verification(e):
    """After a minute away from the window, a page whose scripts were replaced reloads."""
    debut = time.time()
    programme = e.lancer("orvane://version")
    fenetre = e.bureau.fenetre("Orvane", 30)
    e.site.attendre_chargement("/version", debut)
    e.site.version = 2

    def absence(secondes):
        """Another window takes the focus for a while, then the program's window gets it back."""
        autre = e.bureau._lancer(["xmessage", "-name", "autre", "autre fenêtre"])
        fenetre_autre = e.bureau.fenetre("autre", 20)
        e.bureau.xdotool("windowactivate", "--sync", fenetre_autre)
        time.sleep(secondes)
        # The window manager may give the focus back as soon as the other window goes.
        retour = time.time()
        bt.terminer(autre)
        e.bureau.xdotool("windowactivate", "--sync", fenetre)
        return retour

    # Away for a few seconds: no check.
    retour = absence(5)
    time.sleep(5)
    if e.site.demandes("/version", retour):
        raise bt.Echec("la page a été vérifiée après une absence de 5 s")
    # Away for a minute: the page is fetched again and, its script having changed, reloaded.
    retour = absence(62)
    bt.attendre(lambda: len(e.site.demandes("/version", retour)) >= 2, 30, "vérification puis rechargement")
    e.site.attendre("/_next/static/chunks/main-2.js", 30, retour)
    bt.terminer(programme)


def cas_retour(e):
    """A link to another site opens at each click, and leaves no trace in the
    history: Back goes where it went before the clicks."""
    page_a, debut = e.lien("/a")[1], time.time()
    programme = e.lancer(e.lien("/a")[0])
    e.bureau.fenetre("Orvane", 30)
    e.site.attendre_chargement(page_a, debut)
    # A second site page, reached from the first.
    page_b = e.ouvrir("/b", suivre=e.dehors + "/ailleurs")[0]
    attendus = []
    for _ in range(3):
        e.cliquer()
        attendus.append([e.dehors + "/ailleurs"])
        e.appels_attendus(attendus)
    debut = time.time()
    e.bureau.touches("alt+Left")
    e.site.attendre_chargement(page_a, debut)
    time.sleep(1)
    if e.site.chargements(page_b, debut):
        raise bt.Echec("Retour a remontré la page quittée au lieu de la précédente")
    bt.terminer(programme)


def cas_boucle(e):
    """A page that sends itself outside again and again, untouched, hands off once."""
    debut = time.time()
    programme = e.lancer("orvane://boucle")
    e.bureau.fenetre("Orvane", 30)
    e.site.attendre("/boucle", 30, debut)
    time.sleep(20)
    if len(e.ouvreur.appels()) != 1:
        raise bt.Echec(f"gestionnaire par défaut en 20 s: {e.ouvreur.appels()}")
    bt.terminer(programme)


def cas_connexion(e):
    """A sign-in host reached from a site page goes to the browser; reached
    through the authentication service it stays, until a site page is back."""
    signin = f"https://{HOTE_CONNEXION}:{e.args.port}/formulaire"
    debut = time.time()
    programme = e.lancer(e.lien("/forum", suivre=signin)[0])
    e.bureau.fenetre("Orvane", 30)
    e.site.attendre_chargement("/forum?" + urllib.parse.urlencode({"suivre": signin}), debut)
    e.cliquer()
    attendus = [[signin]]
    e.appels_attendus(attendus)
    # The site's sign-in, by redirects: the site to its authentication
    # service, the service to the provider, whose page stays.
    debut = time.time()
    e.ouvrir("/connexion", aller=e.origine + "/vers-connexion")
    e.site.attendre_que(lambda r: r["t"] >= debut and r["hote"] == HOTE_CONNEXION
                        and r["path"].startswith("/chargement-termine?p=%2Fsignin"), 30, "page de connexion affichée")
    e.ouvrir("/compte")
    if e.ouvreur.appels() != attendus:
        raise bt.Echec(f"gestionnaire par défaut: {e.ouvreur.appels()}")
    # Back on the site: the provider's pages leave again.
    e.ouvrir("/forum", suivre=signin)
    e.cliquer()
    attendus.append([signin])
    e.appels_attendus(attendus)
    bt.terminer(programme)


CAS = {"dehors": cas_dehors, "retour": cas_retour, "boucle": cas_boucle, "connexion": cas_connexion,
       "telechargement": cas_telechargement, "chevauchement": cas_chevauchement, "verification": cas_verification}


if __name__ == "__main__":
    sys.exit(principal(CAS, "navigation", fabrique=Essai))
