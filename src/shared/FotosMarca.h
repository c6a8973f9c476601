#pragma once
// Names of the photo files of a mark in the captures folder: the recorder
// files them under these names and the photo report finds them by them. A
// stored pair N has "Ne.jpg" (entry) and "Ns.jpg" (exit), either of which may
// be missing; an entry still open is filed under the employee as "empNe.jpg",
// so that it can never be taken for the photo of mark N.
//
//   const FotosMarca f = nombresFotosMarca(id_marca);
//   QImage entrada(rutaCapturas() + f.entrada);
#include <QString>

struct FotosMarca {
    QString entrada; // id_marca + "e.jpg"
    QString salida;  // id_marca + "s.jpg"
};

FotosMarca nombresFotosMarca(int id_marca);
// The photo of the open entry of an employee: "emp" + id_emp + "e.jpg".
QString nombreFotoEntradaAbierta(int id_emp);
