#!/usr/bin/env bash
# Checks the floors of the program: no library includes a header of a floor
# above it (each folder of src/ may include only the folders listed for it),
# no include climbs out of its folder with "../", and only src/data talks to
# the database engines: nobody else includes their headers (sqlite3.h,
# sqlcipher, libpq-fe.h) or links them (the benchmarks under bench/ may: they measure the program
# against the bare engine). Every line that breaks a rule is printed and the script exits 1.
#
#   tools/comprobar-capas.sh          # this checkout
#   tools/comprobar-capas.sh RAIZ     # another tree with src/ (its own test)
set -euo pipefail
raiz="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
raiz="$(cd "$raiz" && pwd)"
declare -A permitidas=(
  [shared]="shared"
  [data]="shared data"
  [controls]="shared controls"
  [formularios]="shared data controls formularios"
  [admin]="shared data controls formularios admin"
  [supervision]="shared data controls formularios admin supervision"
  [reports]="shared data reports"
  [listados]="shared data controls formularios reports listados"
  [terminal]="shared data controls formularios terminal"
  [app]="shared data controls formularios admin supervision reports listados terminal app"
  [cli]="shared data reports cli"
  [mailer]="shared mailer"
)
fallos=0
relativa() { echo "${1#"$raiz"/}"; }

for dir in "$raiz"/src/*/; do
  carpeta=$(basename "$dir")
  if [ -z "${permitidas[$carpeta]+x}" ]; then
    echo "capas: la carpeta src/$carpeta no tiene piso asignado en tools/comprobar-capas.sh"
    fallos=1
    continue
  fi
  while IFS= read -r linea; do
    archivo=${linea%%:*}
    incluida=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$linea")
    if ! grep -qw -- "$incluida" <<<"${permitidas[$carpeta]}"; then
      echo "capas: $(relativa "$archivo") incluye $incluida/, que está por encima de $carpeta"
      fallos=1
    fi
  done < <(grep -rHE '^\s*#\s*include "[a-z]+/' "$dir" || true)

  [ "$carpeta" = data ] && continue
  # The engine's header, under any of its names.
  while IFS= read -r linea; do
    echo "capas: $(relativa "${linea%%:*}") incluye la cabecera del motor de la base; solo src/data la usa"
    fallos=1
  done < <(grep -rHiE '^\s*#\s*include\s*[<"]([^>"]*/)?(sqlite3[a-z]*\.h|sqlcipher[^>"]*|libpq[^>"]*)[>"]' "$dir" || true)
  # Linking the engine.
  while IFS= read -r linea; do
    echo "capas: $(relativa "${linea%%:*}") enlaza el motor de la base; solo tavix_data lo enlaza"
    fallos=1
  done < <(grep -HiE 'sqlcipher|sqlite3|libpq|[[:space:](]pq[[:space:])]' "$dir"CMakeLists.txt 2>/dev/null || true)
done
# The cheap password hash is for the test kit: no part of the program calls it.
while IFS= read -r linea; do
  echo "capas: ${linea#"$raiz"/} usa el hash de contraseñas de las pruebas"
  fallos=1
done < <(grep -rHn 'HashBaratoParaPruebas' "$raiz/src" | grep -v '^'"$raiz"'/src/data/Claves\.\(h\|cpp\):' || true)

# Includes carry their folder from the one src/ root, never a climb.
while IFS= read -r linea; do
  echo "capas: $(relativa "${linea%%:*}") incluye con \"../\"; las inclusiones parten de src/"
  fallos=1
done < <(grep -rHE '^\s*#\s*include\s*"([^"]*/)?\.\./' "$raiz"/src "$raiz"/tests 2>/dev/null || true)

# Tests reach the engine through src/data too.
while IFS= read -r linea; do
  echo "capas: $(relativa "${linea%%:*}") incluye la cabecera del motor de la base; solo src/data la usa"
  fallos=1
done < <(grep -rHiE '^\s*#\s*include\s*[<"]([^>"]*/)?(sqlite3[a-z]*\.h|sqlcipher[^>"]*|libpq[^>"]*)[>"]' "$raiz"/tests 2>/dev/null || true)

[ $fallos -eq 0 ] && echo "capas: bien"
exit $fallos
