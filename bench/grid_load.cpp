// Paged grid: how long the grid takes to show the first, the last and a middle
// page of the sheet's query, beside the time the embedded engine itself needs
// for the same count and page queries (sqlite3 C API, every column read as
// text), the statements the grid sends for each step (the most of any run),
// and the process's peak memory. For the last and the middle page the
// engine runs every SELECT the grid ran for it (a jump may first fill the
// page-boundary table).
//
//   grid_load [--sizes 10000,100000,1000000] [--page 4000] [--dir <folder>]
//
// Each data set is generated and measured in a child process of its own, so
// the peak memory of one size is not that of the generator or of a bigger set.
// --dir keeps the generated sets between runs.

#include "BenchCommon.h"
#include "common/QvDbGridTestAccess.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/GridSql.h"
#include "grid/QvDbGrid.h"
#include "platform/ado/Tsql.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using bench::kWarehouses;
using bench::sheetSql;
using bench::vmHwmKb;


// Runs a query on its own connection, reading every column of every row as text.
double engineMs(sqlite3* db, const QString& sql, long* rows = nullptr)
{
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "engine: %s\n  %s\n", sqlite3_errmsg(db), utf8.constData());
        return -1;
    }
    long n = 0;
    const int cols = sqlite3_column_count(st);
    volatile size_t sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < cols; ++c) {
            const unsigned char* s = sqlite3_column_text(st, c);
            sink = sink + (s ? size_t(s[0]) : 0);
        }
    }
    sqlite3_finalize(st);
    if (rows)
        *rows = n;
    return double(t.nsecsElapsed()) / 1e6;
}


void line(const char* what, long rows, double gridMs, double engine, int statements)
{
    std::printf("%-9ld %-34s grid %9.1f ms   engine %9.1f ms   ratio %5.2f   statements %3d\n", rows, what, gridMs,
                engine, engine > 0 ? gridMs / engine : 0.0, statements);
    std::fflush(stdout);
}

