// The users dialogs: the checks of adding and modifying in their order with
// their messages, the rights check boxes, passwords kept only as hashes, and
// the protected user "admin".
#include "formularios/BarraEstado.h"
#include "data/Claves.h"
#include "shared/Compartido.h"
#include "kit/DialogosGui.h"
#include "kit/MensajesGuion.h"
#include "data/Query.h"
#include "data/Tdm.h"
#include "kit/TestSupport.h"
#include "supervision/TfrmAddUsuario.h"
#include "supervision/TfrmModUsuario.h"
#include "supervision/TfrmUsuarios.h"
#include "controls/TitPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>
#include <memory>

namespace {

// One row of the users table as leer reads it back; existe stays false, with empty clave and
// flags, when no row matched, so a missing user is told apart from one stored with empty fields.
struct FilaUsuario {
    bool existe = false;
    QString clave;
    QString flags;
};

// The row of exactly that name (letter case included).
FilaUsuario leer(const QString& usuario)
{
    // Every row is scanned and the names are compared with QString ==, which is case-sensitive, so
    // "admin", "Admin" and "ADMIN" are three different lookups; a fresh Query on dm->db is used
    // instead of dm->qryUsuarios, so each call reads the table as it is at that moment.
    Query q(dm->db, QStringLiteral("select * from usuarios"));
    q.abrir();
    for (q.primero(); !q.eof(); q.siguiente())
        if (q.texto(QStringLiteral("usuario")) == usuario)
            return {true, q.texto(QStringLiteral("clave")), q.texto(QStringLiteral("flags"))};
    return {};
}

// Gives the object name of the widget holding the dialog's focus, or an empty string when none has
// it; the tests compare it with names such as "txtUsuario" to see which box a failed check sent
// the cursor to.
QString focoDe(QWidget& d) { return d.focusWidget() ? d.focusWidget()->objectName() : QString(); }

} // namespace

// Qt Test calls initTestCase once, init before every test function and every data row, and
// cleanupTestCase at the end; each *_data slot feeds rows to the test of the same name.
class TstUsuarios : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void formularios();
    void permisos_data();
    void permisos();
    void agregar_data();
    void agregar();
    void modificar_data();
    void modificar();
    void lista();
    void adminProtegido();

private:
    // Created first in initTestCase, before leer touches dm, and released last in cleanupTestCase.
    std::unique_ptr<prueba::BasePrueba> base_;
    // Read once from the row present after the base is built; init copies it into every seeded
    // user, so all of them verify against "admin" without hashing again.
    QString hashAdmin_; // password "admin"
};

void TstUsuarios::initTestCase()
{
    base_ = std::make_unique<prueba::BasePrueba>();
    // The run stops here if the base has no "admin" row, since init needs its hash.
    hashAdmin_ = leer(QStringLiteral("admin")).clave;
    QVERIFY(!hashAdmin_.isEmpty());
}

// Every test starts from: admin, Admin (a different user) and pepe, whose
// only right is the last one. All three have the password "admin".
void TstUsuarios::init()
{
    // The shared users query is closed before its rows are deleted and re-added, so no earlier
    // test leaves it open over rows that are about to be replaced.
    dm->qryUsuarios.cerrar();
    Query q(dm->db, QStringLiteral("select * from usuarios"));
    q.abrir();
    while (!q.vacia()) q.eliminar();
    // Each flags string has 12 characters, one per box ck1..ck12 in order; pepe's "000000000001"
    // allows only the twelfth, "Menú ayuda".
    const QList<QPair<QString, QString>> usuarios = {{QStringLiteral("admin"), QStringLiteral("111111111111")},
                                                     {QStringLiteral("Admin"), QStringLiteral("111111111111")},
                                                     {QStringLiteral("pepe"), QStringLiteral("000000000001")}};
    for (const auto& u : usuarios) {
        q.agregar();
        q.asignar(QStringLiteral("usuario"), u.first);
        q.asignar(QStringLiteral("clave"), hashAdmin_);
        q.asignar(QStringLiteral("flags"), u.second);
        q.grabar();
    }
}

