#include "controls/Mensajes.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

class MensajesQt : public Mensajes {
public:
    void mostrar(QWidget* padre, const QString& texto, const QString& titulo, Icono icono) override
    {
        QMessageBox box(padre);
        box.setWindowTitle(titulo);
        box.setText(texto);
        switch (icono) {
        case Icono::Informacion:
            box.setIcon(QMessageBox::Information);
            break;
        case Icono::Advertencia:
            box.setIcon(QMessageBox::Warning);
            break;
        case Icono::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case Icono::Pregunta:
            box.setIcon(QMessageBox::Question);
            break;
        case Icono::Ninguno:
            break;
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    }

    bool preguntar(QWidget* padre, const QString& texto, const QString& titulo) override
    {
        QMessageBox box(padre);
        box.setWindowTitle(titulo);
        box.setText(texto);
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }

    bool pedirTexto(QWidget* padre, const QString& titulo, const QString& etiqueta, QString& valor) override
    {
        bool ok = false;
        const QString r = QInputDialog::getText(padre, titulo, etiqueta, QLineEdit::Normal, valor, &ok);
        if (ok) valor = r;
        return ok;
    }

    QString elegirArchivo(QWidget* padre, const QString& titulo, const QString& filtro) override
    {
        return QFileDialog::getOpenFileName(padre, titulo, QString(), filtro);
    }

    bool elegirColor(QWidget* padre, int& color) override
    {
        const QColor inicial((color)&0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        const QColor c = QColorDialog::getColor(inicial, padre);
        if (!c.isValid()) return false;
        color = c.red() + 256 * c.green() + 65536 * c.blue();
        return true;
    }
};

MensajesQt& qt()
{
    static MensajesQt m;
    return m;
}

Mensajes* actual = nullptr;

} // namespace

Mensajes& Msg() { return actual ? *actual : qt(); }

Mensajes* InstalarMensajes(Mensajes* m)
{
    Mensajes* anterior = actual;
    actual = m;
    return anterior;
}

void MostrarMensajeBox(QWidget* padre, const QString& texto, const QString& titulo, Mensajes::Icono icono)
{
    Msg().mostrar(padre, texto, titulo.isEmpty() ? QStringLiteral("Tavix") : titulo, icono);
}

bool PreguntarSiNo(QWidget* padre, const QString& texto, const QString& titulo)
{
    return Msg().preguntar(padre, texto, titulo);
}
