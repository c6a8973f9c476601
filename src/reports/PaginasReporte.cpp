/*
 * Lays out and paints paginated fixed-pitch reports on any paged paint device. A layout carries
 * the header texts, two legend lists, columns and rows. Printing first sets the page, then
 * measures the font on the device. Next it fits the columns to the line and works out how many
 * rows fit between header and footer. Finally it paints, page by page, the header, a run of banded
 * detail lines and the footer. One routine both draws the header and, with a null painter,
 * measures it, so the drawn height and the height used to count pages agree. All positions are in
 * device units derived from one character's width.
 */
#include "reports/PaginasReporte.h"

#include "shared/FechaHora.h"
#include "shared/UnaLinea.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

// Plain aliases, so the code can compare alignments by equality, as the left-aligned tests in
// fitting and truncation do.
constexpr Qt::Alignment kIzquierda = Qt::AlignLeft;
constexpr Qt::Alignment kCentro = Qt::AlignHCenter;
constexpr Qt::Alignment kDerecha = Qt::AlignRight;

// Blank characters between two columns.
constexpr int kSeparacion = 1;

// The date line of both totals layouts comes from the document's Desde: and Hasta: header entries.
QList<LineaEncabezado> lineasFechas(const DocumentoReporte& doc)
{
    return {{QStringLiteral("REPORTE GENERAL DE FECHAS:"),
             textoFechasReporte(doc.encabezado(QStringLiteral("Desde:")), doc.encabezado(QStringLiteral("Hasta:")))}};
}

// Fonts and measures of one device, in its own units.
struct Medidas {
    QFont normal;
    QFont negrita;
    double caracter = 0; // advance of one character (the font is fixed-pitch)
    double linea = 0;    // height of one printed line
    double ancho = 0;    // of the printable area
    double alto = 0;

    // Metrics are taken against the device, so every measure is in the device's own units and
    // resolution rather than the screen's.
    explicit Medidas(QPagedPaintDevice& d)
    {
        normal.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
        normal.setStyleHint(QFont::Monospace);
        normal.setPointSizeF(9);
        negrita = normal;
        negrita.setBold(true);
        const QFontMetricsF fm(normal, &d);
        // The advance of '0' stands for every character, which holds only for a fixed-pitch font.
        // A column of n characters is then simply n times this value.
        caracter = fm.horizontalAdvance(QLatin1Char('0'));
        // The line height is 15% more than the font's spacing. The header, rules, footer and page
        // capacity are all multiples of it.
        linea = fm.lineSpacing() * 1.15;
        // A paged device's width and height are those of its printable area, inside the margins
        // that ajustarPagina sets.
        ancho = d.width();
        alto = d.height();
    }

    double columna(int caracteres) const { return caracteres * caracter; }
    // Whole characters on one line of the printable area.
    int caracteresPorLinea() const { return caracter > 0 ? int(ancho / caracter) : 0; }
};

int anchoLinea(const QList<ColumnaPagina>& columnas)
{
    int total = 0;
    for (const ColumnaPagina& c : columnas) total += c.ancho;
    // Sum of widths plus one separator between each pair of neighbours. For example, widths 7, 28
    // and 3 give 38 + 2 = 40 characters.
    return total + kSeparacion * std::max<int>(0, columnas.size() - 1);
}