void TstUsuarios::cleanupTestCase()
{
    // The query on dm is closed before base_ is released, the reverse of the order in which they
    // were set up.
    dm->qryUsuarios.cerrar();
    base_.reset();
}

// Checks the fixed look of both dialogs: titles, box lengths, password masking, right captions,
// and what each dialog shows on opening.
void TstUsuarios::formularios()
{
    {
        TfrmAddUsuario d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Tavix..."));
        QCOMPARE(d.findChild<TitPanel*>(QStringLiteral("pnlTitulo"))->Caption(),
                 QStringLiteral(" Agregar usuario del sistema"));
        // The name fills its column; a password is stored as a hash, so its
        // boxes take what the login takes.
        QCOMPARE(d.txtUsuario->maxLength(), 15);
        for (QLineEdit* t : {d.txtClave, d.txtClave2}) QCOMPARE(t->maxLength(), 64);
        // Only the modify dialog has the note about empty passwords.
        QVERIFY(!d.findChild<QLabel*>(QStringLiteral("lblNotaClave")));
        d.txtClave->setText(QStringLiteral("abcd"));
        // The password boxes echo one '*' per character: "abcd" shows as "****" and "ab" as "**".
        QCOMPARE(d.txtClave->displayText(), QStringLiteral("****"));
        d.txtClave2->setText(QStringLiteral("ab"));
        QCOMPARE(d.txtClave2->displayText(), QStringLiteral("**"));
        QCOMPARE(d.gbTareas->title(), QStringLiteral("Tareas a permitir"));
        const QStringList captions = {"Cambiar usuario",
                                      "Acceder a las preferencias del programa",
                                      "Ver Empleados",
                                      "Ver Horarios",
                                      "Ver Feriados",
                                      "Ver Usuarios del sistema",
                                      "Asignar horarios",
                                      "Editar tiempos",
                                      "Listado de varios empleados",
                                      "Listado de un empleado",
                                      "Minimizar y salir del programa",
                                      "Menú ayuda"};
        // The boxes are named ck1..ck12, so captions[n - 1] is the caption of box n.
        for (int n = 1; n <= 12; ++n) {
            auto* c = d.findChild<QCheckBox*>(QStringLiteral("ck%1").arg(n));
            QVERIFY(c);
            QCOMPARE(c->text(), captions[n - 1]);
            QVERIFY(c->isChecked());
        }
        // ArmarPermisos writes one character per box in ck order, '1' for checked, so a new user
        // starts with every right.
        QCOMPARE(d.ArmarPermisos(), QStringLiteral("111111111111"));
        d.botonCancelar()->click();
    }
    {
        // The stored password is never put back in a box.
        TfrmModUsuario d(QStringLiteral("pepe"));
        QCOMPARE(d.findChild<TitPanel*>(QStringLiteral("pnlTitulo"))->Caption(),
                 QStringLiteral(" Modificar usuario del sistema"));
        QCOMPARE(d.txtUsuario->text(), QStringLiteral("pepe"));
        // The name box is enabled for an ordinary user; adminProtegido shows that it is locked for
        // "admin".
        QVERIFY(d.txtUsuario->isEnabled());
        QVERIFY(d.txtClave->text().isEmpty());
        QVERIFY(d.txtClave2->text().isEmpty());
        // pepe's stored "000000000001" survives the trip through the boxes unchanged.
        QCOMPARE(d.ArmarPermisos(), QStringLiteral("000000000001"));
        // Says what empty boxes do.
        d.show();
        // isVisible is true only for a shown widget, which is why the dialog is shown first.
        QVERIFY(d.lblNotaClave->isVisible());
        QCOMPARE(d.lblNotaClave->text(), QStringLiteral("Deje ambas contraseñas vacías para conservar la actual."));
        for (QLineEdit* t : {d.txtClave, d.txtClave2}) QCOMPARE(t->maxLength(), 64);
        d.botonCancelar()->click();
    }
}

