// The stale-page check in Chromium, evaluated as the program evaluates it in
// the current page, against a loopback site whose announced scripts change.
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { lancerNavigateur } from './outils.mjs';

// The very text compiled into the program (the build strips the end of line).
const TEXTE = readFileSync(new URL('../../app/src/verification.js', import.meta.url), 'utf8').trim();
const verification = (site) => TEXTE.replaceAll('__ORIGINE__', site);

const SCRIPTS = ['/_next/static/chunks/main-1.js', '/_next/static/chunks/pages/index-1.js'];
// What the page loaded: the same files, one with a query string.
const CHARGES = [SCRIPTS[0] + '?v=1', SCRIPTS[1]];

function html(scripts, { champs = true } = {}) {
  return (
    '<!doctype html><html><head><title>site</title>' +
    scripts.map((s) => `<script defer src="${s}"></script>`).join('') +
    '<script src="/autre.js"></script></head><body>' +
    (champs ? '<input id="champ"><textarea id="zone"></textarea><div id="edition" contenteditable>x</div>' : '') +
    '</body></html>'
  );
}

// The site: a navigation gets the page with the scripts it loads; the check's
// own request (a fetch) gets what the test puts in `reponse`.
let serveur;
let origine;
let navigations;
let verifications;
let reponse;

function servir(req, res) {
  const chemin = new URL(req.url, 'http://x').pathname;
  if (chemin.endsWith('.js')) {
    res.writeHead(200, { 'Content-Type': 'text/javascript' }).end('');
    return;
  }
  if (req.headers['sec-fetch-mode'] === 'navigate') {
    navigations += 1;
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' }).end(html(CHARGES));
    return;
  }
  if (req.headers['sec-fetch-mode'] !== 'cors') {
    res.writeHead(404).end();
    return;
  }
  verifications.push({ chemin: req.url, cache: req.headers['cache-control'] });
  if (reponse.panne) {
    req.socket.destroy();
    return;
  }
  const entetes = reponse.type === undefined ? {} : { 'Content-Type': reponse.type };
  res.writeHead(reponse.statut, entetes).end(reponse.corps);
}

let navigateur;
let page;
let erreurs;

before(async () => {
  serveur = createServer(servir);
  serveur.keepAliveTimeout = 1000;
  await new Promise((ok, ko) => {
    serveur.once('error', ko);
    serveur.listen(0, '127.0.0.1', ok);
  });
  origine = `http://127.0.0.1:${serveur.address().port}`;
  navigateur = await lancerNavigateur();
});

after(async () => {
  await navigateur?.close();
  serveur?.closeAllConnections();
  await new Promise((ok) => serveur?.close(ok) ?? ok());
});

beforeEach(async () => {
  reponse = { statut: 200, type: 'text/html; charset=utf-8', corps: html(SCRIPTS) };
  page = await navigateur.newPage();
  erreurs = [];
  page.on('pageerror', (e) => erreurs.push(e.message));
  await page.goto(origine + '/fr/tableau?onglet=2');
  navigations = 0;
  verifications = [];
});

afterEach(async () => {
  await page.close();
});

// Runs the check as the program does (without waiting for a result), then
// waits until it has ended one way or the other.
async function verifier(site = origine) {
  await page.evaluate((texte) => {
    window.finDeLaVerification = (0, eval)(texte);
  }, verification(site));
  await page.evaluate(() => window.finDeLaVerification).catch(() => {});
  await page.waitForTimeout(300);
}

describe('rechargement', () => {
  test('un script annoncé absent de la page: la page se recharge', async () => {
    reponse.corps = html([SCRIPTS[0], '/_next/static/chunks/pages/index-2.js']);
    await verifier();
    assert.equal(navigations, 1);
    assert.equal(page.url(), origine + '/fr/tableau?onglet=2');
    assert.equal(verifications.length, 1);
    assert.equal(verifications[0].cache, 'no-cache');
  });

  test('adresses absolues et relatives comparées par leur chemin', async () => {
    reponse.corps = html([origine + SCRIPTS[0], '../..' + SCRIPTS[1]]);
    await verifier();
    assert.equal(verifications.length, 1);
    assert.equal(navigations, 0);
  });

  test('chaque script annoncé déjà chargé, requête ignorée: rien', async () => {
    await verifier();
    assert.equal(verifications.length, 1);
    assert.equal(navigations, 0);
  });
});

describe('saisie en cours', () => {
  for (const [nom, preparer] of [
    ['champ de texte non vide', () => page.fill('#champ', 'brouillon')],
    ['zone de texte non vide', () => page.fill('#zone', 'brouillon')],
    ['élément modifiable', () => page.focus('#edition')],
  ]) {
    test(`${nom}: aucune requête, aucun rechargement`, async () => {
      reponse.corps = html(['/_next/static/chunks/main-2.js']);
      await preparer();
      await verifier();
      assert.equal(verifications.length, 0);
      assert.equal(navigations, 0);
    });
  }

  test('champ de texte vide: la vérification a lieu', async () => {
    reponse.corps = html(['/_next/static/chunks/main-2.js']);
    await page.focus('#champ');
    await verifier();
    assert.equal(verifications.length, 1);
    assert.equal(navigations, 1);
  });
});

describe('réponse inutilisable: aucun rechargement', () => {
  const nouvelle = html(['/_next/static/chunks/main-2.js']);
  for (const [nom, changement] of [
    ['statut d’erreur', { statut: 500, corps: nouvelle }],
    ['page absente', { statut: 404, corps: nouvelle }],
    ['type non HTML', { type: 'text/plain', corps: nouvelle }],
    ['sans type', { type: undefined, corps: nouvelle }],
    ['aucun script annoncé', { corps: html([]) }],
    ['script annoncé entre apostrophes', { corps: "<script src='/_next/static/chunks/main-2.js'></script>" }],
    ['panne du réseau', { panne: true }],
  ]) {
    test(nom, async () => {
      Object.assign(reponse, changement);
      await verifier();
      // The browser itself may retry a request whose connection was dropped.
      assert.ok(verifications.length >= 1);
      assert.equal(navigations, 0);
      assert.deepEqual(erreurs, []);
    });
  }
});

test('une page d’une autre origine que le site: rien', async () => {
  reponse.corps = html(['/_next/static/chunks/main-2.js']);
  await verifier(origine.replace('127.0.0.1', 'localhost'));
  await verifier(origine.replace('http://', 'http://www.'));
  assert.equal(verifications.length, 0);
  assert.equal(navigations, 0);
});
