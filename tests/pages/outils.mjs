// Shared bench of the local-page tests: the asset table exported through the
// program's own serving function, served on loopback, a loopback test site
// standing for the real one, and headless Chromium driven by playwright-core.
import { execFile } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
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
  await promisify(execFile)(outilExport(), [origineDuSite, dossier], { timeout: 30000 });
  return dossier;
}

// A loopback stand-in for the site. Modes: 'en-ligne' answers everything
// (an SVG for /icon.svg, a small HTML page elsewhere), 'en-panne' drops every
// connection, 'muet' holds requests unanswered until the mode changes (or 30 s).
export async function demarrerSiteDeTest() {
  const requetes = [];
  const enAttente = new Set();
  let mode = 'en-ligne';
  const repondre = (req, res) => {
    if (mode === 'en-panne') {
      req.socket.destroy();
    } else if (new URL(req.url, 'http://localhost').pathname === '/icon.svg') {
      res.writeHead(200, { 'Content-Type': 'image/svg+xml' });
      res.end('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1 1"/>');
    } else {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      res.end('<!doctype html><title>site de test</title><p>site de test</p>');
    }
  };
  const serveur = createServer((req, res) => {
    requetes.push({ methode: req.method, chemin: req.url, hote: req.headers.host });
    if (mode !== 'muet') return repondre(req, res);
    const attente = { req, res, minuterie: setTimeout(() => liberer(attente, true), 30000) };
    enAttente.add(attente);
  });
  const liberer = (attente, couper) => {
    clearTimeout(attente.minuterie);
    enAttente.delete(attente);
    if (couper) attente.req.socket.destroy();
    else repondre(attente.req, attente.res);
  };
  serveur.keepAliveTimeout = 1000;
  await new Promise((ok, ko) => {
    serveur.once('error', ko);
    serveur.listen(0, '127.0.0.1', ok);
  });
  const port = serveur.address().port;
  return {
    origine: `http://localhost:${port}`,
    port,
    requetes,
    // Switching away from 'muet' answers (or drops) the held requests.
    changerMode(nouveau) {
      mode = nouveau;
      if (mode !== 'muet') for (const attente of [...enAttente]) liberer(attente, false);
    },
    // Resolves when a request matching `critere` has arrived.
    async attendreRequete(critere, delai = 10000) {
      const fin = Date.now() + delai;
      while (Date.now() < fin) {
        const trouvee = requetes.find(critere);
        if (trouvee) return trouvee;
        await new Promise((ok) => setTimeout(ok, 25));
      }
      throw new Error('aucune requête attendue n’est arrivée au site de test');
    },
    fermer: () => new Promise((ok) => {
      for (const attente of [...enAttente]) liberer(attente, true);
      serveur.closeAllConnections();
      serveur.close(() => ok());
    }),
  };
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
      const contexte = await navigateur.newContext({ locale, ...options });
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
