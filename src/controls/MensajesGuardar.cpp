// Qt's save-file dialog behind the message seam, kept apart from the other
// prompts of Mensajes.cpp.
#include "controls/Mensajes.h"

#include <QFileDialog>

QString Mensajes::guardarArchivo(QWidget* padre, const QString& titulo, const QString& filtro, QString& filtroElegido)
{
    return QFileDialog::getSaveFileName(padre, titulo, QString(), filtro, &filtroElegido);
}