int measure(const QString& folder, long pageSize)
{
    platform::ScriptedPrompt prompt;
    const QString conn = QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =BENCH;UId=admin;Pwd=admin;")
                             .arg(QDir(folder).absolutePath());
    g_DB_Dll()->OpenServerADODB(false, 3, conn, true, false);
    if (!g_DB_Dll()->gOpenFlag) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(folder));
        return 1;
    }
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QFile::encodeName(QDir(folder).filePath(QStringLiteral("BENCH.sqlite"))).constData(), &raw,
                    SQLITE_OPEN_READONLY, nullptr);
    platform::registerTsqlFunctions(raw);

    const QString sql = sheetSql();
    auto* grid = new QvDbGrid;
    // The statements the grid sends while f runs (the most of any run), and the
    // SELECTs among them as the engine got them. GRID_TRACE writes each one's time.
    auto statementsOf = [&](int& most, const std::function<void()>& f) {
        QStringList selects;
        bench::Statements counted(g_DB_Dll()->gCnn->sqliteHandle(), &selects, qEnvironmentVariableIsSet("GRID_TRACE"));
        f();
        most = std::max(most, counted.count());
        return selects;
    };
    // Each distinct statement once: a text the grid ran twice is the grid's cost, not the engine's.
    auto engineAll = [&](QStringList texts) {
        texts.removeDuplicates();
        double ms = 0;
        for (const QString& t : texts)
            ms += engineMs(raw, t);
        return ms;
    };

    grid->resize(1200, 800);
    grid->show();
    QElapsedTimer timer;
    double cargado = -1;
    QObject::connect(grid, &QvDbGrid::GridCargado, [&](int&) {
        if (cargado < 0)
            cargado = double(timer.nsecsElapsed()) / 1e6;
    });
    auto run = [&](auto&& action) {
        cargado = -1;
        timer.start();
        action();
        return cargado;
    };

    // Warm the file into the system's cache, as an operator's second load would find it.
    engineMs(raw, g_DB_Dll()->gCnn->prepareSql(grid::countWrapper(sql + QStringLiteral("  "))));

    grid->setCampos(QString());
    grid->setCamposSel(QString());
    grid->setPrimaryKey(QStringLiteral("ID"));
    grid->setColumnas(false);
    grid->setOrderBy(QStringLiteral("IDARTICULO"));
    grid->setAnchoColFijo(true);
    grid->setPageSize(pageSize);
    // Each figure is the median of several runs, grid and engine taking turns,
    // so a drift of the shared machine's speed hits both alike.
    const int reps = qEnvironmentVariableIntValue("GRID_REPS") > 0 ? qEnvironmentVariableIntValue("GRID_REPS") : 9;
    auto median = [](QList<double> v) {
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? 0.0 : v.at(v.size() / 2);
    };
    auto firstRow = [&](const QString& text) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* st = nullptr;
        const QByteArray u = text.toUtf8();
        sqlite3_prepare_v2(raw, u.constData(), int(u.size()), &st, nullptr);
        sqlite3_step(st);
        sqlite3_finalize(st);
        return double(t.nsecsElapsed()) / 1e6;
    };
    QList<double> gLoad, gLast, gMiddle, eLoad, eLast, eMiddle;
    long rows = 0, counted = 0, pageRows = 0;
    int last = 0, middle = 0;
    int sLoad = 0, sLast = 0, sMiddle = 0;
    for (int r = 0; r < reps; ++r) {
        grid->setSQL(sql);
        gLoad << run([&] { statementsOf(sLoad, [&] { grid->LoadQvDBGrid(); }); });
        rows = QvDbGridTestAccess::cantidadRegistros(*grid);
        const QString pageFirst = g_DB_Dll()->gCnn->prepareSql(QvDbGridTestAccess::ultimaConsulta(*grid));
        const QString countText = g_DB_Dll()->gCnn->prepareSql(grid::countWrapper(grid->SQL()));
        const QString probeText = g_DB_Dll()->gCnn->prepareSql(grid::probeText(grid->SQL()));
        // The engine alone: the field probe (its first row), the count and the page.
        eLoad << firstRow(probeText) + engineMs(raw, countText, &counted) + engineMs(raw, pageFirst, &pageRows);

        QStringList ran;
        gLast << run([&] { ran = statementsOf(sLast, [&] { QvDbGridTestAccess::click(*grid, "cmdUltimo"); }); });
        last = grid->PaginaActual();
        eLast << engineAll(ran);
        QvDbGridTestAccess::click(*grid, "cmdPrimero");
        middle = (last + 1) / 2;
        // A jump may first fill the page-boundary table (one pass over the
        // order's columns): the engine runs that pass too.
        gMiddle << run([&] { ran = statementsOf(sMiddle, [&] { grid->CargarPagina(middle); }); });
        eMiddle << engineAll(ran);
        QCoreApplication::processEvents();
    }

    line("load to first GridCargado", rows, median(gLoad), median(eLoad), sLoad);
    line(qPrintable(QStringLiteral("last page (%1)").arg(last)), rows, median(gLast), median(eLast), sLast);
    line(qPrintable(QStringLiteral("middle page (%1)").arg(middle)), rows, median(gMiddle), median(eMiddle), sMiddle);
    std::printf("%-9ld %-34s %ld kB (page of %ld rows)\n", rows, "peak memory VmHWM", vmHwmKb(), pageRows);
    std::fflush(stdout);
    delete grid;
    sqlite3_close(raw);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    auto opt = [&](const QString& name, const QString& fallback) { return bench::option(args, name, fallback); };
    if (args.contains(QStringLiteral("--make")))
        return bench::makeSet(opt(QStringLiteral("--make"), QString()), opt(QStringLiteral("--articles"), "0").toInt());
    const long pageSize = opt(QStringLiteral("--page"), QStringLiteral("4000")).toLong();
    if (args.contains(QStringLiteral("--measure")))
        return measure(opt(QStringLiteral("--measure"), QString()), pageSize);

    QTemporaryDir tmp;
    const QString root = opt(QStringLiteral("--dir"), tmp.path());
    const QStringList sizes = opt(QStringLiteral("--sizes"), QStringLiteral("10000,100000,1000000")).split(QLatin1Char(','));
    std::printf("grid_load: sheet query over VT_SEFRINO, %d warehouses, page size %ld\n", kWarehouses, pageSize);
    std::fflush(stdout);
    for (const QString& s : sizes) {
        const long rows = s.toLong();
        const QString folder = QDir(root).filePath(QStringLiteral("set%1").arg(rows));
        if (const int rc = bench::ensureSet(app.applicationFilePath(), folder, rows); rc != 0)
            return rc;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(),
                    {QStringLiteral("--measure"), folder, QStringLiteral("--page"), QString::number(pageSize)});
        child.waitForFinished(-1);
        if (child.exitCode() != 0)
            return child.exitCode();
    }
    return 0;
}
