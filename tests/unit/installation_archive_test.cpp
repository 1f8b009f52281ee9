/*
 * Installs real and hand-made archives into a sandbox bundle and checks both the result and what
 * was left alone. The archives come from tar or from a generated Python script, then go as bytes
 * through maj::installer with the test effects. Accepted ones must replace the bundle's content;
 * refused ones must report an archive error and leave the bundle and the temporary directory as
 * they were. Snapshots taken before the call are the reference for the refusals.
 */
#include <sys/stat.h>

#include "support/installation_outils.hpp"
#include "maj/installation.hpp"

namespace orvane::test {
namespace {

using maj::GenreErreur;

// Most archives here hold no program: its answer is taken as given.
class Archive : public Bac {
 protected:
  void SetUp() override {
    Bac::SetUp();
    effets->reponse_imposee = "Orvane 0.4.0\n";
  }
};

// The archive's top directory is called Other-name on purpose: its content must land at the
// bundle's existing path, whatever that top name is.
TEST_F(Archive, GnuTarInstallsUnderTheBundleName) {
  const fs::path source = nouvelle_version("Other-name");
  // Paths over 100 bytes need pax headers; one name is not ASCII.
  const fs::path profond = source / std::string(60, 'd') / std::string(60, 'e') / "caf\xc3\xa9.txt";
  ecrire_fichier(profond, "deep");
  ecrire_fichier(source / "private", "secret");
  fs::permissions(source / "private", fs::perms(0600));
  // A fixed, old modification time, so that the check on st_mtim below can only pass if the
  // installation restores the time from the archive instead of keeping the moment of unpacking.
  ASSERT_EQ(executer({"touch", "-d", "@1234567890", (source / "orvane").string()}), 0);

  const auto archive = archive_tar(source);
  ASSERT_TRUE(maj::installer(paquet, {archive}, *effets));

  EXPECT_EQ(instantane(paquet), instantane(source));
  EXPECT_EQ(lire_fichier(paquet / std::string(60, 'd') / std::string(60, 'e') / "caf\xc3\xa9.txt"), "deep");
  // The old bundle is replaced, not merged into: a file that only the old version had must not
  // survive.
  EXPECT_FALSE(fs::exists(paquet / "lib" / "old-only"));
  EXPECT_TRUE(fs::is_symlink(paquet / "lib-link"));
  EXPECT_EQ(fs::read_symlink(paquet / "lib-link"), "lib");
  struct stat s {};
  ASSERT_EQ(stat((paquet / "orvane").c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0755u);
  EXPECT_EQ(s.st_mtim.tv_sec, 1234567890);
  ASSERT_EQ(stat(paquet.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0755u);
  EXPECT_TRUE(fs::is_empty(temporaire));  // both temporary directories are gone
}

// Archives written with Python's tarfile, entry by entry, as an attacker
// could. OUTSIDE is replaced by the sandbox's outside directory.
const char* const generateur = R"py(
import io, sys, tarfile
sortie, dehors, cas = sys.argv[1], sys.argv[2], sys.argv[3]
def entree(t, nom, type=tarfile.REGTYPE, contenu=b"x", lien=""):
    i = tarfile.TarInfo(nom); i.type = type; i.linkname = lien.replace("OUTSIDE", dehors)
    i.mode = 0o755 if type == tarfile.DIRTYPE else 0o644
    i.size = len(contenu) if type == tarfile.REGTYPE else 0
    t.addfile(i, io.BytesIO(contenu) if type == tarfile.REGTYPE else None)
mode = "w" if cas == "plain" else "w:gz"
with tarfile.open(sortie, mode, format=tarfile.PAX_FORMAT) as t:
    entree(t, "top/", tarfile.DIRTYPE)
    entree(t, "top/version", contenu=b"new")
    if cas == "dotdot": entree(t, "top/../../outside/evil")
    if cas == "hardlink": entree(t, "top/h", tarfile.LNKTYPE, lien="top/version")
    if cas == "absolute": entree(t, dehors + "/evil")
    if cas == "link-then-file":
        entree(t, "top/l", tarfile.SYMTYPE, lien="OUTSIDE"); entree(t, "top/l/evil")
    if cas == "relative-link":
        entree(t, "top/l", tarfile.SYMTYPE, lien="../../outside"); entree(t, "top/l/sub/evil")
    if cas == "dir-then-link":
        entree(t, "top/d/", tarfile.DIRTYPE); entree(t, "top/d", tarfile.SYMTYPE, lien="OUTSIDE")
        entree(t, "top/d/evil")
    if cas == "fifo": entree(t, "top/p", tarfile.FIFOTYPE)
    if cas == "file-at-top": entree(t, "file", contenu=b"x")
    if cas == "link-over-file":
        entree(t, "top/x", tarfile.SYMTYPE, lien="OUTSIDE/target"); entree(t, "top/x", contenu=b"replaced")
    if cas == "inner-link":
        entree(t, "top/real/", tarfile.DIRTYPE); entree(t, "top/l", tarfile.SYMTYPE, lien="real")
        entree(t, "top/l/f", contenu=b"through")
)py";

// Builds the archive for one case and returns its bytes. The case name selects the entries in the
// script and names the output, so successive cases in one sandbox do not overwrite each other. A
// failing script is reported with EXPECT, since the ASSERT macros cannot be used in a function
// that returns a value.
std::vector<unsigned char> archive_python(const fs::path& racine, const fs::path& dehors, const char* cas) {
  const fs::path script = racine / "generate.py", archive = racine / (std::string(cas) + ".tar.gz");
  ecrire_fichier(script, generateur);
  EXPECT_EQ(executer({"python3", script.string(), archive.string(), dehors.string(), cas}), 0);
  return lire_octets(archive);
}

// Each case must be refused as a whole, even though its first two entries, top/ and top/version,
// are ordinary. In "plain" the entries are all ordinary and only the gzip layer is absent.
TEST_F(Archive, HostileArchivesTouchNothing) {
  // Written before the snapshot, so that a change to this file through a link would show as well
  // as a new file beside it.
  ecrire_fichier(dehors / "target", "untouched");
  const auto avant_paquet = instantane(paquet);
  const auto avant_dehors = instantane(dehors);
  for (const char* cas : {"dotdot", "hardlink", "absolute", "link-then-file", "relative-link",
                          "dir-then-link", "fifo", "file-at-top", "plain"}) {
    const auto archive = archive_python(racine, dehors, cas);
    auto resultat = maj::installer(paquet, {archive}, *effets);
    // Stops the test on an unexpected success: the next line reads the error, which exists only
    // after a refusal.
    ASSERT_FALSE(resultat) << cas;
    EXPECT_EQ(resultat.erreur().genre, GenreErreur::archive) << cas << ": " << resultat.erreur().message;
    EXPECT_EQ(instantane(paquet), avant_paquet) << cas;
    EXPECT_EQ(instantane(dehors), avant_dehors) << cas;
    EXPECT_TRUE(fs::is_empty(temporaire)) << cas;
  }
}

// Two archives with links that are accepted. In the first, top/x is a link to the outside target
// and then a regular file: the file takes the link's place instead of being written through it. In
// the second, top/l points to its sibling real, so top/l/f lands in real/f and the link itself
// stays.
TEST_F(Archive, LinksStayInsideOrAreReplaced) {
  ecrire_fichier(dehors / "target", "untouched");
  ASSERT_TRUE(maj::installer(paquet, {archive_python(racine, dehors, "link-over-file")}, *effets));
  EXPECT_EQ(lire_fichier(dehors / "target"), "untouched");
  EXPECT_FALSE(fs::is_symlink(paquet / "x"));
  EXPECT_EQ(lire_fichier(paquet / "x"), "replaced");

  ASSERT_TRUE(maj::installer(paquet, {archive_python(racine, dehors, "inner-link")}, *effets));
  EXPECT_EQ(lire_fichier(paquet / "real" / "f"), "through");
  EXPECT_TRUE(fs::is_symlink(paquet / "l"));
}

// Four damaged inputs give the same kind of error: no bytes, bytes that are not gzip, the first
// half of a good archive, and a good archive with one altered byte.
TEST_F(Archive, CorruptDataLeavesTheBundle) {
  const auto avant = instantane(paquet);
  auto bonne = archive_tar(nouvelle_version());
  std::vector<std::vector<unsigned char>> mauvaises = {
      {},
      {'n', 'o', 't', ' ', 'g', 'z', 'i', 'p'},
      std::vector<unsigned char>(bonne.begin(), bonne.begin() + static_cast<long>(bonne.size() / 2)),
  };
  auto alteree = bonne;
  // Flipping all eight bits guarantees a different byte whatever the value was, while the length
  // stays right, unlike the truncated case.
  alteree[alteree.size() / 2] ^= 0xff;
  mauvaises.push_back(alteree);
  for (std::size_t i = 0; i < mauvaises.size(); ++i) {
    auto resultat = maj::installer(paquet, {mauvaises[i]}, *effets);
    ASSERT_FALSE(resultat) << i;
    EXPECT_EQ(resultat.erreur().genre, GenreErreur::archive) << i << ": " << resultat.erreur().message;
    EXPECT_EQ(instantane(paquet), avant) << i;
    EXPECT_TRUE(fs::is_empty(temporaire)) << i;
  }
}

}  // namespace
}  // namespace orvane::test
