#!/usr/bin/env python3
"""Loopback HTTPS stand-in for the site, for whole-program tests and benches.

Serves "/icon.svg" (the reachability check), "/telecharger" (a page that
goes to "/fichier", a 16 KiB attachment named "rapport.tar.gz"), and for
every other path a small
white HTML page titled with that path, whose load event fetches
"/chargement-termine?p=<path>" so that the end of a page load shows in the
journal without any debugging hook in the program. With --telechargements DIR,
"/telechargements/NAME" serves the file NAME of DIR (404 when absent), as an
update publication would be served. Each request is appended
to the journal as one JSON line {"t": wall-clock seconds, "path": ...}.
Prints "pret" once listening, then runs until its standard input closes or
for at most --duree seconds.
"""
import argparse
import html
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler

from https_de_test import serveur_https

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


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--journal", required=True)
    p.add_argument("--duree", type=float, default=600)
    p.add_argument("--retard-icone", type=float, default=0, help="seconds before answering /icon.svg")
    p.add_argument("--telechargements", help="directory served under /telechargements/")
    args = p.parse_args()
    verrou = threading.Lock()

    class Gestionnaire(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def repondre(self, statut, type_, corps):
            self.send_response(statut)
            self.send_header("Content-Type", type_)
            self.send_header("Content-Length", str(len(corps)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(corps)

        def do_GET(self):
            with verrou, open(args.journal, "a") as j:
                j.write(json.dumps({"t": time.time(), "path": self.path}) + "\n")
            chemin = self.path.split("?", 1)[0]
            if chemin == "/icon.svg":
                time.sleep(args.retard_icone)
                self.repondre(200, "image/svg+xml", ICONE)
            elif chemin == "/chargement-termine":
                self.repondre(204, "text/plain", b"")
            elif chemin == "/fichier":
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Disposition", 'attachment; filename="rapport.tar.gz"')
                self.send_header("Content-Length", str(len(FICHIER)))
                self.end_headers()
                self.wfile.write(FICHIER)
            elif chemin.startswith("/telechargements/") and args.telechargements:
                nom = chemin[len("/telechargements/"):]
                fichier = os.path.join(args.telechargements, nom)
                if "/" in nom or nom.startswith(".") or not os.path.isfile(fichier):
                    self.repondre(404, "text/plain", b"absent")
                else:
                    with open(fichier, "rb") as f:
                        self.repondre(200, "application/octet-stream", f.read())
            elif chemin == "/telecharger":
                corps = b'<!doctype html><title>Site</title><script>location.href = "/fichier";</script>'
                self.repondre(200, "text/html; charset=utf-8", corps)
            elif chemin == "/favicon.ico":
                self.repondre(404, "text/plain", b"absent")
            else:
                corps = PAGE.format(titre=html.escape(self.path)).encode()
                self.repondre(200, "text/html; charset=utf-8", corps)

        do_HEAD = do_GET

    serveur = serveur_https(args.port, Gestionnaire, args.cert, args.key)
    threading.Thread(target=serveur.serve_forever, daemon=True).start()
    print("pret", flush=True)
    fin = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), fin.set()), daemon=True).start()
    fin.wait(args.duree)
    serveur.shutdown()


if __name__ == "__main__":
    main()
