#pragma once
// What the benchmarks share: the generated sets (their warehouse count, how
// one is made), the sheet's query over them, command-line options, the
// statements a step sends and the process's peak memory.

#include "DemoDb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>

namespace bench {

constexpr int kWarehouses = 10;

// The sheet's query with every warehouse selected.
inline QString sheetSql()
{
    QString w;
    for (int i = 1; i <= kWarehouses; ++i)
        w += QStringLiteral(" deposito ='%1' OR ").arg(QString::number(i).rightJustified(4, QLatin1Char(' ')));
    return QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, MAXIMO "
                          "FROM VT_SEFRINO  WHERE  (") +
           w + QStringLiteral(" deposito  is null )");
}

// Writes a generated set of `articles` articles into folder/BENCH.sqlite (the
// benchmark's --make step); the exit status of that step.
inline int makeSet(const QString& folder, int articles)
{
    QDir().mkpath(folder);
    QString error;
    if (!demodb::createSynthetic(QDir(folder).filePath(QStringLiteral("BENCH.sqlite")), articles, kWarehouses,
                                 &error)) {
        std::fprintf(stderr, "createSynthetic: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

// Makes the set of `rows` sheet rows in folder, when it is not there yet, in a
// child process of `self` (its --make step), so that the generator's memory is
// not the measured process's; the child's exit status, 0 when the set was there.
inline int ensureSet(const QString& self, const QString& folder, long rows)
{
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("BENCH.sqlite"))))
        return 0;
    QElapsedTimer t;
    t.start();
    const int rc = QProcess::execute(self, {QStringLiteral("--make"), folder, QStringLiteral("--articles"),
                                            QString::number(rows / kWarehouses)});
    if (rc == 0) {
        std::printf("(generated %ld rows in %.1f s)\n", rows, double(t.elapsed()) / 1000.0);
        std::fflush(stdout);
    }
    return rc;
}

// The value after `name` on the command line, or `fallback`.
inline QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// Counts the statements a connection runs while this is alive, each when it
// starts (a trigger's body runs inside its statement and is not one of its
// own): on the suite's server each is a round trip. Optionally keeps the
// SELECTs' texts, values bound in, and writes each statement's time to stderr.
class Statements {
public:
    explicit Statements(sqlite3* db, QStringList* selects = nullptr, bool profile = false)
        : m_db(db), m_selects(selects)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | (profile ? SQLITE_TRACE_PROFILE : 0), &Statements::seen, this);
    }
    ~Statements() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    Statements(const Statements&) = delete;
    Statements& operator=(const Statements&) = delete;

    int count() const { return m_count; }

private:
    static int seen(unsigned what, void* self, void* p, void* x)
    {
        auto* me = static_cast<Statements*>(self);
        auto* st = static_cast<sqlite3_stmt*>(p);
        if (what == SQLITE_TRACE_PROFILE) {
            char* e = sqlite3_expanded_sql(st);
            std::fprintf(stderr, "[%.1f ms] %.160s\n", double(*static_cast<sqlite3_int64*>(x)) / 1e6, e ? e : "");
            sqlite3_free(e);
            return 0;
        }
        if (QByteArray(static_cast<const char*>(x)).startsWith("--"))
            return 0;
        ++me->m_count;
        if (me->m_selects && QByteArray(sqlite3_sql(st)).trimmed().toUpper().startsWith("SELECT")) {
            char* e = sqlite3_expanded_sql(st);
            me->m_selects->append(QString::fromUtf8(e ? e : ""));
            sqlite3_free(e);
        }
        return 0;
    }

    sqlite3* m_db;
    QStringList* m_selects;
    int m_count = 0;
};

// Peak resident memory of this process (VmHWM), in kB; -1 when unknown.
inline long vmHwmKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace bench
