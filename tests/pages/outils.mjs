// Shared bench of the local-page tests: the asset table exported through the
// program's own serving function, served on loopback, the tests' loopback site
// standing for the real one, and headless Chromium driven by playwright-core.
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync, renameSync, watch, writeFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { setTimeout as attente } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { chromium } from 'playwright-core';

import { servirExport } from './serveur.mjs';

export { servirExport };

export const OPTIONS_NAVIGATEUR = {
  executablePath: '/usr/bin/chromium',
  args: [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
  ],
};

export const VERSION = '0.3.3';

const OUTILS = fileURLToPath(new URL('../../outils/', import.meta.url));
const executer = promisify(execFile);

export function lancerNavigateur() {
  return chromium.launch(OPTIONS_NAVIGATEUR);
}

// The information object as the program defines it in every main-frame document.
export function scriptOrvaneMac(site, version = VERSION) {
  return (
    "Object.defineProperty(window, 'orvaneMac', { value: Object.freeze({ version: '" +
    version + "', site: '" + site + "', retour: 'orvane' }) });"
  );
}

function outilExport() {
  return (
    process.env.ORVANE_ACTIFS_EXPORT ??
    fileURLToPath(new URL('../../build/tests/pages/orvane-actifs-export', import.meta.url))
  );
}

// Writes every entry of the asset table, as the program serves it with a
// policy naming `origineDuSite`, into a new temporary directory.
export async function exporterActifs(origineDuSite) {
  const dossier = await mkdtemp(join(tmpdir(), 'orvane-actifs-'));
  await executer(outilExport(), [origineDuSite, dossier], { timeout: 30000 });
  return dossier;
}

// The tests' loopback site (outils/site_local.py), with a CA of its
// own that the browser contexts accept, serving `table` (a table of routes in
// that program's format, changed with `changerTable`). `requetes` is every
// request so far, each in the journal before it was answered; `attendreRequete`
// wakes as soon as a matching one is written there.
export async function demarrerSite(table) {
  const dossier = await mkdtemp(join(tmpdir(), 'orvane-site-'));
  const ca = JSON.parse((await executer('python3', [join(OUTILS, 'autorite.py'), join(dossier, 'autorite')])).stdout);
  const routes = join(dossier, 'routes.json');
  const journal = join(dossier, 'journal.jsonl');
  const changerTable = (nouvelle) => {
    // A rename over the file: the site never reads half a table, and a held
    // request sees the change.
    writeFileSync(routes + '.nouvelle', JSON.stringify(nouvelle));
    renameSync(routes + '.nouvelle', routes);
  };
  changerTable(table);
  writeFileSync(journal, '');
  const processus = spawn(
    'python3',
    [join(OUTILS, 'site_local.py'), '--cert', ca.cert, '--key', ca.cle, '--routes', routes, '--journal', journal],
    { stdio: ['pipe', 'pipe', 'inherit'] },
  );
  const [ligne] = await Promise.race([
    once(createInterface({ input: processus.stdout }), 'line'),
    once(processus, 'exit').then(([code]) => {
      throw new Error(`le site de test n’a pas démarré (code ${code})`);
    }),
  ]);
  const port = Number(ligne);
  let oubliees = 0;
  const toutes = () =>
    readFileSync(journal, 'utf8')
      .split('\n')
      .filter(Boolean)
      .map((texte) => {
        const r = JSON.parse(texte);
        return { methode: r.methode, chemin: r.path, entetes: minuscules(r.headers) };
      });
  return {
    origine: `https://localhost:${port}`,
    port,
    changerTable,
    get requetes() {
      return toutes().slice(oubliees);
    },
    // The requests so far no longer count (between cases).
    oublierRequetes() {
      oubliees = toutes().length;
    },
    // Resolves to the first request matching `critere`, as soon as it has arrived.
    async attendreRequete(critere, delai = 10000) {
      const observateur = watch(journal);
      let signaler = () => {};
      observateur.on('change', () => signaler());
      const fin = Date.now() + delai;
      try {
        for (;;) {
          const changement = new Promise((ok) => {
            signaler = ok;
          });
          const trouvee = this.requetes.find(critere);
          if (trouvee) return trouvee;
          if (Date.now() >= fin) throw new Error('aucune requête attendue n’est arrivée au site de test');
          await Promise.race([changement, attente(fin - Date.now(), undefined, { ref: false })]);
        }
      } finally {
        observateur.close();
      }
    },
    async fermer() {
      processus.stdin.end();
      if (processus.exitCode === null) await once(processus, 'exit');
      await rm(dossier, { recursive: true, force: true });
    },
  };
}

// Header names in lower case, as HTTP/2 and node write them.
const minuscules = (entetes) => Object.fromEntries(Object.entries(entetes).map(([n, v]) => [n.toLowerCase(), v]));

const ICONE = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"/>';
const MODES = {
  // An SVG for /icon.svg, a small HTML page elsewhere.
  'en-ligne': {
    '/icon.svg': { headers: { 'Content-Type': 'image/svg+xml' }, body: ICONE },
    '*': {
      headers: { 'Content-Type': 'text/html; charset=utf-8' },
      body: '<!doctype html><title>site de test</title><p>site de test</p>',
    },
  },
  // Every connection dropped.
  'en-panne': { '*': { drop: true } },
  // Requests held unanswered until the mode changes (or 30 s).
  muet: { '*': { hold: true } },
};

// The stand-in for the site the local pages check and open, in one of the
// modes above (`changerMode`).
export async function demarrerSiteDeTest() {
  const site = await demarrerSite(MODES['en-ligne']);
  site.changerMode = (mode) => site.changerTable(MODES[mode]);
  return site;
}

// The whole bench: test site, exported table served with the test site's
// origin in its policy, and a browser. `nouvellePage` opens a fresh context
// (own storage) in the given locale with `orvaneMac` defined unless told not to.
export async function demarrerBanc() {
  const site = await demarrerSiteDeTest();
  const dossier = await exporterActifs(site.origine);
  const pages = await servirExport(dossier);
  const navigateur = await lancerNavigateur();
  const contextes = [];
  return {
    site,
    pages,
    navigateur,
    async nouvellePage({ locale = 'fr-FR', orvaneMac = true, options = {} } = {}) {
      const contexte = await navigateur.newContext({ locale, ignoreHTTPSErrors: true, ...options });
      contextes.push(contexte);
      if (orvaneMac) await contexte.addInitScript(scriptOrvaneMac(site.origine));
      const page = await contexte.newPage();
      page.requetes = [];
      page.on('request', (requete) => page.requetes.push(requete.url()));
      page.erreursConsole = [];
      page.on('console', (message) => {
        if (message.type() === 'error') page.erreursConsole.push(message.text());
      });
      return page;
    },
    // Closes the contexts opened so far (between tests).
    async fermerContextes() {
      await Promise.all(contextes.splice(0).map((contexte) => contexte.close()));
    },
    async fermer() {
      await navigateur.close();
      await Promise.all([pages.fermer(), site.fermer()]);
      await rm(dossier, { recursive: true, force: true });
    },
  };
}
