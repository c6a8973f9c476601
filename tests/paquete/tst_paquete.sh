#!/usr/bin/env bash
# The Debian package on this machine, as an administrator uses it: built from
# the tree (installing from the tests' build, not building a second one),
# installed with dpkg -i, a database made as the user tavix, the terminal
# seen under Xvfb, a report, a copy and a restore, the kiosk under cage's
# headless backend, an upgrade to a higher version with the data kept, then
# remove and purge with the database still there. Everything it installed is
# removed at the end. Needs root and a machine without Tavix installed: the
# machine is a throwaway test box.
#
#     bash tests/paquete/tst_paquete.sh FUENTES CONSTRUCCION
set -euo pipefail
fuentes="$(cd "$1" && pwd)"
construccion="$(cd "$2" && pwd)"
SALTAR=77

if [ "$(id -u)" -ne 0 ]; then echo "SALTADA: instalar un paquete necesita root"; exit $SALTAR; fi
for o in dpkg-buildpackage dh lintian rsvg-convert desktop-file-validate appstreamcli Xvfb xdotool; do
  command -v "$o" >/dev/null || { echo "FALLO: falta $o (bash tools/install-deps.sh)"; exit 1; }
done
if dpkg-query -W -f='${Status}' tavix 2>/dev/null | grep -q "installed"; then
  echo "FALLO: tavix ya está instalado en esta máquina; la prueba no lo toca"; exit 1
fi
if getent passwd tavix >/dev/null || [ -e /var/lib/tavix ] || [ -e /var/backups/tavix ]; then
  echo "FALLO: el usuario tavix o /var/lib/tavix ya existen; la prueba no los toca"; exit 1
fi

trabajo="$(mktemp -d /tmp/tst_paquete.XXXXXX)"
chmod 755 "$trabajo"
pids=()
fallo() { echo "FALLO: $*"; exit 1; }
# A process this test started and everything it started, by their ids.
descendientes() {
  local h
  for h in $(pgrep -P "$1" 2>/dev/null || true); do echo "$h"; descendientes "$h"; done
}
matar() {
  local todos
  todos="$(descendientes "$1") $1"
  # shellcheck disable=SC2086
  kill $todos 2>/dev/null || true
  for _ in $(seq 50); do
    # shellcheck disable=SC2086
    ps -p "$(echo $todos | tr ' ' ',')" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  # shellcheck disable=SC2086
  kill -9 $todos 2>/dev/null || true
}
# True when a process named $2 runs below the process $1.
corre_bajo() {
  local h
  for h in $(descendientes "$1"); do [ "$(ps -p "$h" -o comm= 2>/dev/null)" = "$2" ] && return 0; done
  return 1
}
# The terminal starts the mail sender detached: its lock file names its pid.
matar_enviador() {
  local pid
  pid="$(head -1 /var/lib/tavix/.mailer.lock 2>/dev/null || true)"
  if [ -n "$pid" ] && [ "$(ps -p "$pid" -o comm= 2>/dev/null)" = "mailer" ]; then matar "$pid"; fi
}
# With TAVIX_CAPTURAS=DIR the screenshots are kept there to be looked at.
guardar_captura() {
  [ -n "${TAVIX_CAPTURAS:-}" ] || return 0
  mkdir -p "$TAVIX_CAPTURAS" && cp "$1" "$TAVIX_CAPTURAS/$2" && echo "captura: $TAVIX_CAPTURAS/$2"
}
limpiar() {
  for p in "${pids[@]}"; do matar "$p"; done
  matar_enviador
  dpkg --purge tavix >/dev/null 2>&1 || true
  rm -rf /var/lib/tavix /var/backups/tavix
  getent passwd tavix >/dev/null && userdel tavix 2>/dev/null || true
  getent group tavix >/dev/null && groupdel tavix 2>/dev/null || true
  rm -rf "$trabajo"
}
trap limpiar EXIT

version="$(sed -n 's/^project(Tavix VERSION \([0-9.]*\).*/\1/p' "$fuentes/CMakeLists.txt")"
superior="$version+1"
echo "== paquetes $version y $superior"
bash "$fuentes/tools/paquete.sh" --construccion "$construccion" --salida "$trabajo/v1" > "$trabajo/v1.log" 2>&1 ||
  { tail -40 "$trabajo/v1.log"; fallo "tools/paquete.sh"; }
