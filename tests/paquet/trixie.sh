#!/usr/bin/env bash
# The release built here on Debian 12, on Debian 13 (trixie): in a chroot made
# by debootstrap (cached in $ORVANE_TRIXIE, default /var/cache/orvane/trixie,
# and seen through an overlay, so every run starts from the same system), the
# member archive's installer names the missing packages and installs nothing;
# the .deb installs with its dependencies from trixie and `orvane --version`
# answers; the archive's library check then passes and its Orvane answers
# too; the URL library finds trixie's ICU for its IDNA cases.
#
#   trixie.sh PUBLICATION_DIR URL_CONFORMANCE TESTDATA_DIR
set -euo pipefail
publication=$(realpath "$1")
conformite=$(realpath "$2")
donnees=$(realpath "$3")
cache=${ORVANE_TRIXIE:-/var/cache/orvane/trixie}
# The Debian mirror this machine's apt already uses (deb822 or one-line form).
miroir=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 2>/dev/null \
  | grep -v -- '-security' | head -n 1)
miroir=${miroir%/}
[[ -n $miroir ]] || { echo "trixie.sh: no Debian mirror in this machine's apt configuration" >&2; exit 1; }

if [[ ! -x $cache/usr/bin/apt-get ]]; then
  rm -rf "$cache.tmp"
  mkdir -p "$(dirname "$cache")"
  debootstrap --variant=minbase trixie "$cache.tmp" "$miroir" >/dev/null
  mv "$cache.tmp" "$cache"
fi
mkdir -p "$cache-apt/partial"

travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
mkdir -p "$travail/haut" "$travail/travail" "$travail/racine"
paquet=$(cd "$publication" && ls orvane_*.deb)
archive=$(cd "$publication" && ls orvane-*-linux-*.tar.gz | grep -v -- '-app\.tar\.gz$')

# Everything below in a private mount namespace: the mounts go with it.
unshare -m --propagation private bash -euo pipefail -s -- "$cache" "$travail" "$publication" "$paquet" \
  "$archive" "$conformite" "$donnees" <<'DANS_L_ESPACE'
cache=$1 travail=$2 publication=$3 paquet=$4 archive=$5 conformite=$6 donnees=$7
r=$travail/racine
mount -t overlay overlay -o "lowerdir=$cache,upperdir=$travail/haut,workdir=$travail/travail" "$r"
mount -t proc proc "$r/proc"
mount --rbind /dev "$r/dev"
mount --bind "$cache-apt" "$r/var/cache/apt/archives"
cp /etc/resolv.conf "$r/etc/resolv.conf"
mkdir -p "$r/essai"
cp "$publication/$paquet" "$publication/$archive" "$conformite" "$r/essai/"
cp -r "$donnees/wpt-url" "$r/essai/"
dans() { chroot "$r" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }
echec() { echo "FAIL: $*" >&2; exit 1; }

dans sh -c 'echo "Debian $(cat /etc/debian_version)"'
dans tar xzf "/essai/$archive" -C /essai
installer=$(ls -d "$r"/essai/orvane-*-linux-*/installer)
installer=${installer#"$r"}
dans mkdir -p /essai/home
if sortie=$(dans env HOME=/essai/home "$installer" 2>&1); then echec "installed without WebKitGTK: $sortie"; fi
grep -q 'apt install .*libwebkitgtk-6.0-4' <<<"$sortie" || echec "the packages are not named: $sortie"
[[ -z $(ls -A "$r/essai/home") ]] || echec "the failed check installed something"
echo "$sortie" | sed -n 1,3p
dans apt-get update -qq
# The packages it names are trixie's (or provided by trixie's).
nommes=$(sed -n 's/^ *Debian, Ubuntu: *sudo apt install //p' <<<"$sortie")
dans apt-get install -s $nommes >/dev/null || echec "trixie cannot install: $nommes"

dans apt-get install -y -qq --no-install-recommends "/essai/$paquet" >/dev/null
version=$(dans /usr/bin/orvane --version)
echo "package: $version (installed: $(dans dpkg-query -W -f '${Version}' orvane))"
[[ $version == "Orvane "* ]] || echec "orvane --version from the package: $version"
dans env HOME=/essai/home "$installer" --prefix /essai/home/.local >/dev/null || echec "the archive's installer refused trixie"
[[ $(dans /essai/home/.local/bin/orvane --version) == "$version" ]] || echec "the archive's orvane does not answer"
echo "archive: library check passed, installed, answers"
dans "/essai/$(basename "$conformite")" /essai/wpt-url/toascii.json | tail -1
DANS_L_ESPACE
echo "trixie: passed"
