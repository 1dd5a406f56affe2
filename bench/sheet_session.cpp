// An operator's session on the sheet at 10,000, 100,000 and 1,000,000 rows:
// the load to the first page-loaded event (marks painted), the next page, the
// last page, a middle page, a fill-down of 1,000 rows, and the peak memory.
// Each page figure runs from the command to the page-loaded event, as
// bench/grid_load's do; the load's whole click (its last yield paints the
// window, then the host fits the columns) and each other page step until the
// window has painted the page are shown beside them.
// Beside each figure stands the same result obtained by the best SQL the
// embedded engine offers, run directly through the SQLite C API on its own
// connection to the same file (the ceiling, not a straw man):
//   - the count from the articles index times the selected warehouses;
//   - each page by key over (article code, warehouse row id), the order the
//     view's key gives within an article, every column read as text and the
//     marks read in the same statement;
//   - the last page read backwards, a middle page anchored at its article by
//     an offset over the articles index;
//   - the fill-down as the program must do it (each row validated and written
//     in its own write transaction: read the row, create it or switch its
//     mark, store the level, commit), with statements prepared once and the
//     same journal and synchronous settings as the program's connection; both
//     fills write values the rows do not hold, in rounds taking turns.
//
//   sheet_session [--sizes 10000,100000,1000000] [--dir <folder>] [--fill 1000]
//
// Each line also gives the statements the program sends to the database for
// the step (the most of any run): on the suite's server each is a round trip.
//
// Each size is measured in a child process of its own, so its peak memory is
// its own. --dir keeps the generated sets between runs.

#include "BenchCommon.h"
#include "common/QvDbGridTestAccess.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/MsFlexGrid.h"
#include "grid/QvDbGrid.h"
#include "platform/ui/ScriptedPrompt.h"
#include "sheet/Frm_V_TA_Sefrino.h"
#include "startup/Startup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using bench::kWarehouses;
using bench::vmHwmKb;

constexpr int kPageSize = 4000;

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0.0 : v.at(v.size() / 2);
}

void line(long rows, const QString& what, double program, double engine, int statements)
{
    std::printf("%-9ld %-30s program %9.1f ms   engine %8.1f ms   ratio %6.2f   statements %4d\n", rows,
                qPrintable(what), program, engine, engine > 0 ? program / engine : 0.0, statements);
    std::fflush(stdout);
}

// ---- the ceiling: the engine alone ---------------------------------------------------------------

