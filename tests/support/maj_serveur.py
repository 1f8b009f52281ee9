#!/usr/bin/env python3
"""Loopback HTTPS server for the update tests.

Serves the routes of a JSON file, read again at each request:
  {"/path": {"status": 200, "headers": {"Name": "value"}, "body": "text"} }
"file" (a path) replaces "body" and is streamed. Each request is appended to
the journal as one JSON line. Prints the port, then runs until its standard
input closes or for at most ten minutes.
"""
import argparse
import json
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler

from https_de_test import serveur_https


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--routes", required=True)
    p.add_argument("--journal", required=True)
    args = p.parse_args()
    verrou = threading.Lock()

    class Gestionnaire(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def do_GET(self):
            with verrou, open(args.journal, "a") as j:
                j.write(json.dumps({"path": self.path, "headers": dict(self.headers.items())}) + "\n")
            with open(args.routes) as f:
                route = json.load(f).get(self.path, {"status": 404, "body": "absent"})
            self.send_response(route.get("status", 200))
            entetes = route.get("headers", [])
            for nom, valeur in entetes.items() if isinstance(entetes, dict) else entetes:
                self.send_header(nom, valeur)
            if "file" in route:
                taille = os.path.getsize(route["file"])
                self.send_header("Content-Length", str(taille))
                self.end_headers()
                with open(route["file"], "rb") as f:
                    while bloc := f.read(1 << 20):
                        self.wfile.write(bloc)
            else:
                corps = route.get("body", "").encode()
                self.send_header("Content-Length", str(len(corps)))
                self.end_headers()
                self.wfile.write(corps)

    serveur = serveur_https(0, Gestionnaire, args.cert, args.key)
    print(serveur.server_address[1], flush=True)

    def attendre_la_fin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=attendre_la_fin, daemon=True).start()
    threading.Timer(600, lambda: os._exit(0)).start()
    serveur.serve_forever()


if __name__ == "__main__":
    main()
