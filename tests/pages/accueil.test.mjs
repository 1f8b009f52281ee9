// The first-launch welcome in Chromium, served with its real bytes and policy:
// texts in both languages, key caps, version line, Continue, offline rendering,
// layout of wide and narrow windows, and screenshots for a visual check.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { after, afterEach, before, describe, test } from 'node:test';

import { VERSION, demarrerBanc } from './outils.mjs';

const ORIGINE_INTEGREE = process.env.ORVANE_SITE_ORIGIN ?? 'https://orvane.fr';
const ARTEFACTS = fileURLToPath(new URL('../../artefacts/pages/', import.meta.url));

const TEXTES = {
  fr: {
    surtitre: 'Premier lancement',
    titre: ['Bienvenue dans', 'Orvane.'],
    chapeau:
      'Tout ce qui fait bouger l’or, réuni au même endroit, dans sa propre fenêtre. Trois choses à savoir avant de commencer.',
    numeros: ['01', '02', '03'],
    titres: ['Toujours à jour.', 'Connexion par votre navigateur.', 'Vos raccourcis.'],
    textes: [
      'L’application se met à jour d’elle-même, et la page suit le site dès qu’il change.',
      'Google s’ouvre dans votre navigateur habituel, puis vous ramène ici, connecté. Un lien reçu par ' +
        'e-mail\u00a0? Copiez-le, puis menu Compte\u00a0→ «\u00a0Coller mon lien de connexion\u00a0».',
      'Ctrl R recharge la page · Ctrl + et Ctrl − changent la taille du texte.',
    ],
    bouton: 'Continuer',
    note: 'Cet accueil ne s’affiche qu’une fois',
    version: `Version ${VERSION} · Internet nécessaire`,
  },
  en: {
    surtitre: 'First launch',
    titre: ['Welcome to', 'Orvane.'],
    chapeau: 'Everything that moves gold, in one place, in its own window. Three things to know before you start.',
    numeros: ['01', '02', '03'],
    titres: ['Always up to date.', 'Sign in through your browser.', 'Your shortcuts.'],
    textes: [
      'The app updates itself, and the page follows the site as soon as it changes.',
      'Google opens in your usual browser, then brings you back here, signed in. Got a link by email? ' +
        'Copy it, then Account menu → “Paste My Sign-in Link”.',
      'Ctrl R reloads the page · Ctrl + and Ctrl − change the text size.',
    ],
    bouton: 'Continue',
    note: 'This welcome shows only once',
    version: `Version ${VERSION} · Internet required`,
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
  banc.site.oublierRequetes();
});

const adresseAccueil = () => banc.pages.origine + '/accueil.html';
const adresseConnexion = (site, langue) =>
  banc.pages.origine + '/index.html?vers=' + encodeURIComponent(`${site}/${langue}/connexion`);

// Overrides what the engine reports about itself, before the page's script runs.
function simuler(page, { plateforme, langue }) {
  return page.addInitScript(
    ([p, l]) => {
      if (p !== null) Object.defineProperty(Navigator.prototype, 'platform', { get: () => p });
      if (l !== null) Object.defineProperty(Navigator.prototype, 'language', { get: () => l });
    },
    [plateforme ?? null, langue ?? null],
  );
}

// Stops at the start page Continue asks for, and resolves to its address.
async function arreterAuDepart(page) {
  await page.route(banc.pages.origine + '/index.html*', (route) =>
    route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>départ</title>' }),
  );
  return () => page.waitForURL(/\/index\.html\?/).then(() => page.url());
}

// What the page shows, read in one go.
function affichage(page) {
  return page.evaluate(() => {
    const textes = (selecteur) => [...document.querySelectorAll(selecteur)].map((e) => e.textContent);
    const titre = document.querySelector('h1');
    return {
      lang: document.documentElement.lang,
      surtitre: document.querySelector('.surtitre').textContent,
      titre: [...titre.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent),
      sautsDeLigne: titre.querySelectorAll('br').length,
      chapeau: document.querySelector('.chapeau').textContent,
      numeros: textes('li > i'),
      titres: textes('li > b'),
      textes: textes('li > span'),
      bouton: document.querySelector('#continuer > span').textContent,
      fleche: document.querySelector('#continuer > svg path')?.getAttribute('d') ?? null,
      note: document.querySelector('.note').textContent,
      version: document.getElementById('version').textContent,
      touches: textes('#raccourcis kbd'),
      focus: document.activeElement?.id ?? null,
      attributsNonAppliques: [...document.querySelectorAll('[data-en]')]
        .filter((e) => document.documentElement.lang === 'en' && e.textContent !== e.dataset.en)
        .map((e) => e.outerHTML),
    };
  });
}

