#!/usr/bin/env bash
# The tests' server script itself, on a server of its own: a second start
# changes nothing, the connection string reaches the test, stopping leaves no
# process and no folder (and may be repeated), a test without a server fails
# saying why, and the server goes when the process it watches ends.
#
#   tst_servidor_pruebas.sh tools/servidor-pruebas.sh
set -uo pipefail
guion="$1"
tmp=$(mktemp -d)
dir="$tmp/servidor"
fallos=0
falla() {
  echo "FALLA: $*"
  fallos=1
}
limpiar() {
  bash "$guion" parar "$dir" >/dev/null 2>&1
  rm -rf "$tmp"
}
trap limpiar EXIT

# Running, or waiting for init to reap it: a zombie is gone.
corre() { [ -n "$1" ] && [ -r "/proc/$1/stat" ] && [ "$(sed 's/.*) //' "/proc/$1/stat" | cut -c1)" != Z ]; }
# The postmaster and the cluster's folder of the server started in $dir.
servidor() {
  carpeta=$(sed -n 's/^carpeta=//p' "$dir/estado")
  pid=$(head -n 1 "$carpeta/datos/postmaster.pid")
}
# Waits up to 10 s for the server to be gone without a trace.
sinRastro() {
  for _ in $(seq 1 100); do
    ! corre "$pid" && [ ! -e "$carpeta" ] && [ ! -e "$dir" ] && return 0
    sleep 0.1
  done
  return 1
}

bash "$guion" iniciar "$dir" >/dev/null || { echo "FALLA: no arrancó"; exit 1; }
servidor
conexion=$(cat "$dir/conexion")
for f in pgpass clave; do
  [ "$(stat -c %a "$dir/$f")" = 600 ] || falla "$f no es 0600"
done
segunda=$(bash "$guion" iniciar "$dir") || falla "el segundo inicio falló"
[ "$(cat "$dir/conexion")" = "$conexion" ] || falla "el segundo inicio cambió la conexión"
[[ "$segunda" == *"ya está en marcha"* ]] || falla "el segundo inicio no dijo que ya corría: $segunda"
visto=$(bash "$guion" ejecutar "$dir" -- bash -c 'printf %s "$TAVIX_PG_PRUEBAS"; "$TAVIX_PG_BIN/psql" -XAtqd "$TAVIX_PG_PRUEBAS" -c "SELECT 1"')
[ "$visto" = "${conexion}1" ] || falla "la prueba recibió «$visto»"

bash "$guion" parar "$dir" || falla "parar falló"
sinRastro || falla "tras parar queda el servidor ($pid) o su carpeta ($carpeta)"
bash "$guion" parar "$dir" || falla "parar sin servidor falló"

if salida=$(bash "$guion" ejecutar "$dir" -- true 2>&1); then
  falla "sin servidor la prueba corrió"
fi
[[ "$salida" == *"no está en marcha"* ]] || falla "sin servidor no dice por qué: $salida"

sleep 600 &
vigilado=$!
bash "$guion" iniciar "$dir" --vigilar "$vigilado" >/dev/null || falla "no arrancó con --vigilar"
servidor
kill "$vigilado"
sinRastro || falla "el servidor ($pid) sigue tras acabar el proceso vigilado"

[ $fallos -eq 0 ] && echo "servidor-pruebas: bien"
exit $fallos
