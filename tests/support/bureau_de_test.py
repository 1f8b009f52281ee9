"""A private desktop for whole-program tests and benches.

Xvfb with openbox and a private session bus, a per-run home and XDG folders,
and the program started by `confiance`, trusting the test CA (autorite.py).
Screenshots come from ImageMagick's `import`.
"""
import json
import os
import shutil
import struct
import sys
import tempfile
import threading
import time

import processus
from autorite import CONFIANCE
from processus import terminer  # noqa: F401 (the one way to stop what a test started)
from site_local import Echec  # noqa: F401 (one failure for the desktop and the site)

LARGEUR, HAUTEUR = 1920, 1080
ACCESSIBILITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessibilite.py")


def attendre(condition, delai, quoi):
    fin = time.monotonic() + delai
    while True:
        valeur = condition()
        if valeur:
            return valeur
        if time.monotonic() > fin:
            raise Echec(f"délai dépassé ({delai} s): {quoi}")
        time.sleep(0.1)


def jamais(condition, jusqu_a, quoi):
    """Fails as soon as `condition` holds, looking until the wall-clock time
    `jusqu_a`: for what the program shows no sign of having decided against."""
    while True:
        if condition():
            raise Echec(quoi)
        if time.time() > jusqu_a:
            return
        time.sleep(0.1)