// Draws (or, with no painter, only measures) the page header; returns its
// height.
double encabezado(QPainter* p, const Medidas& m, const DisenoPaginas& d)
{
    // `y` is shared with the lambdas: texto draws at the current y and regla advances it, so the
    // order of the calls below sets the vertical layout.
    double y = 0;
    auto texto = [&](double x, double ancho, const QString& t, const QFont& f, Qt::Alignment a) {
        // Without a painter nothing is drawn, but y still advances exactly as when drawing; this
        // is how the page capacity measures the header.
        if (!p) return;
        p->setFont(f);
        p->drawText(QRectF(x, y, ancho, m.linea), int(a | Qt::AlignVCenter | Qt::TextDontClip), unaLinea(t));
    };
    // A rule takes 0.8 of a line, with the dotted line in the middle of that gap.
    auto regla = [&] {
        y += m.linea * 0.4;
        if (p) {
            // The pen scales with the character width so the rule stays visible on high-resolution
            // devices, never thinner than one unit.
            QPen pen(Qt::black, std::max(1.0, m.caracter / 12), Qt::DotLine);
            p->setPen(pen);
            p->drawLine(QPointF(0, y), QPointF(m.ancho, y));
            p->setPen(Qt::black);
        }
        y += m.linea * 0.4;
    };

    // Company and print date share the first line, each in half of the width.
    texto(0, m.ancho / 2, d.empresa, m.negrita, kIzquierda);
    texto(m.ancho / 2, m.ancho / 2, d.fecha, m.normal, kDerecha);
    y += m.linea;
    for (const LineaEncabezado& l : d.lineas) {
        texto(0, m.ancho, l.etiqueta, m.normal, kIzquierda);
        // The value starts one character after its label. "EMPLEADO:" has 9 characters, so its
        // value begins at character 10.
        texto(m.columna(l.etiqueta.size() + 1), m.ancho, l.valor, m.negrita, kIzquierda);
        y += m.linea;
    }
    regla();
    // Legend rows run as long as the longer list; on the extra rows, the shorter side leaves its
    // half empty.
    const int filasLeyenda = std::max(d.leyendaIzquierda.size(), d.leyendaDerecha.size());
    for (int i = 0; i < filasLeyenda; ++i) {
        auto entrada = [&](double x, const QList<EntradaLeyenda>& lista) {
            if (i >= lista.size()) return;
            // The abbreviation is right-aligned in 6 characters and the meaning starts at
            // character 7, so the '=' signs line up.
            texto(x, m.columna(6), lista[i].first, m.negrita, kDerecha);
            texto(x + m.columna(7), m.ancho / 2, lista[i].second, m.normal, kIzquierda);
        };
        entrada(0, d.leyendaIzquierda);
        entrada(m.ancho / 2, d.leyendaDerecha);
        y += m.linea;
    }
    // A layout without a legend has one rule above the column heads.
    if (filasLeyenda > 0) regla();
    double x = 0;
    for (const ColumnaPagina& c : d.columnas) {
        // Headings step by width plus separator, just as the detail lines do, so each heading sits
        // over its fields.
        texto(x, m.columna(c.ancho), c.titulo, m.negrita, c.alineacion);
        x += m.columna(c.ancho + kSeparacion);
    }
    y += m.linea;
    regla();
    return y;
}

double altoPie(const Medidas& m) { return m.linea * 1.8; }

void pie(QPainter& p, const Medidas& m, const QString& sello, int pagina)
{
    const double y = m.alto - m.linea;
    QPen pen(Qt::black, std::max(1.0, m.caracter / 12), Qt::DotLine);
    p.setPen(pen);
    p.drawLine(QPointF(0, y - m.linea * 0.4), QPointF(m.ancho, y - m.linea * 0.4));
    p.setPen(Qt::black);
    p.setFont(m.normal);
    p.drawText(QRectF(0, y, m.ancho, m.linea), int(Qt::AlignRight | Qt::AlignVCenter),
               QStringLiteral("Página %1").arg(pagina));
    // Seal and page number share one rectangle, the seal aligned left and the number right.
    if (!sello.isEmpty()) p.drawText(QRectF(0, y, m.ancho, m.linea), int(Qt::AlignLeft | Qt::AlignVCenter), sello);
}

void lineaDetalle(QPainter& p, const Medidas& m, const DisenoPaginas& d, const QStringList& fila, double y)
{
    p.setFont(m.normal);
    double x = 0;
    for (int c = 0; c < d.columnas.size(); ++c) {
        const ColumnaPagina& col = d.columnas[c];
        // For a row with fewer cells than columns, value() gives an empty text, so the missing
        // cells print blank.
        QString t = unaLinea(fila.value(c));
        // The columns were fitted to their texts; a left-aligned one that
        // gave characters back to keep the line on the page cuts its texts.
        if (col.alineacion == kIzquierda && t.size() > col.ancho) t.truncate(col.ancho);
        p.drawText(QRectF(x, y, m.columna(col.ancho), m.linea),
                   int(col.alineacion | Qt::AlignVCenter | Qt::TextDontClip), t);
        x += m.columna(col.ancho + kSeparacion);
    }
}

void ajustarPagina(QPagedPaintDevice& d)
{
    // This runs before any measuring, because Medidas reads the printable size that this page
    // layout defines.
    d.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                QPageLayout::Millimeter));
}

// The layout with its columns fitted to the device's line.
DisenoPaginas ajustado(const Medidas& m, const DisenoPaginas& d)
{
    DisenoPaginas r = d;
    // The fitted widths depend on how many whole characters this device's line holds.
    r.columnas = columnasAjustadas(d, m.caracteresPorLinea());
    return r;
}