bash "$fuentes/tools/paquete.sh" --construccion "$construccion" --version "$superior" --salida "$trabajo/v2" \
  > "$trabajo/v2.log" 2>&1 || { tail -40 "$trabajo/v2.log"; fallo "tools/paquete.sh --version"; }
deb1="$trabajo/v1/tavix_${version}_amd64.deb"
deb2="$trabajo/v2/tavix_${superior}_amd64.deb"
[ -f "$deb1" ] && [ -f "$deb2" ] || fallo "faltan los paquetes"
echo "-- lintian:"; cat "$trabajo/v1/lintian.txt"
grep -q '^E:' "$trabajo/v1/lintian.txt" && fallo "lintian informa errores"

echo "== instalar"
dpkg -i "$deb1" > "$trabajo/instalar.log" 2>&1 || { cat "$trabajo/instalar.log"; fallo "dpkg -i"; }
grep -q "sudo -u tavix tavix-cli crear-base" "$trabajo/instalar.log" || fallo "la instalación no dice cómo crear la base"
for f in /usr/bin/tavix /usr/bin/tavix-cli /usr/lib/tavix/Tavix4 /usr/lib/tavix/tavix-cli /usr/lib/tavix/mailer \
  /usr/share/applications/io.tavix.Tavix.desktop /usr/share/metainfo/io.tavix.Tavix.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/tavix.svg /usr/share/icons/hicolor/48x48/apps/tavix.png \
  /usr/share/icons/hicolor/256x256/apps/tavix.png /usr/share/man/man1/tavix.1.gz /usr/share/man/man1/tavix-cli.1.gz \
  /usr/share/man/man8/tavix-mailer.8.gz /usr/share/doc/tavix/copyright /usr/share/tavix/Skins/Tavix2/Skin.ini \
  /usr/share/tavix/bien.wav /usr/share/tavix/Logo.bmp /lib/systemd/system/tavix-kiosco.service \
  /lib/systemd/system/tavix-mailer.service /lib/systemd/system/tavix-copia.timer; do
  [ -e "$f" ] || fallo "falta $f"
done
file /usr/share/icons/hicolor/48x48/apps/tavix.png | grep -q "48 x 48" || fallo "el icono de 48 no mide 48"
desktop-file-validate /usr/share/applications/io.tavix.Tavix.desktop || fallo "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/io.tavix.Tavix.metainfo.xml || fallo "appstreamcli validate"
[ "$(stat -c '%a %U %G' /var/lib/tavix)" = "2770 tavix tavix" ] || fallo "/var/lib/tavix: $(stat -c '%a %U %G' /var/lib/tavix)"
[ "$(stat -c '%a %U' /var/backups/tavix)" = "700 root" ] || fallo "/var/backups/tavix: $(stat -c '%a %U' /var/backups/tavix)"
[ ! -e /var/lib/tavix/data.data ] || fallo "la instalación creó una base"
if command -v systemd-analyze >/dev/null; then
  systemd-analyze verify /lib/systemd/system/tavix-*.service /lib/systemd/system/tavix-copia.timer 2>&1 |
    grep -v -e "Failed to \(connect\|open\)" -e "^$" | tee "$trabajo/units.txt" || true
fi
# Enabled: the mail sender and the daily copy; the kiosk waits for the administrator.
[ -L /etc/systemd/system/multi-user.target.wants/tavix-mailer.service ] || fallo "tavix-mailer no queda habilitado"
[ -L /etc/systemd/system/timers.target.wants/tavix-copia.timer ] || fallo "tavix-copia.timer no queda habilitado"
[ ! -e /etc/systemd/system/graphical.target.wants/tavix-kiosco.service ] || fallo "el quiosco queda habilitado"

echo "== base de datos como el usuario tavix"
printf 'clave-admin\n' | runuser -u tavix -- tavix-cli crear-base || fallo "crear-base"
[ "$(stat -c '%a %U %G' /var/lib/tavix/data.data)" = "660 tavix tavix" ] ||
  fallo "data.data: $(stat -c '%a %U %G' /var/lib/tavix/data.data)"

echo "== el terminal bajo Xvfb"
pantalla=""
for n in $(seq 91 120); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp > "$trabajo/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  [ -e "/tmp/.X11-unix/X$n" ] && { pantalla=":$n"; break; }
done
[ -n "$pantalla" ] || fallo "Xvfb no arrancó"
runtime="$trabajo/run"
install -d -o tavix -g tavix -m 700 "$runtime"
runuser -u tavix -- env DISPLAY="$pantalla" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb tavix \
  > "$trabajo/tavix.log" 2>&1 &