class Engine {
public:
    explicit Engine(const QString& file, int synchronous)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 30000);
        exec(QStringLiteral("PRAGMA synchronous=%1").arg(synchronous).toUtf8());
        QStringList in;
        for (int w = 1; w <= kWarehouses; ++w)
            in << QStringLiteral("'%1'").arg(QString::number(w).rightJustified(4, QLatin1Char(' ')));
        m_in = in.join(QLatin1Char(','));
    }
    ~Engine()
    {
        for (sqlite3_stmt* s : {m_sel, m_ins, m_mark, m_upd, m_begin, m_commit})
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }
    void exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

    // The page's rows and, per row, (article, warehouse row id) for the next seek.
    struct Page {
        long rows = 0;
        QByteArray firstArticle, lastArticle;
        qint64 firstDep = 0, lastDep = 0;
        QList<QPair<QByteArray, QByteArray>> keys;  // (warehouse, article) of each row, for the fill
    };

    QString pageSql(const QString& extra, bool backwards, const QString& limit) const
    {
        const QString dir = backwards ? QStringLiteral(" DESC") : QString();
        return QStringLiteral("SELECT a.IDARTICULO, a.DESCRIPCION, a.Marca, a.Presentacion, a.IdUnidad, d.IdDeposito, "
                              "s.MINIMO, s.MAXIMO, a.ID * 10000 + d.ID, s.minvisto, s.maxvisto, d.ID "
                              "FROM MA_ARTICULOS a CROSS JOIN V_TA_DEPOSITO d LEFT JOIN V_TA_SEFRINO s "
                              "ON s.IDDEPOSITO = d.IdDeposito AND s.IDARTICULO = a.IDARTICULO "
                              "WHERE d.IdDeposito IN (") +
               m_in + QStringLiteral(")") + extra + QStringLiteral(" ORDER BY a.IDARTICULO") + dir +
               QStringLiteral(", d.ID") + dir + QStringLiteral(" LIMIT ") + limit;
    }

    Page read(const QString& sql, const std::function<void(sqlite3_stmt*)>& bind = {})
    {
        Page p;
        sqlite3_stmt* st = nullptr;
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, u.constData(), int(u.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "engine: %s\n  %s\n", sqlite3_errmsg(m_db), u.constData());
            return p;
        }
        if (bind)
            bind(st);
        const int n = sqlite3_column_count(st);
        volatile size_t sink = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                const unsigned char* s = sqlite3_column_text(st, c);
                sink = sink + (s ? size_t(s[0]) : 0);
            }
            const QByteArray art(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
            const qint64 dep = sqlite3_column_int64(st, 11);
            if (p.rows == 0) {
                p.firstArticle = art;
                p.firstDep = dep;
            }
            p.lastArticle = art;
            p.lastDep = dep;
            p.keys.append({QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 5))), art});
            ++p.rows;
        }
        sqlite3_finalize(st);
        return p;
    }

    long long scalar(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray u = sql.toUtf8();
        sqlite3_prepare_v2(m_db, u.constData(), int(u.size()), &st, nullptr);
        long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
        sqlite3_finalize(st);
        return v;
    }

    // Count and first page; the field list of the page comes with its statement.
    Page load(long long* count)
    {
        *count = scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM MA_ARTICULOS) * (SELECT COUNT(*) FROM "
                                       "V_TA_DEPOSITO WHERE IdDeposito IN (") + m_in + QStringLiteral("))"));
        return read(pageSql(QString(), false, QString::number(kPageSize)));
    }
    Page next(const Page& after)
    {
        return read(pageSql(QStringLiteral(" AND (a.IDARTICULO, d.ID) > (?1, ?2)"), false, QString::number(kPageSize)),
                    [&](sqlite3_stmt* st) {
                        sqlite3_bind_text(st, 1, after.lastArticle.constData(), int(after.lastArticle.size()),
                                          SQLITE_TRANSIENT);
                        sqlite3_bind_int64(st, 2, after.lastDep);
                    });
    }
    Page last(long long count)
    {
        const long long rows = count - (count - 1) / kPageSize * kPageSize;
        return read(pageSql(QString(), true, QString::number(rows)));
    }
    Page middle(long long skip)
    {
        return read(pageSql(QStringLiteral(" AND a.IDARTICULO >= (SELECT IDARTICULO FROM MA_ARTICULOS ORDER BY "
                                           "IDARTICULO LIMIT 1 OFFSET ?1)"),
                            false, QStringLiteral("%1 OFFSET %2").arg(kPageSize).arg(skip % kWarehouses)),
                    [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, skip / kWarehouses); });
    }

    // Each row in its own write transaction, as the program writes a confirmed cell.
    void fill(const QList<QPair<QByteArray, QByteArray>>& rows, double value)
    {
        if (!m_sel) {
            prepare(&m_begin, "BEGIN IMMEDIATE");
            prepare(&m_commit, "COMMIT");
            prepare(&m_sel, "SELECT minvisto FROM V_TA_SEFRINO WHERE IDDEPOSITO = ?1 AND IDARTICULO = ?2");
            prepare(&m_ins, "INSERT INTO V_TA_SEFRINO (IDDEPOSITO, IDARTICULO, minvisto) VALUES (?1, ?2, 'SI')");
            prepare(&m_mark, "UPDATE V_TA_SEFRINO SET minvisto = 'SI' WHERE IDDEPOSITO = ?1 AND IDARTICULO = ?2");
            prepare(&m_upd, "UPDATE V_TA_SEFRINO SET MINIMO = ?3 WHERE IDDEPOSITO = ?1 AND IDARTICULO = ?2");
        }
        for (const auto& [dep, art] : rows) {
            step(m_begin);
            bindKeys(m_sel, dep, art);
            const bool exists = sqlite3_step(m_sel) == SQLITE_ROW;
            sqlite3_reset(m_sel);
            sqlite3_stmt* mark = exists ? m_mark : m_ins;
            bindKeys(mark, dep, art);
            step(mark);
            bindKeys(m_upd, dep, art);
            sqlite3_bind_double(m_upd, 3, value);
            step(m_upd);
            step(m_commit);
        }
    }

private:
    void prepare(sqlite3_stmt** st, const char* sql) { sqlite3_prepare_v2(m_db, sql, -1, st, nullptr); }
    static void bindKeys(sqlite3_stmt* st, const QByteArray& dep, const QByteArray& art)
    {
        sqlite3_bind_text(st, 1, dep.constData(), int(dep.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, art.constData(), int(art.size()), SQLITE_TRANSIENT);
    }
    void step(sqlite3_stmt* st)
    {
        if (sqlite3_step(st) != SQLITE_DONE)
            std::fprintf(stderr, "engine: %s\n", sqlite3_errmsg(m_db));
        sqlite3_reset(st);
    }

    sqlite3* m_db = nullptr;
    QString m_in;
    sqlite3_stmt *m_sel = nullptr, *m_ins = nullptr, *m_mark = nullptr, *m_upd = nullptr, *m_begin = nullptr,
                 *m_commit = nullptr;
};