describe('textes et langue', () => {
  for (const [locale, langue] of [
    ['fr-FR', 'fr'],
    ['fr-CA', 'fr'],
    ['en-US', 'en'],
    ['de-DE', 'en'],
  ]) {
    test(`${locale}: page en ${langue}`, async () => {
      const page = await banc.nouvellePage({ locale });
      await simuler(page, { plateforme: 'Linux x86_64' });
      await page.goto(adresseAccueil());
      const vu = await affichage(page);
      const { fleche, sautsDeLigne, touches, focus, attributsNonAppliques, lang, ...textes } = vu;
      assert.equal(lang, langue);
      assert.deepEqual(textes, TEXTES[langue]);
      assert.equal(sautsDeLigne, 1);
      assert.equal(fleche, 'M3 8h9M8.5 4l4 4-4 4');
      assert.deepEqual(touches, ['Ctrl R', 'Ctrl +', 'Ctrl −']);
      assert.equal(focus, 'continuer');
      assert.deepEqual(attributsNonAppliques, []);
    });
  }

  test('langue non communiquée: français', async () => {
    const page = await banc.nouvellePage({ locale: 'en-US' });
    await simuler(page, { langue: '' });
    await page.goto(adresseAccueil());
    const vu = await affichage(page);
    assert.equal(vu.lang, 'fr');
    assert.equal(vu.surtitre, TEXTES.fr.surtitre);
  });
});

describe('touches des raccourcis', () => {
  const MAC_UA = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)';
  for (const [cas, plateforme, userAgent, touche] of [
    ['Mac', 'MacIntel', undefined, '⌘'],
    ['mac en minuscules', 'macppc', undefined, '⌘'],
    ['Linux', 'Linux x86_64', undefined, 'Ctrl'],
    ['Windows', 'Win32', MAC_UA, 'Ctrl'],
    ['plateforme vide, agent Mac', '', MAC_UA, '⌘'],
    ['plateforme vide, autre agent', '', 'Mozilla/5.0 (X11; Linux x86_64)', 'Ctrl'],
  ]) {
    test(`${cas}: ${touche}`, async () => {
      const page = await banc.nouvellePage({ options: userAgent ? { userAgent } : {} });
      await simuler(page, { plateforme });
      await page.goto(adresseAccueil());
      const vu = await affichage(page);
      assert.deepEqual(vu.touches, [`${touche} R`, `${touche} +`, `${touche} \u2212`]);
      assert.equal(
        vu.textes[2],
        `${touche} R recharge la page · ${touche} + et ${touche} \u2212 changent la taille du texte.`,
      );
    });
  }
});

describe('ligne de version', () => {
  const avecVersion = (version) => (contexte) =>
    contexte.addInitScript((v) => {
      Object.defineProperty(window, 'orvaneMac', { value: Object.freeze({ version: v, site: '', retour: 'orvane' }) });
    }, version);
  for (const [cas, locale, preparer, attendu] of [
    ['avec orvaneMac', 'fr-FR', null, `Version ${VERSION} · Internet nécessaire`],
    ['avec orvaneMac, en anglais', 'en-GB', null, `Version ${VERSION} · Internet required`],
    ['sans orvaneMac', 'fr-FR', () => {}, 'Internet nécessaire'],
    ['sans orvaneMac, en anglais', 'en-GB', () => {}, 'Internet required'],
    ['version vide', 'fr-FR', avecVersion(''), 'Internet nécessaire'],
    ['version non textuelle', 'fr-FR', avecVersion(7), 'Internet nécessaire'],
  ]) {
    test(cas, async () => {
      const page = await banc.nouvellePage({ locale, orvaneMac: preparer === null });
      if (preparer) await preparer(page.context());
      await page.goto(adresseAccueil());
      assert.equal((await affichage(page)).version, attendu);
    });
  }
});