terminal_pid=$!
pids+=($terminal_pid)
ventana=""
for _ in $(seq 150); do
  ventana="$(DISPLAY="$pantalla" xdotool search --name "Tavix - Control de personal" 2>/dev/null | head -1 || true)"
  [ -n "$ventana" ] && break
  sleep 0.2
done
[ -n "$ventana" ] || { cat "$trabajo/tavix.log"; fallo "no apareció la ventana del terminal"; }
echo "ventana del terminal: $ventana"
if [ -n "${TAVIX_CAPTURAS:-}" ] && command -v import >/dev/null; then
  sleep 2
  DISPLAY="$pantalla" import -window root "$trabajo/terminal.png" && guardar_captura "$trabajo/terminal.png" terminal.png
fi
[ -f /var/lib/tavix/tavix.lock ] || fallo "el terminal no tomó el cerrojo de la carpeta"
# A restore is refused while it runs.
/usr/lib/tavix/tavix-cli --carpeta /var/lib/tavix copia --destino /var/backups/tavix > "$trabajo/copia.txt" ||
  fallo "copia"
copia="$(sed -n 's/^Copia hecha: //p' "$trabajo/copia.txt")"
[ "$(stat -c '%a %U' "$copia")" = "600 root" ] || fallo "la copia: $(stat -c '%a %U' "$copia")"
if tavix-cli restaurar "$copia" 2> "$trabajo/rechazo.txt"; then fallo "restauró con el terminal abierto"; fi
grep -q "Hay una terminal de Tavix en marcha" "$trabajo/rechazo.txt" || { cat "$trabajo/rechazo.txt"; fallo "rechazo"; }
matar "$terminal_pid"
matar_enviador

echo "== reporte y restauración"
runuser -u tavix -- tavix-cli totales --desde 2026-01-01 --hasta 2026-01-31 > "$trabajo/totales1.txt" ||
  fallo "tavix-cli totales"
tavix-cli restaurar "$copia" || fallo "restaurar"
[ "$(stat -c '%a %U %G' /var/lib/tavix/data.data)" = "660 tavix tavix" ] ||
  fallo "restaurada: $(stat -c '%a %U %G' /var/lib/tavix/data.data)"
runuser -u tavix -- tavix-cli verificar || fallo "verificar tras restaurar"

echo "== quiosco"
if command -v cage >/dev/null; then
  exec_kiosco="$(sed -n 's/^ExecStart=//p' /lib/systemd/system/tavix-kiosco.service)"
  entorno_kiosco="$(sed -n 's/^Environment=//p' /lib/systemd/system/tavix-kiosco.service)"
  krun="$trabajo/krun"
  install -d -o tavix -g tavix -m 700 "$krun"
  # shellcheck disable=SC2086
  runuser -u tavix -- env $entorno_kiosco XDG_RUNTIME_DIR="$krun" WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 $exec_kiosco > "$trabajo/cage.log" 2>&1 &
  cage_pid=$!
  pids+=($cage_pid)
  visto=""
  for _ in $(seq 150); do
    if corre_bajo "$cage_pid" Tavix4 && ls "$krun"/wayland-* >/dev/null 2>&1; then visto=1; break; fi
    sleep 0.2
  done
  if [ -n "$visto" ]; then
    sleep 3
    corre_bajo "$cage_pid" Tavix4 || { tail -20 "$trabajo/cage.log"; fallo "el terminal no siguió en cage"; }
    if command -v grim >/dev/null; then
      wl="$(basename "$(ls "$krun"/wayland-? | head -1)")"
      runuser -u tavix -- env XDG_RUNTIME_DIR="$krun" WAYLAND_DISPLAY="$wl" grim "$krun/quiosco.png" ||
        fallo "grim no pudo tomar la pantalla del quiosco"
      [ -s "$krun/quiosco.png" ] || fallo "captura del quiosco vacía"
      guardar_captura "$krun/quiosco.png" quiosco.png
    fi
    echo "el terminal corre en cage (backend headless)"
  else
    tail -20 "$trabajo/cage.log"
    echo "AVISO: cage no pudo correr aquí con el backend headless; el quiosco no se prueba en esta máquina"
  fi
  matar "$cage_pid"
  matar_enviador
