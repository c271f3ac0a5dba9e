#!/usr/bin/env bash
# The one list of Debian packages that building, running and testing Trasolin need.
# Installs only what is missing, so `make run` and `make test` can call it every time.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev qt6-translations-l10n
  qt6-speech-dev qt6-declarative-dev qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng espeak-ng-data  # reading aloud; Debian's Qt speech CMake files also want qt6-declarative-dev
  pulseaudio pulseaudio-utils  # a sound card that plays in real time for the reading-aloud test (a null sink, recorded)
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  libturbojpeg0-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core
  imagemagick
  xvfb xauth xdotool
  dbus-daemon at-spi2-core python3-pyatspi
  cups printer-driver-cups-pdf unrtf poppler-utils libcups2-dev
  libreoffice-calc-nogui  # opens the teacher's spreadsheet files in tests/scripts/csv_calc.sh
  clang libclang-rt-dev
  dpkg-dev lintian desktop-file-utils appstream
  firebird3.0-server
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
