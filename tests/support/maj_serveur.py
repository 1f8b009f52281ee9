#!/usr/bin/env python3
"""Loopback HTTPS server for the update tests.

Serves the routes of a JSON file, read again at each request:
  {"/path": {"status": 200, "headers": {"Name": "value"}, "body": "text"} }
"file" (a path) replaces "body" and is streamed. Hostile peers:
  "repeat": "text"   the text over and over, without a length, until the
                     client hangs up;
  "length": n        the Content-Length announced instead of the true one;
  "trickle": s       the body one byte every s seconds.
Each request is appended to the journal as one JSON line. Prints the port
(with --http, a second line with the port of a plain HTTP listener serving the
same routes), then runs until its standard input closes or for at most ten
minutes.
"""
import argparse
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from https_de_test import serveur_https


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--routes", required=True)
    p.add_argument("--journal", required=True)
    p.add_argument("--http", action="store_true")
    args = p.parse_args()
    verrou = threading.Lock()

    class Gestionnaire(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def do_GET(self):
            try:
                self.repondre()
            except OSError:  # the client hung up, as it does on hostile bodies
                self.close_connection = True

        def repondre(self):
            with verrou, open(args.journal, "a") as j:
                j.write(json.dumps({"path": self.path, "headers": dict(self.headers.items())}) + "\n")
            with open(args.routes) as f:
                route = json.load(f).get(self.path, {"status": 404, "body": "absent"})
            self.send_response(route.get("status", 200))
            entetes = route.get("headers", [])
            for nom, valeur in entetes.items() if isinstance(entetes, dict) else entetes:
                self.send_header(nom, valeur)
            if "repeat" in route:
                self.send_header("Connection", "close")
                self.end_headers()
                bloc = route["repeat"].encode() * max(1, (1 << 16) // max(1, len(route["repeat"])))
                self.close_connection = True
                while True:
                    self.wfile.write(bloc)
            elif "file" in route:
                taille = os.path.getsize(route["file"])
                self.send_header("Content-Length", str(route.get("length", taille)))
                self.end_headers()
                with open(route["file"], "rb") as f:
                    while bloc := f.read(1 << 20):
                        self.wfile.write(bloc)
            else:
                corps = route.get("body", "").encode()
                self.send_header("Content-Length", str(route.get("length", len(corps))))
                self.end_headers()
                if "trickle" in route:
                    for i in range(len(corps)):
                        self.wfile.write(corps[i:i + 1])
                        self.wfile.flush()
                        time.sleep(route["trickle"])
                else:
                    self.wfile.write(corps)

    serveur = serveur_https(0, Gestionnaire, args.cert, args.key)
    ports = str(serveur.server_address[1])
    if args.http:
        clair = ThreadingHTTPServer(("127.0.0.1", 0), Gestionnaire)
        clair.daemon_threads = True
        threading.Thread(target=clair.serve_forever, daemon=True).start()
        ports += "\n" + str(clair.server_address[1])
    print(ports, flush=True)

    def attendre_la_fin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=attendre_la_fin, daemon=True).start()
    threading.Timer(600, lambda: os._exit(0)).start()
    serveur.serve_forever()


if __name__ == "__main__":
    main()
