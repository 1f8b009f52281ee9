#!/usr/bin/env python3
"""The loopback HTTPS site of every test, bench and the demo.

`Site` serves on 127.0.0.1 (and, when asked, a plain HTTP twin) the routes
its user registers: an exact path, or a prefix ending in "*", each answered by
a function given the request; anything else gets the default route (404).
Every request is kept, with its wall-clock time, host, path and headers, and
`attendre` wakes as soon as one that matches arrives.

As a program, for C++ tests, browser tests and shell scripts, it serves a
table of routes read again from a JSON file at each request, keyed by path and
query ("*": any other request):
  {"/path": {"status": 200, "headers": {"Name": "value"}, "body": "text"}}
"file" (a path) replaces "body" and is streamed; "selon": "Header-Name" picks
the route under the header's value (or "*") among the entry's other keys.
Peers that fail:
  "drop": true       the connection closed unanswered;
  "hold": true       no answer until the table changes (then the new table's),
                     dropped after 30 s;
  "repeat": "text"   the text over and over, without a length, until the
                     client hangs up;
  "length": n        the Content-Length announced instead of the true one;
  "trickle": s       the body one byte every s seconds.
  site_local.py --cert PEM --key KEY --routes FILE [--journal FILE] [--port N] [--http]
prints the port (with --http, then the plain HTTP one), appends each request to
the journal as one JSON line before answering it, and runs until its standard
input closes or for at most ten minutes.
"""
import argparse
import json
import os
import socket
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Echec(Exception):
    pass


def verifier(condition, message):
    if not condition:
        raise Echec(message)


class Requete:
    """One request, with what its route needs to answer it."""

    def __init__(self, gestionnaire):
        self.gestionnaire = gestionnaire
        self.methode = gestionnaire.command
        self.cible = gestionnaire.path
        self.chemin, _, self.requete = self.cible.partition("?")
        self.hote = gestionnaire.headers.get("Host", "").rsplit(":", 1)[0]
        self.entetes = gestionnaire.headers

    def repondre(self, statut, corps=b"", type_="text/plain", entetes=()):
        g = self.gestionnaire
        g.send_response(statut)
        g.send_header("Content-Type", type_)
        g.send_header("Content-Length", str(len(corps)))
        g.send_header("Cache-Control", "no-store")
        for nom, valeur in entetes.items() if isinstance(entetes, dict) else entetes:
            g.send_header(nom, valeur)
        g.end_headers()
        if self.methode != "HEAD":
            g.wfile.write(corps)


def absente(r):
    r.repondre(404, b"absent")


# The whole-program tests' loopback hosts besides localhost (autorite.py).
HOTES_DE_BOUCLE = ("127.0.0.1", "127.0.0.2", "127.0.0.3")


class Site:
    def __init__(self, cert, cle, port=0, http=False, journal=None, adresses=("127.0.0.1",)):
        self.cert, self.cle, self.port, self.http = cert, cle, port, http
        self.adresses = adresses  # loopback addresses served, on the same port
        self.port_http = None
        self.journal = journal  # a file the requests are appended to, one JSON line each
        self.defaut = absente
        self._routes, self._prefixes = {}, []
        self._requetes, self._condition = [], threading.Condition()
        self._serveurs, self._connexions = [], set()

    def route(self, chemin, fonction):
        if chemin.endswith("*"):
            self._prefixes.append((chemin[:-1], fonction))
            self._prefixes.sort(key=lambda p: -len(p[0]))
        else:
            self._routes[chemin] = fonction

    @property
    def origine(self):
        return f"https://localhost:{self.port}"

    def demarrer(self):
        """Listens (again, on the same port once it has one) until `arreter`."""
        contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexte.load_cert_chain(self.cert, self.cle)
        for adresse in self.adresses:
            self.port = self._serveur(adresse, self.port, contexte).server_address[1]
        if self.http:
            clair = self._serveur(self.adresses[0], self.port_http or 0, None)
            self.port_http = clair.server_address[1]
        return self

    def arreter(self):
        """Stops listening and drops the open connections, as a site going down does."""
        for serveur in self._serveurs:
            serveur.shutdown()
            serveur.server_close()
        self._serveurs = []
        for connexion in list(self._connexions):
            try:
                connexion.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def requetes(self):
        with self._condition:
            return list(self._requetes)

    def attendre_que(self, critere, delai, quoi):
        """The first request for which `critere` is true, as soon as it has arrived."""
        fin = time.monotonic() + delai
        with self._condition:
            while True:
                trouvee = next((r for r in self._requetes if critere(r)), None)
                if trouvee:
                    return trouvee
                reste = fin - time.monotonic()
                if reste <= 0:
                    raise Echec(f"délai dépassé ({delai} s): {quoi}")
                self._condition.wait(reste)

    def attendre(self, chemin, delai=20, apres=0.0):
        """The first request of this path (query included when given) made after `apres`."""
        return self.attendre_que(lambda r: r["t"] >= apres and chemin in (r["path"], r["path"].split("?")[0]),
                                 delai, f"requête {chemin} au site")

    def _noter(self, r):
        entree = {"t": time.time(), "methode": r.methode, "hote": r.hote, "path": r.cible,
                  "headers": dict(r.entetes.items())}
        with self._condition:
            self._requetes.append(entree)
            if self.journal:
                with open(self.journal, "a") as f:
                    f.write(json.dumps(entree) + "\n")
            self._condition.notify_all()

    def _servir(self, r):
        self._noter(r)
        fonction = self._routes.get(r.chemin) or next(
            (f for prefixe, f in self._prefixes if r.chemin.startswith(prefixe)), self.defaut)
        fonction(r)

    def _serveur(self, adresse, port, contexte):
        site = self

        class Gestionnaire(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *a):
                pass

            def traiter(self):
                try:
                    site._servir(Requete(self))
                except OSError:  # the client hung up, as it does on hostile bodies
                    self.close_connection = True

            do_GET = do_HEAD = do_POST = traiter

        class Serveur(ThreadingHTTPServer):
            daemon_threads = True

            # Each handshake in its connection's own thread, as a real server
            # does: on the accepting thread, one connection's handshake held
            # every other connection back.
            def finish_request(self, brute, adresse):
                site._connexions.add(brute)
                try:
                    connexion = contexte.wrap_socket(brute, server_side=True) if contexte else brute
                    with connexion:
                        super().finish_request(connexion, adresse)
                except (ssl.SSLError, OSError):
                    pass
                finally:
                    site._connexions.discard(brute)

        serveur = Serveur((adresse, port), Gestionnaire)
        # A short poll: stopping waits for it, and tests stop a site each.
        threading.Thread(target=serveur.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True).start()
        self._serveurs.append(serveur)
        return serveur


