#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tessarine needs.
# Non-interactive and idempotent: when everything is present it returns in about a second.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build pkg-config
  # a fast linker: every test program links Qt and its web engine
  lld
  # a test links a program with mold, whose note segment the build identity must read
  mold
  qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin qt6-pdf-dev qcoro-qt6-dev nlohmann-json3-dev
  # the builder begins the system's font lookup itself, on another core
  libfontconfig-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev xvfb xauth imagemagick python3 hyperfine
  # notification tests start a private session bus of their own (dbus-daemon)
  dbus
  # fonts: icon glyphs, Arabic text, emoji in the log
  fonts-material-design-icons-iconfont fonts-noto-core fonts-noto-color-emoji
  # the file-manager stand-in opens folders with xdg-open
  xdg-utils
  # the launchers of the script-host stand-in are checked with desktop-file-validate and started
  # with gio, as a desktop's menu would start them
  desktop-file-utils libglib2.0-bin
  # end-to-end tests and benchmarks find and time windows on the virtual display
  xdotool x11-utils python3-xlib
  # the engine host tests read what a page copied from the display's clipboard
  xclip
  # focus and activation tests run a real window manager on the virtual display
  openbox
  # each site app's window class and launch id are set on the X server directly, and the
  # window-close test speaks to it directly too
  libxcb1-dev
  # the site page chooses how Qt Quick draws its web views
  qt6-declarative-dev
  # the build-identity tests strip a copy's build note with objcopy
  binutils
  # the site tests make a self-signed certificate for their HTTPS server
  openssl
  # tests of what another local user can do make that user (useradd) and run as it (setpriv)
  passwd util-linux
  # spelling: Debian's hunspell dictionaries, turned into the engine's form by its converter at
  # build time
  hunspell-en-us hunspell-ar qt6-webengine-dev-tools
  # the unread count reaches the page's script through a web channel
  qt6-webchannel-dev
  # the print test reads the text of the PDF the page was printed to
  poppler-utils
  # the builder's accessibility tests read its tree as a screen reader does (AT-SPI)
  at-spi2-core python3-pyatspi
  # Qt's own texts (standard dialogs and buttons) in the system's language
  qt6-translations-l10n
  # a Wayland session's platform plugin, and a compositor without a screen to test it on
  qt6-wayland weston
  # the launcher's icon is checked with GTK's own image loader
  python3-gi gir1.2-gdkpixbuf-2.0
  # the Debian package: CPack tells the programs apart with file and computes the package's
  # dependencies with dpkg-shlibdeps; lintian and appstreamcli check it
  file dpkg-dev lintian appstream
)
# Windows core: the cross compiler and Wine to run its tests, without Wine's desktop extras.
LEAN_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64)

missing() {
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing_full < <(missing "${PACKAGES[@]}")
mapfile -t missing_lean < <(missing "${LEAN_PACKAGES[@]}")

if ((${#missing_full[@]} + ${#missing_lean[@]})); then
  echo "setup: installing ${missing_full[*]} ${missing_lean[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # The program's own packages come with what Debian recommends beside them (the GL drivers,
  # platform plugins and fonts the tests were run with).
  if ((${#missing_full[@]})); then
    $SUDO apt-get install -y -qq "${missing_full[@]}" >/dev/null
  fi
  if ((${#missing_lean[@]})); then
    $SUDO apt-get install -y -qq --no-install-recommends "${missing_lean[@]}" >/dev/null
  fi
fi
