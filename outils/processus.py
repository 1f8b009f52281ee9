"""Programs the tests, benches and the demo start: one place that runs them,
starts them in the background, runs them as an unprivileged user, finds them
and stops them.
"""
import os
import pwd
import shlex
import signal
import subprocess
import tempfile

PERSONNE = pwd.getpwnam("nobody")


def sortie(commande, **options):
    """Runs the command and waits: its result, output and errors as text."""
    return subprocess.run(commande, capture_output=True, text=True, **options)


def executer(commande, env=None, entree=None, binaire=False):
    """Runs the command, `entree` (text or bytes) on its input, and waits: its
    output, as bytes when `binaire`; an error with its messages if it failed."""
    # Files, not pipes: a program that leaves a child in the background (xclip
    # serving the clipboard) would hold a pipe, and the wait, open.
    with tempfile.TemporaryFile() as flux, tempfile.TemporaryFile() as erreurs:
        r = subprocess.run(commande, env=env, input=entree.encode() if isinstance(entree, str) else entree,
                           stdout=flux, stderr=erreurs)
        if r.returncode != 0:
            erreurs.seek(0)
            raise RuntimeError(f"{shlex.join(commande)}: code {r.returncode}: "
                               f"{erreurs.read().decode(errors='replace').strip()}")
        flux.seek(0)
        octets = flux.read()
    return octets if binaire else octets.decode()


def lancer(commande, env, journal=None, **options):
    """Starts the command in a session of its own (so that it can be stopped
    with what it starts), its output and errors appended to `journal` or dropped."""
    flux = open(journal, "ab") if journal else subprocess.DEVNULL
    options = {"stdout": flux, "stderr": flux, **options}
    try:
        return subprocess.Popen(commande, env=env, start_new_session=True, **options)
    finally:
        if journal:
            flux.close()


def lancer_avec_tubes(commande, env, journal=None, entree=False):
    """Starts the command as `lancer` does, but with its output read through a
    pipe, as text, and with `entree` its input written through one."""
    return lancer(commande, env, journal, stdout=subprocess.PIPE, stdin=subprocess.PIPE if entree else None,
                  text=True)


def comme_personne(commande, env):
    """The command run as nobody with only the given environment (needs root)."""
    return ["setpriv", f"--reuid={PERSONNE.pw_uid}", f"--regid={PERSONNE.pw_gid}", "--clear-groups",
            "env", "-i", *(f"{k}={v}" for k, v in env.items()), *commande]


def en_personne(commande, env, **options):
    """Runs the command as nobody with only the given environment, and waits."""
    return sortie(comme_personne(commande, env), **options)


def descendants(racine):
    """The pid and those of all its descendants, parents first."""
    enfants = {}
    for nom in os.listdir("/proc"):
        if nom.isdigit():
            try:
                with open(f"/proc/{nom}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                enfants.setdefault(ppid, []).append(int(nom))
            except (OSError, IndexError, ValueError):
                pass
    tous, pile = [], [racine]
    while pile:
        pid = pile.pop()
        tous.append(pid)
        pile.extend(enfants.get(pid, []))
    return tous


def processus_de(executable):
    """The pids running this executable."""
    pids = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.readlink(f"/proc/{pid}/exe") == executable:
                pids.append(int(pid))
        except OSError:
            pass
    return pids


def terminer(processus, delai=10, avec_descendants=False):
    """Stops a started program: SIGTERM (to its descendants too when asked,
    the deepest first), then SIGKILL if it has not ended after `delai`."""
    if processus.poll() is not None:
        return
    for pid in reversed(descendants(processus.pid)) if avec_descendants else [processus.pid]:
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass
    if attendre_fin(processus, delai) is None:
        processus.kill()
        processus.wait()


def attendre_fin(processus, delai):
    """A started program's exit status once it has ended, or None if it still
    runs after `delai` seconds."""
    try:
        return processus.wait(delai)
    except subprocess.TimeoutExpired:
        return None
