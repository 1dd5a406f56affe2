/*
 * Reads and builds the suite's argument texts. LeerClave pulls one value out by its key,
 * ExtraerServidor reduces a server address to a name, and the remaining functions assemble
 * argument or connection texts from the values given.
 */
#include "core/ArgumentText.h"

#include "data/DbTexts.h"

QString ModGlobal_LeerClave(const QString& texto, const QString& clave, const QString& ausente)
{
    // The ";" that ends the value is searched from the key's start p. For example, "@Caja=1;@X=2"
    // with key "@Caja" gives start 5 and end 7, so mid is "=1", which becomes "1".
    const qsizetype p = texto.indexOf(clave, 0, Qt::CaseInsensitive);
    if (clave.isEmpty() || p < 0)
        return ausente;
    const qsizetype start = p + clave.size();
    const qsizetype end = texto.indexOf(QLatin1Char(';'), p);
    QString value = end < 0 ? texto.mid(start) : texto.mid(start, end - start);
    // Every "=" in the value is removed, not only the leading one: key "@P" in "@P== a=b" gives
    // "ab".
    value.remove(QLatin1Char('='));
    return value.trimmed();
}

QString ModGlobal_ExtraerServidor(const QString& servidor)
{
    // The prefix check ignores leading blanks and case.
    if (servidor.trimmed().startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return servidor;
    QString result = servidor;
    // For example, "tcp/host:1433" becomes "host:1433" after the slash, then "host" before the
    // colon.
    const qsizetype slash = result.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        result = result.mid(slash + 1);
    const qsizetype colon = result.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        result = result.left(colon);
    return result;
}

QString ModGlobal_TextoArgumentosIni(const QString& servidor, const QString& baseDatos, const QString& usuario,
                                     const QString& password)
{
    // Values are inserted as given. The blank written after each "=" is dropped when the value is
    // read back, because LeerClave trims it.
    return QStringLiteral("@server=") + servidor + QStringLiteral("; @dbname= ") + baseDatos +
           QStringLiteral("; @usuario= ") + usuario + QStringLiteral("; @Password= ") + password +
           QStringLiteral("; @ParametroAdicional=; @Caja=1;zorvan@");
}

QString ModGlobal_CadenaConexionOracle(const QString& baseDatos, const QString& usuario, const QString& password)
{
    return dbtexts::textoConexionOracle(baseDatos, usuario, password);
}

QString ModGlobal_TextoArgumentosPrograma(const QString& servidor, const QString& baseDatos, const QString& usuario,
                                          const QString& password, const QString& parametro,
                                          const QString& usuarioLogeado, const QString& caja)
{
    // Keys are found anywhere in the text, so the leading " ; " does not affect reading it back.
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + baseDatos +
           QStringLiteral("; @usuario=") + usuario + QStringLiteral("; @Password=") + password +
           QStringLiteral("; @ParametroAdicional=") + parametro + QStringLiteral("; zorvan@ ; @UsuarioLogeado = ") +
           usuarioLogeado + QStringLiteral("; @Caja=") + caja + QStringLiteral(";");
}
