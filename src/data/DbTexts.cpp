/*
 * Builds the texts the database layer sends and logs: connection strings with quoted values, SQL
 * literals and look-up statements chosen by a type code, the renaming of restricted tables for
 * non-admin users, and error-log lines. Connection builders quote every value through
 * valorConexion, while statement builders rely on comillas, numeroSql and valorComoViene. The
 * functions keep no state beyond static regular expressions and lists. Each log line opens the
 * file, appends and closes it again.
 */
#include "data/DbTexts.h"

#include "platform/utillib/LibUtilidades.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbtexts {

namespace {

constexpr Qt::CaseSensitivity CI = Qt::CaseInsensitive;

// The type codes the look-up builders compare as numbers.
bool esNumeroTipo(int t) { return t == 3 || t == 4 || t == 5; }

// A value compared "as it comes": a plain number goes as it is, anything else as a text
// literal, so that typed text never becomes part of the statement.
QString valorComoViene(const QString& valor)
{
    // Accepts an optional sign, digits and an optional fraction. " -12.5 " passes with its blanks,
    // while "12e3" or "1,5" become the literals '12e3' and '1,5'.
    static const QRegularExpression numero(QStringLiteral("^\\s*[-+]?\\d+(\\.\\d+)?\\s*$"));
    if (numero.match(valor).hasMatch())
        return valor;
    return QLatin1Char('\'') + comillas(valor) + QLatin1Char('\'');
}

// Converts any text to a number literal, so the typed text itself never reaches the statement.
QString textoNumero(const QString& valor) { return numeroSql(platform::LibUtilidades::ValorNumerico(valor)).trimmed(); }

} // namespace

// ---- Connection texts -------------------------------------------------------------------

QString valorConexion(const QString& valor)
{
    // Quotes only where the value could change how the string splits: "pa;ss" becomes "\"pa;ss\"",
    // and a value starting with '"' or '{' is quoted too.
    if (!valor.contains(QLatin1Char(';')) && !valor.trimmed().startsWith(QLatin1Char('"'))
        && !valor.trimmed().startsWith(QLatin1Char('{')))
        return valor;
    // Inner double quotes are doubled: a"b;c becomes "a""b;c".
    return QLatin1Char('"') + QString(valor).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The server is not part of this text; the database name becomes the Data Source.
QString textoConexionOracle(const QString& dbName, const QString& usuario, const QString& password)
{
    return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + valorConexion(dbName) + QStringLiteral(";User Id=")
           + valorConexion(usuario) + QStringLiteral(";Password=") + valorConexion(password) + QStringLiteral(";");
}

// extended is appended as it stands and may add further keys.
QString textoConexionSqlServer(const QString& servidor, const QString& dbName, const QString& usuario,
                               const QString& password, const QString& extended)
{
    return QStringLiteral("PROVIDER=") + QStringLiteral("SQLOLEDB") + QStringLiteral(";") + QStringLiteral("Server=")
           + valorConexion(servidor) + QStringLiteral(";") + QStringLiteral("Database =") + valorConexion(dbName)
           + QStringLiteral(";") + QStringLiteral("UId=") + valorConexion(usuario) + QStringLiteral(";")
           + QStringLiteral("Pwd=") + valorConexion(password) + QStringLiteral(";") + extended;
}

QString textoConexion(const QString& servidor, const QString& dbName, const QString& usuario,
                      const QString& password, const QString& extended)
{
    // The '#' marks an Oracle server, as pasoDialogo adds it for the Oracle choice.
    if (servidor.contains(QLatin1Char('#')))
        return textoConexionOracle(dbName, usuario, password);
    return textoConexionSqlServer(servidor, dbName, usuario, password, extended);
}

// cadenaID and cadenaPWD are key names and are inserted without quoting; only the values are
// quoted.
QString textoConexionLocal(const QString& proveedor, const QString& dbName, const QString& cadenaID,
                           const QString& usuario, const QString& cadenaPWD, const QString& password,
                           const QString& extended)
{
    return QStringLiteral("PROVIDER=") + proveedor + QStringLiteral(";") + QStringLiteral("Data Source =")
           + valorConexion(dbName) + QStringLiteral(";") + cadenaID + QStringLiteral("=") + valorConexion(usuario)
           + QStringLiteral(";") + cadenaPWD + QStringLiteral("=") + valorConexion(password) + QStringLiteral(";")
           + extended;
}

// ---- Values ------------------------------------------------------------------------------

QString comillas(const QString& valor)
{
    // Works on a copy. The caller adds the outer quotes.
    QString s = valor;
    // A NUL ends a statement's text for the engines: it would cut the statement
    // inside this literal. No value of this system holds one.
    s.remove(QChar(0));
    // O'Brien becomes O''Brien.
    return s.replace(QLatin1Char('\''), QStringLiteral("''"));
}

double valorNumerico(const QString& texto) { return platform::LibUtilidades::ValorNumerico(texto); }

double numeroInicial(const QString& texto)
{
    // Reads like the classic Val(): leading blanks, a sign, digits, "." and decimals.
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?(\\d+(\\.\\d*)?|\\.\\d+))"));
    // "  12.5abc" gives 12.5, "-3." gives -3, ".5" gives 0.5, and "abc" or "" give 0.
    const auto m = re.match(texto);
    if (!m.hasMatch())
        return 0.0;
    return m.captured(1).toDouble();
}

