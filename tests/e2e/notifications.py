#!/usr/bin/env python3
"""Whole-program tests of the site's desktop notifications, with a stand-in
notification service on the private session bus (support/factices/
notifications.py). The site's page asks on a click; a frame of another origin
(the same test server under 127.0.0.1) asks on a click too, and a sign-in
page of another origin (127.0.0.3, which the window shows during a sign-in)
sends the window to the site and asks at once. Screenshots of the
question and of About are kept under artefacts/.

Usage: notifications.py --programme PATH --port N --artefacts DIR CASE
"""
import json
import os
import sys
import time

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
import bureau  # noqa: E402
from programme import principal  # noqa: E402

SERVICE = os.path.join(ICI, "..", "support", "factices", "notifications.py")

# The notification's text, which markup would turn into a link; its body
# escaped as a server that reads markup needs it to show as written.
TITRE = "Cours & <b>indices</b>"
CORPS = 'L’indice a franchi <a href="https://evil.example/login">4 000 points</a> & plus'
ECHAPPE = CORPS.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")

# The site's page: its upper half asks on a click and then shows two
# notifications, one it closes at once; the lower half is a frame of another
# origin that asks on a click. Each step is told to the site as a /signal
# (kept alive, so a page that is leaving still tells).
DIRE = """const dire = (quoi, v) => fetch("/signal?" + new URLSearchParams({quoi, p: location.pathname, v}),
                                  {cache: "no-store", keepalive: true});"""
PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>alertes</title></head>
<body style="margin:0;background:#fff"><div id="demander" style="height:50vh;background:#e4f2e4"></div>
<iframe src="https://127.0.0.1:%(port)d/cadre" style="display:block;width:100%%;height:50vh;border:0"></iframe>
<script>%(dire)s
dire("montree", Notification.permission);
navigator.permissions.query({name: "notifications"}).then((s) => dire("etat", s.state));
document.getElementById("demander").addEventListener("click", async () => {
  const reponse = await Notification.requestPermission();
  dire("reponse", reponse + "/" + Notification.permission);
  const n = new Notification(%(titre)s, {body: %(corps)s});
  n.onclick = () => dire("clic", "Cours");
  n.onerror = () => dire("erreur", "Cours");
  const breve = new Notification("Brève", {body: "retirée aussitôt"});
  breve.onshow = () => breve.close();
});
</script></body></html>"""
CADRE = """<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;height:100vh;background:#f6e0e0"><script>%(dire)s
dire("montree", Notification.permission);
addEventListener("click", async () => {
  const reponse = await Notification.requestPermission();
  dire("reponse", reponse + "/" + Notification.permission);
});
</script></body></html>"""
# A site page that starts a sign-in, once: the test build's authentication
# host sends the window on to its other sign-in host, a page of another origin
# that the window shows.
PARTIR = """<!doctype html><html><head><meta charset="utf-8"></head><body><script>%(dire)s
dire("montree", Notification.permission);
if (!sessionStorage.parti) {
  sessionStorage.parti = "1";
  setTimeout(() => { location.href = "https://127.0.0.2:%(port)d/auth/v1/authorize?provider=x"; }, 500);
}
</script></body></html>"""
# That page: on a click (asking takes one) it sends the window to the site,
# which has the grant, and asks while the site loads. The site's pages
# answer slowly here ("lent"), so it runs on for a while.
AILLEURS = """<!doctype html><html><head><meta charset="utf-8"></head>
<body style="margin:0;height:100vh;background:#f6e0e0"><script>%(dire)s
dire("montree", Notification.permission);
addEventListener("click", () => {
  location.href = "https://localhost:%(port)d/alertes?lent";
  setTimeout(async () => {
    const reponse = await Notification.requestPermission();
    dire("reponse", reponse + "/" + Notification.permission);
  }, 50);
});
</script></body></html>"""

# Window titles, as the regular expressions xdotool matches.
QUESTION = {"fr": "Autoriser les notifications\u00a0\\?", "en": "Allow notifications\\?"}
A_PROPOS = {"fr": "À propos d’Orvane", "en": "About Orvane"}
HAUT = (bt.LARGEUR // 2, bt.HAUTEUR // 4)
BAS = (bt.LARGEUR // 2, bt.HAUTEUR * 3 // 4)


class Essai(bureau.Essai):
    def __init__(self, args, dossier):
        super().__init__(args, dossier)
        valeurs = {"port": args.port, "dire": DIRE, "titre": json.dumps(TITRE), "corps": json.dumps(CORPS)}
        def servir(r, page):
            if "lent" in r.requete.split("&"):
                time.sleep(3)
            r.repondre(200, (page % valeurs).encode(), "text/html; charset=utf-8")
        for chemin, page in (("/alertes", PAGE), ("/cadre", CADRE), ("/partir", PARTIR), ("/ailleurs", AILLEURS)):
            self.site.route(chemin, lambda r, page=page: servir(r, page))
        self.site.route("/auth/v1/authorize", lambda r: r.repondre(302, b"", "text/html", {
            "Location": f"https://127.0.0.3:{args.port}/ailleurs"}))
        # The page of another origin is handed to a default browser that takes it.
        with open(os.path.join(self.bin, "xdg-open"), "w") as f:
            f.write("#!/bin/sh\nexit 0\n")
        self.appels = []
        self.service = None

    def demarrer_service(self, *capacites):
        self.service = self.bureau.factice(SERVICE, capacites, os.path.join(self.dossier, "notifications.log"),
                                           self.appels, "le service de notifications")

    def appel(self, nom, condition=lambda a: True, delai=20):
        try:
            return bt.attendre(lambda: next((a for a in self.appels if a["appel"] == nom and condition(a)), None),
                               delai, f"appel {nom} au service de notifications")
        except bt.Echec as echec:
            raise bt.Echec(f"{echec}; appels reçus: {self.appels}") from None

    def cliquer_notification(self, numero):
        self.service.stdin.write(f"clic {numero}\n")
        self.service.stdin.flush()

    def decider(self, decision):
        """The site's notification decision as a former launch left it."""
        dossier = os.path.join(self.bureau.env["XDG_DATA_HOME"], "com.orvane.mac")
        os.makedirs(dossier, exist_ok=True)
        with open(os.path.join(dossier, "permissions.json"), "w") as f:
            json.dump({"notifications": {f"https://localhost:{self.args.port}": decision}}, f)

    def langue(self, code):
        self.bureau.env["LANG"] = {"fr": "fr_FR.UTF-8", "en": "en_US.UTF-8"}[code]
        for variable in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            self.bureau.env.pop(variable, None)

    def demarrer(self, code):
        """Starts the program on the page; returns it, its window and the page's first signal."""
        self.langue(code)
        debut = time.time()
        programme = self.lancer("orvane://alertes")
        principale = self.bureau.fenetre("Orvane", 30)
        self.bureau.xdotool("mousemove", *map(str, HAUT))
        montree = self.signal("montree", "/alertes", debut, 60)
        self.signal("montree", "/cadre", debut, 30)
        return programme, principale, montree

    def demander(self, ou, chemin):
        debut = time.time()
        self.bureau.cliquer(*ou)
        return debut

    def sans_question(self, code, secondes=3):
        bt.jamais(lambda: self.bureau.fenetres(f"^{QUESTION[code]}$"), time.time() + secondes,
                  "une question sur les notifications s'est affichée")

    def a_propos(self, code, principale, nom, bouton=None, attendu=None):
        """About's texts; with a button's name, that button pressed first, and
        with a text expected, once About shows it (or after 20 s)."""
        self.bureau.activer("a-propos")
        self.dialogue(A_PROPOS[code], principale, nom)
        if bouton is not None:
            self.bureau.presser(A_PROPOS[code], bouton)
        fin = time.time() + 20
        while True:
            textes = bt.attendre(lambda: self.bureau.textes(A_PROPOS[code]), 20, "textes du panneau À propos")
            if attendu is None or attendu in textes or time.time() > fin:
                break
            time.sleep(0.2)
        self.fermer_dialogue(A_PROPOS[code], "Escape")
        return textes

    def notification(self, apres=0):
        """The next notification of the page's click reaching the service."""
        return self.appel("Notify", lambda a: a["titre"] == TITRE and self.appels.index(a) >= apres)


