#pragma once
// The single-byte code page of the notifications handed from the terminal to
// the mail sender (Windows-1252): the terminal writes them, the sender reads
// them. Both ends use these two routines and their one table.
//
//     const QByteArray b = codificarWindows1252(QStringLiteral("miércoles €")); // "mi\xE9rcoles \x80"
//     const QString t = decodificarWindows1252(b);                              // "miércoles €"
//
// A character the code page lacks is written as '?'.
#include <QByteArray>
#include <QString>

QByteArray codificarWindows1252(const QString& texto);
QString decodificarWindows1252(const QByteArray& bytes);
