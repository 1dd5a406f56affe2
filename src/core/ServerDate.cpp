/*
 * Reads the server's clock through a one-row query and falls back in a fixed order. The server's
 * value comes first. Next is the configured FECHAOPERHASTA date, used when the date-of-day setting
 * is on. Last is the workstation's clock. parseFechaConfig reads configured text, and
 * toServerDateTime normalises whatever type the query returns.
 */
#include "core/ServerDate.h"

#include "platform/Steps.h"

#include "core/Config.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Recordset.h"

#include <QVariant>

namespace core {

QDateTime parseFechaConfig(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    static const char* formats[] = {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "d/M/yyyy HH:mm:ss",
                                    "d/M/yyyy HH:mm",      "d/M/yyyy",         "dd/MM/yy HH:mm", "dd/MM/yy",
                                    "d/M/yy",              "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                    "yyyy-MM-dd HH:mm",    "yyyy-MM-dd"};
    {
        QString iso = t;
        // A space at index 10 is turned into the ISO "T", so texts shaped "yyyy-MM-dd HH:mm:ss"
        // also parse as ISO.
        if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
            iso[10] = QLatin1Char('T');
        const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
        // Only texts of at least 19 characters, that is with seconds, are accepted here; shorter
        // ISO texts go on to the format list.
        if (dt.isValid() && iso.size() >= 19)
            return dt;
    }
    for (const char* f : formats) {
        const QString format = QString::fromLatin1(f);
        QDateTime dt = QDateTime::fromString(t, format);
        if (!dt.isValid()) {
            // Date-only formats fail as date-times, so the text is read again as a date at
            // midnight.
            const QDate d = QDate::fromString(t, format);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (dt.isValid()) {
            // Two-digit years are in this century, as the suite writes them.
            if (format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy")) && dt.date().year() < 2000)
                dt = dt.addYears(100);
            return dt;
        }
    }
    return {};
}

QDateTime toServerDateTime(const QVariant& value)
{
    QDateTime dt;
    if (value.typeId() == QMetaType::QDateTime)
        dt = value.toDateTime();
    else if (value.typeId() == QMetaType::QDate)
        dt = QDateTime(value.toDate(), QTime(0, 0));
    else
        dt = parseFechaConfig(value.toString());
    if (!dt.isValid())
        return {};
    const QTime t = dt.time();
    // Rebuilding the time drops any milliseconds in the value.
    dt.setTime(QTime(t.hour(), t.minute(), t.second()));
    return dt;
}

} // namespace core

QDateTime ModGlobal_FechaServidor()
{
    QDateTime result;
    bool row = false;
    // A server that gives no date leaves the configured date or the workstation's clock.
    platform::Steps pasos(QStringLiteral("FechaServidor"), platform::OnError::SkipAll);
    DB_Dll* db = g_DB_Dll();
    platform::Recordset rs;
    bool abierto = false;
    // With no open connection nothing is queried, and the fallbacks below apply.
    if (db->gOpenFlag)
        pasos.run([&] {
            abierto = db->AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs, nullptr,
                                         platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true);
        });
    if (abierto) {
        pasos.run([&] {
            if (!rs.EOF()) {
                result = core::toServerDateTime(rs.Fields(QStringLiteral("Fecha")).Value());
                row = result.isValid();
            }
        });
        pasos.run([&] { db->CierraRecordset(rs); });
    }
    if (row)
        return result;
    if (settings().g_UtilizarFechaDia) {
        const QDateTime configured = core::parseFechaConfig(ModGlobal_Cfg(QStringLiteral("FECHAOPERHASTA")));
        if (configured.isValid())
            return configured;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The local time is cut to whole seconds, like a server value.
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}