int lineasPorPagina(const Medidas& m, const DisenoPaginas& d)
{
    const double libre = m.alto - encabezado(nullptr, m, d) - altoPie(m);
    return std::max(1, int(libre / m.linea));
}

} // namespace

QString textoFechaImpresion(const QDateTime& ahora)
{
    return FechaHora::formatear(QStringLiteral("ddd, dd/mmm/yyyy"), ahora) + QStringLiteral(" - ") +
           FechaHora::formatear(QStringLiteral("h:MM AM/PM"), ahora);
}

QString textoFechasReporte(const QString& desde, const QString& hasta)
{
    return desde + QStringLiteral("  al  ") + hasta;
}

// The widths below are minimums; fitting widens each one to its longest text.
DisenoPaginas disenoTotalesEmpleados(const QString& empresa, const QString& fecha, const DocumentoReporte& doc,
                                     const QList<QStringList>& filas)
{
    DisenoPaginas d;
    d.empresa = empresa;
    d.fecha = fecha;
    d.lineas = lineasFechas(doc);
    d.leyendaIzquierda = {{QStringLiteral("DAT ="), QStringLiteral("DÍAS A TRABAJAR")},
                          {QStringLiteral("DTD ="), QStringLiteral("DIA TRABAJADO DENTRO")},
                          {QStringLiteral("DTF ="), QStringLiteral("DIA TRABAJADO FUERA")},
                          {QStringLiteral("FSP ="), QStringLiteral("FALTA SIN PERSMISO")},
                          {QStringLiteral("FCP ="), QStringLiteral("FALTA CON PERMISO")},
                          {QStringLiteral("HRET ="), QStringLiteral("TOTAL RETRASO")}};
    d.leyendaDerecha = {{QStringLiteral("HT ="), QStringLiteral("HORAS TRABAJADAS")},
                        {QStringLiteral("HNT ="), QStringLiteral("HORAS NO TRABAJADAS")},
                        {QStringLiteral("HED ="), QStringLiteral("HORAS EXTRAS DIURNAS")},
                        {QStringLiteral("HEN ="), QStringLiteral("HORAS EXTRAS NOCTURNAS")},
                        {QStringLiteral("R ="), QStringLiteral("RETRASO")},
                        {QStringLiteral("E ="), QStringLiteral("ENTRADAS EDITADAS")}};
    d.columnas = {
        {QStringLiteral("CODIGO"), 7, kIzquierda}, {QStringLiteral("EMPLEADO"), 28, kIzquierda},
        {QStringLiteral("DAT"), 3, kCentro},       {QStringLiteral("DTD"), 3, kCentro},
        {QStringLiteral("DTF"), 3, kCentro},       {QStringLiteral("FSP"), 3, kCentro},
        {QStringLiteral("FCP"), 3, kCentro},       {QStringLiteral("HT"), 6, kDerecha},
        {QStringLiteral("HNT"), 6, kDerecha},      {QStringLiteral("HED"), 6, kDerecha},
        {QStringLiteral("HEN"), 6, kDerecha},      {QStringLiteral("R"), 3, kCentro},
        {QStringLiteral("E"), 3, kCentro},         {QStringLiteral("HRET"), 6, kDerecha},
    };
    d.filas = filas;
    return d;
}

DisenoPaginas disenoTotalesDiarios(const QString& empresa, const QString& fecha, const DocumentoReporte& doc,
                                   const QList<QStringList>& filas)
{
    DisenoPaginas d;
    d.empresa = empresa;
    d.fecha = fecha;
    d.lineas = lineasFechas(doc);
    d.lineas.append({QStringLiteral("EMPLEADO:"), doc.encabezado(QStringLiteral("Empleado:"))});
    d.leyendaIzquierda = {{QStringLiteral("FCP ="), QStringLiteral("FALTA CON PERMISO")},
                          {QStringLiteral("FSP ="), QStringLiteral("FALTA SIN PERMISO")},
                          {QStringLiteral("R ="), QStringLiteral("RETRASO")},
                          {QStringLiteral("DTF ="), QStringLiteral("DIA TRABAJADO FUERA")},
                          {QStringLiteral("DTD ="), QStringLiteral("DIA TRABAJADO DENTRO")}};
    d.leyendaDerecha = {{QStringLiteral("HT ="), QStringLiteral("HORAS TRABAJADAS")},
                        {QStringLiteral("HNT ="), QStringLiteral("HORAS NO TRABAJADAS")},
                        {QStringLiteral("HED ="), QStringLiteral("HORAS EXTRAS DIURNAS")},
                        {QStringLiteral("HEN ="), QStringLiteral("HORAS EXTRAS NOCTURNAS")},
                        {QStringLiteral("E ="), QStringLiteral("ENTRADAS EDITADAS")}};
    d.columnas = {
        {QStringLiteral("FECHA"), 18, kIzquierda}, {QStringLiteral("FCP"), 5, kCentro},
        {QStringLiteral("FSP"), 5, kCentro},       {QStringLiteral("R"), 5, kCentro},
        {QStringLiteral("DTF"), 5, kCentro},       {QStringLiteral("DTD"), 5, kCentro},
        {QStringLiteral("HT"), 8, kDerecha},       {QStringLiteral("HNT"), 8, kDerecha},
        {QStringLiteral("HED"), 8, kDerecha},      {QStringLiteral("HEN"), 8, kDerecha},
        {QStringLiteral("E"), 5, kCentro},         {QStringLiteral("HRET"), 8, kDerecha},
    };
    d.filas = filas;
    return d;
}

