/*
 * Tells the member that an address could not be opened outside the program and offers to copy it.
 * The wording depends on whether it is a mail address, and the text shown in the message is the
 * one that goes to the clipboard.
 */
#include "programme/echec_sortie.hpp"

#include <optional>
#include <string>

#include "programme/dialogues.hpp"
#include "shell/langue.hpp"
#include "url/form.hpp"

namespace orvane::programme {

std::string adresse_a_copier(const url::Url& adresse) {
  if (adresse.scheme() != "mailto") return adresse.href();
  // The pathname leaves out the query (subject, body), and decoding restores escaped characters:
  // "%2B" becomes "+".
  const std::string destinataires = url::percent_decode(adresse.pathname());
  // "mailto:?subject=x" names no recipient; the full address is then offered rather than an empty
  // text.
  return destinataires.empty() ? adresse.href() : destinataires;
}

void signaler_echec_sortie(Programme p, const url::Url& adresse) {
  const bool courriel = adresse.scheme() == "mailto";
  const std::string copie = adresse_a_copier(adresse);
  shell::Question question{
      .titre = std::string(courriel ? t("Impossible d’ouvrir la messagerie", "Couldn’t open your mail app")
                                    : t("Impossible d’ouvrir le navigateur", "Couldn’t open your browser")),
      .message = std::string(courriel ? t("Aucun logiciel de messagerie n’a pu s’ouvrir pour écrire à :",
                                          "No mail app could be opened to write to:")
                                      : t("Aucun navigateur n’a pu ouvrir cette adresse :",
                                          "No browser could open this address:")) +
                 "\n\n" + copie + "\n\n" +
                 std::string(courriel ? t("Copiez l’adresse pour écrire depuis votre messagerie.",
                                          "Copy the address to write from your mail app.")
                                      : t("Copiez-la pour l’ouvrir dans votre navigateur.",
                                          "Copy it to open it in your browser.")),
      .genre = shell::GenreDialogue::avertissement,
      .bouton_oui = std::string(t("Copier l’adresse", "Copy Address")),
      .bouton_non = std::string(t("Fermer", "Close")),
  };
  proposer_la_copie(p, std::move(question), copie);
}

void proposer_la_copie(Programme p, shell::Question question, std::string copie) {
  // The callback owns its copy of the text, because the answer may come after this function has
  // returned.
  demander(p, std::move(question), [p, copie = std::move(copie)](std::optional<bool> oui) {
    // No answer, as when dialogs are off, counts as a no and leaves the clipboard alone.
    if (oui.value_or(false)) p.app.ecrire_presse_papiers(copie);
  });
}

}  // namespace orvane::programme
