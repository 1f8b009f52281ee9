#include "programme/telechargements.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "commun/utf8.hpp"
#include "shell/langue.hpp"
#include "programme/echec_sortie.hpp"
#include "programme/etat.hpp"
#include "systeme/fichiers.hpp"
#include "url/form.hpp"

namespace orvane::programme {

namespace {

// A folder as a file manager's location bar shows it: under the home folder
// from "~". The folder's own name alone would be "Downloads" on a French
// desktop that names no download folder, where the member never chose it.
std::string dossier_lisible(const std::filesystem::path& dossier) {
  if (const auto maison = systeme::repertoire_personnel(); maison && !maison->empty()) {
    const std::filesystem::path relatif = dossier.lexically_relative(maison->lexically_normal());
    if (!relatif.empty() && *relatif.begin() != "..")
      return utf8_repare(relatif == "." ? "~" : (std::filesystem::path("~") / relatif).string());
  }
  return utf8_repare(dossier.string());
}

// "{nom}" and "{dossier}" in the text, replaced by the destination's file name
// and its folder, as readable text whatever their bytes.
std::string annonce(std::string_view modele, const std::filesystem::path& destination) {
  const std::pair<std::string_view, std::string> marques[] = {
      {"{nom}", utf8_repare(destination.filename().string())},
      {"{dossier}", dossier_lisible(destination.parent_path())},
  };
  std::string texte;
  for (std::size_t i = 0; i < modele.size();) {
    const auto marque = std::ranges::find_if(marques, [&](const auto& m) { return modele.substr(i).starts_with(m.first); });
    if (marque == std::end(marques)) {
      texte += modele[i++];
    } else {
      texte += marque->second;
      i += marque->first.size();
    }
  }
  return texte;
}

std::string annonce_debut(const std::filesystem::path& destination) {
  return annonce(t("Téléchargement de «\u00a0{nom}\u00a0» dans {dossier}…", "Downloading “{nom}” to {dossier}…"),
                 destination);
}

std::string annonce_fin(const std::filesystem::path& destination) {
  return annonce(t("«\u00a0{nom}\u00a0» est enregistré dans {dossier}", "“{nom}” saved to {dossier}"), destination);
}

std::string annonce_echec(const std::filesystem::path& destination) {
  return annonce(t("Le téléchargement de «\u00a0{nom}\u00a0» a échoué", "Download of “{nom}” failed"), destination);
}

// The file an address names, for a download that failed before it had a
// destination (an address that cannot be reached).
std::filesystem::path fichier_de(const url::Url& adresse) {
  std::string chemin = adresse.pathname();
  if (const auto barre = chemin.rfind('/'); barre != std::string::npos) chemin.erase(0, barre + 1);
  const std::string nom = url::percent_decode(chemin);
  return nom.empty() || nom.find('/') != std::string::npos ? std::filesystem::path(adresse.hostname())
                                                            : std::filesystem::path(nom);
}

// No file manager showed the file: the member learns where it is and may copy
// its path, as when a link finds no browser.
void signaler_fichier_cache(Programme p, const std::filesystem::path& fichier) {
  const std::string chemin = utf8_repare(fichier.string());
  shell::Question question{
      .titre = std::string(t("Impossible d’afficher le fichier", "Couldn’t show the file")),
      .message = std::string(t("Aucun gestionnaire de fichiers n’a pu afficher le fichier téléchargé. Il est "
                               "enregistré ici :",
                               "No file manager could show the downloaded file. It is saved here:")) +
                 "\n\n" + chemin + "\n\n" +
                 std::string(t("Copiez ce chemin pour l’ouvrir depuis un autre logiciel.",
                               "Copy this path to open it from another app.")),
      .genre = shell::GenreDialogue::avertissement,
      .bouton_oui = std::string(t("Copier le chemin", "Copy Path")),
      .bouton_non = std::string(t("Fermer", "Close")),
  };
  proposer_la_copie(p, std::move(question), chemin);
}

}  // namespace

shell::GestionnaireTelechargement gestionnaire_telechargement(Programme p, Montrer montrer) {
  shell::GestionnaireTelechargement gestionnaire;
  gestionnaire.demande = [p](shell::Fenetre& fenetre, shell::TelechargementDemande& demande) {
    p.etat.destinations_des_telechargements[demande.numero] = demande.destination;
    fenetre.annoncer(annonce_debut(demande.destination)).ignorer();
    return true;
  };
  // Each download shows the destination recorded at its own request, not the
  // path the shell reports at the end.
  gestionnaire.termine = [p, montrer = std::move(montrer)](shell::Fenetre& fenetre,
                                                              const shell::TelechargementTermine& fin) {
    const std::optional<std::filesystem::path> chemin = [&]() -> std::optional<std::filesystem::path> {
      auto noeud = p.etat.destinations_des_telechargements.extract(fin.numero);
      if (noeud.empty()) return std::nullopt;
      return std::move(noeud.mapped());
    }();
    if (!chemin) {
      if (!fin.reussi) fenetre.annoncer(annonce_echec(fichier_de(fin.adresse))).ignorer();
      return;
    }
    if (!fin.reussi) {
      fenetre.annoncer(annonce_echec(*chemin)).ignorer();
      return;
    }
    std::error_code erreur;
    if (!std::filesystem::exists(*chemin, erreur)) return;
    const std::filesystem::path canonique = std::filesystem::canonical(*chemin, erreur);
    if (erreur) return;
    fenetre.annoncer(annonce_fin(*chemin)).ignorer();
    montrer(canonique, [p, canonique](bool montre) {
      if (!montre) p.app.sur_fil_principal([p, canonique] { signaler_fichier_cache(p, canonique); });
    });
  };
  return gestionnaire;
}

}  // namespace orvane::programme