QList<ColumnaPagina> columnasAjustadas(const DisenoPaginas& diseno, int caracteres)
{
    QList<ColumnaPagina> r = diseno.columnas;
    QList<int> minimo;
    for (int c = 0; c < r.size(); ++c) {
        // The layout's own widths become the floor of the first narrowing pass.
        minimo << r[c].ancho;
        // Each column grows to fit its heading and its widest field as a single line. For example,
        // EMPLEADO at 28 grows to 35 if some name has 35 characters.
        int ancho = std::max<int>(r[c].ancho, unaLinea(r[c].titulo).size());
        for (const QStringList& fila : diseno.filas) ancho = std::max<int>(ancho, unaLinea(fila.value(c)).size());
        r[c].ancho = ancho;
    }
    // Too long for the line: the left-aligned columns give back, one
    // character at a time from the widest, first what they grew by and then
    // down to their heading.
    for (bool hastaTitulo : {false, true}) {
        while (anchoLinea(r) > caracteres) {
            int cual = -1;
            for (int c = 0; c < r.size(); ++c) {
                if (r[c].alineacion != kIzquierda) continue;
                const int piso = hastaTitulo ? std::max<int>(1, unaLinea(r[c].titulo).size()) : minimo[c];
                // Only a strictly wider column replaces the choice, so ties go to the leftmost of
                // the widest.
                if (r[c].ancho > piso && (cual < 0 || r[c].ancho > r[cual].ancho)) cual = c;
            }
            // When no left-aligned column can give any more, the pass stops, so the result may
            // still be longer than `caracteres`.
            if (cual < 0) break;
            --r[cual].ancho;
        }
    }
    return r;
}

int lineasPorPagina(QPagedPaintDevice& dispositivo, const DisenoPaginas& diseno)
{
    // The same page is set here as when printing. The header's height does not depend on column
    // widths, so measuring the unfitted layout gives the same count.
    ajustarPagina(dispositivo);
    return lineasPorPagina(Medidas(dispositivo), diseno);
}

int imprimirPaginas(QPagedPaintDevice& dispositivo, const DisenoPaginas& disenoPedido)
{
    ajustarPagina(dispositivo);
    QPainter p;
    // If the painter cannot begin on the device, the result is 0 pages and nothing is drawn.
    if (!p.begin(&dispositivo)) return 0;
    const Medidas m(dispositivo);
    const DisenoPaginas diseno = ajustado(m, disenoPedido);
    const int porPagina = lineasPorPagina(m, diseno);
    const int total = diseno.filas.size();
    // Ceiling division with at least one page, so an empty report still prints its header. For
    // example, 75 rows at 38 per page give (75 + 37) / 38 = 2 pages.
    const int paginas = std::max(1, (total + porPagina - 1) / porPagina);
    int fila = 0;
    for (int pagina = 1; pagina <= paginas; ++pagina) {
        // Each page after the first is started here; if the device refuses a new page, printing
        // stops there.
        if (pagina > 1 && !dispositivo.newPage()) break;
        double y = encabezado(&p, m, diseno);
        // `fila` runs across pages, so the row order and the alternating bands continue from one
        // page to the next.
        for (int i = 0; i < porPagina && fila < total; ++i, ++fila) {
            // Every second line of the whole report is grey, the first white.
            if (fila % 2 == 1) p.fillRect(QRectF(0, y, m.ancho, m.linea), ColorBandaAlterna);
            lineaDetalle(p, m, diseno, diseno.filas[fila], y);
            y += m.linea;
        }
        pie(p, m, diseno.sello, pagina);
    }
    p.end();
    return paginas;
}
