#!/usr/bin/python3
"""The terminal as a screen reader or a switch-access user meets it.

Runs the real Tavix4 on the accessibility bus (AT-SPI) and, only through that
bus, presses the keypad keys of an employee's PIN and btnMarcar, reads
"MARCO ENTRADA" from the message label and finds the entry in the database.

Run by ctest inside its own session bus; it starts its own X server:
    dbus-run-session -- /usr/bin/python3 tst_atspi_terminal.py BUILD/programa
Needs dbus, at-spi2-core, python3-pyatspi, xvfb and sqlcipher (tools/install-deps.sh);
installs nothing itself. Exit status 0 when every check holds.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LANZADOR_ATSPI = "/usr/libexec/at-spi-bus-launcher"
CLAVE_BASE = "k9t4w"  # the default ClaveBaseDatos of Config.ini
PIN = "4711"


def fallar(texto):
    print("FALLO: " + texto, file=sys.stderr)
    sys.exit(1)


def esperar(condicion, segundos, que):
    """Polls `condicion` until it returns something true; fails after `segundos`."""
    limite = time.monotonic() + segundos
    while True:
        try:
            r = condicion()
        except Exception as e:  # the bus or the tree may still be settling
            r = None
            ultimo = e
        else:
            ultimo = None
        if r:
            return r
        if time.monotonic() > limite:
            fallar("tiempo agotado esperando " + que + (" (%s)" % ultimo if ultimo else ""))
        time.sleep(0.2)


def nombre_tomado(nombre):
    r = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
         "org.freedesktop.DBus.NameHasOwner", "string:" + nombre],
        capture_output=True, text=True, timeout=10)
    return r.returncode == 0 and "boolean true" in r.stdout


def sql(carpeta, sentencia):
    r = subprocess.run(["sqlcipher", os.path.join(carpeta, "data.data")],
                       input="PRAGMA key='%s';\n%s\n" % (CLAVE_BASE, sentencia),
                       capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        fallar("sqlcipher: " + r.stderr)
    # PRAGMA key answers "ok" first in newer shells; keep only the query's lines.
    return [l for l in r.stdout.splitlines() if l and l != "ok"]


def preparar_carpeta(compilado, carpeta):
    """A program folder with a new database, the admin logging in by itself
    and one active employee."""
    shutil.copy2(os.path.join(compilado, "Tavix4"), carpeta)
    for f in ("bien.wav", "mal.wav", "Logo.bmp", "Skins"):
        origen = os.path.join(compilado, f)
        if os.path.exists(origen):
            os.symlink(origen, os.path.join(carpeta, f))
    r = subprocess.run([os.path.join(compilado, "tavix-cli"), "--carpeta", carpeta, "crear-base"],
                       input="admin\n", capture_output=True, text=True, timeout=60)
    if r.returncode != 0:
        fallar("crear-base: " + r.stderr)
    with open(os.path.join(carpeta, "Config.ini"), "w") as f:
        f.write("[General]\nbIniciarConUsuario=1\nsUsuarioNombreDef=admin\nsUsuarioPassowordDef=admin\n")
    os.chmod(os.path.join(carpeta, "Config.ini"), 0o600)
    sql(carpeta, "INSERT INTO empleados (apellidos, nombres, codigo, pin, activo, id_horario, uevento) "
                 "VALUES ('PEREZ', 'ANA', 'P1', '%s', 1, -1, -1);" % PIN)


def pantalla_ocupada(n):
    """A display number is taken when its lock or socket file exists, or when
    its abstract socket does: that namespace belongs to the network namespace,
    which a container may share with others that do not see our /tmp. A server
    that got only the file socket there would leave clients connecting to the
    other one (xvfb-run -a checks the lock file only)."""
    if os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
        return True
    try:
        with open("/proc/net/unix") as f:
            return any(l.rstrip().endswith(" @/tmp/.X11-unix/X%d" % n) for l in f)
    except OSError:
        return False


registros_x = []  # the X server's own log, shown when the test fails


def iniciar_pantalla(procesos):
    """Starts an Xvfb of our own on a free display; returns its number once it
    accepts clients."""
    n = random.randint(200, 800)
    for _ in range(20):
        while pantalla_ocupada(n):
            n += 1
        lectura, escritura = os.pipe()
        registro_x = open(os.path.join(os.environ.get("TAVIX_TMP_ATSPI", tempfile.gettempdir()),
                                       "tavix-atspi-xvfb-%d.log" % n), "w")
        xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                 "-displayfd", str(escritura)], pass_fds=(escritura,), start_new_session=True,
                                stdout=registro_x, stderr=subprocess.STDOUT)
        os.close(escritura)
        with os.fdopen(lectura) as f:
            listo = f.read(16).strip()  # written once it accepts clients; empty if it ended
        if listo == str(n):
            procesos.append(xvfb)
            registros_x.append(registro_x.name)
            return n
        xvfb.kill()
        xvfb.wait()
        n += 1
    fallar("no se pudo iniciar Xvfb en ninguna pantalla libre")


def leido(acc):
    """The name as the application says it now, not as the client cached it."""
    acc.clearCache()
    return acc.name


def descendientes(acc, profundidad=0):
    if acc is None or profundidad > 30:
        return
    yield acc
    for i in range(acc.childCount):
        yield from descendientes(acc.getChildAtIndex(i), profundidad + 1)


def main():
    if len(sys.argv) != 2:
        fallar("uso: tst_atspi_terminal.py CARPETA_DEL_PROGRAMA_COMPILADO")
    compilado = os.path.abspath(sys.argv[1])
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        fallar("hace falta un bus de sesión (dbus-run-session)")
    if not os.path.exists(LANZADOR_ATSPI):
        fallar("falta %s (paquete at-spi2-core)" % LANZADOR_ATSPI)

    tmp = tempfile.mkdtemp(prefix="tavix-atspi-")
    carpeta = os.path.join(tmp, "programa")
    runtime = os.path.join(tmp, "run")
    os.makedirs(carpeta)
    os.makedirs(runtime, mode=0o700)
    procesos = []
    try:
        preparar_carpeta(compilado, carpeta)
        os.environ["DISPLAY"] = ":%d" % iniciar_pantalla(procesos)

        # The accessibility bus of this session.
        lanzador = subprocess.Popen([LANZADOR_ATSPI, "--launch-immediately"], start_new_session=True,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procesos.append(lanzador)
        esperar(lambda: nombre_tomado("org.a11y.Bus"), 30, "el bus de accesibilidad")

        env = dict(os.environ)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
                    "XDG_RUNTIME_DIR": runtime, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        salida = open(os.path.join(tmp, "tavix.log"), "w")
        tavix = subprocess.Popen([os.path.join(carpeta, "Tavix4")], env=env, cwd=tmp, stdout=salida,
                                 stderr=subprocess.STDOUT, start_new_session=True)
        procesos.append(tavix)

        import pyatspi  # only now: it connects to the bus started above

        def aplicacion():
            if tavix.poll() is not None:
                fallar("Tavix4 terminó con el código %s" % tavix.returncode)
            escritorio = pyatspi.Registry.getDesktop(0)
            for i in range(escritorio.childCount):
                app = escritorio.getChildAtIndex(i)
                if app is not None and app.name == "Tavix":
                    return app
            return None

        app = esperar(aplicacion, 60, "a Tavix en el bus de accesibilidad")

        def buscar(rol, nombre=None, descripcion=None):
            for a in descendientes(app):
                if a.getRole() != rol:
                    continue
                if nombre is not None and a.name != nombre:
                    continue
                if descripcion is not None and a.description != descripcion:
                    continue
                return a
            return None

        # Ready once the login went through and the employee is in the list.
        esperar(lambda: buscar(pyatspi.ROLE_LIST_ITEM, "PEREZ ANA"), 60, "al empleado en la lista")

        def pulsar(nombre):
            boton = esperar(lambda: buscar(pyatspi.ROLE_PUSH_BUTTON, nombre), 10, "la tecla " + nombre)
            accion = boton.queryAction()
            nombres = [accion.getName(i) for i in range(accion.nActions)]
            if "Press" not in nombres:
                fallar("la tecla %s no ofrece la acción Press: %s" % (nombre, nombres))
            if not accion.doAction(nombres.index("Press")):
                fallar("la acción Press de %s no se ejecutó" % nombre)

        for digito in PIN:
            pulsar(digito)
        pin = buscar(pyatspi.ROLE_LABEL, descripcion="PIN")
        if pin is None:
            fallar("no se encuentra la etiqueta del PIN")
        esperar(lambda: len(leido(pin)) == len(PIN), 10, "los %d caracteres del PIN" % len(PIN))

        pulsar("MARCAR PIN")
        mensaje = buscar(pyatspi.ROLE_LABEL, descripcion="Mensaje")
        if mensaje is None:
            fallar("no se encuentra la etiqueta del mensaje")
        esperar(lambda: leido(mensaje) == "MARCO ENTRADA", 10, '"MARCO ENTRADA" en la etiqueta del mensaje')
        captura = os.environ.get("TAVIX_CAPTURA")  # a picture of the screen at this moment, when asked
        if captura:
            subprocess.run(["import", "-window", "root", captura], timeout=30, check=False)

        filas = esperar(lambda: sql(carpeta, "SELECT uevento FROM empleados WHERE pin = '%s';" % PIN) == ["1"],
                        10, "la entrada en la base de datos")
        print("bien: teclas %s y MARCAR PIN por AT-SPI, \"MARCO ENTRADA\" leído, uevento = 1" % PIN)
        return 0
    finally:
        for p in reversed(procesos):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGTERM)
                    p.wait(timeout=10)
                except (ProcessLookupError, subprocess.TimeoutExpired):
                    try:
                        os.killpg(p.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
        for r in registros_x:
            if os.path.exists(r):
                with open(r) as f:
                    texto = f.read()
                os.remove(r)
                if texto.strip():
                    print("--- salida de Xvfb ---\n" + texto, file=sys.stderr)
        registro = os.path.join(tmp, "tavix.log")
        if os.path.exists(registro) and os.path.getsize(registro) > 0:
            with open(registro) as f:
                print("--- salida de Tavix4 ---\n" + f.read(), file=sys.stderr)
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
