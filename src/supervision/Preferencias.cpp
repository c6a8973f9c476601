/*
 * Support for the preferences dialog: skin and camera lists, message text, the exception list, and
 * the machinery of its settings table. Each Preferencia binds a control to a running value, either
 * a program variable or a member of `dm`, held as a variant that std::visit reads and writes.
 * comprobarPreferencias checks a table against tablaAjustes, the schema and the kind each control
 * holds; conectarAlMomento makes the controls drive their values, tomarFoto and restaurarFoto save
 * and put back those values, and valoresConfig and guardarOtros collect what is stored. Every walk
 * goes through the table in order, which is how a snapshot lines up with its entries.
 */
#include "supervision/Preferencias.h"

#include "data/Database.h"
#include "data/Esquema.h"
#include "data/Query.h"
#include "data/Tdm.h"

#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace {

// Stable sort, so names differing only in letter case keep the order they came in.
void ordenar(QStringList& l)
{
    std::stable_sort(l.begin(), l.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

} // namespace

QStringList listarSkins(const QString& carpeta)
{
    QStringList nombres;
    const QDir dir(carpeta);
    // Only real sub-folders, without "." and "..", that contain a file (not a folder) named
    // Skin.ini.
    for (const QString& n : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo(dir.filePath(n) + QStringLiteral("/Skin.ini")).isFile()) nombres << n;
    ordenar(nombres);
    return nombres;
}

int indiceSinMayusculas(const QStringList& lista, const QString& nombre)
{
    // The first match wins when the list holds the same name in two letter cases.
    for (int i = 0; i < lista.size(); ++i)
        if (lista[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QStringList listaCamaras(QStringList nombres)
{
    ordenar(nombres);
    // Added after sorting so the no-camera entry always stays first.
    nombres.prepend(QString::fromLatin1(kSinCamara));
    return nombres;
}

QString textoMensaje(const QString& texto) { return texto.isEmpty() ? QStringLiteral("*") : texto; }

// ---- the settings table ---------------------------------------------------------

Preferencia Preferencia::Config(QWidget* control, VariablePreferencia variable, Toma toma)
{
    // A Config entry has no column; its key is found later through the variable, by ajuste().
    return {control, variable, Almacen::Config, toma, QString(), false};
}

Preferencia Preferencia::otros(QWidget* control, VariablePreferencia variable, const char* columna, Toma toma)
{
    return {control, variable, Almacen::Otros, toma, QString::fromLatin1(columna), false};
}

Preferencia Preferencia::mensaje(QWidget* control, QString Tdm::*variable, const char* columna)
{
    // A message is always stored in `otros`, taken at once, with an empty text written as "*".
    return {control, variable, Almacen::Otros, Toma::AlMomento, QString::fromLatin1(columna), true};
}

namespace {

// The kind of a running value: 0 int, 1 bool, 2 QString.
int tipoDe(const VariablePreferencia& v) { return int(v.index() % 3); }

} // namespace

QVariant Preferencia::valor() const
{
    return std::visit(
        [](auto p) -> QVariant {
            // Pointer-to-member alternatives read the field of the data module `dm`; plain
            // pointers are dereferenced.
            if constexpr (std::is_member_object_pointer_v<decltype(p)>) return QVariant::fromValue(dm->*p);
            else return QVariant::fromValue(*p);
        },
        variable);
}

void Preferencia::asignar(const QVariant& v) const
{
    std::visit(
        [&v](auto p) {
            if constexpr (std::is_member_object_pointer_v<decltype(p)>) {
                auto& destino = dm->*p;
                // The QVariant is converted to the variable's own type; remove_reference is needed
                // because `destino` is a reference.
                destino = v.value<std::remove_reference_t<decltype(destino)>>();
            } else {
                *p = v.value<std::remove_pointer_t<decltype(p)>>();
            }
        },
        variable);
}

const Ajuste* Preferencia::ajuste() const
{
    // Entries stored in `otros` have no key of Config.ini.
    if (almacen != Almacen::Config) return nullptr;
    // A member of `dm` yields null, so it can never match an Ajuste and comprobarPreferencias
    // rejects it as a Config entry.
    const void* propia = std::visit(
        [](auto p) -> const void* {
            if constexpr (std::is_member_object_pointer_v<decltype(p)>) return nullptr;
            else return p;
        },
        variable);
    for (const Ajuste& a : tablaAjustes())
        if (propia && a.usa(propia)) return &a;
    return nullptr;
}

namespace {

// The controls that hold a value of their own; the others leave it in the variable.
bool guardaValor(const QWidget* c)
{
    // A read-only line edit does not count: it only shows a value its own command sets.
    if (qobject_cast<const QCheckBox*>(c) || qobject_cast<const QSpinBox*>(c) || qobject_cast<const QListWidget*>(c))
        return true;
    const auto* linea = qobject_cast<const QLineEdit*>(c);
    return linea && !linea->isReadOnly();
}

} // namespace

QVariant Preferencia::valorDelControl() const
{
    // A list with no current item, and every control that holds no value, give back the running
    // value unchanged.
    if (const auto* c = qobject_cast<const QCheckBox*>(control)) return c->isChecked();
    if (const auto* c = qobject_cast<const QSpinBox*>(control)) return c->value();
    if (const auto* c = qobject_cast<const QLineEdit*>(control); c && !c->isReadOnly()) return c->text();
    if (const auto* c = qobject_cast<const QListWidget*>(control); c && c->currentItem())
        return c->currentItem()->text();
    return valor();
}

void Preferencia::mostrar(const QVariant& v) const
{
    // Lists and all other controls are left untouched.
    if (auto* casilla = qobject_cast<QCheckBox*>(control)) casilla->setChecked(v.toBool());
    else if (auto* numero = qobject_cast<QSpinBox*>(control)) numero->setValue(v.toInt());
    else if (auto* texto = qobject_cast<QLineEdit*>(control)) texto->setText(v.toString());
}

QVariant Preferencia::almacenado(const QVariant& v) const
{
    // Only entries with asteriscoSiVacio change the value: "" becomes "*", any other text stays.
    return asteriscoSiVacio ? QVariant(textoMensaje(v.toString())) : v;
}

void comprobarPreferencias(const QList<Preferencia>& tabla)
{
    // Stops at the first faulty entry; the message names the control's object name.
    for (const Preferencia& p : tabla) {
        const QString nombre = p.control ? p.control->objectName() : QStringLiteral("(sin control)");
        if (p.almacen == Almacen::Config && !p.ajuste())
            throw std::logic_error(
                QStringLiteral("preferencias: el valor de %1 no es una clave de Config.ini").arg(nombre).toStdString());
        if (p.almacen == Almacen::Otros && !Esquema::esColumna(QStringLiteral("otros"), p.columna))
            throw std::logic_error(QStringLiteral("preferencias: la tabla otros no tiene la columna '%1' (%2)")
                                       .arg(p.columna, nombre)
                                       .toStdString());
        // The kind the control holds: 0 int, 1 bool, 2 text; -1 none of its own.
        int pide = -1;
        // Check box and spin box are tested before guardaValor, which would class them with text;
        // a list counts as text. A check box bound to a QString* gives pide 1 against tipoDe 2 and
        // throws.
        if (qobject_cast<const QCheckBox*>(p.control)) pide = 1;
        else if (qobject_cast<const QSpinBox*>(p.control)) pide = 0;
        else if (guardaValor(p.control)) pide = 2;
        if (pide >= 0 && pide != tipoDe(p.variable))
            throw std::logic_error(
                QStringLiteral("preferencias: %1 no puede mostrar el tipo de su valor").arg(nombre).toStdString());
    }
}

void conectarAlMomento(QObject* dueno, const QList<Preferencia>& tabla)
{
    for (const Preferencia& p : tabla) {
        // Entries taken on accept, and controls without a value of their own, get no connection.
        if (p.toma != Toma::AlMomento || !guardaValor(p.control)) continue;
        // The entry is captured by copy, so the connection does not depend on the table list
        // outliving it; `dueno` as context ends it when `dueno` is destroyed.
        auto tomar = [p] { p.asignar(p.valorDelControl()); };
        if (auto* casilla = qobject_cast<QCheckBox*>(p.control))
            QObject::connect(casilla, &QCheckBox::toggled, dueno, tomar);
        else if (auto* numero = qobject_cast<QSpinBox*>(p.control))
            QObject::connect(numero, &QSpinBox::valueChanged, dueno, tomar);
        else if (auto* texto = qobject_cast<QLineEdit*>(p.control))
            QObject::connect(texto, &QLineEdit::textChanged, dueno, tomar);
        else if (auto* lista = qobject_cast<QListWidget*>(p.control))
            QObject::connect(lista, &QListWidget::currentRowChanged, dueno, tomar);
    }
}

QList<QVariant> tomarFoto(const QList<Preferencia>& tabla)
{
    QList<QVariant> foto;
    // Entries taken on accept get an empty placeholder so positions match the table for
    // restaurarFoto.
    for (const Preferencia& p : tabla) foto << (p.toma == Toma::AlMomento ? p.valor() : QVariant());
    return foto;
}

void restaurarFoto(const QList<Preferencia>& tabla, const QList<QVariant>& foto)
{
    // Walks only as far as the shorter of the two lists.
    for (int i = 0; i < tabla.size() && i < foto.size(); ++i)
        if (tabla[i].toma == Toma::AlMomento) tabla[i].asignar(foto[i]);
}

ValoresAjustes valoresConfig(const QList<Preferencia>& tabla)
{
    ValoresAjustes v;
    // Only entries with a key; the stored form (asterisk rule) is applied before insertion by that
    // key.
    for (const Preferencia& p : tabla)
        if (const Ajuste* a = p.ajuste()) v.insert(a->clave, p.almacenado(p.valorDelControl()));
    return v;
}

void guardarOtros(Database& db, const QList<Preferencia>& tabla)
{
    // confirmar() is the last step, so an exception from abrir, editar or grabar leaves the
    // transaction unconfirmed.
    Transaccion t(db);
    Query q(db, QStringLiteral("select * from otros"));
    q.abrir();
    // An empty table is an error: the row is never created here.
    if (q.vacia()) throw DbError(QStringLiteral("Falta la fila de los datos de la empresa (tabla 'otros')."));
    q.editar();
    for (const Preferencia& p : tabla)
        if (p.almacen == Almacen::Otros) q.asignar(p.columna, p.almacenado(p.valorDelControl()));
    q.grabar();
    t.confirmar();
}

int agregarExcepcion(QStringList& lista, const QString& codigo)
{
    const QString c = codigo.trimmed();
    // Blank or whitespace-only input adds nothing.
    if (c.isEmpty()) return -1;
    // Codes are compared the way the rest of the program compares texts.
    const int i = indiceSinMayusculas(lista, c);
    // Already there: the list is unchanged, so {"A12"} with " a12 " returns 0.
    if (i >= 0) return i;
    lista.append(c);
    // New code: its row is the last one.
    return lista.size() - 1;
}

ArchivoAtomico::Resultado guardarExcepciones(const QString& ruta, const QStringList& lista)
{
    QByteArray datos;
    // Each code is written as UTF-8 followed by a newline, the last one included.
    for (const QString& c : lista) datos += c.toUtf8() + '\n';
    return ArchivoAtomico::guardar(ruta, datos);
}
