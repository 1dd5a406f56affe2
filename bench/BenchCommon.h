#pragma once
// What the benchmarks share: the generated sets' warehouse count, the sheet's
// query over them, command-line options and the process's peak memory.

#include <QFile>
#include <QString>
#include <QStringList>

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

// The value after `name` on the command line, or `fallback`.
inline QString option(const QStringList& args, const QString& name, const QString& fallback)
{
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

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
