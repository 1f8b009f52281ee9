// The start page in Chromium, served with its real bytes and policy, against
// a loopback test site.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';

import { demarrerBanc } from './outils.mjs';

const TEXTES = {
  fr: {
    verification: 'Ouverture d’Orvane…',
    echec: 'Pas de connexion à Internet',
    detail: 'Orvane a besoin d’Internet pour afficher le site. Vérifiez votre connexion, puis réessayez.',
    bouton: 'Réessayer',
  },
  en: {
    verification: 'Opening Orvane…',
    echec: 'No Internet connection',
    detail: 'Orvane needs the Internet to show the site. Check your connection, then try again.',
    bouton: 'Try again',
  },
};

let banc;
before(async () => {
  banc = await demarrerBanc();
});
after(async () => {
  await banc?.fermer();
});
afterEach(async () => {
  await banc.fermerContextes();
  banc.site.changerMode('en-ligne');
  banc.site.oublierRequetes();
});

const adresseDeDepart = (vers) =>
  banc.pages.origine + '/index.html' + (vers === undefined ? '' : '?vers=' + encodeURIComponent(vers));

// A context where the welcome was already seen.
function pageApresAccueil(options = {}) {
  const storageState = {
    cookies: [],
    origins: [{ origin: banc.pages.origine, localStorage: [{ name: 'orv-accueil-vu', value: '1' }] }],
  };
  return banc.nouvellePage({ ...options, options: { storageState } });
}

const demandesIcone = () => banc.site.requetes.filter((r) => r.chemin === '/icon.svg');

// What the page shows, read in one go.
function affichage(page) {
  return page.evaluate(() => ({
    lang: document.documentElement.lang,
    attente: document.body.classList.contains('attente'),
    etat: document.getElementById('etat').textContent,
    detail: document.getElementById('detail').hidden ? null : document.getElementById('detail').textContent,
    bouton: document.getElementById('reessayer').hidden ? null : document.getElementById('reessayer').textContent,
    focus: document.activeElement?.id || null,
  }));
}

const horsLigne = (page) => page.locator('#reessayer').waitFor({ state: 'visible', timeout: 15000 });

describe('premier lancement', () => {
  for (const [cas, vers] of [
    ['sans vers', undefined],
    ['vers vide', ''],
  ]) {
    test(`${cas}: l’accueil remplace le départ avant tout accès réseau`, async () => {
      const page = await banc.nouvellePage();
      await page.goto(adresseDeDepart(vers));
      await page.waitForURL(banc.pages.origine + '/accueil.html');
      assert.deepEqual(banc.site.requetes, []);
      assert.equal(page.requetes.filter((u) => !u.startsWith(banc.pages.origine + '/')).length, 0);
      // Replaced, not pushed: going back does not return to the start page.
      assert.equal(await page.evaluate(() => history.length), 2);
    });
  }

  test('avec une adresse du site: l’accueil est sauté et reste à voir', async () => {
    const page = await banc.nouvellePage();
    const voulue = banc.site.origine + '/fr/connexion';
    await page.goto(adresseDeDepart(voulue));
    await page.waitForURL(voulue);
    await page.goto(adresseDeDepart());
    await page.waitForURL(banc.pages.origine + '/accueil.html');
  });

  test('stockage local refusé: l’accueil est tenu pour vu', async () => {
    const page = await banc.nouvellePage();
    await page.addInitScript(() => {
      Object.defineProperty(window, 'localStorage', {
        get() {
          throw new DOMException('refusé', 'SecurityError');
        },
      });
    });
    await page.goto(adresseDeDepart());
    await page.waitForURL(banc.site.origine + '/');
  });
});

describe('adresse demandée', () => {
  const cas = (site) => {
    const www = site.replace('://', '://www.');
    const { protocol, port } = new URL(site);
    const autreSchema = protocol === 'https:' ? 'http:' : 'https:';
    return [
      ['page du site', site + '/fr/page?a=1&b=%C3%A9#haut', site + '/fr/page?a=1&b=%C3%A9#haut'],
      ['hôte www.', www + '/fr/page', www + '/fr/page'],
      ['forme normalisée', site.toUpperCase() + '/a/../b', site + '/b'],
      ['autre hôte', `${protocol}//127.0.0.1:${port}/fr/page`, site + '/'],
      ['autre port', `${protocol}//localhost:1/fr/page`, site + '/'],
      ['autre schéma', `${autreSchema}//localhost:${port}/fr/page`, site + '/'],
      ['sous-domaine autre que www.', site.replace('://', '://app.') + '/x', site + '/'],
      ['chemin relatif', '/fr/page', site + '/'],
      ['pas une adresse', 'pas une adresse', site + '/'],
      ['javascript:', 'javascript:alert(1)', site + '/'],
    ];
  };

  test('ouvre la page demandée du site, sinon la racine du site', async () => {
    for (const [nom, vers, attendue] of cas(banc.site.origine)) {
      const page = await pageApresAccueil();
      // Only this case's requests; the browser's own favicon requests, which
      // may arrive late from an earlier page, say nothing about the check.
      banc.site.oublierRequetes();
      await page.goto(adresseDeDepart(vers));
      await page.waitForURL(attendue, { timeout: 10000 }).catch(() => {
        throw new Error(`${nom}: ${page.url()} au lieu de ${attendue}`);
      });
      assert.deepEqual(page.erreursConsole, [], nom);
      // The site was checked before the page was left.
      const premiere = banc.site.requetes.find((r) => r.chemin !== '/favicon.ico');
      assert.equal(premiere?.chemin, '/icon.svg', nom);
      await page.goBack();
      assert.ok(!page.url().startsWith(banc.pages.origine), `${nom}: retour au départ`);
      await banc.fermerContextes();
    }
  });
});

