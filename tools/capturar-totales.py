#!/usr/bin/python3
"""Pictures of the totals of several employees over a whole year, for looking at.

Runs the real Tavix4 on a database of 1,000 employees with a year of marks
(made here when BASE_DIR holds none), picks every employee and the year 2023 in
"Totales de varios empleados de varios días...", and saves under OUT:
  totales-ventana.png   the result window on the screen
  totales.pdf           its "Exportar..." as PDF (the printed pages)
  totales-pagina1.png   the first printed page

    dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24" \\
        /usr/bin/python3 tools/capturar-totales.py BUILD/programa BASE_DIR OUT

BASE_DIR holds data.data (admin's password "admin"). Uses AT-SPI to find the
controls and xdotool to click and type, as a user would.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LANZADOR_ATSPI = "/usr/libexec/at-spi-bus-launcher"
CLAVE_BASE = "k9t4w"  # the default ClaveBaseDatos of Config.ini
EMPLEADOS = 1000
# 2023-01-01 and 2023-12-31 as days since 1899-12-30.
PRIMER_DIA = 44927
ULTIMO_DIA = 45291


def generar_base(compilado, base):
    """1,000 employees on an office schedule (Monday to Friday, 08:00-12:00
    and 13:00-17:00) with a year of marks: each one a few minutes early or late
    in the morning and leaving between 17:30 and 18:45."""
    os.makedirs(base, exist_ok=True)
    r = subprocess.run([os.path.join(compilado, "tavix-cli"), "--carpeta", base, "crear-base"],
                       input="admin\n", capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        fallar("crear-base: " + r.stderr)
    turnos = []
    for dia in ("Lun", "Mar", "Mie", "Jue", "Vie"):
        turnos += ["%sT1" % dia, "%sT2" % dia]
    sql = ["PRAGMA key='%s';" % CLAVE_BASE, "BEGIN;",
           "INSERT INTO horarios (nombre, %s) VALUES ('Oficina', %s);"
           % (", ".join(turnos), ", ".join(["'08:00-12:00'", "'13:00-17:00'"] * 5)),
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
           "INSERT INTO empleados (apellidos, nombres, codigo, pin, activo, id_horario, uevento) "
           "SELECT 'Apellido' || substr('0000' || i, -4) || ' Segundo', 'Nombre' || i, "
           "'E' || substr('0000' || i, -4), 10000 + i, 1, 1, -1 FROM n;" % EMPLEADOS,
           # Weekdays of 2023 (day 44927 is a Sunday: (d + 6) % 7 = 0).
           "CREATE TEMP TABLE dias AS WITH RECURSIVE d(x) AS (SELECT %d UNION ALL SELECT x + 1 FROM d WHERE x < %d) "
           "SELECT x FROM d WHERE (x - %d) %% 7 NOT IN (0, 6);" % (PRIMER_DIA, ULTIMO_DIA, PRIMER_DIA),
           "INSERT INTO marcas (id_emp, ent, hent, sal, hsal, editado) "
           "SELECT e.id_emp, x, (475 + (e.id_emp * 7 + x) % 16) / 1440.0, x, 720 / 1440.0, 0 "
           "FROM empleados e, dias;",
           "INSERT INTO marcas (id_emp, ent, hent, sal, hsal, editado) "
           "SELECT e.id_emp, x, 780 / 1440.0, x, (1050 + (e.id_emp * 13 + x) % 76) / 1440.0, 0 "
           "FROM empleados e, dias;",
           "COMMIT;"]
    r = subprocess.run(["sqlcipher", os.path.join(base, "data.data")], input="\n".join(sql) + "\n",
                       capture_output=True, text=True, timeout=600)
    if r.returncode != 0 or "Error" in r.stderr:
        fallar("sqlcipher: " + r.stderr)


def fallar(texto):
    print("FALLO: " + texto, file=sys.stderr)
    sys.exit(1)


def esperar(condicion, segundos, que):
    limite = time.monotonic() + segundos
    while True:
        try:
            r = condicion()
        except Exception:
            r = None
        if r:
            return r
        if time.monotonic() > limite:
            fallar("tiempo agotado esperando " + que)
        time.sleep(0.3)


def nombre_tomado(nombre):
    r = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
         "org.freedesktop.DBus.NameHasOwner", "string:" + nombre],
        capture_output=True, text=True, timeout=10)
    return r.returncode == 0 and "boolean true" in r.stdout


def descendientes(acc, profundidad=0, limite_hijos=200):
    if acc is None or profundidad > 30:
        return
    yield acc
    for i in range(min(acc.childCount, limite_hijos)):
        yield from descendientes(acc.getChildAtIndex(i), profundidad + 1, limite_hijos)


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=60)


def teclas(tecla, veces):
    for _ in range(veces):
        xdotool("key", "--delay", "30", tecla)


def main():
    if len(sys.argv) != 4:
        fallar("uso: capturar-totales.py CARPETA_DEL_PROGRAMA BASE_DIR SALIDA")
    compilado, base, salida = (os.path.abspath(a) for a in sys.argv[1:])
    os.makedirs(salida, exist_ok=True)
    if not os.path.exists(os.path.join(base, "data.data")):
        generar_base(compilado, base)
    tmp = tempfile.mkdtemp(prefix="tavix-capturas-")
    carpeta = os.path.join(tmp, "programa")
    runtime = os.path.join(tmp, "run")
    os.makedirs(carpeta)
    os.makedirs(runtime, mode=0o700)
    procesos = []
    try:
        shutil.copy2(os.path.join(compilado, "Tavix4"), carpeta)
        for f in ("bien.wav", "mal.wav", "Logo.bmp", "Skins"):
            if os.path.exists(os.path.join(compilado, f)):
                os.symlink(os.path.join(compilado, f), os.path.join(carpeta, f))
        shutil.copy2(os.path.join(base, "data.data"), carpeta)
        with open(os.path.join(carpeta, "Config.ini"), "w") as f:
            f.write("[General]\nbIniciarConUsuario=1\nsUsuarioNombreDef=admin\nsUsuarioPassowordDef=admin\n"
                    "XMinutos1Falta=0\nPreview=1\n")
        os.chmod(os.path.join(carpeta, "Config.ini"), 0o600)

        lanzador = subprocess.Popen([LANZADOR_ATSPI, "--launch-immediately"], start_new_session=True,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procesos.append(lanzador)
        esperar(lambda: nombre_tomado("org.a11y.Bus"), 30, "el bus de accesibilidad")
        env = dict(os.environ)
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1",
                    "XDG_RUNTIME_DIR": runtime, "HOME": tmp, "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        registro = open(os.path.join(tmp, "tavix.log"), "w")
        tavix = subprocess.Popen([os.path.join(carpeta, "Tavix4")], env=env, cwd=tmp, stdout=registro,
                                 stderr=subprocess.STDOUT, start_new_session=True)
        procesos.append(tavix)

        import pyatspi

        def aplicacion():
            if tavix.poll() is not None:
                fallar("Tavix4 terminó con el código %s" % tavix.returncode)
            escritorio = pyatspi.Registry.getDesktop(0)
            for i in range(escritorio.childCount):
                app = escritorio.getChildAtIndex(i)
                if app is not None and app.name == "Tavix":
                    return app
            return None

        app = esperar(aplicacion, 60, "a Tavix")

        def buscar(rol, nombre, raiz=None):
            for a in descendientes(raiz or app):
                if a.getRole() == rol and a.name == nombre:
                    return a
            return None

        def accionar(acc, preferidas=("Press", "press", "Click", "click")):
            accion = acc.queryAction()
            nombres = [accion.getName(i) for i in range(accion.nActions)]
            for n in preferidas:
                if n in nombres:
                    try:
                        accion.doAction(nombres.index(n))
                    except Exception:
                        pass  # a command that opens a modal window answers only once it closes
                    return
            fallar("%s no tiene ninguna de %s: %s" % (acc.name, preferidas, nombres))

        def centro(acc, x_rel=0.5):
            e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return int(e.x + e.width * x_rel), int(e.y + e.height / 2)

        def clic(acc, x_rel=0.5):
            x, y = centro(acc, x_rel)
            xdotool("mousemove", x, y, "click", 1)
            time.sleep(0.3)

        esperar(lambda: buscar(pyatspi.ROLE_MENU_ITEM, "Totales de varios empleados de varios días..."), 60,
                "el menú Listados")
        time.sleep(2)
        accionar(buscar(pyatspi.ROLE_MENU_ITEM, "Totales de varios empleados de varios días..."))

        dialogo = esperar(lambda: buscar(pyatspi.ROLE_DIALOG, "Tavix..."), 30, "el diálogo de selección")
        # The date pickers, in order: Desde then Hasta.
        pickers = esperar(lambda: [a for a in descendientes(dialogo, limite_hijos=12)
                                   if a.getRole() in (pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_DATE_EDITOR)], 10,
                          "los selectores de fecha")
        if len(pickers) < 2:
            fallar("se esperaban dos selectores de fecha, hay %d" % len(pickers))
        desde, hasta = pickers[0], pickers[1]
        # Desde: year back to 2023, month to January, day to the 1st.
        clic(desde, 0.8)
        teclas("Down", 3)
        xdotool("key", "shift+Tab")
        teclas("Down", 14)
        xdotool("key", "shift+Tab")
        teclas("Down", 35)
        # Hasta: year back to 2023 (December), day to the 31st.
        clic(hasta, 0.8)
        teclas("Down", 3)
        xdotool("key", "shift+Tab")
        xdotool("key", "shift+Tab")
        teclas("Up", 35)
        # Every employee: the "ID" heading ticks them all.
        cabecera = esperar(lambda: buscar(pyatspi.ROLE_TABLE_COLUMN_HEADER, "ID", dialogo) or
                           buscar(pyatspi.ROLE_COLUMN_HEADER, "ID", dialogo), 10, "la cabecera ID")
        clic(cabecera)
        subprocess.run(["import", "-window", "root", os.path.join(salida, "totales-seleccion.png")], timeout=60)
        accionar(buscar(pyatspi.ROLE_PUSH_BUTTON, "Ver", dialogo))

        resultado = esperar(lambda: buscar(pyatspi.ROLE_PUSH_BUTTON, "Exportar..."), 600, "la ventana de resultados")
        time.sleep(2)
        subprocess.run(["import", "-window", "root", os.path.join(salida, "totales-ventana.png")], timeout=60)

        accionar(resultado)
        esperar(lambda: buscar(pyatspi.ROLE_DIALOG, "Exportar"), 30, "el selector de archivo")
        time.sleep(1)
        pdf = os.path.join(salida, "totales.pdf")
        if os.path.exists(pdf):
            os.remove(pdf)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "20", pdf)
        xdotool("key", "Return")
        esperar(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, 300, "el PDF")
        time.sleep(2)
        subprocess.run(["pdftoppm", "-png", "-r", "110", "-f", "1", "-l", "1", pdf,
                        os.path.join(salida, "totales-pagina")], check=True, timeout=120)
        for n in os.listdir(salida):
            if n.startswith("totales-pagina") and n.endswith(".png") and n != "totales-pagina1.png":
                os.replace(os.path.join(salida, n), os.path.join(salida, "totales-pagina1.png"))
        print("capturas en " + salida)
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
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
