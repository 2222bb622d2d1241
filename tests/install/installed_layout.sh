#!/bin/bash
# installed_layout.sh BUILD_DIR VERSION APP_ID
#
# Installs the build into a temporary prefix, moves the tree elsewhere (an
# installed game must not depend on where it was installed), and runs the
# installed binary with a temporary HOME: it must find its resources beside
# itself without --resources, let --resources win, write its save and log only
# in the user's data folder, and leave the installed tree and the working
# folder untouched.
set -eu
build=$1 version=$2 appid=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/staged" >/dev/null
mv "$tmp/staged" "$tmp/moved"
prefix=$tmp/moved
game=$prefix/games/tolvane
data=$prefix/share/games/tolvane

for f in games/tolvane share/games/tolvane/data/tolvane_item.json share/games/tolvane/ui/Main/package.json \
         "share/applications/$appid.desktop" "share/metainfo/$appid.metainfo.xml" \
         share/icons/hicolor/48x48/apps/tolvane.png share/icons/hicolor/64x64/apps/tolvane.png \
         share/icons/hicolor/128x128/apps/tolvane.png share/icons/hicolor/256x256/apps/tolvane.png \
         share/icons/hicolor/scalable/apps/tolvane.svg share/man/man6/tolvane.6.gz \
         share/doc/tolvane/copyright share/doc/tolvane/changelog.Debian.gz; do
  [ -f "$prefix/$f" ] || fail "the install has no $f"
done

# A desktop shell ties a window to its entry, and so to the entry's icon, by
# the window's class, which SDL takes from the binary's name.
wmclass=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/$appid.desktop")
[ "$wmclass" = "$(basename "$game")" ] || fail "StartupWMClass \"$wmclass\" is not the binary's name"
# The developers' notes on how the resources are made are not installed.
if find "$data" -name '*.md' | grep -q .; then fail "notes installed under $data"; fi

[ "$("$game" --version)" = "tolvane $version" ] || fail "--version printed \"$("$game" --version)\""

snapshot() { (cd "$prefix" && find . -printf '%p %s %m %T@\n' | sort); }
snapshot >"$tmp/before"
mkdir -p "$tmp/home" "$tmp/cwd" "$tmp/xdg" "$tmp/out"
cd "$tmp/cwd"
run() { env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME="$tmp/home" SDL_VIDEODRIVER=offscreen "$@"; }

# Headless: the start-up loads every table and the UI package from the moved tree.
run "$game" --headless --seed 1 --date 2026/12/23 --screenshot "$tmp/out/headless.png" 2>"$tmp/err" ||
  { cat "$tmp/err"; fail "the headless start failed"; }
grep -qxF "resources: $data" "$tmp/err" || { cat "$tmp/err"; fail "resources not read from $data"; }
[ -s "$tmp/out/headless.png" ] || fail "no headless screenshot"
# A build that made the first screens' art ready installs it, and the
# installed game's first start draws from it: it makes no raster of its own.
if [ -d "$build/app/rasters" ]; then
  ls "$data/rasters/"*.raster >/dev/null 2>&1 || fail "the install has no rasters of the first screens' art"
  made=$(find "$tmp/home" -name '*.raster')
  [ -z "$made" ] || fail "the first headless start made art the install holds: $made"
fi

# In a window (offscreen video, so no display is needed): the save and the log
# go to the user's data folder, under HOME and then under XDG_DATA_HOME.
run "$game" --screenshot "$tmp/out/window.png" 2>"$tmp/err" || { cat "$tmp/err"; fail "the windowed start failed"; }
[ -s "$tmp/home/.local/share/tolvane/save.sqlite" ] || fail "no save under HOME"
[ -s "$tmp/home/.local/share/tolvane/tolvane.log" ] || fail "no log under HOME"
run env XDG_DATA_HOME="$tmp/xdg" "$game" --screenshot "$tmp/out/xdg.png" 2>"$tmp/err" ||
  { cat "$tmp/err"; fail "the start with XDG_DATA_HOME failed"; }
[ -s "$tmp/xdg/tolvane/save.sqlite" ] || fail "no save under XDG_DATA_HOME"

# --resources wins over the installed data: a folder without it fails the start
# and the error names that folder.
if run "$game" --headless --resources "$tmp/nowhere" 2>"$tmp/err"; then fail "--resources $tmp/nowhere started"; fi
grep -q "$tmp/nowhere" "$tmp/err" || { cat "$tmp/err"; fail "the error does not name --resources"; }

# Nothing was written into the installed tree or the working folder; under
# HOME only the data folder, the game's cache folder (rasters of its art) and
# fontconfig's own cache were touched.
snapshot >"$tmp/after"
diff "$tmp/before" "$tmp/after" >&2 || fail "the installed tree changed"
[ -z "$(ls -A "$tmp/cwd")" ] || fail "files written into the working folder: $(ls -A "$tmp/cwd")"
stray=$(cd "$tmp/home" && find . -type f ! -path './.local/share/tolvane/*' ! -path './.cache/tolvane/*' ! -path './.cache/fontconfig/*')
[ -z "$stray" ] || fail "files written under HOME outside the data folder: $stray"
stray=$(cd "$tmp/xdg" && find . -type f ! -path './tolvane/*')
[ -z "$stray" ] || fail "files written under XDG_DATA_HOME outside tolvane/: $stray"
echo "installed layout: resources found in $data, writes only in the user's data folder"
