#!/usr/bin/env bash
# Installs, builds and runs the tests; ends with ctest's summary. The few
# test functions that take seconds by design run apart (`ctest -L lento`,
# which CI runs too).
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$raiz/tools/compilar.sh"
bash "$raiz/tools/preparar-pruebas.sh"
cd "$raiz/build"
ctest --output-on-failure -j"$(nproc)" --timeout 600 -L rapido
