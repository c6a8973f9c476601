#!/usr/bin/env bash
# Installs every Debian 12 package needed to build, run and test Tavix.
set -euo pipefail
pkgs=(build-essential cmake ninja-build ccache pkg-config qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
  libqt6svg6 libsqlcipher-dev sqlcipher sqlite3 libsodium-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good libturbojpeg0-dev
  xvfb xauth xdotool imagemagick poppler-utils sox locales
  fonts-liberation fonts-dejavu-core fonts-wine cups cups-bsd printer-driver-cups-pdf clang-format ccache
  libcurl4-openssl-dev python3-aiosmtpd openssl ca-certificates   # mailer and its tests
  dbus dbus-daemon at-spi2-core python3-pyatspi qt6-base-private-dev   # accessibility tests: buses, pyatspi, switching Qt accessibility on
  postgresql libpq-dev   # the central database: its client library, and the server the tests start for themselves
  debhelper dpkg-dev lintian librsvg2-bin desktop-file-utils appstream file   # the Debian package (tools/paquete.sh) and its checks
  cage xwayland qt6-wayland grim)   # the kiosk: the terminal full screen under a Wayland compositor, and its screenshot
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
