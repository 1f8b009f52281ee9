#include "url/icu.hpp"

#include <dlfcn.h>
#include <link.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvane::url::detail {
namespace {

// The ICU major versions probed: 59 was the first with the UTF-8 IDNA
// functions this library calls; the upper bound leaves room for years of
// releases at two a year.
constexpr int newest_icu = 99;
constexpr int oldest_icu = 59;

template <typename F>
bool find(void* library, const char* name, int version, F& function) {
  // Distributions build ICU with versioned symbols; a build without them
  // exports the plain name.
  void* symbol = dlsym(library, (std::string(name) + "_" + std::to_string(version)).c_str());
  if (symbol == nullptr) symbol = dlsym(library, name);
  function = reinterpret_cast<F>(symbol);
  return symbol != nullptr;
}

bool resolve(void* library, int version, IcuIdna& idna) {
  return find(library, "uidna_openUTS46", version, idna.open_uts46) &&
         find(library, "uidna_close", version, idna.close) &&
         find(library, "uidna_nameToASCII_UTF8", version, idna.name_to_ascii_utf8);
}

// The ICU library already in the process (the web engine's), found among the
// loaded objects without touching the file system: its path and major version.
struct Loaded {
  std::string path;
  int version = 0;
};

std::optional<Loaded> loaded_icu() {
  std::optional<Loaded> found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        const std::string_view path = info->dlpi_name != nullptr ? info->dlpi_name : "";
        const std::string_view name = path.substr(path.rfind('/') + 1);
        constexpr std::string_view prefix = "libicuuc.so.";
        if (!name.starts_with(prefix)) return 0;
        int version = 0;
        for (char c : name.substr(prefix.size())) {
          if (c < '0' || c > '9') break;
          version = version * 10 + (c - '0');
        }
        if (version == 0) return 0;
        *static_cast<std::optional<Loaded>*>(data) = Loaded{std::string(path), version};
        return 1;
      },
      &found);
  return found;
}

std::optional<IcuIdna> open_and_resolve(const std::string& name, int version, int flags) {
  void* library = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL | flags);
  if (library == nullptr) return std::nullopt;
  IcuIdna idna{};
  if (resolve(library, version, idna)) return idna;
  dlclose(library);
  return std::nullopt;
}

// The library stays loaded for the life of the process.
std::optional<IcuIdna> load() {
  if (auto loaded = loaded_icu()) {
    if (auto idna = open_and_resolve(loaded->path, loaded->version, RTLD_NOLOAD)) return idna;
  }
  // Without the web engine (tools, tests): the version built against first,
  // then every other from the newest down.
  if (auto idna = open_and_resolve("libicuuc.so." + std::to_string(U_ICU_VERSION_MAJOR_NUM),
                                   U_ICU_VERSION_MAJOR_NUM, 0)) {
    return idna;
  }
  for (int version = newest_icu; version >= oldest_icu; --version) {
    if (version == U_ICU_VERSION_MAJOR_NUM) continue;
    if (auto idna = open_and_resolve("libicuuc.so." + std::to_string(version), version, 0)) return idna;
  }
  return std::nullopt;
}

}  // namespace

const IcuIdna* icu_idna() {
  static const std::optional<IcuIdna> idna = load();
  return idna ? &*idna : nullptr;
}

}  // namespace orvane::url::detail
