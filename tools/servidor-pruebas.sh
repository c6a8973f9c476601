#!/usr/bin/env bash
# A private PostgreSQL 15 for the tests, started once per ctest run (the
# fixture servidor_pg in tests/CMakeLists.txt) and removed at its end.
#
#   tools/servidor-pruebas.sh iniciar DIR [--vigilar PID|padre]
#   tools/servidor-pruebas.sh parar DIR
#   tools/servidor-pruebas.sh ejecutar DIR -- PROGRAMA [ARGUMENTOS...]
#
# `iniciar` makes a throwaway cluster in a temporary folder (initdb as an
# unprivileged user: the server refuses root), a Unix socket in a folder of
# its own and a free loopback port, TLS with a certificate for localhost and
# 127.0.0.1 signed by a CA made here, and the superuser `tavix_pruebas` with a
# random password. Every connection, socket included, logs in with that
# password (scram-sha-256); TCP without TLS is refused. DIR keeps what a client
# needs:
#   conexion   the libpq connection string (dbname=postgres, verify-full)
#   ca.crt     the test CA, for sslrootcert
#   pgpass     libpq's password file (0600), named by passfile= in conexion
#   clave      the bare password (0600)
# Running it again while the server answers changes nothing. With --vigilar
# the server is stopped as soon as process PID ends (`padre`: the caller,
# ctest for the fixture), so an interrupted ctest leaves nothing behind either.
#
# `parar` stops the server and removes its folder and DIR's files; nothing to
# stop is fine. `ejecutar` runs PROGRAMA with TAVIX_PG_PRUEBAS (the
# connection string) and TAVIX_PG_BIN (the server's programs, psql included)
# in its environment, or fails saying why when the server is not there.
set -euo pipefail

yo="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
rol=tavix_pruebas

falla() {
  echo "servidor-pruebas: $*" >&2
  # A start that fails half-way leaves nothing behind.
  if [ "${iniciando:-0}" = 1 ]; then
    iniciando=0
    parar >/dev/null 2>&1 || true
  fi
  exit 1
}

uso() {
  echo "uso: $0 iniciar DIR [--vigilar PID|padre] | parar DIR | ejecutar DIR -- PROGRAMA [ARGUMENTOS...]" >&2
  exit 2
}

# The programs of PostgreSQL 15 (Debian keeps them off PATH); TAVIX_PG_BIN
# names another folder.
buscarBin() {
  local d
  for d in "${TAVIX_PG_BIN:-}" /usr/lib/postgresql/15/bin; do
    if [ -n "$d" ] && [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ] && [ -x "$d/psql" ]; then
      bin=$d
      return
    fi
  done
  falla "PostgreSQL 15 no está instalado (falta /usr/lib/postgresql/15/bin/initdb); instálelo con tools/install-deps.sh"
}

# Who runs the server: ourselves, or, as root, the system user postgres (or
# a user of our own when there is none).
elegirUsuario() {
  if [ "$(id -u)" -ne 0 ]; then
    usuario=$(id -un)
    return
  fi
  if id postgres >/dev/null 2>&1; then
    usuario=postgres
  else
    usuario=tavix-pg
    id "$usuario" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$usuario" ||
      falla "no se pudo crear el usuario $usuario para el servidor (que no corre como root)"
  fi
}

como() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$usuario" -- "$@"
  else
    "$@"
  fi
}

leerEstado() {
  carpeta='' puerto='' vigia=''
  [ -f "$dir/estado" ] || return 1
  # shellcheck disable=SC1091
  . "$dir/estado"
  [ -n "$carpeta" ]
}

pidServidor() {
  [ -f "$carpeta/datos/postmaster.pid" ] && head -n 1 "$carpeta/datos/postmaster.pid" 2>/dev/null
}

# A process that ended but waits for init to reap it (a zombie) is not
# running any more.
vivo() {
  [ -n "${1:-}" ] && kill -0 "$1" 2>/dev/null || return 1
  local estado
  estado=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null) || return 1
  [ "${estado:0:1}" != Z ]
}

responde() {
  "$bin/pg_isready" -q -h "$carpeta/socket" -p "$puerto" -t 2
}