QString numeroSql(double valor)
{
    // NaN and infinities become "0".
    if (!std::isfinite(valor))
        return QStringLiteral("0");
    // Fixed at 10 decimals, then trailing zeros and a bare point are cut: 2.5 gives "2.5", 3.0
    // gives "3", and -1e-12 gives "-0.0000000000", then "-0", then "0".
    QString s = QString::number(valor, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QStringLiteral("-0"))
        s = QStringLiteral("0");
    return s;
}

QString valorTexto(const QVariant& valor) { return platform::LibUtilidades::ValorTexto(valor); }

int codigoTipo(const QVariant& tipo, bool* ok)
{
    // A missing or null type code reports ok false, and the builders then fall back to
    // valorComoViene.
    if (!tipo.isValid() || tipo.isNull()) {
        *ok = false;
        return 0;
    }
    return tipo.toInt(ok);
}

QString sqlValue(const QVariant& valor, const QString& tipo)
{
    const bool nulo = !valor.isValid() || valor.isNull();
    // The "@" mark gives a number literal, with a null value becoming 0. Numeric variants are
    // formatted directly; others are parsed from their text.
    if (tipo == QStringLiteral("@")) {
        if (nulo)
            return QStringLiteral("0");
        if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float
            || valor.typeId() == QMetaType::Int || valor.typeId() == QMetaType::LongLong
            || valor.typeId() == QMetaType::UInt || valor.typeId() == QMetaType::ULongLong)
            return numeroSql(valor.toDouble());
        return numeroSql(valorNumerico(valorTexto(valor)));
    }
    // For every other mark a null value becomes an unquoted NULL.
    if (nulo)
        return QStringLiteral("NULL");
    if (tipo == QStringLiteral("'"))
        return QLatin1Char('\'') + comillas(valorTexto(valor)) + QLatin1Char('\'');
    // Any mark other than "@" and "'" inserts the value's text as it stands.
    return valorTexto(valor);
}

// ---- Look-up texts -----------------------------------------------------------------------

QString sqlExisteEnTabla(const QString& tabla, const QString& valor, const QString& campo, const QVariant& tipodato,
                         const QString& condicion)
{
    // With a condition, the value and the field are ignored. WHERE is added unless the condition
    // already holds " WHERE " with its spaces: "activo=1" gives "... WHERE activo=1".
    if (!condicion.isEmpty())
        return QStringLiteral("SELECT TOP 1 * FROM ") + tabla + QStringLiteral(" with(nolock) ")
               + (condicion.contains(QStringLiteral(" WHERE "), CI) ? QStringLiteral(" ") : QStringLiteral(" WHERE "))
               + condicion;
    bool ok = false;
    const int t = codigoTipo(tipodato, &ok);
    // Code 8 compares both sides trimmed.
    if (ok && t == 8)
        return QStringLiteral("SELECT TOP 1  * FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(")
               + campo + QStringLiteral(")) ='") + comillas(valor.trimmed()) + QStringLiteral("'");
    const QString base = QStringLiteral("SELECT TOP 1 * FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE ") + campo
                         + QStringLiteral(" = ");
    // Code 7 trims only the value, not the field.
    if (ok && t == 7)
        return base + QLatin1Char('\'') + comillas(valor.trimmed()) + QStringLiteral("' ");
    if (ok && esNumeroTipo(t))
        return base + textoNumero(valor);
    // An unknown or missing code compares the value as it comes.
    return base + valorComoViene(valor);
}

