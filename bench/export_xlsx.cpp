// Excel export: rows per second of the export of the sheet's query (read
// forward-only from the embedded engine, classified, written to an .xlsx in
// constant memory, with the banner's progress and cancel check at every row)
// beside libxlsxwriter writing the same cells with the same formats from
// memory (the ceiling), and the peak memory of each.
//
//   export_xlsx [--sizes 10000,100000,1000000] [--dir <folder>]
//
// Also the time of each, and the statements the export sends to the database
// (the most of any run): on the suite's server each is a round trip.
//
// Each figure is measured in a child process of its own, so the peak memory
// of one is not that of the generator, of the other or of a bigger set.
// --dir keeps the generated sets between runs.

#include "BenchCommon.h"
#include "core/Dll_Display.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/ExcelCeldas.h"
#include "grid/GridSql.h"
#include "grid/ModExportarExcel.h"
#include "platform/ado/ForwardReader.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using bench::kWarehouses;
using bench::sheetSql;
using bench::vmHwmKb;


bool open(const QString& folder)
{
    const QString conn = QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =BENCH;UId=admin;Pwd=admin;")
                             .arg(QDir(folder).absolutePath());
    g_DB_Dll()->OpenServerADODB(false, 3, conn, true, false);
    if (!g_DB_Dll()->gOpenFlag)
        std::fprintf(stderr, "cannot open %s\n", qPrintable(folder));
    return g_DB_Dll()->gOpenFlag;
}

// The rows of the query, as the grid counts them when it loads its first page.
long contar(const QString& sql)
{
    platform::Recordset rs;
    long n = 0;
    if (g_DB_Dll()->AbrirRecordset(grid::countWrapper(sql), rs) && !rs.EOF())
        n = static_cast<long>(rs.Fields(0).Value().toLongLong());
    g_DB_Dll()->CierraRecordset(rs);
    return n;
}

// Our export, end to end, as the grid's command runs it: the grid hands over
// the count it made when it loaded, and the program has painted text on the
// screen before (both done here before the clock starts: a fresh process's
// first paint of text loads its fonts, some 6 ms that the program pays once
// at start, not at each export).
int ours(const QString& folder, const QString& out)
{
    platform::ScriptedPrompt prompt;  // the preview is recorded, not opened
    if (!open(folder))
        return 1;
    qputenv("TMPDIR", QFile::encodeName(out));
    Dll_Display cartel;
    grid::excel::Opciones o;
    o.sentenciaSQL = sheetSql();
    o.cartel = &cartel;
    o.total = contar(o.sentenciaSQL);
    {
        QLabel texto(QStringLiteral("Stock 1 de 10"));
        texto.show();
        texto.repaint();
    }
    bench::Statements sentencias(g_DB_Dll()->gCnn->sqliteHandle());
    QElapsedTimer t;
    t.start();
    const grid::excel::Resultado r = grid::excel::exportar(o);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (!r.error.isEmpty()) {
        std::fprintf(stderr, "export: %s\n", qPrintable(r.error));
        return 1;
    }
    std::printf("%ld %.6f %ld %lld %d\n", r.registros, s, vmHwmKb(), QFileInfo(r.archivo).size(), sentencias.count());
    std::fflush(stdout);
    QFile::remove(r.archivo);
    releaseDB_Dll();
    return 0;
}

struct Cell {
    grid::excel::Celda::Tipo tipo;
    double numero;
    std::string texto;
    lxw_datetime fecha;
    int formato;
};

// libxlsxwriter alone: the same cells, classified beforehand and held in memory.
int ceiling(const QString& folder, const QString& out)
{
    if (!open(folder))
        return 1;
    platform::ForwardReader rd;
    rd.open(sheetSql(), *g_DB_Dll()->gCnn);
    std::vector<std::vector<Cell>> rows;
    QStringList names;
    while (rd.next()) {
        if (names.isEmpty())
            for (const platform::Field& f : rd.fields())
                names << f.Name();
        std::vector<Cell> row;
        for (const platform::Field& f : rd.fields()) {
            const grid::excel::Celda c = grid::excel::clasificar(f.Value(), f.Type(), f.Name());
            Cell x{c.tipo, c.numero, c.texto.toStdString(), {}, static_cast<int>(c.formato)};
            if (c.tipo == grid::excel::Celda::Fecha)
                x.fecha = {c.fecha.date().year(), c.fecha.date().month(), c.fecha.date().day(),
                           c.fecha.time().hour(), c.fecha.time().minute(), double(c.fecha.time().second())};
            row.push_back(std::move(x));
        }
        rows.push_back(std::move(row));
    }
    const QByteArray file = QFile::encodeName(QDir(out).filePath(QStringLiteral("ceiling.xlsx")));
    QElapsedTimer t;
    t.start();
    lxw_workbook_options opt{};
    opt.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.constData(), &opt);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Hoja1");
    workbook_add_worksheet(wb, "Hoja2");
    lxw_format* fmts[grid::kFormatosNumero][2];
    for (int f = 0; f < grid::kFormatosNumero; ++f)
        for (int s = 0; s < 2; ++s) {
            const QByteArray code = grid::codigoFormato(static_cast<grid::FormatoNumero>(f)).toUtf8();
            fmts[f][s] = nullptr;
            if (code.isEmpty() && s == 0)
                continue;
            fmts[f][s] = workbook_add_format(wb);
            if (!code.isEmpty())
                format_set_num_format(fmts[f][s], code.constData());
            if (s) {
                format_set_pattern(fmts[f][s], LXW_PATTERN_SOLID);
                format_set_bg_color(fmts[f][s], 0xC0C0C0);
            }
        }
    lxw_format* head = workbook_add_format(wb);
    format_set_pattern(head, LXW_PATTERN_SOLID);
    format_set_bg_color(head, 0x0000FF);
    format_set_font_color(head, LXW_COLOR_WHITE);
    format_set_bold(head);
    format_set_border(head, LXW_BORDER_THIN);
    for (int c = 0; c < names.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), names.at(c).toUtf8().constData(), head);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int shade = (r + 2) % 2 == 1 ? 1 : 0;
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const Cell& x = rows[r][c];
            lxw_format* f = fmts[x.formato][shade];
            const lxw_row_t row = lxw_row_t(r + 1);
            switch (x.tipo) {
            case grid::excel::Celda::Vacia:
                if (shade)
                    worksheet_write_blank(ws, row, lxw_col_t(c), f);
                break;
            case grid::excel::Celda::Numero:
                worksheet_write_number(ws, row, lxw_col_t(c), x.numero, f);
                break;
            case grid::excel::Celda::Texto:
                worksheet_write_string(ws, row, lxw_col_t(c), x.texto.c_str(), f);
                break;
            case grid::excel::Celda::Fecha:
                worksheet_write_datetime(ws, row, lxw_col_t(c), const_cast<lxw_datetime*>(&x.fecha), f);
                break;
            }
        }
    }
    workbook_close(wb);
    const double s = double(t.nsecsElapsed()) / 1e9;
    std::printf("%zu %.6f %ld %lld\n", rows.size(), s, vmHwmKb(), QFileInfo(QString::fromLocal8Bit(file)).size());
    std::fflush(stdout);
    QFile::remove(QString::fromLocal8Bit(file));
    rd.close();
    releaseDB_Dll();
    return 0;
}