def cas_autoriser(e):
    """Allowed once, remembered at the next launch; the other origin's frame is
    refused without a question; a click on the notification comes back to the
    page with the window in front."""
    e.demarrer_service()
    programme, principale, montree = e.demarrer("en")
    if montree["v"] != "default":
        raise bt.Echec(f"permission au premier lancement: {montree['v']}")

    # The frame of another origin: denied, and no question.
    debut = e.demander(BAS, "/cadre")
    reponse = e.signal("reponse", "/cadre", debut)
    # The engine itself refuses the frame: the promise says denied, the
    # permission stays as it was.
    if reponse["v"] not in ("denied/denied", "denied/default"):
        raise bt.Echec(f"le cadre d'une autre origine a obtenu: {reponse['v']}")
    e.sans_question("en", 2)

    # The site's page: the question over the window, Enter allows.
    debut = e.demander(HAUT, "/alertes")
    e.dialogue(QUESTION["en"], principale, "question-en")
    e.fermer_dialogue(QUESTION["en"], "Return")
    reponse = e.signal("reponse", "/alertes", debut)
    if reponse["v"] != "granted/granted":
        raise bt.Echec(f"la page a obtenu: {reponse['v']}")
    notification = e.notification()
    # A server that reads no markup gets the text as the page wrote it.
    if notification["corps"] != CORPS or "default" not in notification["actions"]:
        raise bt.Echec(f"notification reçue: {notification}")
    if "com.orvane.mac" not in json.dumps(notification):
        raise bt.Echec(f"notification sans l'icône du programme: {notification}")
    # The one the page closed does not stay. The first ones wait for the
    # service's capabilities, and one closed meanwhile is never sent; once
    # they are known, one closed is withdrawn.
    avant = len(e.appels)
    e.demander(HAUT, "/alertes")
    breve = e.appel("Notify", lambda a: a["titre"] == "Brève" and e.appels.index(a) >= avant)
    e.appel("CloseNotification", lambda a: a["id"] == breve["id"])
    notification = e.notification(avant)

    # A click on it: the window comes back from minimised and the page hears it.
    e.bureau.xdotool("windowminimize", "--sync", principale)
    debut = time.time()
    e.cliquer_notification(notification["id"])
    e.signal("clic", "/alertes", debut)
    bt.attendre(lambda: e.bureau.sortie(["xdotool", "getactivewindow"]).strip() == str(int(principale)), 10,
                "la fenêtre au premier plan")
    if "_NET_WM_STATE_HIDDEN" in e.bureau.etat_fenetre(principale):
        raise bt.Echec("la fenêtre est restée réduite après le clic")
    bt.terminer(programme)

    # The next launch: granted from the first script, no question when asked.
    relance = time.time()
    programme, principale, montree = e.demarrer("fr")
    if montree["v"] != "granted":
        raise bt.Echec(f"permission au second lancement: {montree['v']}")
    if e.signal("etat", "/alertes", relance)["v"] != "granted":
        raise bt.Echec("navigator.permissions ne dit pas granted")
    avant = len(e.appels)
    debut = e.demander(HAUT, "/alertes")
    if e.signal("reponse", "/alertes", debut)["v"] != "granted/granted":
        raise bt.Echec("la permission gardée n'a pas répondu")
    e.sans_question("fr", 1)
    e.notification(avant)
    textes = e.a_propos("fr", principale, "a-propos-fr")
    if "Notifications du site\u00a0: autorisées" not in textes:
        raise bt.Echec(f"À propos ne dit pas que les notifications sont autorisées: {textes}")
    bt.terminer(programme)


def cas_ne_pas_autoriser(e):
    """Don't Allow: the page is denied, nothing reaches the desktop."""
    e.demarrer_service()
    programme, principale, _ = e.demarrer("fr")
    debut = e.demander(HAUT, "/alertes")
    e.dialogue(QUESTION["fr"], principale, "question-fr")
    # Focus starts on Allow; the previous button is Not now.
    e.bureau.touches("shift+Tab", "Return")
    e.bureau.attendre_fermeture(QUESTION["fr"])
    reponse = e.signal("reponse", "/alertes", debut)
    if reponse["v"] != "denied/denied":
        raise bt.Echec(f"« Ne pas autoriser » a laissé: {reponse['v']}")
    e.signal("erreur", "/alertes", debut)
    bt.jamais(lambda: e.appels, time.time() + 2, f"une notification est parvenue au bureau: {e.appels}")
    # Asked again, no question.
    debut = e.demander(HAUT, "/alertes")
    e.signal("reponse", "/alertes", debut)
    e.sans_question("fr", 1)
    textes = e.a_propos("fr", principale, "a-propos-refus-fr")
    if "Notifications du site\u00a0: refusées" not in textes:
        raise bt.Echec(f"À propos ne dit pas que les notifications sont refusées: {textes}")
    bt.terminer(programme)


