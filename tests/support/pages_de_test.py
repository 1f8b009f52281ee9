"""The stand-in for the site in whole-program tests and benches: routes on the
loopback site.

"/icon.svg" is the reachability check (answered after `retard_icone`
seconds), "/telecharger" a page that goes to "/fichier", a 16 KiB attachment
named "rapport.tar.gz", and every other path a small white HTML page titled
with that path, whose load event fetches "/chargement-termine?p=<path>" so
that the end of a page load shows in the requests without any debugging hook
in the program. With `telechargements` set to a folder, "/telechargements/NAME"
serves its file NAME (404 when absent), as an update publication is served.
"""
import html
import os
import time

from site_local import Site

ICONE = (b'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">'
         b'<rect width="10" height="10" fill="#c9975a"/></svg>')

FICHIER = bytes(range(256)) * 64

PAGE = """<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>Site {titre}</title>
<style>body{{margin:0;background:#ffffff;color:#163522;font:32px sans-serif}}
h1{{margin:80px}}</style></head>
<body><h1 id="site">Site de test {titre}</h1>
<script>addEventListener("load", () => fetch("/chargement-termine?p=" +
  encodeURIComponent(location.pathname + location.search), {{cache: "no-store"}}));</script>
</body></html>
"""

HTML = "text/html; charset=utf-8"


class SiteDeTest(Site):
    def __init__(self, ca, port):
        super().__init__(ca["cert"], ca["cle"], port)
        self.retard_icone = 0
        self.telechargements = None
        self.route("/icon.svg", self._icone)
        self.route("/chargement-termine", lambda r: r.repondre(204))
        self.route("/favicon.ico", lambda r: r.repondre(404, b"absent"))
        self.route("/fichier", lambda r: r.repondre(200, FICHIER, "application/octet-stream", {
            "Content-Disposition": 'attachment; filename="rapport.tar.gz"'}))
        self.route("/telecharger", lambda r: r.repondre(
            200, b'<!doctype html><title>Site</title><script>location.href = "/fichier";</script>', HTML))
        self.route("/telechargements/*", self._publication)
        self.defaut = lambda r: r.repondre(200, PAGE.format(titre=html.escape(r.cible)).encode(), HTML)

    def _icone(self, r):
        time.sleep(self.retard_icone)
        r.repondre(200, ICONE, "image/svg+xml")

    def _publication(self, r):
        nom = r.chemin[len("/telechargements/"):]
        fichier = os.path.join(self.telechargements or "", nom)
        if not self.telechargements or "/" in nom or nom.startswith(".") or not os.path.isfile(fichier):
            return r.repondre(404, b"absent")
        with open(fichier, "rb") as f:
            r.repondre(200, f.read(), "application/octet-stream")