else
  echo "AVISO: cage no está instalado; el quiosco no se prueba"
fi
if [ "$(ps -p 1 -o comm= 2>/dev/null)" = "systemd" ]; then
  systemctl daemon-reload
  systemctl start tavix-kiosco.service || true
  sleep 5
  principal="$(systemctl show -p MainPID --value tavix-kiosco.service)"
  if [ "${principal:-0}" != 0 ]; then
    kill -9 "$principal"
    sleep 5
    nuevo="$(systemctl show -p MainPID --value tavix-kiosco.service)"
    [ "${nuevo:-0}" != 0 ] && [ "$nuevo" != "$principal" ] || fallo "el quiosco no volvió tras matarlo"
    echo "el quiosco volvió tras matarlo (pid $principal -> $nuevo)"
  else
    echo "AVISO: systemd no pudo arrancar el quiosco aquí (sin consola tty1 usable)"
  fi
  systemctl stop tavix-kiosco.service || true
else
  echo "AVISO: systemd no es el init de esta máquina: el reinicio del quiosco tras matarlo (Restart=on-failure) no se prueba aquí"
fi

echo "== actualizar a $superior"
# The database as an older program left it (before the journal, schema 3):
# the new program brings it up to date the first time it opens it.
clave="k9t4w"
runuser -u tavix -- sqlcipher /var/lib/tavix/data.data > /dev/null <<FIN || fallo "no se pudo bajar la base al esquema 3"
PRAGMA key='$clave';
DROP TRIGGER diario_sin_cambios;
DROP TRIGGER diario_sin_borrados;
DROP TABLE diario;
PRAGMA user_version = 3;
FIN
version_base() { printf "PRAGMA key='%s';\nPRAGMA user_version;\n" "$clave" | runuser -u tavix -- sqlcipher /var/lib/tavix/data.data | tail -1; }
[ "$(version_base)" = 3 ] || fallo "la base no quedó en el esquema 3"
antes="$(sha256sum /var/lib/tavix/data.data | cut -d' ' -f1)"
dpkg -i "$deb2" > "$trabajo/actualizar.log" 2>&1 || { cat "$trabajo/actualizar.log"; fallo "dpkg -i (actualizar)"; }
[ "$(dpkg-query -W -f='${Version}' tavix)" = "$superior" ] || fallo "no quedó la versión $superior"
[ "$(sha256sum /var/lib/tavix/data.data | cut -d' ' -f1)" = "$antes" ] || fallo "la actualización tocó la base"
runuser -u tavix -- tavix-cli totales --desde 2026-01-01 --hasta 2026-01-31 > "$trabajo/totales2.txt" ||
  fallo "totales tras actualizar"
cmp "$trabajo/totales1.txt" "$trabajo/totales2.txt" || fallo "los totales cambiaron al actualizar"
runuser -u tavix -- env DISPLAY="$pantalla" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb tavix \
  > "$trabajo/tavix2.log" 2>&1 &
terminal_pid=$!
pids+=($terminal_pid)
for _ in $(seq 150); do
  DISPLAY="$pantalla" xdotool search --name "Tavix - Control de personal" >/dev/null 2>&1 && break
  sleep 0.2
done
matar "$terminal_pid"
matar_enviador
[ "$(version_base)" = 4 ] || { cat "$trabajo/tavix2.log"; fallo "el terminal nuevo no puso al día la base"; }
runuser -u tavix -- tavix-cli verificar || fallo "verificar tras la migración"

echo "== quitar y purgar"
dpkg -r tavix > /dev/null || fallo "dpkg -r"
[ -f /var/lib/tavix/data.data ] || fallo "quitar borró la base"
[ ! -e /usr/bin/tavix ] || fallo "quitar dejó /usr/bin/tavix"
dpkg --purge tavix > "$trabajo/purgar.log" 2>&1 || { cat "$trabajo/purgar.log"; fallo "dpkg --purge"; }
[ -f /var/lib/tavix/data.data ] || fallo "purgar borró la base"
grep -q "se conserva en /var/lib/tavix/data.data" "$trabajo/purgar.log" || { cat "$trabajo/purgar.log"; fallo "purgar no dice dónde queda la base"; }
[ ! -L /var/lib/tavix/bien.wav ] || fallo "purgar dejó los enlaces del paquete"
echo "BIEN"