// MostrarPermisos then ArmarPermisos: what the boxes make of a stored string.
void TstUsuarios::permisos_data()
{
    // Character i of flags sets box i+1 only when it is '1'; any other character, or a missing
    // one, leaves the box unchecked, characters past the twelfth are ignored, and ArmarPermisos
    // always returns 12 characters.
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("cajas");

    QTest::newRow("doce") << "101010101010"
                          << "101010101010";
    // Eleven characters leave box 12 unchecked, so the result is padded with '0'.
    QTest::newRow("once: la última sin marcar") << "11111111111"
                                                << "111111111110";
    QTest::newRow("uno") << "1"
                         << "100000000000";
    QTest::newRow("vacío") << ""
                           << "000000000000";
    // 'x' at position 2 and the space at position 4 both read as unchecked: "1x1 11111111" becomes
    // "101011111111".
    QTest::newRow("otros caracteres") << "1x1 11111111"
                                      << "101011111111";
    // Of the 16 characters, only the first 12, "011111111111", are used.
    QTest::newRow("más largo") << "0111111111111111"
                               << "011111111111";
}

void TstUsuarios::permisos()
{
    QFETCH(QString, flags);
    QFETCH(QString, cajas);
    // A new add dialog starts with every box checked, so rows such as "vacío" prove that
    // MostrarPermisos also clears boxes and does not only set them.
    TfrmAddUsuario d;
    d.MostrarPermisos(flags);
    QCOMPARE(d.ArmarPermisos(), cajas);
    d.botonCancelar()->click();
}

void TstUsuarios::agregar_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("clave2");
    // The box numbers (1-based, as in ck) that are unchecked before Aceptar is pressed.
    QTest::addColumn<QList<int>>("sinMarcar");
    QTest::addColumn<QVariant>("respuesta"); // invalid: no question expected
    QTest::addColumn<QString>("mensaje");    // the message box, "" for none
    QTest::addColumn<QString>("foco");
    QTest::addColumn<bool>("aceptado");
    // The flags expected in the stored row when the user is added.
    QTest::addColumn<QString>("flags");

    const QVariant ninguna;
    const QString contrasenas = QStringLiteral("Las contraseñas no coinciden");
    const QString ocupado = QStringLiteral("El Usuario ya existe ingrese otro");
    // clang-format off
    QTest::newRow("nombre vacío")                    << "" << "a" << "a" << QList<int>{} << ninguna << "Ingrese el nombre de usuario" << "txtUsuario" << false << "";
    // The name is checked before the passwords: even with "a" and "b", only the name message
    // appears.
    QTest::newRow("nombre vacío antes que claves")   << "" << "a" << "b" << QList<int>{} << ninguna << "Ingrese el nombre de usuario" << "txtUsuario" << false << "";
    // Password comparison is case-sensitive: "abc" and "abC" differ.
    QTest::newRow("claves distintas")                << "nuevo" << "abc" << "abC" << QList<int>{} << ninguna << contrasenas << "txtClave" << false << "";
    // pepe already exists, but the password mismatch is reported first, so the passwords are
    // checked before the name clash.
    QTest::newRow("claves antes que nombre ocupado") << "pepe" << "abc" << "" << QList<int>{} << ninguna << contrasenas << "txtClave" << false << "";
    // The clash check ignores letter case: "ADMIN" is refused because "admin" and "Admin" exist.
    QTest::newRow("ADMIN ocupado")                   << "ADMIN" << "x" << "x" << QList<int>{} << ninguna << ocupado << "txtUsuario" << false << "";
    // Empty passwords are allowed here; only the name clash stops "Pepe".
    QTest::newRow("Pepe ocupado")                    << "Pepe" << "" << "" << QList<int>{} << ninguna << ocupado << "txtUsuario" << false << "";
    // Answering no to the question gives no error message and stores nothing.
    QTest::newRow("responde no")                     << "nuevo" << "abc" << "abc" << QList<int>{} << QVariant(false) << "" << "" << false << "";
    // Unchecking boxes 3 and 12 stores "110111111110".
    QTest::newRow("agrega")                          << "nuevo" << "clave1" << "clave1" << QList<int>{3, 12} << QVariant(true) << "" << "" << true << "110111111110";
    // An empty password is accepted and still stored as a hash.
    QTest::newRow("clave vacía")                     << "sinclave" << "" << "" << QList<int>{} << QVariant(true) << "" << "" << true << "111111111111";
    // clang-format on
    const QString larga = QString(60, QLatin1Char('k')) + QStringLiteral("1234"); // 64 characters
    QTest::newRow("clave de 64") << "largo" << larga << larga << QList<int>{} << QVariant(true) << ""
                                 << "" << true << "111111111111";
}

