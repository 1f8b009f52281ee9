// The stale-page check in Chromium, evaluated as the program evaluates it in
// the current page, against the loopback site, whose announced scripts change.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, afterEach, before, beforeEach, describe, test } from 'node:test';

import { demarrerSite, lancerNavigateur } from './outils.mjs';

// The very text compiled into the program (the build strips the end of line).
const TEXTE = readFileSync(new URL('../../app/programme/verification.js', import.meta.url), 'utf8').trim();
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
const PAGE = '/fr/tableau?onglet=2';
let site;
let origine;
let reponse;

function table() {
  const verification = reponse.panne
    ? { drop: true }
    : { status: reponse.statut, headers: reponse.type === undefined ? {} : { 'Content-Type': reponse.type }, body: reponse.corps };
  const script = { headers: { 'Content-Type': 'text/javascript' }, body: '' };
  return {
    [PAGE]: {
      selon: 'Sec-Fetch-Mode',
      navigate: { headers: { 'Content-Type': 'text/html; charset=utf-8' }, body: html(CHARGES) },
      cors: verification,
      '*': { status: 404 },
    },
    ...Object.fromEntries([...CHARGES, '/autre.js'].map((chemin) => [chemin, script])),
  };
}

const demandesDeLaPage = (mode) =>
  site.requetes.filter((r) => r.chemin === PAGE && r.entetes['sec-fetch-mode'] === mode);
const navigations = () => demandesDeLaPage('navigate').length;
const verifications = () =>
  demandesDeLaPage('cors').map((r) => ({ chemin: r.chemin, cache: r.entetes['cache-control'] }));

let navigateur;
let page;
let erreurs;

before(async () => {
  reponse = { statut: 200, type: 'text/html; charset=utf-8', corps: html(SCRIPTS) };
  site = await demarrerSite(table());
  origine = `https://127.0.0.1:${site.port}`;
  navigateur = await lancerNavigateur();
});

after(async () => {
  await navigateur?.close();
  await site?.fermer();
});

beforeEach(async () => {
  reponse = { statut: 200, type: 'text/html; charset=utf-8', corps: html(SCRIPTS) };
  site.changerTable(table());
  page = await navigateur.newPage({ ignoreHTTPSErrors: true });
  erreurs = [];
  page.on('pageerror', (e) => erreurs.push(e.message));
  await page.goto(origine + PAGE);
  site.oublierRequetes();
});

afterEach(async () => {
  await page.close();
});

// Runs the check as the program does (without waiting for a result), then
// waits until it has ended one way or the other. The check asks for its reload
// before it ends, and the navigate event fires as it asks: a mark kept in the
// tab's session storage, which the reloaded page still reads, says whether to
// wait for the reload.
async function verifier(origineDuSite = origine) {
  site.changerTable(table());
  const navigationsAvant = navigations();
  await page.evaluate((texte) => {
    sessionStorage.removeItem('rechargement');
    navigation.addEventListener('navigate', () => sessionStorage.setItem('rechargement', '1'), { once: true });
    window.finDeLaVerification = (0, eval)(texte);
  }, verification(origineDuSite));
  await page.evaluate(() => window.finDeLaVerification).catch(() => {});
  const recharge = await page
    .evaluate(() => sessionStorage.getItem('rechargement') === '1')
    .catch(() => true); // the page went while being asked
  if (recharge) {
    await site.attendreRequete(() => navigations() > navigationsAvant);
    await page.waitForLoadState('load');
  }
}

describe('rechargement', () => {
  test('un script annoncé absent de la page: la page se recharge', async () => {
    reponse.corps = html([SCRIPTS[0], '/_next/static/chunks/pages/index-2.js']);
    await verifier();
    assert.equal(navigations(), 1);
    assert.equal(page.url(), origine + '/fr/tableau?onglet=2');
    assert.equal(verifications().length, 1);
    assert.equal(verifications()[0].cache, 'no-cache');
  });

  test('adresses absolues et relatives comparées par leur chemin', async () => {
    reponse.corps = html([origine + SCRIPTS[0], '../..' + SCRIPTS[1]]);
    await verifier();
    assert.equal(verifications().length, 1);
    assert.equal(navigations(), 0);
  });

  test('chaque script annoncé déjà chargé, requête ignorée: rien', async () => {
    await verifier();
    assert.equal(verifications().length, 1);
    assert.equal(navigations(), 0);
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
      assert.equal(verifications().length, 0);
      assert.equal(navigations(), 0);
    });
  }

  test('champ de texte vide: la vérification a lieu', async () => {
    reponse.corps = html(['/_next/static/chunks/main-2.js']);
    await page.focus('#champ');
    await verifier();
    assert.equal(verifications().length, 1);
    assert.equal(navigations(), 1);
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
      assert.ok(verifications().length >= 1);
      assert.equal(navigations(), 0);
      assert.deepEqual(erreurs, []);
    });
  }
});

test('une page d’une autre origine que le site: rien', async () => {
  reponse.corps = html(['/_next/static/chunks/main-2.js']);
  await verifier(origine.replace('127.0.0.1', 'localhost'));
  await verifier(origine.replace('://', '://www.'));
  assert.equal(verifications().length, 0);
  assert.equal(navigations(), 0);
});
