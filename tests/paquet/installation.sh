#!/usr/bin/env bash
# Installs Orvane into a temporary home as a user would, checks the bundle,
# the desktop entry, the icons and the orvane:// handler, installs it again
# over itself, then uninstalls and checks that nothing is left behind. Then,
# system-wide beside a package's files: what is not the installer's is never
# overwritten nor removed. Runs in a mount namespace of its own (root), where
# the system's polkit actions folder is a scratch one.
set -euo pipefail
source_dir=$1
build_dir=$2
if [[ ${ORVANE_ESPACE_PRIVE:-} != 1 ]]; then
  exec unshare -m env ORVANE_ESPACE_PRIVE=1 "$0" "$@"
fi
actions_systeme=/usr/share/polkit-1/actions
mount -t tmpfs tmpfs "$actions_systeme"

racine=$(mktemp -d)
trap 'rm -rf "$racine"' EXIT
export HOME=$racine/home
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_DATA_DIRS=$HOME/.local/share:/usr/share
unset XDG_CURRENT_DESKTOP
mkdir -p "$HOME"
prefix=$HOME/.local

echec() { echo "FAIL: $*" >&2; exit 1; }

"$source_dir/scripts/installer" --prefix "$prefix" --build "$build_dir" >/dev/null

[[ -x $prefix/lib/orvane/orvane ]] || echec "bundle executable missing"
[[ -x $prefix/lib/orvane/orvane-installer-racine ]] || echec "update helper missing beside the executable"
politique=$prefix/share/polkit-1/actions/com.orvane.mac.installer-mise-a-jour.policy
xmllint --noout "$politique" || echec "polkit action does not parse"
grep -q ">$prefix/lib/orvane/orvane-installer-racine</annotate>" "$politique" || echec "polkit action does not name the helper"
[[ $(readlink -f "$prefix/bin/orvane") == "$prefix/lib/orvane/orvane" ]] || echec "bin/orvane does not lead to the bundle"
entree=$prefix/share/applications/com.orvane.mac.desktop
desktop-file-validate "$entree" || echec "desktop entry does not validate"
grep -qx "Exec=$prefix/lib/orvane/orvane %u" "$entree" || echec "Exec line"
grep -qx 'MimeType=x-scheme-handler/orvane;' "$entree" || echec "MimeType line"
# Docks match the window to its launcher by the window's class, the program's name.
grep -qx 'StartupWMClass=orvane' "$entree" || echec "StartupWMClass line"
! grep -q 'WebBrowser' "$entree" || echec "offered as a web browser"
for taille in 32x32 128x128 256x256; do
  icone=$prefix/share/icons/hicolor/$taille/apps/com.orvane.mac.png
  [[ $(identify -format '%wx%h' "$icone") == "$taille" ]] || echec "icon $taille"
done
[[ $(xdg-mime query default x-scheme-handler/orvane) == com.orvane.mac.desktop ]] \
  || echec "orvane:// is not handled by Orvane"
# Installed again over itself, after an update replaced the bundle.
mv "$prefix/lib/orvane" "$prefix/lib/ancien" && cp -a "$prefix/lib/ancien" "$prefix/lib/orvane" \
  && rm -r "$prefix/lib/ancien" && touch "$prefix/lib/orvane/de-la-mise-a-jour"
"$source_dir/scripts/installer" --prefix "$prefix" --build "$build_dir" >/dev/null \
  || echec "a second install over the first was refused"
[[ -x $prefix/lib/orvane/orvane && ! -e $prefix/lib/orvane/de-la-mise-a-jour ]] || echec "bundle not replaced"
[[ $(xdg-mime query default x-scheme-handler/orvane) == com.orvane.mac.desktop ]] \
  || echec "orvane:// is not handled by Orvane after the second install"

touch "$prefix/lib/orvane/de-la-mise-a-jour"
"$source_dir/scripts/desinstaller" --prefix "$prefix" >/dev/null
reste=$(find "$HOME" -mindepth 1)
[[ -z $reste ]] || echec "left behind after uninstall: $reste"

