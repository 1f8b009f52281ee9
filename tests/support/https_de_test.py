"""The loopback HTTPS server under the test servers (site_de_test.py,
maj_serveur.py)."""
import ssl
from http.server import ThreadingHTTPServer


def serveur_https(port, gestionnaire, cert, cle):
    """A threading HTTPS server on 127.0.0.1:port (0: any free port)."""
    contexte = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexte.load_cert_chain(cert, cle)

    class Serveur(ThreadingHTTPServer):
        daemon_threads = True

        # Each handshake in its connection's own thread, as a real server does:
        # on the accepting thread, one connection's handshake held every other
        # connection back.
        def finish_request(self, requete, adresse):
            try:
                requete = contexte.wrap_socket(requete, server_side=True)
            except (ssl.SSLError, OSError):
                return
            with requete:
                super().finish_request(requete, adresse)

    return Serveur(("127.0.0.1", port), gestionnaire)
