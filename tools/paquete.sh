#!/usr/bin/env bash
# Builds the Debian package tavix_<version>_amd64.deb with debhelper from the
# project's CMake build, and runs lintian on it.
#
#     bash tools/paquete.sh                          # a build of its own, from the tree
#     bash tools/paquete.sh --construccion build     # installs from an already built tree
#     bash tools/paquete.sh --version 4.0.1 --salida /tmp/p
#
# The version is the project's (project(... VERSION ...) in CMakeLists.txt);
# --version gives another (the tests make a higher one to upgrade to). The
# package lands in --salida (default build-paquete/), next to lintian.txt.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
version="$(sed -n 's/^project(Tavix VERSION \([0-9.]*\).*/\1/p' "$raiz/CMakeLists.txt")"
salida="$raiz/build-paquete"
construccion=""
while [ $# -gt 0 ]; do
  case "$1" in
    --version) version="$2"; shift 2 ;;
    --salida) salida="$2"; shift 2 ;;
    --construccion) construccion="$(cd "$2" && pwd)"; shift 2 ;;
    *) echo "Uso: bash tools/paquete.sh [--construccion DIR] [--version V] [--salida DIR]" >&2; exit 2 ;;
  esac
done
[ -n "$version" ] || { echo "paquete: no se encontró la versión en CMakeLists.txt" >&2; exit 1; }
for o in dpkg-buildpackage dh lintian rsvg-convert; do
  command -v "$o" >/dev/null || { echo "paquete: falta $o (bash tools/install-deps.sh)" >&2; exit 1; }
done

# The sources as they are now (committed or not, never what git ignores),
# copied so that the build's own files stay out of the working tree.
mkdir -p "$salida"
salida="$(cd "$salida" && pwd)"
fuente="$salida/tavix-$version"
rm -rf "$fuente"
mkdir -p "$fuente"
if git -C "$raiz" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$raiz" && git ls-files -z -co --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$fuente"
  fecha="$(git -C "$raiz" log -1 --format=%ct 2>/dev/null || date +%s)"
else
  (cd "$raiz" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$fuente"
  fecha="$(date +%s)"
fi
cat > "$fuente/debian/changelog" <<FIN
tavix ($version) bookworm; urgency=medium

  * Versión $version de Tavix.

 -- Tavix <tavix@tavix.io>  $(LC_ALL=C date -u -R -d "@$fecha")
FIN

rm -f "$salida"/tavix_"$version"_*.deb "$salida"/tavix_"$version"_*.buildinfo "$salida"/tavix_"$version"_*.changes
(
  cd "$fuente"
  export TAVIX_CONSTRUCCION="$construccion"
  export SOURCE_DATE_EPOCH="$fecha"
  export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=2}"
  dpkg-buildpackage -b -us -uc
)
deb="$salida/tavix_${version}_amd64.deb"
[ -f "$deb" ] || { echo "paquete: dpkg-buildpackage no dejó $deb" >&2; exit 1; }
rm -rf "$fuente"
# lintian: errors fail the build; warnings are listed.
if ! lintian --tag-display-limit 0 "$deb" > "$salida/lintian.txt" 2>&1; then
  cat "$salida/lintian.txt"
  if grep -q '^E:' "$salida/lintian.txt"; then
    echo "paquete: lintian encontró errores" >&2
    exit 1
  fi
fi
cat "$salida/lintian.txt"
echo "Paquete: $deb"
