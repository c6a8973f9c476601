#pragma once
// How long the photos of marks are kept. With DiasConservarFotos above 0,
// the photos of marks older than that many days are removed: the pairs' and
// open entries' snapshots in the captures folder ("12e.jpg", "12s.jpg",
// "emp7e.jpg"), the photos the mail sender filed in "enviados/" after
// sending them, and the photo of a mail notification still waiting in the
// database. A photo's age is the time since its file was last written (for
// a waiting notification, since its mark). The marks themselves, the
// journal, the record of corrections, the mails' texts and the employees'
// own photos are never touched; 0 keeps everything.
//
//     const RetencionFotos::Resultado r =
//         RetencionFotos::aplicar(&dm->db, rutaCapturas(), DiasConservarFotos, relojActual());
#include <QString>

class Database;
class Reloj;

namespace RetencionFotos {

struct Resultado {
    int archivos = 0; // photo files removed
    int avisos = 0;   // waiting notifications whose photo was emptied
};

// `capturas`: the captures folder, ending in '/'. `db` may be null (no
// database at hand). A file that cannot be removed stays and is tried
// again next time. Throws DbError when the database refuses.
Resultado aplicar(Database* db, const QString& capturas, int dias, const Reloj& reloj);

} // namespace RetencionFotos
