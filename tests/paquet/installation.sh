#!/usr/bin/env bash
# Installs Orvane into a temporary home as a user would, checks the bundle,
# the desktop entry, the icons and the orvane:// handler, then uninstalls and
# checks that nothing is left behind.
set -euo pipefail
source_dir=$1
build_dir=$2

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
if "$source_dir/scripts/installer" --prefix "$prefix" --build "$build_dir" >/dev/null 2>&1; then
  echec "a second install over the first was not refused"
fi

"$source_dir/scripts/desinstaller" --prefix "$prefix" >/dev/null
reste=$(find "$HOME" -mindepth 1)
[[ -z $reste ]] || echec "left behind after uninstall: $reste"
echo "installation: 1 passed, 0 failed"