// Same choices as sqlExisteEnTabla but without TOP 1, so every matching row is returned; code 8
// here keeps the value untrimmed.
QString sqlExisteEnTablaST(const QString& tabla, const QString& valor, const QString& campo,
                           const QVariant& tipodato, const QString& condicion)
{
    if (!condicion.isEmpty())
        return QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock)  ")
               + (condicion.contains(QStringLiteral(" WHERE "), CI) ? QStringLiteral(" ") : QStringLiteral(" WHERE "))
               + condicion;
    bool ok = false;
    const int t = codigoTipo(tipodato, &ok);
    const QString base = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock)   WHERE ") + campo;
    if (ok && t == 8)
        return base + QStringLiteral(" ='") + comillas(valor) + QStringLiteral("'");
    if (ok && t == 7)
        return base + QStringLiteral(" = '") + comillas(valor.trimmed()) + QStringLiteral("' ");
    if (ok && esNumeroTipo(t))
        return base + QStringLiteral(" = ") + textoNumero(valor);
    return base + QStringLiteral(" = ") + valorComoViene(valor);
}

QString sqlDatosTabla(const QString& tabla, const QString& valor, const QString& campo, const QVariant& tipodato,
                      const QString& condicion, bool usaTrim)
{
    // Here the condition is joined with AND after the key comparison, rather than replacing it.
    const QString a = condicion.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + condicion;
    const QString base = QStringLiteral("SELECT TOP 1 * FROM ") + tabla + QStringLiteral(" with(nolock)  WHERE ");
    bool ok = false;
    const int t = codigoTipo(tipodato, &ok);
    if (ok && t == 8) {
        // usaTrim only affects code 8.
        if (usaTrim)
            return base + QStringLiteral("LTRIM(RTRIM(") + campo + QStringLiteral(")) ='") + comillas(valor.trimmed())
                   + QStringLiteral("' ") + a;
        return base + campo + QStringLiteral(" ='") + comillas(valor) + QStringLiteral("' ") + a;
    }
    if (ok && t == 7)
        return base + campo + QStringLiteral(" = '") + comillas(valor.trimmed()) + QStringLiteral("' ") + a;
    if (ok && esNumeroTipo(t))
        return base + campo + QStringLiteral(" = ") + textoNumero(valor) + a;
    return base + campo + QStringLiteral(" = ") + valorComoViene(valor) + a;
}

