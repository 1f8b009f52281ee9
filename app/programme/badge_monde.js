(() => {
  // Runs in a world of its own: the page can neither see nor replace what
  // this reads. The page's side (badge_page.js) speaks through a DOM event.
  if (location.origin !== '__ORIGINE__') return;
  const canal = window.webkit.messageHandlers.__CANAL__;
  document.addEventListener('orvane-badge', (evenement) => {
    const badge = evenement.detail;
    if (typeof badge !== 'string' || !/^(effacer|marque|[1-9][0-9]{0,15})$/.test(badge)) return;
    const nombre = Number(badge);
    if (nombre > Number.MAX_SAFE_INTEGER) return;
    canal.postMessage({ origine: location.origin, badge: Number.isNaN(nombre) ? badge : nombre });
  });
})();
