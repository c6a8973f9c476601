#!/usr/bin/env bash
# The floor check itself: on a small tree that keeps the rules it says
# "bien"; each planted fault of the table makes it fail with its own line.
#
#   tst_comprobar_capas.sh tools/comprobar-capas.sh
set -uo pipefail
guion="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

arbol() {
  rm -rf "$tmp/raiz"
  mkdir -p "$tmp/raiz/src"/{shared,data,terminal,reports} "$tmp/raiz/tests/unit"
  printf '#include <QString>\n' >"$tmp/raiz/src/shared/Compartido.h"
  printf '#include "shared/Compartido.h"\n#include <sqlite3.h>\n' >"$tmp/raiz/src/data/Database.cpp"
  printf 'tavix_add_library(tavix_data PRIVATE PkgConfig::SQLCIPHER)\n' >"$tmp/raiz/src/data/CMakeLists.txt"
  printf '#include "data/Database.h"\n' >"$tmp/raiz/src/terminal/RegistradorMarcas.cpp"
  printf 'tavix_add_library(tavix_terminal PUBLIC tavix_formularios PRIVATE Qt6::Multimedia)\n' \
    >"$tmp/raiz/src/terminal/CMakeLists.txt"
  printf '#include "data/Query.h"\n' >"$tmp/raiz/src/reports/Tabla.cpp"
  printf '#include "kit/TestSupport.h"\n' >"$tmp/raiz/tests/unit/tst_algo.cpp"
}

fallos=0
arbol
if ! salida=$(bash "$guion" "$tmp/raiz"); then
  echo "FALLA: el árbol sin faltas no pasa:"; echo "$salida"; fallos=1
fi

# archivo | línea plantada | texto que debe dar la comprobación
casos=(
  'src/terminal/RegistradorMarcas.cpp|#include <sqlite3.h>|RegistradorMarcas.cpp incluye la cabecera del motor'
  'src/reports/Tabla.cpp|#include <sqlcipher/sqlite3.h>|Tabla.cpp incluye la cabecera del motor'
  'src/terminal/RegistradorMarcas.cpp|#  include "sqlite3.h"|RegistradorMarcas.cpp incluye la cabecera del motor'
  'tests/unit/tst_algo.cpp|#include <sqlite3.h>|tst_algo.cpp incluye la cabecera del motor'
  'src/terminal/CMakeLists.txt|target_link_libraries(tavix_terminal PRIVATE PkgConfig::SQLCIPHER)|terminal/CMakeLists.txt enlaza el motor'
  'src/terminal/CMakeLists.txt|target_link_libraries(tavix_terminal PRIVATE sqlite3)|terminal/CMakeLists.txt enlaza el motor'
  'src/reports/Tabla.cpp|#include <libpq-fe.h>|Tabla.cpp incluye la cabecera del motor'
  'src/terminal/RegistradorMarcas.cpp|#include <postgresql/libpq-fe.h>|RegistradorMarcas.cpp incluye la cabecera del motor'
  'tests/unit/tst_algo.cpp|#include "libpq-fe.h"|tst_algo.cpp incluye la cabecera del motor'
  'src/terminal/CMakeLists.txt|target_link_libraries(tavix_terminal PRIVATE PkgConfig::LIBPQ)|terminal/CMakeLists.txt enlaza el motor'
  'src/terminal/CMakeLists.txt|target_link_libraries(tavix_terminal PRIVATE pq)|terminal/CMakeLists.txt enlaza el motor'
  'src/terminal/RegistradorMarcas.cpp|#include "../data/Database.h"|RegistradorMarcas.cpp incluye con "../"'
  'src/data/Database.cpp|#include "../shared/Compartido.h"|Database.cpp incluye con "../"'
  'tests/unit/tst_algo.cpp|#include "../kit/TestSupport.h"|tst_algo.cpp incluye con "../"'
  'src/data/Database.cpp|#include "terminal/RegistradorMarcas.h"|Database.cpp incluye terminal/, que está por encima de data'
)
for caso in "${casos[@]}"; do
  IFS='|' read -r archivo linea esperado <<<"$caso"
  arbol
  printf '%s\n' "$linea" >>"$tmp/raiz/$archivo"
  salida=$(bash "$guion" "$tmp/raiz")
  rc=$?
  if [ $rc -eq 0 ] || ! grep -qF -- "$esperado" <<<"$salida"; then
    echo "FALLA: «$linea» en $archivo: salida $rc, esperado «$esperado»:"; echo "$salida"; fallos=1
  fi
done
[ $fallos -eq 0 ] && echo "comprobar-capas: ${#casos[@]} faltas plantadas, todas rechazadas"
exit $fallos