void TstUsuarios::agregar()
{
    QFETCH(QString, usuario);
    QFETCH(QString, clave);
    QFETCH(QString, clave2);
    QFETCH(QList<int>, sinMarcar);
    QFETCH(QVariant, respuesta);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    QFETCH(bool, aceptado);
    QFETCH(QString, flags);
    prueba::MensajesGuion guion;
    // An answer is queued only for rows that expect the confirmation question; the other rows
    // expect none, and an unexpected one would show up in guion.textos().
    if (respuesta.isValid()) guion.responder(respuesta);

    TfrmAddUsuario d;
    d.show();
    QTest::keyClicks(d.txtUsuario, usuario);
    QTest::keyClicks(d.txtClave, clave);
    QTest::keyClicks(d.txtClave2, clave2);
    // d.ck takes the same 1-based box numbers as the ck object names.
    for (int n : sinMarcar) d.ck(n)->setChecked(false);
    // Focus is put on txtClave2, which no row expects, so the focus check proves the dialog moved
    // the cursor to the failing box.
    d.txtClave2->setFocus();
    QTest::mouseClick(d.botonAceptar(), Qt::LeftButton);

    QStringList esperados;
    // At most one error message is expected and, when an answer is scripted, the question after
    // it; no data row has both.
    if (!mensaje.isEmpty()) esperados << mensaje;
    if (respuesta.isValid()) esperados << QStringLiteral("¿Desea agregar el usuario?");
    QCOMPARE(guion.textos(), esperados);
    if (respuesta.isValid()) QCOMPARE(guion.registro().last().titulo, QStringLiteral("Agregar"));
    if (!foco.isEmpty()) QCOMPARE(focoDe(d), foco);
    QCOMPARE(d.Aceptado, aceptado);
    // An accepted dialog closes itself; a refused one stays open until it is cancelled.
    QCOMPARE(d.isVisible(), !aceptado);
    if (!aceptado) {
        d.botonCancelar()->click();
        // After a refusal only "pepe" exists among the typed names, since leer is case-sensitive
        // and "ADMIN", "Pepe" and "" match no row; "nuevo" must be absent even after "responde
        // no".
        QCOMPARE(leer(usuario).existe, usuario == QLatin1String("pepe"));
        QCOMPARE(leer(QStringLiteral("nuevo")).existe, false);
        return;
    }
    const FilaUsuario f = leer(usuario);
    QVERIFY(f.existe);
    QCOMPARE(f.flags, flags);
    // Only a salted hash is stored.
    QVERIFY(f.clave != clave);
    // The "$argon2id$" prefix marks the stored value as an Argon2id hash string.
    QVERIFY(f.clave.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(Claves::verificar(clave, f.clave));
}

void TstUsuarios::modificar_data()
{
    // The row the dialog opens; nombre is typed over it after the box is cleared.
    QTest::addColumn<QString>("usuario"); // the row opened
    QTest::addColumn<QString>("nombre");  // the name typed over it
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("clave2");
    QTest::addColumn<QVariant>("respuesta");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("foco");
    QTest::addColumn<bool>("aceptado");

    const QVariant ninguna;
    const QString contrasenas = QStringLiteral("Las contraseñas no coinciden");
    const QString ocupado = QStringLiteral("El Usuario ya existe ingrese otro");
    // clang-format off
    QTest::newRow("nombre vacío")                    << "pepe" << "" << "a" << "b" << ninguna << "Ingrese el nombre del usuario" << "txtUsuario" << false;
    // "nueva" against an empty second box is a mismatch, even though empty boxes together mean
    // "keep the password".
    QTest::newRow("claves distintas")                << "pepe" << "pepe" << "nueva" << "" << ninguna << contrasenas << "txtClave" << false;
    // Passwords are checked before the name clash here too.
    QTest::newRow("claves antes que nombre ocupado") << "pepe" << "ADMIN" << "" << "x" << ninguna << contrasenas << "txtClave" << false;
    // "ADMIN" clashes with existing users whatever the letter case.
    QTest::newRow("nombre ocupado")                  << "pepe" << "ADMIN" << "" << "" << ninguna << ocupado << "txtUsuario" << false;
    QTest::newRow("responde no")                     << "pepe" << "jose" << "" << "" << QVariant(false) << "" << "" << false;
    // Changing only the letter case of the user's own name is not a clash.
    QTest::newRow("sólo cambia mayúsculas")          << "pepe" << "PEPE" << "" << "" << QVariant(true) << "" << "" << true;
    QTest::newRow("sin claves nuevas")               << "pepe" << "jose" << "" << "" << QVariant(true) << "" << "" << true;
    QTest::newRow("clave nueva")                     << "pepe" << "pepe" << "nueva" << "nueva" << QVariant(true) << "" << "" << true;
    // "Admin" is not protected the way "admin" is, so it can be renamed.
    QTest::newRow("Admin se renombra")               << "Admin" << "otro" << "" << "" << QVariant(true) << "" << "" << true;
    // clang-format on
    const QString larga = QString(60, QLatin1Char('k')) + QStringLiteral("1234"); // 64 characters
    // A new password at the 64-character limit is typed in full and saved.
    QTest::newRow("clave nueva de 64") << "pepe"
                                       << "pepe" << larga << larga << QVariant(true) << ""
                                       << "" << true;
}

void TstUsuarios::modificar()
{
    QFETCH(QString, usuario);
    QFETCH(QString, nombre);
    QFETCH(QString, clave);
    QFETCH(QString, clave2);
    QFETCH(QVariant, respuesta);
    QFETCH(QString, mensaje);
    QFETCH(QString, foco);
    QFETCH(bool, aceptado);
    prueba::MensajesGuion guion;
    if (respuesta.isValid()) guion.responder(respuesta);
    // The row is read before the dialog opens, so its hash and flags can be compared afterwards.
    const FilaUsuario antes = leer(usuario);

    TfrmModUsuario d(usuario);
    d.show();
    // UsuarioInicial holds the opened name in upper case: "Admin" gives "ADMIN".
    QCOMPARE(d.UsuarioInicial, usuario.toUpper());
    // The dialog fills the name box with the stored name, so the box is cleared before typing.
    d.txtUsuario->clear();
    QTest::keyClicks(d.txtUsuario, nombre);
    QTest::keyClicks(d.txtClave, clave);
    QTest::keyClicks(d.txtClave2, clave2);
    d.txtClave2->setFocus();
    QTest::mouseClick(d.botonAceptar(), Qt::LeftButton);

    QStringList esperados;
    if (!mensaje.isEmpty()) esperados << mensaje;
    // The modify question must match this exact text.
    if (respuesta.isValid()) esperados << QStringLiteral("¿Desea modificar al empleado?");
    QCOMPARE(guion.textos(), esperados);
    if (respuesta.isValid()) QCOMPARE(guion.registro().last().titulo, QStringLiteral("Modificar"));
    if (!foco.isEmpty()) QCOMPARE(focoDe(d), foco);
    QCOMPARE(d.Aceptado, aceptado);
    if (!aceptado) {
        d.botonCancelar()->click();
        // After a refusal the opened row is still there with its old hash.
        const FilaUsuario despues = leer(usuario);
        QVERIFY(despues.existe);
        QCOMPARE(despues.clave, antes.clave);
        return;
    }
    // A rename replaces the row instead of adding one; because leer is case-sensitive, "pepe" is
    // gone after renaming it to "PEPE".
    if (nombre != usuario) QVERIFY(!leer(usuario).existe);
    const FilaUsuario f = leer(nombre);
    QVERIFY(f.existe);
    // The rights shown on opening are saved back unchanged.
    QCOMPARE(f.flags, antes.flags);
    if (clave.isEmpty()) {
        QCOMPARE(f.clave, antes.clave); // the old password stays
    } else {
        QVERIFY(f.clave != antes.clave);
        QVERIFY(Claves::verificar(clave, f.clave));
        // The seeded password "admin" no longer verifies once a new one is saved.
        QVERIFY(!Claves::verificar(QStringLiteral("admin"), f.clave));
    }
}

void TstUsuarios::lista()
{
    prueba::MensajesGuion guion;
    // The user list opened with "admin" as its argument; lista and adminProtegido both build it
    // this way.
    TfrmUsuarios l(QStringLiteral("admin"));
    l.show();
    QCOMPARE(l.windowTitle(), QStringLiteral("Tavix..."));
    QCOMPARE(l.findChild<TitPanel*>(QStringLiteral("pnlTitulo"))->Caption(), QStringLiteral(" Usuarios del sistema"));
    QStringList comandos;
    for (QAction* a : l.herramientas()->actions()) comandos << a->text();
    // The toolbar actions are listed in their order on the bar.
    QCOMPARE(comandos, (QStringList{"Agregar", "Eliminar", "Modificar", "Cerrar"}));
    QCOMPARE(l.grilla()->model()->columnCount(), 1);
    QCOMPARE(l.grilla()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Usuario"));
    // Status bar section 0 counts the three users seeded by init.
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 3 usuario(s)"));

    // "Agregar": the new user is selected afterwards.
    guion.responder(true);
    // While dialogos is alive, the dialog that btnAgregar opens runs this script instead of
    // waiting for a user.
    prueba::DialogosGuion dialogos;
    dialogos.responder<TfrmAddUsuario>([](TfrmAddUsuario& f) {
        // Only a name is typed, so the new user has an empty password and every right.
        f.txtUsuario->setText(QStringLiteral("nuevo"));
        f.botonAceptar()->click();
    });
    l.findChild<QAction*>(QStringLiteral("btnAgregar"))->trigger();
    // After adding, both the list's query and the grid selection move to the new row.
    QCOMPARE(l.query().texto(QStringLiteral("usuario")), QStringLiteral("nuevo"));
    QCOMPARE(l.grilla()->currentIndex().data().toString(), QStringLiteral("nuevo"));
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 4 usuario(s)"));

    // A double click modifies; the renamed user stays selected.
    guion.responder(true);
    QString abierto;
    dialogos.responder<TfrmModUsuario>([&abierto](TfrmModUsuario& f) {
        abierto = f.txtUsuario->text();
        f.txtUsuario->setText(QStringLiteral("renombrado"));
        f.botonAceptar()->click();
    });
    // The current row is still "nuevo", selected by the add step.
    const int fila = l.grilla()->currentIndex().row();
    const QRect celda = l.grilla()->visualRect(l.grilla()->model()->index(fila, 0));
    // The window must be exposed before visualRect and the mouse events land on a painted
    // viewport.
    QVERIFY(QTest::qWaitForWindowExposed(&l));
    // A single click selects the cell first, then the double click opens the modify dialog on it.
    QTest::mouseClick(l.grilla()->viewport(), Qt::LeftButton, Qt::NoModifier, celda.center());
    QTest::mouseDClick(l.grilla()->viewport(), Qt::LeftButton, Qt::NoModifier, celda.center());
    // The modify dialog opened on the selected user, "nuevo".
    QCOMPARE(abierto, QStringLiteral("nuevo"));
    QCOMPARE(l.query().texto(QStringLiteral("usuario")), QStringLiteral("renombrado"));
    QCOMPARE(l.grilla()->currentIndex().data().toString(), QStringLiteral("renombrado"));

    // "Eliminar" asks first; "No" keeps the user.
    guion.responder(false);
    // The answers are used in order: the first Eliminar gets "No" and keeps the user, the second
    // gets "Yes" and deletes it.
    guion.responder(true);
    l.findChild<QAction*>(QStringLiteral("btnEliminar"))->trigger();
    QVERIFY(leer(QStringLiteral("renombrado")).existe);
    l.findChild<QAction*>(QStringLiteral("btnEliminar"))->trigger();
    QVERIFY(!leer(QStringLiteral("renombrado")).existe);
    QCOMPARE(guion.registro().last().texto, QStringLiteral("¿Desea eliminar al usuario?"));
    QCOMPARE(guion.registro().last().titulo, QStringLiteral("Eliminar"));
    // Back to three users after adding one and deleting it.
    QCOMPARE(l.barra()->texto(0), QStringLiteral(" 3 usuario(s)"));
    // Both scripts must end with a zero unexpected count.
    QCOMPARE(guion.inesperados(), 0);
    QCOMPARE(dialogos.inesperados(), 0);

    l.findChild<QAction*>(QStringLiteral("btnCerrar"))->trigger();
    QVERIFY(!l.isVisible());
    // Closing the list also closes the shared users query.
    QVERIFY(!dm->qryUsuarios.abierta());
}

void TstUsuarios::adminProtegido()
{
    prueba::MensajesGuion guion;
    TfrmUsuarios l(QStringLiteral("admin"));
    l.show();
    // Moves the grid's current index to the row whose text equals nombre (case-sensitive; the last
    // match wins) and reports whether the list's query followed it to that name.
    auto seleccionar = [&l](const QString& nombre) {
        for (int i = 0; i < l.grilla()->model()->rowCount(); ++i)
            if (l.grilla()->model()->index(i, 0).data().toString() == nombre)
                l.grilla()->setCurrentIndex(l.grilla()->model()->index(i, 0));
        return l.query().texto(QStringLiteral("usuario")) == nombre;
    };
    QAction* eliminar = l.findChild<QAction*>(QStringLiteral("btnEliminar"));
    QAction* modificar = l.findChild<QAction*>(QStringLiteral("btnModificar"));

    // "admin" cannot be deleted, and its name box is locked.
    QVERIFY(seleccionar(QStringLiteral("admin")));
    eliminar->trigger();
    // For "admin" only the refusal message appears; no question is asked.
    QCOMPARE(guion.textos(), QStringList{QStringLiteral("Este usuario no se puede eliminar")});
    QVERIFY(leer(QStringLiteral("admin")).existe);
    bool nombreBloqueado = false;
    QColor fondo, cara;
    prueba::DialogosGuion dialogos;
    // Both modify dialogs of this test go through this handler, since nothing is scripted with
    // responder; it records the name box's state and colours on each run and then cancels.
    dialogos.siempre([&](QDialog& d) {
        // A reference dynamic_cast throws std::bad_cast if another dialog class arrives here.
        auto& f = dynamic_cast<TfrmModUsuario&>(d);
        nombreBloqueado = !f.txtUsuario->isEnabled();
        fondo = f.txtUsuario->palette().color(QPalette::Disabled, QPalette::Base);
        cara = f.palette().color(QPalette::Button);
        f.botonCancelar()->click();
    });
    modificar->trigger();
    QVERIFY(nombreBloqueado);
    // The locked name box uses the dialog's button colour as its disabled background.
    QCOMPARE(fondo, cara);

    // "Admin" is just another user: it can be renamed and deleted.
    QVERIFY(seleccionar(QStringLiteral("Admin")));
    modificar->trigger();
    // nombreBloqueado is overwritten by the second run of the handler, this time for "Admin".
    QVERIFY(!nombreBloqueado);
    // Earlier messages are cleared, so textos holds only what the next delete shows.
    guion.limpiar();
    guion.responder(true);
    eliminar->trigger();
    QCOMPARE(guion.textos(), QStringList{QStringLiteral("¿Desea eliminar al usuario?")});
    QVERIFY(!leer(QStringLiteral("Admin")).existe);
    // Deleting "Admin" leaves the lowercase "admin" untouched.
    QVERIFY(leer(QStringLiteral("admin")).existe);
    QCOMPARE(guion.inesperados(), 0);
}

QTEST_MAIN(TstUsuarios)
#include "tst_usuarios.moc"
