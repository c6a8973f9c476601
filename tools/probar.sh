#!/usr/bin/env bash
# Installs, builds and runs every test; ends with ctest's summary. For a
# quick run while working: `cd build && ctest -L rapido` leaves out the few
# test functions that take seconds by design (labelled `lento`).
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$raiz/tools/compilar.sh"
bash "$raiz/tools/preparar-pruebas.sh"
cd "$raiz/build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
