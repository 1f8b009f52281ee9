/*
 * Accepts downloads and reports their start and end in the window. The two handlers share a map in
 * Etat, from download number to destination: demande fills it, and termine takes the entry out
 * before announcing success or failure. A successful file is then passed to montrer. The handlers
 * keep a reference to the application, which must outlive them.
 */
#include "src/telechargements.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "commun/utf8.hpp"
#include "src/etat.hpp"
#include "shell/langue.hpp"

namespace orvane {

namespace {

// "{nom}" and "{dossier}" in the text, replaced by the destination's file name
// and its folder's name, as readable text whatever their bytes.
std::string annonce(std::string_view modele, const std::filesystem::path& destination) {
  // For "/tmp/Downloads/a.pdf" these become "a.pdf" and "Downloads".
  const std::pair<std::string_view, std::string> marques[] = {
      {"{nom}", utf8_repare(destination.filename().string())},
      {"{dossier}", utf8_repare(destination.parent_path().filename().string())},
  };
  std::string texte;
  // One pass over the model, in which inserted text is not scanned again: a file actually named
  // "{dossier}" keeps that name in the message.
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

}  // namespace

shell::GestionnaireTelechargement gestionnaire_telechargement(shell::Application& app, Montrer montrer) {
  shell::GestionnaireTelechargement gestionnaire;
  // The destination is recorded before the announcement, and returning true accepts the download.
  gestionnaire.demande = [&app](shell::Fenetre& fenetre, shell::TelechargementDemande& demande) {
    (*app.etat<Etat>().destinations_des_telechargements.verrouiller())[demande.numero] = demande.destination;
    fenetre.annoncer(annonce_debut(demande.destination)).ignorer();
    return true;
  };
  // Each download shows the destination recorded at its own request, not the
  // path the shell reports at the end.
  gestionnaire.termine = [&app, montrer = std::move(montrer)](shell::Fenetre& fenetre,
                                                              const shell::TelechargementTermine& fin) {
    // The inner lambda limits the lock to the lookup, so it is released before the window is
    // called and before montrer runs.
    const std::optional<std::filesystem::path> chemin = [&]() -> std::optional<std::filesystem::path> {
      auto destinations = app.etat<Etat>().destinations_des_telechargements.verrouiller();
      // Extracting finds and removes the entry in one step, for failed downloads too. A second end
      // with the same number finds nothing and stays silent.
      auto noeud = destinations->extract(fin.numero);
      if (noeud.empty()) return std::nullopt;
      return std::move(noeud.mapped());
    }();
    if (!chemin) return;
    if (!fin.reussi) {
      fenetre.annoncer(annonce_echec(*chemin)).ignorer();
      return;
    }
    std::error_code erreur;
    // With an error code, exists returns false on failure instead of throwing, so a file that is
    // gone or unreadable ends here without a message.
    if (!std::filesystem::exists(*chemin, erreur)) return;
    const std::filesystem::path canonique = std::filesystem::canonical(*chemin, erreur);
    if (erreur) return;
    // The message keeps the recorded path, while montrer gets the one with symbolic links
    // resolved.
    fenetre.annoncer(annonce_fin(*chemin)).ignorer();
    montrer(canonique);
  };
  return gestionnaire;
}

}  // namespace orvane
