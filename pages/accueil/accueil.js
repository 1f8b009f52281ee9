// First-launch welcome: picks the language and the shortcut key, fills the shortcut and
// version lines, and hands over to the start page on Continue.
(() => {
  "use strict";

  // Replaced with the site origin when the asset table is built.
  const origine_integree = "__ORIGINE_DU_SITE__";
  const cle_accueil_vu = "orv-accueil-vu";

  const textes = {
    fr: {
      piece_1: " recharge la page · ",
      piece_2: " et ",
      piece_3: " changent la taille du texte.",
      queue_version: "Internet nécessaire",
    },
    en: {
      piece_1: " reloads the page · ",
      piece_2: " and ",
      piece_3: " change the text size.",
      queue_version: "Internet required",
    },
  };

  function champ_non_vide(nom) {
    const info = window.orvaneMac;
    const valeur = info ? info[nom] : undefined;
    return typeof valeur === "string" && valeur !== "" ? valeur : "";
  }

  const langue_moteur = (navigator.language || "").toLowerCase();
  const langue = langue_moteur === "" || langue_moteur.startsWith("fr") ? "fr" : "en";
  const plateforme = navigator.platform || navigator.userAgent || "";
  const touche = /mac/i.test(plateforme) ? "\u2318" : "Ctrl";
  const site = champ_non_vide("site") || origine_integree;
  const version = champ_non_vide("version");
  const t = textes[langue];

  document.documentElement.lang = langue;

  if (langue === "en") {
    for (const element of document.querySelectorAll("[data-en]")) {
      element.textContent = element.getAttribute("data-en");
    }
    const titre = document.querySelector("h1");
    const lignes = titre.getAttribute("data-en-lignes").split("|");
    titre.replaceChildren();
    lignes.forEach((ligne, i) => {
      if (i > 0) titre.append(document.createElement("br"));
      titre.append(ligne);
    });
  }

  function touche_clavier(libelle) {
    const kbd = document.createElement("kbd");
    kbd.textContent = touche + " " + libelle;
    return kbd;
  }

  document.getElementById("raccourcis").replaceChildren(
    touche_clavier("R"), t.piece_1, touche_clavier("+"), t.piece_2, touche_clavier("\u2212"), t.piece_3);

  document.getElementById("version").textContent =
    (version ? "Version " + version + " \u00b7 " : "") + t.queue_version;

  function continuer() {
    try {
      window.localStorage.setItem(cle_accueil_vu, "1");
    } catch (erreur) {
      // Without storage the welcome simply shows again next time.
    }
    const connexion = site + "/" + langue + "/connexion";
    window.location.replace("index.html?vers=" + encodeURIComponent(connexion));
  }

  const bouton = document.getElementById("continuer");
  bouton.addEventListener("click", continuer);
  // Focused for Enter, without scrolling: the page opens at its top.
  bouton.focus({ preventScroll: true });
})();
