#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need.
# Skips what is already present; non-interactive; no recommended extras.
set -euo pipefail
pkgs=(cmake ninja-build g++ pkgconf
      qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc qt6-translations-l10n
      libsqlite3-dev sqlite3 unixodbc-dev tdsodbc
      libxlsxwriter-dev zlib1g-dev libsodium-dev
      googletest libgtest-dev libgmock-dev
      xvfb xauth xdotool x11-utils openbox fonts-dejavu-core unzip locales)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The Argentine locale the clerks run: the tests export under it.
if ! locale -a 2>/dev/null | grep -qix 'es_AR.utf8'; then
  $SUDO sed -i 's/^# *es_AR.UTF-8 UTF-8/es_AR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^es_AR.UTF-8 UTF-8' /etc/locale.gen || echo 'es_AR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi
