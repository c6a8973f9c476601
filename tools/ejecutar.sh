#!/usr/bin/env bash
# Installs, builds, prepares the program folder and starts the terminal.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$raiz/tools/compilar.sh"
programa="$raiz/build/programa"
if [ ! -f "$programa/data.data" ]; then
  echo
  echo "Primera ejecución: se crea una base de datos nueva en $programa/data.data."
  echo "Elija la contraseña del usuario 'admin' (con ella entrará la primera vez)."
  "$programa/tavix-cli" --carpeta "$programa" crear-base
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No hay pantalla gráfica (DISPLAY); se inicia Tavix en una pantalla virtual (Xvfb)."
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$programa/Tavix4"
fi
exec "$programa/Tavix4"
