#!/usr/bin/env bash
# Services the tests need on this machine (nothing yet beyond the packages).
set -euo pipefail
# Spanish and C.UTF-8 locales exist on Debian; nothing to generate.
exit 0