# Quotes a value for a libpq connection string when it needs it.
valor() {
  if [[ "$1" =~ [[:space:]\'\\] || -z "$1" ]]; then
    local v=${1//\\/\\\\}
    printf "'%s'" "${v//\'/\\\'}"
  else
    printf '%s' "$1"
  fi
}

puertoLibre() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

certificados() {
  local t=$carpeta/tls
  mkdir "$t"
  openssl req -x509 -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -keyout "$t/ca.key" -out "$dir/ca.crt" -days 30 -subj "/CN=Tavix CA de pruebas" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>"$t/error" ||
    falla "openssl no hizo la CA de prueba: $(cat "$t/error")"
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -keyout "$carpeta/datos/server.key" -out "$t/server.csr" -subj "/CN=localhost" 2>"$t/error" ||
    falla "openssl no hizo la clave del servidor: $(cat "$t/error")"
  printf '%s\n' "subjectAltName=DNS:localhost,IP:127.0.0.1" "basicConstraints=CA:FALSE" \
    "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" >"$t/ext"
  openssl x509 -req -in "$t/server.csr" -CA "$dir/ca.crt" -CAkey "$t/ca.key" -set_serial "0x$(openssl rand -hex 8)" \
    -days 30 -extfile "$t/ext" -out "$carpeta/datos/server.crt" 2>"$t/error" ||
    falla "openssl no firmó el certificado del servidor: $(cat "$t/error")"
  # Nobody needs the CA's key once the one certificate is signed.
  rm -rf "$t"
  chmod 600 "$carpeta/datos/server.key"
  chmod 644 "$dir/ca.crt"
}

iniciar() {
  buscarBin
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if leerEstado; then
    if vivo "$(pidServidor)" && responde; then
      echo "servidor-pruebas: ya está en marcha en el puerto $puerto"
      return 0
    fi
    parar # what an earlier run left half-way
    mkdir -p "$dir"
  fi
  elegirUsuario
  command -v openssl >/dev/null || falla "falta openssl; instálelo con tools/install-deps.sh"

  carpeta=$(mktemp -d "${TMPDIR:-/tmp}/tavix-pg.XXXXXX")
  chmod 700 "$carpeta"
  printf 'carpeta=%q\n' "$carpeta" >"$dir/estado"
  iniciando=1
  mkdir "$carpeta/socket"
  local clave
  clave=$(openssl rand -hex 24)
  (umask 077 && printf '%s\n' "$clave" >"$dir/clave" && printf '%s\n' "$clave" >"$carpeta/clave-initdb")
  if [ "$(id -u)" -eq 0 ]; then chown -R "$usuario" "$carpeta"; fi

  # The server's programs may not read the caller's working folder.
  cd "$carpeta"
  como "$bin/initdb" -D "$carpeta/datos" -U "$rol" --pwfile="$carpeta/clave-initdb" -A scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 --no-sync --no-instructions >"$carpeta/initdb.log" 2>&1 ||
    falla "initdb no creó el cluster: $(tail -n 5 "$carpeta/initdb.log")"
  rm -f "$carpeta/clave-initdb"
  cat >"$carpeta/datos/pg_hba.conf" <<'FIN'
# Socket and loopback, always with the password; TCP only over TLS.
local   all  all                scram-sha-256
hostssl all  all  127.0.0.1/32  scram-sha-256
hostssl all  all  ::1/128       scram-sha-256
FIN
  # A throwaway cluster: speed over durability, and little memory on a
  # machine shared with the build.
  cat >>"$carpeta/datos/postgresql.conf" <<FIN

listen_addresses = '127.0.0.1'
unix_socket_directories = '$carpeta/socket'
unix_socket_permissions = 0700
ssl = on
ssl_cert_file = 'server.crt'
ssl_key_file = 'server.key'
password_encryption = 'scram-sha-256'
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 32MB
max_connections = 100
log_min_messages = warning
FIN
  certificados
  if [ "$(id -u)" -eq 0 ]; then chown -R "$usuario" "$carpeta/datos"; fi

  local intento
  puerto=''
  for intento in 1 2 3 4 5 6 7 8 9 10; do
    local p=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    puertoLibre "$p" || continue
    rm -f "$carpeta/servidor.log"
    if como "$bin/pg_ctl" -D "$carpeta/datos" -l "$carpeta/servidor.log" -o "-p $p" -w -t 20 start \
      >"$carpeta/pg_ctl.log" 2>&1; then
      puerto=$p
      break
    fi
    # Someone took the port between the check and the start: another one.
    grep -qiE 'could not (bind|create listen socket)|address already in use' "$carpeta/servidor.log" ||
      falla "el servidor no arrancó: $(tail -n 5 "$carpeta/servidor.log" 2>/dev/null)"
    echo "servidor-pruebas: el puerto $p está ocupado (intento $intento), se prueba otro" >&2
  done
  [ -n "$puerto" ] || falla "no se halló un puerto libre en 127.0.0.1 tras 10 intentos"
  printf 'puerto=%q\n' "$puerto" >>"$dir/estado"

  (umask 077 && printf '*:%s:*:%s:%s\n' "$puerto" "$rol" "$clave" >"$dir/pgpass")
  printf '%s\n' "host=localhost hostaddr=127.0.0.1 port=$puerto user=$rol dbname=postgres sslmode=verify-full sslrootcert=$(valor "$dir/ca.crt") passfile=$(valor "$dir/pgpass")" >"$dir/conexion"

  if [ -n "$vigilado" ]; then
    # Watches from a session of its own, detached from ctest's pipes.
    setsid bash -c 'while kill -0 "$1" 2>/dev/null && [ -f "$2/estado" ]; do sleep 1; done
                    [ -f "$2/estado" ] && exec bash "$3" parar "$2"' vigia "$vigilado" "$dir" "$yo" \
      </dev/null >/dev/null 2>&1 &
    printf 'vigia=%q\n' "$!" >>"$dir/estado"
  fi
  iniciando=0
  echo "servidor-pruebas: PostgreSQL en 127.0.0.1:$puerto, socket en $carpeta/socket; conexión en $dir/conexion"
}

parar() {
  leerEstado || {
    rm -f "$dir/conexion" "$dir/pgpass" "$dir/clave" "$dir/ca.crt"
    return 0
  }
  elegirUsuario
  # The watcher ends by itself once estado is gone; when this is not the
  # watcher, end it now so nothing outlives the run.
  if vivo "$vigia" && [ "$vigia" != "$$" ] && grep -qa vigia "/proc/$vigia/cmdline" 2>/dev/null; then
    kill "$vigia" 2>/dev/null || true
  fi
  local pid
  pid=$(pidServidor || true)
  if vivo "$pid"; then
    if [ -d "$carpeta/datos" ]; then
      buscarBin
      (cd "$carpeta" && como "$bin/pg_ctl" -D "$carpeta/datos" -m immediate -w -t 20 stop >/dev/null 2>&1) || true
    fi
    local i
    for i in $(seq 1 100); do
      vivo "$pid" || break
      sleep 0.1
    done
    if vivo "$pid"; then
      kill -KILL "$pid" 2>/dev/null || true
      sleep 0.5
      vivo "$pid" && falla "el servidor (pid $pid) no se detuvo"
    fi
  fi
  case "$carpeta" in
    */tavix-pg.*) rm -rf "$carpeta" ;;
  esac
  rm -f "$dir/estado" "$dir/conexion" "$dir/pgpass" "$dir/clave" "$dir/ca.crt"
  rmdir "$dir" 2>/dev/null || true
  [ ! -e "$carpeta" ] || falla "no se pudo borrar $carpeta"
}

ejecutar() {
  [ $# -gt 0 ] || uso
  [ -f "$dir/conexion" ] && leerEstado ||
    falla "el servidor PostgreSQL de prueba no está en marcha ($dir/conexion no existe): inícielo con" \
      "tools/servidor-pruebas.sh iniciar $dir, o corra la prueba con ctest, que lo inicia"
  vivo "$(pidServidor)" || falla "el servidor PostgreSQL de prueba ya no corre (carpeta $carpeta)"
  buscarBin
  TAVIX_PG_PRUEBAS=$(cat "$dir/conexion")
  TAVIX_PG_BIN=$bin
  export TAVIX_PG_PRUEBAS TAVIX_PG_BIN
  exec "$@"
}

[ $# -ge 2 ] || uso
orden=$1
dir=$2
shift 2
vigilado=''
case "$orden" in
  iniciar)
    if [ $# -gt 0 ]; then
      [ "$1" = --vigilar ] && [ $# -eq 2 ] || uso
      vigilado=$2
      [ "$vigilado" = padre ] && vigilado=$PPID
      [[ "$vigilado" =~ ^[0-9]+$ ]] || uso
    fi
    iniciar
    ;;
  parar)
    [ $# -eq 0 ] || uso
    parar
    ;;
  ejecutar)
    [ "${1:-}" = -- ] && shift
    ejecutar "$@"
    ;;
  *) uso ;;
esac