QStringList child(const QString& self, const QString& mode, const QString& folder, const QString& out)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(self, {mode, folder, QStringLiteral("--out"), out});
    p.waitForFinished(-1);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto opt = [&](const QString& name, const QString& fallback) { return bench::option(args, name, fallback); };
    if (args.contains(QStringLiteral("--make")))
        return bench::makeSet(opt(QStringLiteral("--make"), QString()), opt(QStringLiteral("--articles"), "0").toInt());
    if (args.contains(QStringLiteral("--ours")))
        return ours(opt(QStringLiteral("--ours"), QString()), opt(QStringLiteral("--out"), QString()));
    if (args.contains(QStringLiteral("--ceiling")))
        return ceiling(opt(QStringLiteral("--ceiling"), QString()), opt(QStringLiteral("--out"), QString()));

    QTemporaryDir tmp;
    const QString root = opt(QStringLiteral("--dir"), tmp.path());
    const QStringList sizes = opt(QStringLiteral("--sizes"), QStringLiteral("10000,100000,1000000")).split(QLatin1Char(','));
    std::printf("export_xlsx: sheet query over VT_SEFRINO, %d warehouses, 8 columns\n", kWarehouses);
    std::fflush(stdout);
    for (const QString& s : sizes) {
        const long rows = s.toLong();
        const QString folder = QDir(root).filePath(QStringLiteral("set%1").arg(rows));
        if (const int rc = bench::ensureSet(app.applicationFilePath(), folder, rows); rc != 0)
            return rc;
        const QString out = QDir(root).filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        // Warm the file into the system's cache with a first run, then the median of
        // several runs, the two taking turns so that a drift of the shared machine's
        // speed hits both alike.
        child(app.applicationFilePath(), QStringLiteral("--ours"), folder, out);
        // A run of the small sets lasts about a tenth of a second, where the machine's
        // noise weighs most: more runs there keep the median steady.
        const int reps = rows >= 1000000 ? 5 : rows >= 100000 ? 11 : 31;
        QList<double> ourRates, ceilRates, ourMs, ceilMs;
        QStringList c, o;
        int statements = 0;
        for (int r = 0; r < reps; ++r) {
            c = child(app.applicationFilePath(), QStringLiteral("--ceiling"), folder, out);
            o = child(app.applicationFilePath(), QStringLiteral("--ours"), folder, out);
            if (c.size() < 4 || o.size() < 5) {
                std::fprintf(stderr, "a measurement failed\n");
                return 1;
            }
            ourRates << o.at(0).toDouble() / o.at(1).toDouble();
            ceilRates << c.at(0).toDouble() / c.at(1).toDouble();
            ourMs << o.at(1).toDouble() * 1000;
            ceilMs << c.at(1).toDouble() * 1000;
            statements = std::max(statements, o.at(4).toInt());
        }
        auto median = [](QList<double> v) {
            std::sort(v.begin(), v.end());
            return v.at(v.size() / 2);
        };
        const double ourRate = median(ourRates);
        const double ceilRate = median(ceilRates);
        std::printf("%-8ld rows/s  export %10.0f   libxlsxwriter from memory %10.0f   ratio %5.2f\n", rows, ourRate,
                    ceilRate, ourRate / ceilRate);
        std::printf("%-8ld time    export %7.1f ms   libxlsxwriter from memory %7.1f ms   ratio %5.2f   statements %d\n",
                    rows, median(ourMs), median(ceilMs), median(ourMs) / median(ceilMs), statements);
        std::printf("%-8ld peak    export %7ld kB   libxlsxwriter from memory %7ld kB   (file %lld kB)\n", rows,
                    o.at(2).toLong(), c.at(2).toLong(), o.at(3).toLongLong() / 1024);
        std::fflush(stdout);
    }
    return 0;
}
