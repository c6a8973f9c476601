#pragma once
// One active employee as the marking terminal keeps it in its cache: the
// row's identity, PIN and card number, the last event and the photo bytes.
// Loaded by the terminal, read by the state lists and the mark editor.
//
//     TEmpDetRec e;
//     e.id_emp = 7;
//     e.uevento = 1; // inside since e.ent
#include "shared/FechaHora.h"

#include <QByteArray>
#include <QString>

struct TEmpDetRec {
    int id_emp = 0;
    int id_horario = -1;
    QString nombres;
    QString apellidos;
    QString pin;
    QString codigo;
    int uevento = -1;
    TDateTime ent = 0;
    TDateTime sal = 0;
    bool activo = true;
    // The photo as stored (JPEG bytes), empty when there is none or it is no
    // readable JPEG. Decoded only when shown (JpegCodec::Decodificar): a few
    // thousand decoded photos would not fit in the terminal's memory budget.
    QByteArray foto;
    QString ci;
};
