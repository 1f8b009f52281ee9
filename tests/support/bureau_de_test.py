"""A private desktop for whole-program tests and benches.

Xvfb with openbox and a private session bus, a per-run home and XDG folders,
a test CA made with the openssl CLI, the loopback test site, and the program
started inside its own mount namespace where the CA bundle it reads holds the
system CAs plus the test CA (nothing of the machine is changed, the program
keeps plain system trust). Screenshots come from ImageMagick's `import`.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ICI = os.path.dirname(os.path.abspath(__file__))
BUNDLE_SYSTEME = "/etc/ssl/certs/ca-certificates.crt"
LARGEUR, HAUTEUR = 1920, 1080


class Echec(Exception):
    pass


def attendre(condition, delai, quoi):
    fin = time.monotonic() + delai
    while True:
        valeur = condition()
        if valeur:
            return valeur
        if time.monotonic() > fin:
            raise Echec(f"délai dépassé ({delai} s): {quoi}")
        time.sleep(0.1)


def faire_ca(dossier):
    """A test CA and a certificate for localhost it signed; returns the paths."""
    def openssl(*args):
        subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    ca, ca_cle = os.path.join(dossier, "ca.pem"), os.path.join(dossier, "ca.key")
    cert, cle = os.path.join(dossier, "site.pem"), os.path.join(dossier, "site.key")
    csr, ext = os.path.join(dossier, "site.csr"), os.path.join(dossier, "site.ext")
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", ca_cle,
            "-out", ca, "-days", "2", "-subj", "/CN=Orvane test CA")
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout", cle, "-out", csr,
            "-subj", "/CN=localhost")
    with open(ext, "w") as f:
        f.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_cle, "-CAcreateserial", "-out", cert, "-days", "2",
            "-extfile", ext)
    bundle = os.path.join(dossier, "ca-certificates.crt")
    with open(bundle, "w") as sortie:
        with open(BUNDLE_SYSTEME) as systeme:
            sortie.write(systeme.read())
        with open(ca) as test:
            sortie.write("\n" + test.read())
    return {"ca": ca, "cert": cert, "cle": cle, "bundle": bundle}


class Site:
    """The test site on a fixed loopback port, started and stopped at will."""

    def __init__(self, dossier, port, ca, retard_icone=0):
        self.port, self.ca, self.retard_icone = port, ca, retard_icone
        self.telechargements = None  # a directory served under /telechargements/
        self.journal = os.path.join(dossier, "journal-site.jsonl")
        self.processus = None

    def demarrer(self):
        self.processus = subprocess.Popen(
            [sys.executable, os.path.join(ICI, "site_de_test.py"), "--port", str(self.port), "--cert", self.ca["cert"],
             "--key", self.ca["cle"], "--journal", self.journal, "--retard-icone", str(self.retard_icone),
             *(["--telechargements", self.telechargements] if self.telechargements else [])],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        if self.processus.stdout.readline().strip() != "pret":
            raise Echec("le site de test n'a pas démarré")

    def arreter(self):
        if self.processus:
            self.processus.stdin.close()
            self.processus.wait(10)
            self.processus = None

    def requetes(self):
        try:
            with open(self.journal) as f:
                return [json.loads(ligne) for ligne in f if ligne.strip()]
        except FileNotFoundError:
            return []

    def attendre(self, chemin, delai=20, apres=0.0):
        """The first request of this path (query included when given) made after `apres`."""
        def trouve():
            for r in self.requetes():
                if r["t"] >= apres and (r["path"] == chemin or r["path"].split("?")[0] == chemin):
                    return r
            return None
        return attendre(trouve, delai, f"requête {chemin} au site")


class Bureau:
    """Xvfb, openbox and a session bus, with a home and XDG folders of their own."""

    def __init__(self, dossier):
        self.dossier = dossier
        self.processus = []
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_", "WAYLAND", "GDK_"))}
        self.env.pop("DISPLAY", None)

    def __enter__(self):
        try:
            return self._ouvrir()
        except BaseException:
            # What did start goes: a bus left behind would hold the caller's output open.
            self.__exit__(None, None, None)
            raise

    def _ouvrir(self):
        home = os.path.join(self.dossier, "home")
        runtime = os.path.join(self.dossier, "runtime")
        for d in (home, runtime):
            os.makedirs(d, mode=0o700, exist_ok=True)
        self.env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_DATA_HOME=os.path.join(home, ".local/share"),
                        XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        GDK_BACKEND="x11", NO_AT_BRIDGE="1", LANG=self.env.get("ORVANE_E2E_LANG", "C.UTF-8"))
        lecture, ecriture = os.pipe()
        self._lancer(["Xvfb", "-displayfd", str(ecriture), "-screen", "0", f"{LARGEUR}x{HAUTEUR}x24", "-nolisten",
                      "tcp"], pass_fds=(ecriture,))
        os.close(ecriture)
        with os.fdopen(lecture) as f:
            numero = f.readline().strip()
        if not numero:
            raise Echec("Xvfb n'a pas démarré")
        self.env["DISPLAY"] = ":" + numero
        bus = self._lancer(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                           text=True)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        self._lancer(["openbox", "--sm-disable"])
        attendre(lambda: "window id" in self.sortie(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), 20,
                 "gestionnaire de fenêtres")
        return self

    def __exit__(self, *exc):
        for p in reversed(self.processus):
            terminer(p)

    def _lancer(self, commande, **options):
        p = subprocess.Popen(commande, env=self.env, stderr=subprocess.DEVNULL, **options)
        self.processus.append(p)
        return p

    def sortie(self, commande):
        r = subprocess.run(commande, env=self.env, capture_output=True, text=True)
        return r.stdout if r.returncode == 0 else ""

    def lancer_programme(self, commande, bundle, journal=None):
        """Starts the program in a mount namespace whose CA bundle holds the test CA."""
        script = 'mount --bind "$0" /etc/ssl/certs/ca-certificates.crt && exec "$@"'
        sortie = open(journal, "ab") if journal else subprocess.DEVNULL
        return subprocess.Popen(["unshare", "-m", "sh", "-c", script, bundle, *commande], env=self.env,
                                stdout=sortie, stderr=sortie, start_new_session=True)

    def fenetre(self, titre, delai=20):
        def cherche():
            ids = self.sortie(["xdotool", "search", "--onlyvisible", "--name", f"^{titre}$"]).split()
            return ids[0] if ids else None
        return attendre(cherche, delai, f"fenêtre « {titre} »")

    def etat_fenetre(self, fenetre):
        return self.sortie(["xprop", "-id", fenetre, "_NET_WM_STATE"])

    def capture(self, chemin):
        os.makedirs(os.path.dirname(chemin), exist_ok=True)
        subprocess.run(["import", "-window", "root", chemin], env=self.env, check=True)
        return Image(chemin)

    def cliquer(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=self.env, check=True)

    def touches(self, *touches):
        subprocess.run(["xdotool", "key", *touches], env=self.env, check=True)


class Image:
    """The RGB pixels of a screenshot, read through ImageMagick."""

    def __init__(self, chemin):
        self.chemin = chemin
        brut = subprocess.run(["convert", chemin, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout
        self.octets = brut
        self.largeur, self.hauteur = LARGEUR, len(brut) // (3 * LARGEUR)

    def pixel(self, x, y):
        i = 3 * (y * self.largeur + x)
        return tuple(self.octets[i:i + 3])

    def part(self, couleur, tolerance=6, pas=4):
        """The share of (sampled) pixels of this colour."""
        total = trouve = 0
        for y in range(0, self.hauteur, pas):
            for x in range(0, self.largeur, pas):
                total += 1
                if all(abs(a - b) <= tolerance for a, b in zip(self.pixel(x, y), couleur)):
                    trouve += 1
        return trouve / max(total, 1)

    def zone(self, couleur, largeur_min, tolerance=6):
        """The centre of the horizontal runs of this colour at least largeur_min
        pixels long (a button, not a thin stroke), or None."""
        cible = bytes(couleur)
        xs, ys = [], []
        for y in range(0, self.hauteur, 2):
            ligne = self.octets[3 * y * self.largeur:3 * (y + 1) * self.largeur]
            debut = None
            for x in range(self.largeur + 1):
                proche = x < self.largeur and all(abs(ligne[3 * x + i] - cible[i]) <= tolerance for i in range(3))
                if proche and debut is None:
                    debut = x
                elif not proche and debut is not None:
                    if x - debut >= largeur_min:
                        xs.append((debut + x) // 2)
                        ys.append(y)
                    debut = None
        if not xs:
            return None
        return (sum(xs) // len(xs), sum(ys) // len(ys))

    def compte(self, couleur, tolerance=6):
        """How many pixels have this colour (counted by ImageMagick)."""
        teinte = "#%02x%02x%02x" % tuple(couleur)
        r = subprocess.run(["convert", self.chemin, "-fuzz", f"{tolerance * 100 / 255:.1f}%", "-fill", "black", "+opaque", teinte,
                            "-fill", "white", "-opaque", teinte, "-format", "%[fx:round(mean*w*h)]", "info:"],
                           capture_output=True, text=True, check=True)
        return int(float(r.stdout.strip() or 0))


def terminer(processus, delai=10):
    if processus.poll() is not None:
        return
    processus.send_signal(signal.SIGTERM)
    try:
        processus.wait(delai)
    except subprocess.TimeoutExpired:
        processus.kill()
        processus.wait()


def dossier_temporaire(prefixe):
    return tempfile.mkdtemp(prefix=prefixe)


def effacer(dossier):
    shutil.rmtree(dossier, ignore_errors=True)


def executer_cas(cas, essai, dossier, artefacts, nom):
    """Runs one case on a private desktop and returns the exit status.

    On failure the screen is saved as artefacts/echec.png and the desktop's
    logs are printed; the site and the temporary folder go in every case.
    """
    try:
        with Bureau(dossier) as bureau:
            essai.bureau = bureau
            try:
                cas(essai)
            except Echec:
                bureau.capture(os.path.join(artefacts, "echec.png"))
                raise
    except Echec as echec:
        print(f"ÉCHEC: {echec}", file=sys.stderr)
        for fichier in sorted(os.listdir(dossier)):
            if fichier.endswith(".log"):
                with open(os.path.join(dossier, fichier), errors="replace") as f:
                    print(f"--- {fichier}\n{f.read()[-4000:]}", file=sys.stderr)
        return 1
    finally:
        essai.site.arreter()
        effacer(dossier)
    print(f"{nom}: réussi")
    return 0