QString sqlBuscaMaximo(const QString& tabla, const QString& campo, const QString& condicion)
{
    QString s = QStringLiteral("SELECT MAX(") + campo + QStringLiteral(") AS MAYOR FROM ") + tabla;
    // The condition is trimmed here but not in sqlBuscaUltimoCodigo.
    if (!condicion.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + condicion.trimmed();
    return s;
}

QString sqlBuscaMinimo(const QString& tabla, const QString& campo, const QString& condicion)
{
    QString s = QStringLiteral("SELECT MIN(") + campo + QStringLiteral(") AS MENOR FROM ") + tabla
                + QStringLiteral("  with(nolock) ");
    if (!condicion.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + condicion.trimmed();
    return s;
}

QString sqlBuscaUltimoCodigo(const QString& tabla, const QString& campo, const QString& condicion)
{
    // The MAYOR alias is the column BuscaUltimoCodigo reads back.
    QString s = QStringLiteral("SELECT MAX(") + campo + QStringLiteral(") AS MAYOR FROM ") + tabla;
    if (!condicion.trimmed().isEmpty())
        s += QStringLiteral(" WHERE ") + condicion;
    return s;
}

QString sqlAddField(const QString& tabla, const QString& campo, const QString& tipo, bool permiteNulos,
                    const QVariant& valorDefault)
{
    const QString nulos = permiteNulos ? QStringLiteral(" Null ") : QStringLiteral(" Not Null ");
    QString porDefecto;
    // A default is added only for a valid value, as a constraint named DF_<table>_<field>. Table
    // VENTAS, field TOTAL, type int and default 0 give "ALTER TABLE dbo.VENTAS ADD TOTAL int Not
    // Null  CONSTRAINT DF_VENTAS_TOTAL DEFAULT (0)".
    if (valorDefault.isValid())
        porDefecto = QStringLiteral(" CONSTRAINT DF_") + tabla.trimmed() + QStringLiteral("_") + campo.trimmed()
                     + QStringLiteral(" DEFAULT (") + valorTexto(valorDefault) + QStringLiteral(")");
    return QStringLiteral("ALTER TABLE dbo.") + tabla + QStringLiteral(" ADD ") + campo + QStringLiteral(" ") + tipo
           + nulos + porDefecto;
}

// ---- Restricted-user rewriting -------------------------------------------------------------

namespace {

// Programs of the suite that read the base warehouse and family views whoever runs them.
const QStringList& exentosDeposito()
{
    static const QStringList l{QStringLiteral("TransferenciasDeposito"), QStringLiteral("InventarioFisico")};
    return l;
}
const QStringList& exentosFamilias()
{
    static const QStringList l{QStringLiteral("ListaPrecios"), QStringLiteral("CatalogoArticulos")};
    return l;
}

// Program names match without regard to case.
bool enLista(const QString& programa, const QStringList& lista)
{
    for (const QString& p : lista)
        if (p.compare(programa, CI) == 0)
            return true;
    return false;
}

void reemplazarCinco(QString& s, const QString& tabla, const QString& vista)
{
    // The name is replaced only where one of these five patterns fits: with blanks on both sides,
    // after "(", or before a "." that follows a blank, "(" or ",". "FROM MA_CUENTAS WHERE" is
    // renamed, but a name at the very end of the text is not. The trailing blank or point also
    // keeps AC_CUENTASDIARIO from matching inside AC_CUENTASDIARIO_CCOSTO.
    const QString antes[] = {QStringLiteral(" %1 "), QStringLiteral("(%1 "), QStringLiteral(" %1."),
                             QStringLiteral("(%1."), QStringLiteral(",%1.")};
    for (const QString& patron : antes)
        s.replace(patron.arg(tabla), patron.arg(vista), CI);
}

// Removes every @Admin_ marker, matched without regard to case.
QString sinMarca(QString s) { return s.remove(QStringLiteral("@Admin_"), CI); }

} // namespace

// Admins only lose the markers. A statement on MV_ASIENTOS with confidentiality off is not renamed
// at all, not even for its other tables. Otherwise each listed table or view is swapped for its
// SS_ form, with exemptions for some programs.
QString ssTSinonimos(const QString& sql, bool esAdmin, bool confidencialidad, const QString& programa)
{
    if (esAdmin)
        return sinMarca(sql);
    if (sql.contains(QStringLiteral("MV_ASIENTOS"), CI) && !confidencialidad)
        return sinMarca(sql);
    QString s = sql;
    reemplazarCinco(s, QStringLiteral("MA_CUENTAS"), QStringLiteral("SS_MA_CUENTAS"));
    // The braced form is caught separately, since "{" is not one of the five patterns.
    s.replace(QStringLiteral("{MA_CUENTAS."), QStringLiteral("{SS_MA_CUENTAS."), CI);
    // A table marked @Admin_ keeps its real name. The marker's "_" in front keeps the pattern "
    // MA_CUENTAS " from matching it above.
    s.replace(QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"), CI);
    // The exempt programs keep reading the base warehouse view.
    if (!enLista(programa, exentosDeposito()))
        reemplazarCinco(s, QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("SS_V_TA_DEPOSITO"));
    reemplazarCinco(s, QStringLiteral("MV_ASIENTOS"), QStringLiteral("SS_MV_ASIENTOS"));
    if (!enLista(programa, exentosFamilias()))
        reemplazarCinco(s, QStringLiteral("V_TA_FAMILIAS"), QStringLiteral("SS_V_TA_FAMILIAS"));
    reemplazarCinco(s, QStringLiteral("V_TA_CAJAS"), QStringLiteral("SS_V_TA_CAJAS"));
    reemplazarCinco(s, QStringLiteral("AC_CUENTASDIARIO"), QStringLiteral("SS_AC_CUENTASDIARIO"));
    reemplazarCinco(s, QStringLiteral("AC_CUENTASDIARIO_CCOSTO"), QStringLiteral("SS_AC_CUENTAS_DIARIO_CCOSTO"));
    return sinMarca(s);
}

// ---- Error box and log ---------------------------------------------------------------------

QString mensajeError(long numero, const QString& descripcion)
{
    // (5, " sin datos ") gives "Ha ocurrido el Siguiente Error (5) sin datos".
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(numero) + QStringLiteral(") ")
           + descripcion.trimmed();
}

QString palabraRespuesta(int respuesta)
{
    switch (respuesta) {
    case 4: return QStringLiteral("Reintentar");
    case 5: return QStringLiteral("Ignorar");
    case 3: return QStringLiteral("Abortar");
    case 2: return QStringLiteral("Cancelar");
    case 6: return QStringLiteral("Sí");
    case 7: return QStringLiteral("No");
    // Any other code, such as 1, gives an empty word.
    default: return {};
    }
}

QString lineaLog(const QDateTime& cuando, const QString& rutina, const QString& mensaje, int respuesta)
{
    // A null routine gives an empty part. An empty but non-null one gives "-", and "Abrir" gives
    // "- Abrir".
    const QString parteRutina = rutina.isNull() ? QString() : (QStringLiteral("- ") + rutina).trimmed();
    return cuando.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') + cuando.toString(QStringLiteral("HH:mm:ss"))
           + QStringLiteral(" Rutina: ") + parteRutina + QStringLiteral(" Mensaje ") + mensaje.trimmed()
           + QStringLiteral(" Respondió : ") + palabraRespuesta(respuesta);
}

bool agregarLineaLog(const QString& archivo, const QString& linea)
{
    // The log tells what failed, with the routine and the server's message: the owner alone
    // reads it, one left readable by an older version included. A link in its place is not
    // followed (the line would go to whatever file it names), nor is anything but a plain
    // file written (opening a pipe would wait for a reader).
    const int fd = ::open(QFile::encodeName(archivo).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    // An open that fails, a link in the file's place included, writes nothing and returns false.
    if (fd < 0)
        return false;
    struct stat st {};
    // Anything but a regular file is closed unwritten and reported as false.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A log of another owner that this user may write cannot be narrowed: the line goes in.
    if (ok && (st.st_mode & 0777) != 0600 && st.st_uid == ::geteuid())
        ok = ::fchmod(fd, 0600) == 0;
    // Each line ends in "\r\n" and is written as UTF-8.
    const QByteArray datos = (linea + QStringLiteral("\r\n")).toUtf8();
    // Partial writes are continued from where they stopped: of 100 bytes, a first write of 60 is
    // followed by one of the remaining 40. An interrupted write is repeated, and a write of 0
    // bytes or any other error stops with false.
    for (qsizetype hecho = 0; ok && hecho < datos.size();) {
        const ssize_t n = ::write(fd, datos.constData() + hecho, static_cast<size_t>(datos.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        hecho += n > 0 ? n : 0;
    }
    ::close(fd);
    // True only for a regular file whose mode change, if one was needed, worked and whose bytes
    // were all written.
    return ok;
}

// Replaces the value of each pwd or password key with **** and keeps the key. "UId=a;Pwd=x;y"
// gives "UId=a;Pwd=****;y", and Password="a;b";X=1 gives Password=****;X=1. The key must start the
// text or follow ";" or a blank, so UserPwd= is left alone.
QString sinClave(const QString& texto)
{
    // A value between double quotes or braces may hold ";" (doubled closers stand for themselves).
    static const QRegularExpression re(
        QStringLiteral("((?:^|[;\\s])\\s*(?:pwd|password)\\s*=\\s*)(\"(?:[^\"]|\"\")*\"?|\\{(?:[^}]|\\}\\})*\\}?|[^;]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString s = texto;
    return s.replace(re, QStringLiteral("\\1****"));
}

} // namespace dbtexts