describe('continuer', () => {
  test('jusqu’à la page de connexion du site, par la page de départ', async () => {
    const page = await banc.nouvellePage();
    await page.goto(adresseAccueil());
    const historique = await page.evaluate(() => history.length);
    await page.click('#continuer');
    await page.waitForURL(banc.site.origine + '/fr/connexion');
    assert.ok(page.requetes.includes(adresseConnexion(banc.site.origine, 'fr')), page.requetes.join('\n'));
    // Every move replaced the page: nothing new to go back to.
    assert.equal(await page.evaluate(() => history.length), historique);
    const etat = await page.context().storageState();
    const local = etat.origins.find((o) => o.origin === banc.pages.origine);
    assert.deepEqual(local?.localStorage, [{ name: 'orv-accueil-vu', value: '1' }]);
  });

  for (const [cas, locale, orvaneMac, langue] of [
    ['français, site de orvaneMac', 'fr-FR', true, 'fr'],
    ['anglais, site de orvaneMac', 'en-US', true, 'en'],
    ['français, site intégré', 'fr-FR', false, 'fr'],
    ['anglais, site intégré', 'en-US', false, 'en'],
  ]) {
    test(cas, async () => {
      const page = await banc.nouvellePage({ locale, orvaneMac });
      const arrivee = await arreterAuDepart(page);
      await page.goto(adresseAccueil());
      await page.keyboard.press('Enter'); // the button has the focus
      const site = orvaneMac ? banc.site.origine : ORIGINE_INTEGREE;
      assert.equal(await arrivee(), adresseConnexion(site, langue));
    });
  }

  for (const [cas, panne] of [
    ['setItem lève une erreur', () => {
      Storage.prototype.setItem = () => {
        throw new DOMException('plein', 'QuotaExceededError');
      };
    }],
    ['localStorage inaccessible', () => {
      Object.defineProperty(window, 'localStorage', {
        get() {
          throw new DOMException('refusé', 'SecurityError');
        },
      });
    }],
  ]) {
    test(`stockage en panne (${cas}): on continue quand même`, async () => {
      const page = await banc.nouvellePage();
      await page.addInitScript(panne);
      const arrivee = await arreterAuDepart(page);
      await page.goto(adresseAccueil());
      await page.click('#continuer');
      assert.equal(await arrivee(), adresseConnexion(banc.site.origine, 'fr'));
      const etat = await page.context().storageState();
      assert.equal(etat.origins.find((o) => o.origin === banc.pages.origine), undefined);
    });
  }
});

