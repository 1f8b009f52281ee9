/*
 * Builds a JSON tree from text through the library's event interface, counting depth as the events
 * pass. Constructeur forwards the events to the library's own builder, and its refusal of an
 * opening bracket makes sax_parse stop and return false. lire_json then asks it whether depth was
 * the cause, so that the two failures get different messages under the same error kind.
 */
#include "maj/json_borne.hpp"

namespace orvane::maj {
namespace {

using json = nlohmann::json;

// The library's tree builder, with a depth count that stops the parse at the
// first array or object beyond the bound.
class Constructeur {
 public:
  // With false, the builder throws nothing on a syntax error: parse_error returns false, and
  // lire_json makes an Erreur of it.
  explicit Constructeur(json& racine) : arbre_(racine, false) {}

  bool null() { return arbre_.null(); }
  bool boolean(bool v) { return arbre_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return arbre_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return arbre_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return arbre_.number_float(v, s); }
  bool string(json::string_t& v) { return arbre_.string(v); }
  bool binary(json::binary_t& v) { return arbre_.binary(v); }
  bool key(json::string_t& v) { return arbre_.key(v); }
  bool start_object(std::size_t n) { return entrer() && arbre_.start_object(n); }
  bool start_array(std::size_t n) { return entrer() && arbre_.start_array(n); }
  bool end_object() {
    // Undoes one entrer, so that siblings do not add up: [[],[]] reaches depth 2, not 3.
    --profondeur_;
    return arbre_.end_object();
  }
  bool end_array() {
    --profondeur_;
    return arbre_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& jeton, const nlohmann::detail::exception& e) {
    return arbre_.parse_error(position, jeton, e);
  }

  bool trop_profond() const { return trop_profond_; }

 private:
  bool entrer() {
    // Counted before the builder sees the bracket: the 32nd level passes, the 33rd is refused and
    // adds nothing to the tree.
    if (++profondeur_ <= profondeur_json_max) return true;
    trop_profond_ = true;
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> arbre_;
  std::size_t profondeur_ = 0;
  bool trop_profond_ = false;
};

}  // namespace

Resultat<json> lire_json(std::string_view texte) {
  json valeur;
  Constructeur constructeur(valeur);
  if (json::sax_parse(texte, &constructeur)) return valeur;
  if (constructeur.trop_profond()) {
    return Erreur{GenreErreur::json,
                  "JSON imbriqué sur plus de " + std::to_string(profondeur_json_max) + " niveaux"};
  }
  return Erreur{GenreErreur::json, "le corps n'est pas du JSON"};
}

}  // namespace orvane::maj
