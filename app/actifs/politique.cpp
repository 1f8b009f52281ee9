/*
 * Joins the policy of the local pages into one string, with script-src as the last directive so
 * that the hash sources appended after it, space-separated, extend that list.
 */
#include "actifs/politique.hpp"

#include "actifs/table_actifs.hpp"

namespace orvane::actifs {

std::string politique_locale(std::string_view origine_du_site, std::span<const std::string_view> scripts_en_ligne) {
  std::string politique = "default-src 'self'; connect-src 'self' ";
  politique += origine_du_site;
  politique += "; img-src 'self'; style-src 'self'; script-src 'self'";
  for (auto hachage : hachages_des_scripts()) (politique += ' ') += hachage;
  for (auto hachage : scripts_en_ligne) (politique += ' ') += hachage;
  return politique;
}

}  // namespace orvane::actifs