// ---- the program ----------------------------------------------------------------------------------


int measure(const QString& folder, int fillRows)
{
    QTemporaryDir work;
    qputenv("TMP", QFile::encodeName(work.path()));
    qputenv("SM_PROGRAM_DIR", QFile::encodeName(work.path()));
    startup::setTerminateHook([](int) {});
    platform::ScriptedPrompt prompt;
    DB_Dll* db = g_DB_Dll();
    db->gServidor = QStringLiteral("sqlite:") + QDir(folder).absolutePath();
    db->gDBName = QStringLiteral("BENCH");
    db->gUsuario = QStringLiteral("ADMIN");
    db->gUserPassWord = QStringLiteral("admin");
    db->gLogErr = QDir(work.path()).filePath(QStringLiteral("QVERR.LOG"));
    db->OpenServerADODB(false, 3, QString(), true, true);
    if (!db->gOpenFlag) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(folder));
        return 1;
    }
    auto w = std::make_unique<Frm_V_TA_Sefrino>();
    if (!w->cargado())
        return 1;
    w->resize(1200, 800);
    w->show();
    w->activateWindow();
    QCoreApplication::processEvents();

    int synchronous = 2;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db->gCnn->sqliteHandle(), "PRAGMA synchronous", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            synchronous = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    Engine engine(QDir(folder).filePath(QStringLiteral("BENCH.sqlite")), synchronous);
    QvDbGrid* grid = w->QvDbGrid1;
    // A page figure ends at the page-loaded event, once the window's own handler
    // (connected before this one) has painted the page's marks.
    QElapsedTimer clock;
    double cargado = -1;
    QObject::connect(grid, &QvDbGrid::GridCargado, [&](int&) {
        if (cargado < 0)
            cargado = msSince(clock);
    });
    // Each step starts with the window at rest: what the step before left to do
    // (its paints, the layouts they start) runs first, as it does while the
    // operator looks at a page, and is not charged to the next step.
    auto enReposo = [] {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    };
    auto hastaCargado = [&](const std::function<void()>& f) {
        cargado = -1;
        clock.start();
        f();
        if (cargado < 0)
            std::fprintf(stderr, "no page-loaded event\n");
        return cargado;
    };
    auto timed = [](const std::function<void()>& f) {
        QElapsedTimer t;
        t.start();
        f();
        return msSince(t);
    };
    // The statements the program sends while f runs, the most of any run kept.
    auto counted = [&](int& most, const std::function<void()>& f) {
        bench::Statements s(db->gCnn->sqliteHandle());
        f();
        most = std::max(most, s.count());
    };

    const int reps = qEnvironmentVariableIntValue("SHEET_REPS") > 0 ? qEnvironmentVariableIntValue("SHEET_REPS") : 5;
    QList<double> pLoad, pClick, pNext, pLast, pMiddle, eLoad, eNext, eLast, eMiddle;
    QList<double> pNextPainted, pLastPainted, pMiddlePainted;
    // A page step to its page-loaded event, and the same step until the window has
    // painted the page and is at rest again.
    auto paso = [&](QList<double>& hasta, QList<double>& pintado, int& statements, const std::function<void()>& f) {
        counted(statements, [&] {
            pintado << timed([&] {
                hasta << hastaCargado(f);
                enReposo();
            });
        });
    };
    int sLoad = 0, sNext = 0, sLast = 0, sMiddle = 0, sFill = 0;
    long rows = 0, pageRows = 0;
    int last = 0, middle = 0;
    // Warm the file into the system's cache, as an operator's second load would find it.
    engine.scalar(QStringLiteral("SELECT COUNT(*) FROM V_TA_SEFRINO"));
    for (int r = 0; r < reps; ++r) {
        enReposo();
        counted(sLoad, [&] { pClick << timed([&] { pLoad << hastaCargado([&] { w->CmdCargar->click(); }); }); });
        rows = QvDbGridTestAccess::cantidadRegistros(*grid);
        long long count = 0;
        Engine::Page first;
        eLoad << timed([&] { first = engine.load(&count); });
        pageRows = first.rows;
        if (count != rows)
            std::fprintf(stderr, "count differs: program %ld, engine %lld\n", rows, count);

        enReposo();
        paso(pNext, pNextPainted, sNext, [&] { QvDbGridTestAccess::click(*grid, "cmdSiguiente"); });
        eNext << timed([&] { engine.next(first); });

        enReposo();
        paso(pLast, pLastPainted, sLast, [&] { QvDbGridTestAccess::click(*grid, "cmdUltimo"); });
        last = grid->PaginaActual();
        eLast << timed([&] { engine.last(count); });

        middle = (last + 1) / 2;
        enReposo();
        paso(pMiddle, pMiddlePainted, sMiddle, [&] { grid->CargarPagina(middle); });
        eMiddle << timed([&] { engine.middle(qint64(middle - 1) * kPageSize); });
        QCoreApplication::processEvents();
    }
    // Each step's statements are those of the whole step: its click, and until
    // the window has painted the page.
    line(rows, QStringLiteral("load to first GridCargado"), median(pLoad), median(eLoad), sLoad);
    // The whole click: the load's last yield (the window painted) and the host's
    // column fitting come after the event.
    line(rows, QStringLiteral("load, the whole click"), median(pClick), median(eLoad), sLoad);
    line(rows, QStringLiteral("next page"), median(pNext), median(eNext), sNext);
    line(rows, QStringLiteral("last page (%1)").arg(last), median(pLast), median(eLast), sLast);
    line(rows, QStringLiteral("middle page (%1)").arg(middle), median(pMiddle), median(eMiddle), sMiddle);
    // The same steps until the window has painted the page (the engine paints nothing).
    line(rows, QStringLiteral("next page, painted"), median(pNextPainted), median(eNext), sNext);
    line(rows, QStringLiteral("last page, painted"), median(pLastPainted), median(eLast), sLast);
    line(rows, QStringLiteral("middle page, painted"), median(pMiddlePainted), median(eMiddle), sMiddle);

    // Fill-down of the first page's first rows in MINIMO by the program and by
    // the engine, as many rounds as the page steps, the two taking turns going
    // first (the first fill of a process also grows the write-ahead log's file,
    // which later fills reuse). Each fill writes a value the rows do not hold
    // (round r: 1000 + 2r by the one going first, one more by the other): the
    // engine skips writing a row whose stored bytes come out the same, so a
    // fill of the value already there would leave out the page writes and the
    // commit's sync that an operator's fill pays.
    const int n = qMin(fillRows, w->Grilla->Rows() - 1);
    const int colMin = w->ColId(QStringLiteral("MINIMO"));
    long long ignored = 0;
    const Engine::Page first = engine.load(&ignored);
    QList<double> pFill, eFill;
    for (int r = 0; r < reps && n > 0; ++r) {
        const bool programFirst = r % 2 == 0;
        const int value = 1000 + 2 * r;
        QvDbGridTestAccess::click(*grid, "cmdPrimero");
        QCoreApplication::processEvents();
        w->Grilla->setRow(1);
        w->Grilla->setCol(colMin);
        w->Grilla->SetFocus();
        w->Grilla->setTextMatrix(1, colMin, QString::number(programFirst ? value : value + 1));
        w->Grilla->setRowSel(n);
        prompt.answers.enqueue(platform::vbYes);
        auto program = [&] {
            double ms = 0;
            counted(sFill, [&] {
                ms = timed([&] {
                    w->CmdCompletar->click();
                    QCoreApplication::processEvents();
                });
            });
            return ms;
        };
        auto reference = [&](int v) { return timed([&] { engine.fill(first.keys.mid(0, n), v); }); };
        if (programFirst) {
            pFill << program();
            eFill << reference(value + 1);
        } else {
            eFill << reference(value);
            pFill << program();
        }
    }
    if (!pFill.isEmpty())
        line(rows, QStringLiteral("fill-down of %1 rows").arg(n), median(pFill), median(eFill), sFill);
    std::printf("%-9ld %-30s %ld kB (pages of %ld rows)\n", rows, "peak memory VmHWM", vmHwmKb(), pageRows);
    std::fflush(stdout);
    w.reset();
    releaseDB_Dll();
    startup::setTerminateHook(nullptr);
    return 0;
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
    const int fill = opt(QStringLiteral("--fill"), QStringLiteral("1000")).toInt();
    if (args.contains(QStringLiteral("--measure")))
        return measure(opt(QStringLiteral("--measure"), QString()), fill);

    QTemporaryDir tmp;
    const QString root = opt(QStringLiteral("--dir"), tmp.path());
    const QStringList sizes =
        opt(QStringLiteral("--sizes"), QStringLiteral("10000,100000,1000000")).split(QLatin1Char(','));
    std::printf("sheet_session: the sheet over VT_SEFRINO, %d warehouses selected, pages of %d rows\n", kWarehouses,
                kPageSize);
    std::fflush(stdout);
    for (const QString& s : sizes) {
        const long rows = s.toLong();
        const QString folder = QDir(root).filePath(QStringLiteral("sheet%1").arg(rows));
        if (const int rc = bench::ensureSet(app.applicationFilePath(), folder, rows); rc != 0)
            return rc;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QStringLiteral("--measure"), folder, QStringLiteral("--fill"),
                                                QString::number(fill)});
        child.waitForFinished(-1);
        if (child.exitCode() != 0)
            return child.exitCode();
    }
    return 0;
}
