#pragma once
// The rights string of a user: one "1" (allowed) or "0" (not allowed) per
// guarded task, position 1 first.
#include <QString>
#include <QStringList>

namespace Permisos {

// Tasks the dialogs write, and length of the string they write.
inline constexpr int kTareas = 12;

// Position of the string (1-based) that allows minimizing and closing.
inline constexpr int kMinimizarYSalir = 11;

// True only when position `posicion` (1-based) is "1"; a position past the
// end of the string, or a string too short, never allows anything.
bool permitido(const QString& flags, int posicion);

// Captions of the check boxes ck1 .. ck12, position 1 first.
const QStringList& tareas();

} // namespace Permisos
