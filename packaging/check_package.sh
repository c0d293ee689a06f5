#!/usr/bin/env bash
# Checks the Debian package as it is written: makes it (scripts/package.sh, from the build folder
# as it is), compares its program folder with the build's, runs lintian, desktop-file-validate and
# appstreamcli on it, and then, from the unpacked package under a virtual display, starts the
# builder from its launcher (the `tessarine` command), installs a site app with it as a person
# would and starts that app against a local web server. Run from the repository; BUILD_DIR as for
# scripts/package.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"

fail() {
  echo "package check: $*" >&2
  exit 1
}

deb="$(scripts/package.sh | tail -n 1)"
[ -f "$deb" ] || fail "scripts/package.sh wrote no package"
echo "package check: $deb"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
root="$work/root"
dpkg-deb -x "$deb" "$root"

# What the package holds: nothing outside its own places, the program folder as built (the
# installer copies it whole into every app, so a file missing here is missing in every app), the
# command, the launcher, the icons, the AppStream file and the package's documents.
stray="$(cd "$root" && find . -mindepth 1 \( -type f -o -type l \) |
  grep -v -E '^\./usr/(bin/tessarine|lib/tessarine/.+|share/applications/Tessarine\.desktop|share/icons/hicolor/[0-9]+x[0-9]+/apps/tessarine\.png|share/metainfo/[^/]+\.metainfo\.xml|share/man/man1/tessarine\.1\.gz|share/lintian/overrides/tessarine|share/doc/tessarine/(copyright|changelog\.gz))$' || true)"
[ -z "$stray" ] || fail "files outside the package's places: $stray"
program="$root/usr/lib/tessarine"
diff <(cd "$BUILD_DIR/app" && find . -mindepth 1 | sort) <(cd "$program" && find . -mindepth 1 | sort) ||
  fail "the package's program folder differs from the build's $BUILD_DIR/app (above: < build, > package)"
for f in Tessarine.exe wscript.exe explorer.exe veltorum_tessarine.ico data/lib/libtessarine_site.so \
  data/lib/libtessarine_print.so data/assets/offline.html data/fonts/MaterialIcons-Regular.ttf \
  data/dictionaries/en_US.bdic data/dictionaries/ar.bdic; do
  [ -s "$program/$f" ] || fail "the program folder lacks $f"
done
[ "$(readlink "$root/usr/bin/tessarine")" = ../lib/tessarine/Tessarine.exe ] ||
  fail "/usr/bin/tessarine is not the link to the program: $(readlink "$root/usr/bin/tessarine")"
if [ -e "$program/app_config.txt" ]; then fail "the program folder holds an app_config.txt"; fi
for size in 16 32 48 256; do
  file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/tessarine.png" |
    grep -q "^PNG image data, $size x $size," || fail "no ${size}x${size} PNG icon in the theme"
done
depends="$(dpkg-deb -f "$deb" Depends)"
for p in libqt6webenginecore6 libqt6webenginecore6-bin libqt6webengine6-data qt6-wayland libc6; do
  grep -q -E "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done

# Debian's tools. lintian speaks of warnings too; only an error fails.
lintian --fail-on error --tag-display-limit 0 "$deb"
desktop="$root/usr/share/applications/Tessarine.desktop"
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

# A start from the unpacked package, in a home of its own: the builder from its launcher, an app
# installed with it, and that app, started from its install folder, asking the local server for its
# page. The program folder is left as it was, written to by neither.
home="$work/home"
mkdir -p "$home/.runtime" "$work/bin" "$work/site"
chmod 700 "$home/.runtime"
cp "$program/veltorum_tessarine.ico" "$work/shop.ico"
echo '<!doctype html><title>Packaged shop</title>' >"$work/site/index.html"
# The installer ends by showing the install folder (explorer.exe runs xdg-open): a recording one
# stands first on the path and writes the folder it was given.
printf '#!/bin/sh\nprintf "%%s" "$1" > "%s.part" && mv "%s.part" "%s"\n' \
  "$work/opened" "$work/opened" "$work/opened" >"$work/bin/xdg-open"
chmod 755 "$work/bin/xdg-open"
find "$program" -printf '%p %s %T@ %m\n' | sort >"$work/program.before"

wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop")"
# Where a failed start leaves a picture of the screen.
shot="$PWD/$BUILD_DIR/package-check-failure.png"
rm -f "$shot"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/.runtime" PATH="$work/bin:$PATH" \
  WORK="$work" ROOT="$root" DESKTOP="$desktop" WM_CLASS="$wm_class" SHOT="$shot" \
  xvfb-run -a -s "-screen 0 1440x900x24 -noreset" dbus-run-session -- bash -c '