describe('rendu', () => {
  const FICHIERS = [
    '/accueil.html',
    '/accueil/accueil.css',
    '/accueil/accueil.js',
    '/accueil/logo.svg',
    '/accueil/ciel.webp',
    '/accueil/montagne.webp',
    '/accueil/inter-tight.woff2',
    '/accueil/figtree.woff2',
    '/accueil/dm-mono.woff2',
  ];

  // Loads the page and waits until its fonts and pictures are in.
  async function chargerEntierement(page) {
    await page.goto(adresseAccueil(), { waitUntil: 'networkidle' });
    return page.evaluate(async () => {
      await document.fonts.ready;
      return {
        polices: ['600 20px "Inter Tight"', '17px "Figtree"', '12px "DM Mono"'].filter((p) => !document.fonts.check(p)),
        logo: document.querySelector('.logo').naturalWidth,
      };
    });
  }

  test('rien hors de l’origine locale: ses propres fichiers seulement, aucune erreur de politique', async () => {
    const page = await banc.nouvellePage();
    const charge = await chargerEntierement(page);
    assert.deepEqual(charge.polices, []);
    assert.ok(charge.logo > 0);
    const chemins = page.requetes.map((u) => {
      assert.ok(u.startsWith(banc.pages.origine + '/'), `requête hors de l’origine locale: ${u}`);
      return new URL(u).pathname;
    });
    assert.deepEqual([...new Set(chemins)].sort(), [...FICHIERS].sort());
    assert.deepEqual(banc.site.requetes, []);
    assert.deepEqual(page.erreursConsole, []);
  });

  for (const [largeur, gauche, opacite] of [
    [1440, 432, '1'],
    [901, 270.3, '1'],
    [900, 0, '0.35'],
    [600, 0, '0.35'],
  ]) {
    test(`fenêtre de ${largeur} px: photo à ${gauche} px, opacité ${opacite}`, async () => {
      const page = await banc.nouvellePage({ options: { viewport: { width: largeur, height: 900 } } });
      await page.goto(adresseAccueil());
      const photo = await page.evaluate(() => {
        const boite = document.querySelector('.photo').getBoundingClientRect();
        const style = getComputedStyle(document.querySelector('.photo'));
        return { gauche: boite.left, droite: boite.right, hauteur: boite.height, opacite: style.opacity };
      });
      assert.ok(Math.abs(photo.gauche - gauche) < 0.5, `gauche ${photo.gauche}`);
      assert.equal(photo.droite, largeur);
      assert.equal(photo.hauteur, 900);
      assert.equal(photo.opacite, opacite);
      // The text column stays in front of the picture.
      const devant = await page.evaluate(() => {
        const b = document.getElementById('continuer').getBoundingClientRect();
        return document.elementFromPoint(b.x + b.width / 2, b.y + b.height / 2)?.closest('#continuer') !== null;
      });
      assert.ok(devant);
    });
  }

  // Screens as common as 1366×768 and 1280×720 give the view 44 px less (a
  // title bar and the menu bar); 380×560 is the window's minimum size. The
  // page opens at its top, and Continue shows without scrolling on the two
  // laptop screens.
  for (const [ecran, largeur, hauteur, continuerVisible] of [
    ['1366×768', 1366, 724, true],
    ['1280×720', 1280, 676, true],
    ['800×600', 800, 556, false],
    ['380×560', 380, 536, false],
  ]) {
    for (const [langue, locale] of [
      ['fr', 'fr-FR'],
      ['en', 'en-US'],
    ]) {
      test(`écran ${ecran} (${langue}): ouvert en haut, Continuer ${continuerVisible ? 'visible' : 'atteignable'}`, async () => {
        const page = await banc.nouvellePage({
          locale,
          options: { viewport: { width: largeur, height: hauteur }, reducedMotion: 'reduce' },
        });
        await chargerEntierement(page);
        const mesure = await page.evaluate(() => {
          const titre = document.querySelector('h1').getBoundingClientRect();
          const bouton = document.getElementById('continuer').getBoundingClientRect();
          return {
            defilement: window.scrollY,
            titre: titre.top,
            bouton: bouton.bottom,
            focalise: document.activeElement?.id,
            hauteurPage: document.scrollingElement.scrollHeight,
          };
        });
        assert.equal(mesure.defilement, 0);
        assert.equal(mesure.focalise, 'continuer');
        assert.ok(mesure.titre >= 0 && mesure.titre < hauteur / 2, `haut du titre à ${mesure.titre} px`);
        if (continuerVisible) assert.ok(mesure.bouton <= hauteur, `bas de Continuer à ${mesure.bouton} px`);
        else assert.ok(mesure.hauteurPage >= mesure.bouton, 'la page défile jusqu’à Continuer');
        await mkdir(ARTEFACTS, { recursive: true });
        await page.screenshot({ path: `${ARTEFACTS}accueil-${langue}-${largeur}x${hauteur}.png` });
      });
    }
  }

  // The text column stays on the veil: behind the end of every line of the
  // introduction and of the three items, the page without its text shows the
  // glacier colour, not the picture (at 1280×720 item 02 once ran onto the mountain).
  for (const [ecran, largeur, hauteur] of [
    ['1366×768', 1366, 724],
    ['1280×720', 1280, 676],
    ['1920×1080', 1920, 1036],
  ]) {
    for (const locale of ['fr-FR', 'en-US']) {
      test(`écran ${ecran} (${locale}): le texte ne passe pas sur l’image`, async () => {
        const page = await banc.nouvellePage({
          locale,
          options: { viewport: { width: largeur, height: hauteur }, reducedMotion: 'reduce' },
        });
        await chargerEntierement(page);
        const fins = await page.evaluate(() =>
          [...document.querySelectorAll('.chapeau, li > span')].flatMap((e, n) => {
            const plage = document.createRange();
            plage.selectNodeContents(e);
            return [...plage.getClientRects()].map((r) => ({
              quoi: n === 0 ? 'chapeau' : `texte ${String(n).padStart(2, '0')}`,
              x: Math.floor(r.right) - 1,
              y: Math.floor(r.top + r.height / 2),
            }));
          }),
        );
        await page.evaluate(() => {
          document.querySelector('main').style.visibility = 'hidden';
        });
        const image = (await page.screenshot()).toString('base64');
        const toile = await banc.nouvellePage();
        const couleurs = await toile.evaluate(
          async ([b64, points]) => {
            const img = new Image();
            img.src = 'data:image/png;base64,' + b64;
            await img.decode();
            const c = new OffscreenCanvas(img.width, img.height).getContext('2d');
            c.drawImage(img, 0, 0);
            return points.map(({ x, y }) => [...c.getImageData(x, y, 1, 1).data.slice(0, 3)]);
          },
          [image, fins],
        );
        const glacier = [0xed, 0xf5, 0xf7];
        fins.forEach((fin, i) => {
          const ecart = Math.max(...couleurs[i].map((v, k) => Math.abs(v - glacier[k])));
          assert.ok(ecart <= 30, `${fin.quoi}: l’image se voit derrière la fin de ligne à (${fin.x}, ${fin.y}): ${couleurs[i]}`);
        });
      });
    }
  }

  test('entrée échelonnée, absente si l’utilisateur réduit les animations', async () => {
    const lire = (page) =>
      page.evaluate(() =>
        [...document.querySelectorAll('main > *')].map((e) => {
          const s = getComputedStyle(e);
          return `${s.animationName} ${s.animationDelay}`;
        }),
      );
    const page = await banc.nouvellePage();
    await page.goto(adresseAccueil());
    assert.deepEqual(await lire(page), [
      'entree 0s',
      'entree 0.05s',
      'entree 0.1s',
      'entree 0.15s',
      'entree 0.2s',
      'entree 0.25s',
      'entree 0.3s',
    ]);
    const calme = await banc.nouvellePage({ options: { reducedMotion: 'reduce' } });
    await calme.goto(adresseAccueil());
    assert.ok((await lire(calme)).every((a) => a.startsWith('none ')));
  });

  // What the screenshots show is whole: every font and the logo in, the texts
  // in the page's language with the Mac's key caps, nothing wider than the window.
  test('captures à 1440 et 820 px, en français et en anglais', async () => {
    await mkdir(ARTEFACTS, { recursive: true });
    for (const [langue, locale] of [
      ['fr', 'fr-FR'],
      ['en', 'en-US'],
    ]) {
      for (const largeur of [1440, 820]) {
        const page = await banc.nouvellePage({ locale, options: { viewport: { width: largeur, height: 900 } } });
        await simuler(page, { plateforme: 'MacIntel' });
        const charge = await chargerEntierement(page);
        assert.deepEqual(charge.polices, [], `${langue} ${largeur}`);
        assert.ok(charge.logo > 0, `${langue} ${largeur}: logo`);
        const vu = await affichage(page);
        assert.equal(vu.lang, langue);
        assert.equal(vu.bouton, TEXTES[langue].bouton);
        assert.deepEqual(vu.touches, ['⌘ R', '⌘ +', '⌘ \u2212']);
        const debord = await page.evaluate(() => document.scrollingElement.scrollWidth - innerWidth);
        assert.ok(debord <= 0, `${langue} ${largeur}: ${debord} px de trop en largeur`);
        assert.deepEqual(page.erreursConsole, []);
        await page.screenshot({ path: `${ARTEFACTS}accueil-${langue}-${largeur}.png`, animations: 'disabled' });
      }
    }
  });
});
