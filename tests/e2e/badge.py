#!/usr/bin/env python3
"""Whole-program test of the site's badge on the launcher, with a stand-in
dock on the private session bus (support/factices/lanceur.py) that records the
launcher entry signals. The site's page tries bad values, lets a frame of
another origin (the same test server under 127.0.0.1) try, sets 3, a plain
mark, clears, starts a sign-in whose page (of another origin, 127.0.0.3, shown
in the window during a sign-in) tries too, and, back on the site, sets 5.7;
the program then closes.

Usage: badge.py --programme PATH --port N --artefacts DIR CASE
"""
import os
import sys
import time

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(ICI, "..", "support"), os.path.join(ICI, "..", "..", "outils")]
import bureau_de_test as bt  # noqa: E402
import bureau  # noqa: E402
from processus import attendre_fin  # noqa: E402
from programme import principal  # noqa: E402

LANCEUR = os.path.join(ICI, "..", "support", "factices", "lanceur.py")
APPLICATION = "application://com.orvane.mac.desktop"

DIRE = """const dire = (quoi, v) => fetch("/signal?" + new URLSearchParams({quoi, p: location.pathname, v}),
                                  {cache: "no-store"});
// What a page that knows the program's names may try: the event between the
// two halves, and the channel itself from the page's own world.
const forger = (detail) => document.dispatchEvent(new CustomEvent("orvane-badge", {detail}));
const poster = (badge) => {
  try { window.webkit.messageHandlers.badge.postMessage({origine: "https://localhost:%(port)d", badge}); return "posté"; }
  catch (e) { return e.name; }
};"""
PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>badge</title></head>
<body style="margin:0;background:#fff">
<iframe id="cadre" src="https://127.0.0.1:%(port)d/cadre-badge" style="display:block;width:100%%;height:50vh;border:0"></iframe>
<script>%(dire)s
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
async function premier() {
  await dire("types", typeof navigator.setAppBadge + "/" + typeof navigator.clearAppBadge);
  const noms = [];
  for (const v of [-1, NaN, Infinity, -Infinity, 2 ** 53, "trois", 10n, Symbol("s"), {valueOf: () => -2}]) {
    try { await navigator.setAppBadge(v); noms.push("acceptée"); } catch (e) { noms.push(e.name); }
  }
  await dire("mauvais", noms.join(","));
  for (const d of ["-5", "2.5", "9007199254740992", "autre", 4, null]) forger(d);
  await dire("direct", poster(8));
  const reponse = new Promise((r) => addEventListener("message", (e) => r(e.data), {once: true}));
  document.getElementById("cadre").contentWindow.postMessage("essaie", "*");
  await dire("cadre", await reponse);
  await navigator.setAppBadge(3);
  await dire("etape", "3");
  await pause(300);
  await navigator.setAppBadge();
  await dire("etape", "marque");
  await pause(300);
  await navigator.clearAppBadge();
  await dire("etape", "effacer");
  await pause(300);
  location.href = "https://127.0.0.2:%(port)d/auth/v1/authorize?provider=x";
}
async function second() {
  await navigator.setAppBadge(5.7);
  await dire("etape", "5");
}
addEventListener("load", () => {
  const fois = sessionStorage.getItem("fois") || "0";
  sessionStorage.setItem("fois", String(+fois + 1));
  if (fois === "0") premier(); else if (fois === "1") second();
});
</script></body></html>"""
CADRE = """<!doctype html><html><head><meta charset="utf-8"></head><body><script>%(dire)s
addEventListener("message", (e) => {
  const essais = [typeof navigator.setAppBadge];
  try { top.document.dispatchEvent(new CustomEvent("orvane-badge", {detail: "7"})); essais.push("atteint"); }
  catch (x) { essais.push(x.name); }
  forger("7");
  essais.push(poster(7));
  e.source.postMessage(essais.join(","), "*");
});
</script></body></html>"""
# A top-level page of another origin, the sign-in's: it tries, reports with a
# beacon, which outlives the page, and goes back to the site.
AILLEURS = """<!doctype html><html><head><meta charset="utf-8"><script>%(dire)s
forger("9");
const essais = [typeof navigator.setAppBadge, poster(9)].join(",");
navigator.sendBeacon("/signal?" + new URLSearchParams({quoi: "ailleurs", p: location.pathname, v: essais}));
setTimeout(() => { location.href = "https://localhost:%(port)d/badge"; }, 300);
</script></head><body></body></html>"""


class Essai(bureau.Essai):
    def __init__(self, args, dossier):
        super().__init__(args, dossier)
        valeurs = {"port": args.port}
        valeurs["dire"] = DIRE % valeurs
        for chemin, page in (("/badge", PAGE), ("/cadre-badge", CADRE), ("/ailleurs", AILLEURS)):
            texte = (page % valeurs).encode()
            self.site.route(chemin, lambda r, t=texte: r.repondre(200, t, "text/html; charset=utf-8"))
        # The test build's authentication host sends the sign-in on to its
        # other sign-in host.
        self.site.route("/auth/v1/authorize", lambda r: r.repondre(302, b"", "text/html", {
            "Location": f"https://127.0.0.3:{args.port}/ailleurs"}))
        self.signaux = []

    def ecouter_le_lanceur(self):
        self.bureau.factice(LANCEUR, [], os.path.join(self.dossier, "lanceur.log"), self.signaux, "le lanceur")

def cas_badge(e):
    e.ecouter_le_lanceur()
    debut = time.time()
    programme = e.lancer("orvane://badge")
    e.bureau.fenetre("Orvane", 30)
    e.bureau.xdotool("mousemove", str(bt.LARGEUR // 2), str(bt.HAUTEUR * 3 // 4))
    attendus = {
        "types": "function/function",
        # The web platform's own error, for each value it refuses.
        "mauvais": ",".join(["TypeError"] * 9),
        "direct": "TypeError",
        # The frame has no badge, cannot reach the page, nor the channel.
        "cadre": "undefined,SecurityError,TypeError",
    }
    for quoi, valeur in attendus.items():
        recu = e.signal(quoi, "/badge", debut, 60)["v"]
        if recu != valeur:
            raise bt.Echec(f"{quoi}: {recu}, attendu {valeur}")
    e.signal("etape", "/badge", debut, 30, v="effacer")
    ailleurs = e.signal("ailleurs", "/ailleurs", debut, 30)["v"]
    if ailleurs != "undefined,TypeError":
        raise bt.Echec(f"la page d'une autre origine a obtenu: {ailleurs}")
    e.signal("etape", "/badge", debut, 30, v="5")
    bt.attendre(lambda: len(e.signaux) >= 4, 10, "le badge 5 au lanceur")
    e.capture("badge")
    e.bureau.touches("alt+F4")
    if attendre_fin(programme, 15) is None:
        raise bt.Echec("le programme ne s'est pas terminé à la fermeture de sa fenêtre")
    # Taken away at the end, and nothing else was ever sent.
    bt.attendre(lambda: len(e.signaux) >= 5, 10, "le badge retiré à la fin")
    time.sleep(0.5)

    def etat(compte, visible, urgent):
        return {"application": APPLICATION, "chemin": "/com/orvane/mac/launcher",
                "proprietes": {"count": compte, "count-visible": visible, "urgent": urgent}}
    voulus = [etat(3, True, False), etat(0, False, True), etat(0, False, False), etat(5, True, False),
              etat(0, False, False)]
    if e.signaux != voulus:
        raise bt.Echec(f"signaux du lanceur: {e.signaux}, attendus {voulus}")


CAS = {"badge": cas_badge}


if __name__ == "__main__":
    sys.exit(principal(CAS, "badge", fabrique=Essai))
