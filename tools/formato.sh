#!/usr/bin/env bash
# Checks the C++ sources against the committed .clang-format; with --arreglar,
# rewrites them in place. Exits 1 when a file is not formatted.
set -euo pipefail
raiz="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$raiz"
command -v clang-format >/dev/null || { echo "formato: falta clang-format"; exit 1; }
mapfile -t archivos < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--arreglar" ]; then
  clang-format -i "${archivos[@]}"
  exit 0
fi
if clang-format --dry-run -Werror "${archivos[@]}" 2>/tmp/formato.$$; then
  rm -f /tmp/formato.$$
  echo "formato: bien"
else
  grep -E '^[^ ].*(warning|error):' /tmp/formato.$$ | cut -d: -f1 | sort -u | sed 's/^/formato: sin formato: /'
  rm -f /tmp/formato.$$
  exit 1
fi
