(() => {
  // The site's pages only: elsewhere the methods stay undefined, as in a
  // browser tab, so a page does not believe a badge shows.
  if (location.origin !== '__ORIGINE__') return;
  const cible = document;
  const envoyer = EventTarget.prototype.dispatchEvent;
  const Evenement = CustomEvent;
  const dire = (badge) => { Reflect.apply(envoyer, cible, [new Evenement('orvane-badge', { detail: badge })]); };
  // setAppBadge(optional [EnforceRange] unsigned long long contents).
  const methodes = {
    async setAppBadge() {
      const contents = arguments[0];
      if (contents === undefined) return void dire('marque');
      let n = +contents;
      if (!Number.isFinite(n)) throw new TypeError('setAppBadge: the badge is not a finite number');
      n = Math.trunc(n);
      if (n < 0 || n > Number.MAX_SAFE_INTEGER) throw new TypeError('setAppBadge: the badge is out of range');
      dire(n === 0 ? 'effacer' : String(n));
    },
    async clearAppBadge() { dire('effacer'); },
  };
  for (const nom of ['setAppBadge', 'clearAppBadge']) {
    Object.defineProperty(Navigator.prototype, nom, { value: methodes[nom], writable: true, enumerable: true, configurable: true });
  }
})();
