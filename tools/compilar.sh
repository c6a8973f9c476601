#!/usr/bin/env bash
# Installs the system packages and builds Tavix into build/ (program folder: build/programa).
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$raiz/tools/install-deps.sh"
cmake -S "$raiz" -B "$raiz/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$raiz/build" -j"$(nproc)"