describe('vérification du site', () => {
  test('réponse en erreur: le site compte comme joignable', async () => {
    const page = await pageApresAccueil();
    await page.route(banc.site.origine + '/icon.svg', (route) => route.fulfill({ status: 503, body: '' }));
    await page.goto(adresseDeDepart());
    await page.waitForURL(banc.site.origine + '/');
  });

  test('site injoignable: état hors ligne, puis le bouton réessaie', async () => {
    banc.site.changerMode('en-panne');
    const page = await pageApresAccueil();
    await page.goto(adresseDeDepart(banc.site.origine + '/fr/page'));
    await horsLigne(page);
    assert.deepEqual(await affichage(page), {
      lang: 'fr',
      attente: false,
      etat: TEXTES.fr.echec,
      detail: TEXTES.fr.detail,
      bouton: TEXTES.fr.bouton,
      focus: 'reessayer',
    });
    assert.equal(page.url(), adresseDeDepart(banc.site.origine + '/fr/page'));

    // Still down: back to the offline state, one request per attempt.
    await page.click('#reessayer');
    await banc.site.attendreRequete(() => demandesIcone().length === 2);
    await horsLigne(page);

    banc.site.changerMode('en-ligne');
    await page.click('#reessayer');
    await page.waitForURL(banc.site.origine + '/fr/page');
    assert.equal(demandesIcone().length, 3);
  });

  test('le retour du réseau relance la vérification', async () => {
    banc.site.changerMode('en-panne');
    const page = await pageApresAccueil();
    await page.goto(adresseDeDepart());
    await horsLigne(page);
    await page.context().setOffline(true);
    banc.site.changerMode('en-ligne');
    await page.context().setOffline(false);
    await page.waitForURL(banc.site.origine + '/');
  });

  test('"online" pendant une vérification ne lance pas de seconde vérification', async () => {
    banc.site.changerMode('muet');
    const page = await pageApresAccueil();
    await page.goto(adresseDeDepart());
    await banc.site.attendreRequete((r) => r.chemin === '/icon.svg');
    await page.evaluate(() => {
      window.dispatchEvent(new Event('online'));
      window.dispatchEvent(new Event('online'));
    });
    await page.waitForTimeout(500);
    assert.equal(demandesIcone().length, 1);
    const vue = await affichage(page);
    assert.equal(vue.attente, true);
    assert.equal(vue.bouton, null);

    banc.site.changerMode('en-ligne');
    await page.waitForURL(banc.site.origine + '/');
    assert.equal(demandesIcone().length, 1);
  });

  test('un site muet est abandonné au bout de 10 s', async () => {
    banc.site.changerMode('muet');
    const page = await pageApresAccueil();
    await page.clock.install();
    // The moment the check starts, on the page's clock.
    await page.addInitScript(() => {
      const fetchOriginal = window.fetch;
      window.fetch = (...args) => {
        window.debutVerification = Date.now();
        return fetchOriginal(...args);
      };
    });
    await page.goto(adresseDeDepart());
    await banc.site.attendreRequete((r) => r.chemin === '/icon.svg');
    // Paused a little ahead of the page's present, which keeps moving until then.
    const pause = (await page.evaluate(() => Date.now())) + 2000;
    await page.clock.pauseAt(pause);
    const restant = (await page.evaluate(() => window.debutVerification)) + 10000 - pause;
    // The page's clock runs in steps until paused: half a second of slack.
    await page.clock.runFor(restant - 500);
    assert.equal((await affichage(page)).attente, true);
    await page.clock.runFor(500);
    await horsLigne(page);
    assert.equal((await affichage(page)).etat, TEXTES.fr.echec);
  });

  test('sans objet d’information: l’origine intégrée est vérifiée, et la politique la refuse ici', async () => {
    const origineIntegree = process.env.ORVANE_SITE_ORIGIN ?? 'https://orvane.fr';
    const page = await banc.nouvellePage({
      orvaneMac: false,
      options: {
        storageState: {
          cookies: [],
          origins: [{ origin: banc.pages.origine, localStorage: [{ name: 'orv-accueil-vu', value: '1' }] }],
        },
      },
    });
    await page.addInitScript(() => {
      window.refus = [];
      document.addEventListener('securitypolicyviolation', (e) => window.refus.push(e.blockedURI));
    });
    await page.goto(adresseDeDepart());
    await horsLigne(page);
    assert.deepEqual(await page.evaluate(() => window.refus), [origineIntegree + '/icon.svg']);
    assert.deepEqual(banc.site.requetes, []);
  });
});

describe('langue', () => {
  for (const [locale, code] of [
    ['fr-FR', 'fr'],
    ['fr-CA', 'fr'],
    ['en-US', 'en'],
    ['de-DE', 'en'],
  ]) {
    test(`${locale}: textes en ${code}`, async () => {
      banc.site.changerMode('muet');
      const page = await pageApresAccueil({ locale });
      await page.goto(adresseDeDepart());
      await banc.site.attendreRequete((r) => r.chemin === '/icon.svg');
      assert.deepEqual(await affichage(page), {
        lang: code,
        attente: true,
        etat: TEXTES[code].verification,
        detail: null,
        bouton: null,
        focus: null,
      });
      // The held request is dropped: the offline texts in the same language.
      banc.site.changerMode('en-panne');
      await horsLigne(page);
      const vue = await affichage(page);
      assert.deepEqual([vue.etat, vue.detail, vue.bouton], [TEXTES[code].echec, TEXTES[code].detail, TEXTES[code].bouton]);
    });
  }
});
