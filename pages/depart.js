// Start page: checks that the site answers, then replaces itself with the
// requested page of the site or the site's root. Offline, it says so and
// tries again on request or when the network comes back.
(() => {
  "use strict";

  // Replaced with the site origin when the asset table is built.
  const origine_integree = "__ORIGINE_DU_SITE__";
  const delai_ms = 10000;
  const cle_accueil_vu = "orv-accueil-vu";

  const textes = {
    fr: {
      reessayer: "Réessayer",
      detail: "Orvane a besoin d’Internet pour afficher le site. Vérifiez votre connexion, puis réessayez.",
      verification: "Ouverture d’Orvane…",
      echec: "Pas de connexion à Internet",
    },
    en: {
      reessayer: "Try again",
      detail: "Orvane needs the Internet to show the site. Check your connection, then try again.",
      verification: "Opening Orvane…",
      echec: "No Internet connection",
    },
  };

  function origine_du_site() {
    const objet = window.orvaneMac;
    const site = objet && typeof objet.site === "string" ? objet.site : "";
    return site !== "" ? site : origine_integree;
  }

  // French when the engine reports French or nothing at all.
  function langue() {
    const code = String(navigator.language || "").toLowerCase();
    return code === "" || code.startsWith("fr") ? "fr" : "en";
  }

  // Unreadable storage counts as seen: the welcome is then never shown.
  function accueil_vu() {
    try {
      return window.localStorage.getItem(cle_accueil_vu) === "1";
    } catch (erreur) {
      return true;
    }
  }

  // The requested address in normalised form when it is absolute and belongs
  // to the site (its origin or the same with "www."), else null.
  function adresse_du_site(demande, site) {
    let adresse;
    try {
      adresse = new URL(demande);
    } catch (erreur) {
      return null;
    }
    const www = site.replace("://", "://www.");
    return adresse.origin === site || adresse.origin === www ? adresse.href : null;
  }

  const site = origine_du_site();
  const code = langue();
  const t = textes[code];
  document.documentElement.lang = code;

  const demande = new URLSearchParams(window.location.search).get("vers") || "";
  if (demande === "" && !accueil_vu()) {
    window.location.replace("accueil.html");
    return;
  }
  const cible = adresse_du_site(demande, site) || site + "/";

  const etat = document.getElementById("etat");
  const detail = document.getElementById("detail");
  const bouton = document.getElementById("reessayer");
  bouton.textContent = t.reessayer;
  detail.textContent = t.detail;

  // Only an answer of the site ends the page; any answer will do, even an
  // error status or an opaque one.
  function essayer() {
    document.body.classList.add("attente");
    etat.textContent = t.verification;
    detail.hidden = true;
    bouton.hidden = true;

    const abandon = new AbortController();
    const minuterie = window.setTimeout(() => abandon.abort(), delai_ms);
    fetch(site + "/icon.svg", { mode: "no-cors", cache: "no-store", signal: abandon.signal }).then(
      () => {
        window.clearTimeout(minuterie);
        window.location.replace(cible);
      },
      () => {
        window.clearTimeout(minuterie);
        document.body.classList.remove("attente");
        etat.textContent = t.echec;
        detail.hidden = false;
        bouton.hidden = false;
        bouton.focus();
      },
    );
  }

  bouton.addEventListener("click", essayer);
  // The button is visible only while offline, so a check under way is never doubled.
  window.addEventListener("online", () => {
    if (!bouton.hidden) essayer();
  });
  essayer();
})();
