// Parsing of the OLE DB connection text and the choice of engine.

#include "platform/ado/Connection.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSettings>
#include <QtGlobal>

namespace platform {

namespace {

struct Pair {
    QString key;    // lower-case, inner blanks collapsed
    QString value;  // trimmed, quotes removed
    // These offsets point into the text as written, so redaction can overwrite a value in place.
    // For a quoted value the range starts at the opening quote and runs to the next ";".
    int valueStart = 0;
    int valueEnd = 0;  // [valueStart, valueEnd) in the text as written
};

// Splits "k=v;k2=v2;" into pairs. A value written inside "..." or {...} may hold
// ";"; a doubled closing quote/brace stands for itself.
QList<Pair> splitPairs(const QString& text)
{
    QList<Pair> out;
    const int n = static_cast<int>(text.size());
    int i = 0;
    while (i < n) {
        // key up to '=' (or ';' for a key without value)
        int keyStart = i;
        // A key may contain blanks; simplified() collapses them, so " User   ID " becomes "user
        // id".
        while (i < n && text[i] != QLatin1Char('=') && text[i] != QLatin1Char(';'))
            ++i;
        Pair p;
        p.key = text.mid(keyStart, i - keyStart).simplified().toLower();
        // A key without "=", as in "Trusted;", is kept with an empty value and a zero-length
        // range; empty keys, as in ";;", are dropped.
        if (i >= n || text[i] == QLatin1Char(';')) {
            if (!p.key.isEmpty()) {
                p.valueStart = p.valueEnd = i;
                out.append(p);
            }
            ++i;
            continue;
        }
        ++i;  // '='
        // skip leading blanks
        while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
            ++i;
        p.valueStart = i;
        if (i < n && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('{'))) {
            const QChar close = text[i] == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char('}');
            ++i;
            QString v;
            while (i < n) {
                // Only the closing character doubles: "{a}}b}" gives a}b. An unclosed quote runs
                // to the end of the text.
                if (text[i] == close) {
                    if (i + 1 < n && text[i + 1] == close) {
                        v.append(close);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                v.append(text[i]);
                ++i;
            }
            p.value = v;
            // anything up to the next ';' after the closing quote is ignored
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
            p.valueEnd = i;
        } else {
            int vs = i;
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
            p.value = text.mid(vs, i - vs).trimmed();
            p.valueEnd = i;
        }
        if (i < n)
            ++i;  // ';'
        // An empty key, as in "=x", is dropped. A repeated key is appended again, and in the parse
        // loop the last one wins.
        if (!p.key.isEmpty())
            out.append(p);
    }
    return out;
}

// Besides pwd and password, any key ending in "database password" counts, whatever words come
// before it.
bool isPasswordKey(const QString& key)
{
    return key == QLatin1String("pwd") || key == QLatin1String("password") ||
           key.endsWith(QLatin1String("database password"));
}

// The environment variable comes first, then the settings key, then the fallback; an environment
// variable set to an empty value counts as unset.
QString setting(const char* envName, const QString& settingsKey, const QString& fallback)
{
    const QByteArray env = qgetenv(envName);
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QSettings s;
    const QString v = s.value(settingsKey).toString();
    return v.isEmpty() ? fallback : v;
}

[[noreturn]] void fail(const QString& text)
{
    throw AdoError(adoerr::Generic, text, QStringLiteral("platform.ado"), 0, QStringLiteral("08001"));
}

} // namespace

// Provider names starting with the Jet or ACE prefixes pick a SQLite file, and Oracle providers
// pick Oracle. An empty provider or a SQL Server provider picks a server, except that a server
// written as "sqlite:" picks a SQLite folder. Any other provider raises.
ConnectionSpec parseConnectionString(const QString& text)
{
    ConnectionSpec spec;
    QString dataSource;
    for (const Pair& p : splitPairs(text)) {
        const QString& k = p.key;
        if (k == QLatin1String("provider"))
            spec.provider = p.value;
        else if (k == QLatin1String("server") || k == QLatin1String("address") || k == QLatin1String("addr"))
            spec.server = p.value;
        else if (k == QLatin1String("data source"))
            dataSource = p.value;
        else if (k == QLatin1String("database") || k == QLatin1String("initial catalog"))
            spec.database = p.value;
        else if (k == QLatin1String("uid") || k == QLatin1String("user id") || k == QLatin1String("user"))
            spec.user = p.value;
        else if (isPasswordKey(k))
            spec.password = p.value;
    }

    const QString prov = spec.provider.trimmed().toLower();
    if (prov.startsWith(QLatin1String("microsoft.jet.oledb")) || prov.startsWith(QLatin1String("microsoft.ace.oledb"))) {
        spec.engine = Engine::Sqlite;
        // Data Source takes precedence over Database. A relative path is resolved against the
        // current directory at the time of the call.
        spec.filePath = dataSource.isEmpty() ? spec.database : dataSource;
        if (spec.filePath.isEmpty())
            fail(QStringLiteral("El texto de conexión no nombra el archivo de la base de datos (Data Source)."));
        spec.filePath = QDir::cleanPath(QDir::current().absoluteFilePath(spec.filePath));
        return spec;
    }
    if (prov.startsWith(QLatin1String("oraoledb.oracle")) || prov.startsWith(QLatin1String("msdaora"))) {
        spec.engine = Engine::Oracle;
        if (spec.server.isEmpty())
            spec.server = dataSource;
        // For Oracle, an empty server or database is filled from Data Source.
        spec.database = spec.database.isEmpty() ? dataSource : spec.database;
        spec.odbcDriver = setting("SM_ODBC_DRIVER_ORACLE", QStringLiteral("odbc/driverOracle"), QStringLiteral("Oracle"));
        return spec;
    }
    // An empty provider is accepted and treated as SQL Server.
    if (!prov.isEmpty() && !prov.startsWith(QLatin1String("sqloledb")) && !prov.startsWith(QLatin1String("sqlncli")) &&
        !prov.startsWith(QLatin1String("msoledbsql")))
        fail(QStringLiteral("El proveedor \"%1\" no está soportado.").arg(spec.provider));

    if (spec.server.isEmpty())
        spec.server = dataSource;
    // Server=sqlite:/srv/db with Database=ventas gives /srv/db/ventas.sqlite; an empty folder
    // means the current directory.
    if (spec.server.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        spec.engine = Engine::Sqlite;
        const QString folder = spec.server.mid(7).trimmed();
        if (spec.database.isEmpty())
            fail(QStringLiteral("El texto de conexión no nombra la base de datos."));
        // The name must be a simple name, so the file stays inside the folder: "a/b", "a\b", ".."
        // and "." are refused.
        if (spec.database.contains(QLatin1Char('/')) || spec.database.contains(QLatin1Char('\\')) ||
            spec.database == QLatin1String("..") || spec.database == QLatin1String("."))
            fail(QStringLiteral("El nombre de la base de datos \"%1\" no es un nombre simple.").arg(spec.database));
        const QDir dir(QDir::current().absoluteFilePath(folder.isEmpty() ? QStringLiteral(".") : folder));
        spec.filePath = QDir::cleanPath(dir.absoluteFilePath(spec.database + QStringLiteral(".sqlite")));
        return spec;
    }

    spec.engine = Engine::SqlServer;
    if (spec.server.isEmpty())
        fail(QStringLiteral("El texto de conexión no nombra el servidor."));
    QString host = spec.server;
    // "tcp:" prefix and "host,port" as SQL Server clients write them
    if (host.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        host = host.mid(4);
    // Text after the first backslash is the instance: "host\SQL1" gives instance SQL1 and host
    // "host".
    const int bs = static_cast<int>(host.indexOf(QLatin1Char('\\')));
    if (bs >= 0) {
        spec.instance = host.mid(bs + 1).trimmed();
        host = host.left(bs);
    }
    // The last ":" is used, else the last ",": "db,1433" gives port 1433. A non-numeric port, or
    // one outside 1 to 65535, raises.
    int sep = static_cast<int>(host.lastIndexOf(QLatin1Char(':')));
    if (sep < 0)
        sep = static_cast<int>(host.lastIndexOf(QLatin1Char(',')));
    if (sep >= 0) {
        bool ok = false;
        const int port = host.mid(sep + 1).trimmed().toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            fail(QStringLiteral("El servidor \"%1\" no tiene un puerto válido.").arg(spec.server));
        spec.port = port;
        host = host.left(sep);
    }
    spec.host = host.trimmed();
    // "." and "(local)", in any case, are rewritten to the loopback address.
    if (spec.host == QLatin1String(".") || spec.host.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        spec.host = QStringLiteral("127.0.0.1");
    spec.odbcDriver = setting("SM_ODBC_DRIVER_SQLSERVER", QStringLiteral("odbc/driverSqlServer"), QStringLiteral("FreeTDS"));
    return spec;
}

QString redactConnectionString(const QString& text)
{
    QString out = text;
    const QList<Pair> pairs = splitPairs(text);
    // Pairs are walked from last to first, so replacing a value with "****" cannot shift the
    // offsets of earlier pairs still to be replaced. "Pwd={a;b};x=1" becomes "Pwd=****;x=1".
    for (auto it = pairs.crbegin(); it != pairs.crend(); ++it) {
        if (isPasswordKey(it->key) && it->valueEnd > it->valueStart)
            out.replace(it->valueStart, it->valueEnd - it->valueStart, QStringLiteral("****"));
    }
    return out;
}

QString maskSecret(const QString& text, const QString& secret)
{
    QString out = text;
    // Every occurrence is replaced, but only when the secret is at least minimumMaskedSecret long;
    // a shorter secret leaves the text unchanged.
    if (secret.size() >= minimumMaskedSecret)
        out.replace(secret, QStringLiteral("****"));
    return out;
}

} // namespace platform