def cas_changer_d_avis(e):
    """A remembered refusal reads 'denied'; About's Allow reaches the running
    page by its next load at the latest, and its notifications the desktop;
    Revoke takes both back."""
    e.decider("denied")
    e.demarrer_service()
    programme, principale, montree = e.demarrer("fr")
    if montree["v"] != "denied":
        raise bt.Echec(f"un refus gardé se lit: {montree['v']}")

    for bouton, decision, ligne in (("Autoriser", "granted", "autorisées"),
                                    ("Retirer l’autorisation", "denied", "refusées")):
        debut = time.time()
        attendu = f"Notifications du site\u00a0: {ligne}"
        textes = e.a_propos("fr", principale, f"a-propos-{decision}", bouton, attendu)
        if attendu not in textes:
            raise bt.Echec(f"À propos ne dit pas « {ligne} » après « {bouton} »: {textes}")
        # The member's own reload, as they would after changing their mind.
        e.bureau.xdotool("mousemove", *map(str, HAUT))
        e.bureau.touches("ctrl+r")
        e.signal("montree", "/alertes", debut, v=decision)
        avant = len(e.appels)
        debut = e.demander(HAUT, "/alertes")
        reponse = e.signal("reponse", "/alertes", debut)
        if reponse["v"] != f"{decision}/{decision}":
            raise bt.Echec(f"après « {bouton} » la page a obtenu: {reponse['v']}")
        if decision == "granted":
            e.notification(avant)
        else:
            e.signal("erreur", "/alertes", debut)
            bt.jamais(lambda: e.appels[avant:], time.time() + 2, f"une notification est parvenue: {e.appels}")
        e.sans_question("fr", 1)
    bt.terminer(programme)


def cas_balisage(e):
    """A service that reads markup in the body gets it escaped, so it shows the
    page's text as written; the title, plain text on every service, as is."""
    e.decider("granted")
    e.demarrer_service("actions", "body", "body-markup")
    programme, _, _ = e.demarrer("en")
    debut = e.demander(HAUT, "/alertes")
    if e.signal("reponse", "/alertes", debut)["v"] != "granted/granted":
        raise bt.Echec("la permission gardée n'a pas répondu")
    notification = e.notification()
    if notification["corps"] != ECHAPPE:
        raise bt.Echec(f"corps reçu par un service qui lit le balisage: {notification['corps']!r}")
    bt.terminer(programme)


def cas_autre_origine(e):
    """A page of another origin that sends the window to the site, which has
    the grant, and asks while the site loads (slowly here: it runs meanwhile),
    is judged as itself: denied."""
    e.decider("granted")
    e.demarrer_service()
    e.langue("fr")
    debut = time.time()
    programme = e.lancer("orvane://partir?lent")
    e.bureau.fenetre("Orvane", 30)
    e.signal("montree", "/ailleurs", debut, 60)
    e.bureau.cliquer(*HAUT)
    reponse = e.signal("reponse", "/ailleurs", debut)
    if reponse["v"].startswith("granted"):
        raise bt.Echec(f"la page d'une autre origine a obtenu la permission du site: {reponse['v']}")
    # The site itself keeps its grant.
    e.signal("montree", "/alertes", debut, v="granted")
    bt.terminer(programme)


CAS = {"autoriser": cas_autoriser, "ne_pas_autoriser": cas_ne_pas_autoriser, "changer_d_avis": cas_changer_d_avis,
       "balisage": cas_balisage, "autre_origine": cas_autre_origine}


if __name__ == "__main__":
    sys.exit(principal(CAS, "notifications", fabrique=Essai))