class Bureau:
    """Xvfb, openbox and a session bus, with a home and XDG folders of their own."""

    def __init__(self, dossier, ecran=(LARGEUR, HAUTEUR)):
        self.dossier = dossier
        self.largeur, self.hauteur = ecran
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
        self._lancer(["Xvfb", "-displayfd", str(ecriture), "-screen", "0", f"{self.largeur}x{self.hauteur}x24", "-nolisten",
                      "tcp"], pass_fds=(ecriture,))
        os.close(ecriture)
        with os.fdopen(lecture) as f:
            numero = f.readline().strip()
        if not numero:
            raise Echec("Xvfb n'a pas démarré")
        self.env["DISPLAY"] = ":" + numero
        bus, self.env["DBUS_SESSION_BUS_ADDRESS"] = bus_de_session(self.env)
        self.processus.append(bus)
        self._lancer(["openbox", "--sm-disable"])
        attendre(lambda: "window id" in self.sortie(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), 20,
                 "gestionnaire de fenêtres")
        return self

    def __exit__(self, *exc):
        for p in reversed(self.processus):
            terminer(p)

    def _lancer(self, commande, **options):
        p = processus.lancer(commande, self.env, **options)
        self.processus.append(p)
        return p

    def sortie(self, commande):
        r = processus.sortie(commande, env=self.env)
        return r.stdout if r.returncode == 0 else ""

    def factice(self, script, arguments, journal, messages, quoi):
        """Starts a stand-in desktop service (support/factices/), which prints
        "pret" once on the bus, then one JSON line per call it receives: these
        go into `messages`. Its input stays open for what the test sends it."""
        service = processus.lancer_avec_tubes(["/usr/bin/python3", script, *arguments], self.env, journal,
                                              entree=True)
        self.processus.append(service)
        pret = threading.Event()

        def lire():
            for ligne in service.stdout:
                if ligne.strip() == "pret":
                    pret.set()
                else:
                    messages.append(json.loads(ligne))
        threading.Thread(target=lire, daemon=True).start()
        if not pret.wait(20):
            raise Echec(f"{quoi} factice n'a pas démarré")
        return service

    def lancer_programme(self, commande, bundle=None, journal=None):
        """Starts the program on this desktop, trusting the test CA of this bundle when given."""
        return processus.lancer([CONFIANCE, bundle, *commande] if bundle else commande, self.env, journal)

    def fenetres(self, titre, visibles=True):
        """The windows of this title (a regular expression) now; an error of
        xdotool's fails the test instead of reading as "none"."""
        for _ in range(5):
            r = processus.sortie(["xdotool", "search", *(["--onlyvisible"] if visibles else []), "--name", titre],
                                 env=self.env)
            # A window that goes away while xdotool walks the tree is a race,
            # not an error: the walk is taken again.
            if "BadWindow" not in r.stderr:
                break
        # xdotool says "none found" by its status alone.
        if r.returncode not in (0, 1) or r.stderr.strip() or (r.returncode == 1 and r.stdout.strip()):
            raise Echec(f"xdotool search a échoué ({r.returncode}): {r.stderr.strip()}")
        return r.stdout.split()

    def fenetre(self, titre, delai=20):
        return attendre(lambda: next(iter(self.fenetres(f"^{titre}$")), None), delai, f"fenêtre « {titre} »")

    def attendre_fermeture(self, titre, delai=10):
        attendre(lambda: not self.fenetres(f"^{titre}$", visibles=False), delai, f"fermeture de « {titre} »")

    def textes(self, titre):
        """The labels' texts of the window of this title, from the accessibility tree."""
        r = processus.sortie(["/usr/bin/python3", ACCESSIBILITE, titre], env=self.env, timeout=60)
        if r.returncode != 0:
            raise Echec(f"arbre d'accessibilité illisible: {r.stderr.strip()[-500:]}")
        return json.loads(r.stdout)

    def presser(self, titre, bouton):
        """Presses the button of this name in the window of this title, through
        the accessibility tree."""
        r = processus.sortie(["/usr/bin/python3", ACCESSIBILITE, titre, bouton], env=self.env, timeout=60)
        if r.returncode != 0:
            raise Echec(f"bouton « {bouton} » introuvable: {r.stderr.strip()[-500:]}")

    def etat_fenetre(self, fenetre):
        return self.sortie(["xprop", "-id", fenetre, "_NET_WM_STATE"])

    def capture(self, chemin):
        os.makedirs(os.path.dirname(chemin), exist_ok=True)
        processus.executer(["import", "-window", "root", chemin], self.env)
        return Image(chemin)

    def xdotool(self, *arguments):
        processus.executer(["xdotool", *arguments], self.env)

    def cliquer(self, x, y):
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    def touches(self, *touches):
        self.xdotool("key", *touches)

    def activer(self, action):
        """Activates one of the program's actions over the session bus, as its menus do."""
        processus.executer(["gdbus", "call", "--session", "--dest", "com.orvane.mac", "--object-path",
                            "/com/orvane/mac", "--method", "org.gtk.Actions.Activate", action, "[]", "{}"], self.env)

    def copier(self, *options, entree=b""):
        """Puts `entree` on the clipboard, or with xclip's options what they
        name (a type and a file); xclip stays in the background, serving it."""
        processus.executer(["xclip", "-selection", "clipboard", *options], self.env, entree)


class Image:
    """The RGB pixels of a screenshot, read through ImageMagick."""

    def __init__(self, chemin):
        self.chemin = chemin
        brut = processus.executer(["convert", chemin, "-depth", "8", "rgb:-"], binaire=True)
        self.octets = brut
        with open(chemin, "rb") as f:
            self.largeur = struct.unpack(">I", f.read(24)[16:20])[0]  # the PNG header's width
        self.hauteur = len(brut) // (3 * self.largeur)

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
        r = processus.executer(["convert", self.chemin, "-fuzz", f"{tolerance * 100 / 255:.1f}%", "-fill", "black",
                                "+opaque", teinte, "-fill", "white", "-opaque", teinte,
                                "-format", "%[fx:round(mean*w*h)]", "info:"])
        return int(float(r.strip() or 0))


def bus_de_session(env, en_personne=False):
    """A private session bus started with this environment (as nobody when
    asked): the bus and its address."""
    commande = ["dbus-daemon", "--session", "--nofork", "--print-address=1"]
    bus = processus.lancer_avec_tubes(processus.comme_personne(commande, env) if en_personne else commande, env)
    return bus, bus.stdout.readline().strip()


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
        with Bureau(dossier, getattr(essai, "ecran", (LARGEUR, HAUTEUR))) as bureau:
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
