#!/usr/bin/env bash
# Checks that no library includes a header of a floor above it. Each folder of
# src/ may include only the folders listed for it; a line that breaks the rule
# is printed and the script exits 1.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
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
      echo "capas: ${archivo#"$raiz"/} incluye $incluida/, que está por encima de $carpeta"
      fallos=1
    fi
  done < <(grep -rHE '^\s*#\s*include "[a-z]+/' "$dir" || true)
done
# The cheap password hash is for the test kit: no part of the program calls it.
while IFS= read -r linea; do
  echo "capas: ${linea#"$raiz"/} usa el hash de contraseñas de las pruebas"
  fallos=1
done < <(grep -rHn 'HashBaratoParaPruebas' "$raiz/src" | grep -v '^'"$raiz"'/src/data/Claves\.\(h\|cpp\):' || true)
[ $fallos -eq 0 ] && echo "capas: bien"
exit $fallos