# The tree of a system-wide install, as the Debian package holds it.
arbre=$racine/arbre
DESTDIR=$arbre cmake --install "$build_dir" --prefix /usr >/dev/null
installer() { "$source_dir/packaging/linux/installer" --arbre "$arbre/usr" --prefixe-arbre /usr --sans-lancer "$@"; }
empreinte() { (cd "$1" && find . -printf '%p %y %m %l\n' | sort && find . -type f -exec sha256sum {} + | sort); }

# Over the package's own files (a stand-in for /usr where the package is
# installed): refused, each named, nothing changed.
usr=$racine/usr
mkdir -p "$usr" && cp -a "$arbre/usr/." "$usr/"
avant=$(empreinte "$usr")
if message=$(installer --prefix "$usr" 2>&1); then echec "an install over a package's files was not refused"; fi
for nom in lib/orvane bin/orvane share/applications/com.orvane.mac.desktop \
  share/polkit-1/actions/com.orvane.mac.installer-mise-a-jour.policy share/icons/hicolor/256x256/apps/com.orvane.mac.png; do
  grep -qxF "  $usr/$nom" <<<"$message" || echec "the refusal does not name $nom: $message"
done
[[ $(empreinte "$usr") == "$avant" ]] || echec "a refused install changed the prefix"
[[ -z $(ls -A "$actions_systeme") ]] || echec "a refused install linked the polkit action"

# Beside another program, then a package puts its own files in the place of
# some of Orvane's: the desinstaller removes none of them and rebuilds the
# caches the other program needs.
local=$racine/local
applications=$local/share/applications
icones=$local/share/icons/hicolor
mkdir -p "$applications" "$icones/32x32/apps"
printf '[Desktop Entry]\nType=Application\nName=Autre\nExec=autre %%u\nMimeType=x-scheme-handler/autre;\n' \
  >"$applications/autre.desktop"
cp "$arbre/usr/share/icons/hicolor/32x32/apps/com.orvane.mac.png" "$icones/32x32/apps/autre.png"
cp /usr/share/icons/hicolor/index.theme "$icones/"
update-desktop-database "$applications"
gtk-update-icon-cache -q "$icones"
installer --prefix "$local" >/dev/null
lien=$actions_systeme/com.orvane.mac.installer-mise-a-jour.policy
[[ $(readlink "$lien") == "$local/share/polkit-1/actions/com.orvane.mac.installer-mise-a-jour.policy" ]] \
  || echec "the polkit action is not linked"
grep -q 'x-scheme-handler/orvane=com.orvane.mac.desktop' "$applications/mimeinfo.cache" || echec "mimeinfo.cache not rebuilt"
grep -qa com.orvane.mac "$icones/icon-theme.cache" || echec "icon cache not rebuilt"
du_paquet=("$applications/com.orvane.mac.desktop" "$local/bin/orvane" "$lien")
for f in "${du_paquet[@]}"; do rm "$f" && echo "du paquet" >"$f"; done
"$local/share/orvane/desinstaller" >/dev/null 2>&1 || echec "the desinstaller failed"
for f in "${du_paquet[@]}"; do [[ -f $f && $(<"$f") == "du paquet" ]] || echec "the package's $f was removed"; done
grep -qx 'x-scheme-handler/autre=autre.desktop;' "$applications/mimeinfo.cache" \
  || echec "mimeinfo.cache lost the other program: $(cat "$applications/mimeinfo.cache" 2>&1)"
! grep -q orvane "$applications/mimeinfo.cache" || echec "mimeinfo.cache still names Orvane"
grep -qa autre "$icones/icon-theme.cache" && ! grep -qa com.orvane.mac "$icones/icon-theme.cache" \
  || echec "icon cache not rebuilt after the removal"
reste=$(cd "$local" && find . -mindepth 1 ! -type d | sort | xargs)
attendu="./bin/orvane ./share/applications/autre.desktop ./share/applications/com.orvane.mac.desktop"
attendu+=" ./share/applications/mimeinfo.cache ./share/icons/hicolor/32x32/apps/autre.png"
attendu+=" ./share/icons/hicolor/icon-theme.cache ./share/icons/hicolor/index.theme"
[[ $reste == "$attendu" ]] || echec "after the removal: $reste"
echo "installation: passed"