def servir_table(r, route):
    """Answers with one entry of a JSON table of routes (see the module's text)."""
    g = r.gestionnaire
    g.send_response(route.get("status", 200))
    entetes = route.get("headers", [])
    for nom, valeur in entetes.items() if isinstance(entetes, dict) else entetes:
        g.send_header(nom, valeur)
    if "repeat" in route:
        g.send_header("Connection", "close")
        g.end_headers()
        bloc = route["repeat"].encode() * max(1, (1 << 16) // max(1, len(route["repeat"])))
        g.close_connection = True
        while True:
            g.wfile.write(bloc)
    elif "file" in route:
        g.send_header("Content-Length", str(route.get("length", os.path.getsize(route["file"]))))
        g.end_headers()
        with open(route["file"], "rb") as f:
            while bloc := f.read(1 << 20):
                g.wfile.write(bloc)
    else:
        corps = route.get("body", "").encode()
        g.send_header("Content-Length", str(route.get("length", len(corps))))
        g.end_headers()
        if "trickle" in route:
            for i in range(len(corps)):
                g.wfile.write(corps[i:i + 1])
                g.wfile.flush()
                time.sleep(route["trickle"])
        else:
            g.wfile.write(corps)


def route_de_la_table(r, chemin_table):
    """The route of the table's file for this request, held while asked to."""
    fin = time.monotonic() + 30
    version = os.stat(chemin_table).st_mtime_ns
    while True:
        with open(chemin_table) as f:
            table = json.load(f)
        route = table.get(r.cible, table.get("*", {"status": 404, "body": "absent"}))
        while "selon" in route:
            route = route.get(r.entetes.get(route["selon"], ""), route.get("*", {"status": 404, "body": "absent"}))
        if not route.get("hold"):
            return route
        # The table changes by a rename over the file: its time says when.
        while os.stat(chemin_table).st_mtime_ns == version:
            if time.monotonic() > fin:
                return {"drop": True}
            time.sleep(0.02)
        version = os.stat(chemin_table).st_mtime_ns


def main():
    p = argparse.ArgumentParser(description="Serves a JSON table of routes over loopback HTTPS.")
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--routes", required=True)
    p.add_argument("--journal")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--http", action="store_true")
    args = p.parse_args()

    def selon_la_table(r):
        route = route_de_la_table(r, args.routes)
        if route.get("drop"):
            r.gestionnaire.close_connection = True
            r.gestionnaire.connection.shutdown(socket.SHUT_RDWR)
        else:
            servir_table(r, route)

    site = Site(args.cert, args.key, args.port, args.http, args.journal)
    site.defaut = selon_la_table
    site.demarrer()
    print(site.port, *([site.port_http] if args.http else []), sep="\n", flush=True)
    fin = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), fin.set()), daemon=True).start()
    fin.wait(600)
    site.arreter()


if __name__ == "__main__":
    main()