set -euo pipefail
unset QT_QPA_PLATFORM LOCALAPPDATA
# A failure says what was on the screen: the windows shown, whether the builder still runs, and
# a picture of the screen.
fail() {
  echo "package check: $*" >&2
  local names
  names="$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do
    xdotool getwindowname "$w" 2>/dev/null; done | paste -s -d "|" -)"
  echo "package check: the windows shown: ${names:-none}" >&2
  if [ -n "${builder:-}" ] && ! kill -0 "$builder" 2>/dev/null; then
    echo "package check: the builder has ended" >&2
  fi
  import -window root "$SHOT" 2>/dev/null && echo "package check: the screen is in $SHOT" >&2
  exit 1
}
# Waits up to $1 seconds for the command after it to succeed.
within() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}
window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window "$1")" ]; }
# Whether a window shows what it drew: more than a few colours, where a window not yet drawn has
# one. A person types into a form once it is there.
drawn() { [ "$(import -window "$1" -format %k info: 2>/dev/null || echo 0)" -gt 8 ]; }
pids=()
trap "kill \${pids[*]} 2>/dev/null || true; wait" EXIT

python3 -u -m http.server --bind 127.0.0.1 0 --directory "$WORK/site" >"$WORK/server.log" 2>&1 &
pids+=($!)
within 20 grep -q -o "port [0-9]*" "$WORK/server.log" || fail "the web server did not start"
port="$(grep -o "port [0-9]*" "$WORK/server.log" | head -n 1 | cut -d" " -f2)"

# As the menu starts it: its launcher, whose command is found on the path.
PATH="$ROOT/usr/bin:$PATH" gio launch "$DESKTOP" >"$WORK/builder.log" 2>&1 ||
  { cat "$WORK/builder.log"; fail "the launcher did not start"; }
within 60 has_window Tessarine || { cat "$WORK/builder.log"; fail "the builder showed no window"; }
id="$(window Tessarine)"
builder="$(xdotool getwindowpid "$id")"
pids+=($builder)
xprop -id "$id" WM_CLASS | grep -q "= \"$WM_CLASS\", \"$WM_CLASS\"$" ||
  fail "the window class of the builder is not $WM_CLASS, as the launcher says: $(xprop -id "$id" WM_CLASS)"
[ "$(readlink "/proc/$builder/exe")" = "$ROOT/usr/lib/tessarine/Tessarine.exe" ] ||
  fail "the Tessarine window is not of the unpacked program but of $(readlink "/proc/$builder/exe")"
within 30 drawn "$id" || fail "the builder window stayed blank"
echo "package check: the builder started from the launcher in the package shows its window"

# The form, whose name field has the focus at open: name, address, the icon tile (a file
# dialog), the install button.
xdotool windowfocus --sync "$id" type --delay 20 Shop
xdotool key Tab type --delay 20 "http://127.0.0.1:$port/index.html"
xdotool key Tab space
within 60 has_window Open || fail "the icon dialog did not open"
within 30 drawn "$(window Open)" || fail "the icon dialog stayed blank"
xdotool windowfocus --sync "$(window Open)" type --delay 20 "$WORK/shop.ico"
xdotool key Return
within 20 bash -c "! xdotool search --onlyvisible --name ^Open\$ >/dev/null" || fail "the icon dialog stayed open"
xdotool windowfocus --sync "$id" key Tab space
within 120 test -f "$WORK/opened" || { cat "$WORK/builder.log"; fail "the installation did not end"; }
folder="$XDG_DATA_HOME/VeltoApps/Shop"
[ "$(cat "$WORK/opened")" = "$folder" ] || fail "the installer showed $(cat "$WORK/opened"), not $folder"
kill "$builder"
echo "package check: the builder from the package installed Shop into $folder"

(cd "$folder" && exec ./Shop.exe) >"$WORK/shop.log" 2>&1 &
pids+=($!)
within 60 grep -q "GET /index.html" "$WORK/server.log" ||
  { cat "$WORK/shop.log"; fail "the installed app did not ask for its page"; }
within 60 has_window Shop || { cat "$WORK/shop.log"; fail "the installed app showed no window"; }
echo "package check: the installed app shows its site"
'
find "$program" -printf '%p %s %T@ %m\n' | sort | diff "$work/program.before" - ||
  fail "the program folder was written to while it ran"
echo "package check: passed"
