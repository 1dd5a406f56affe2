/*
 * Builds SQL text from strings without touching the database. A statement is assembled by filling
 * g_CamposValores with ModGlobal_AgregarCampoValor. ModGlobal_ArmarSentenciaSQL then turns that
 * list into an INSERT or UPDATE appended to g_Sentencias. Both lists are process-wide and shared
 * by every caller. ModGlobal_ArmarCondicionLista and ModGlobal_AdaptarSQL return standalone
 * fragments, and AdaptarSQL rewrites text only for Oracle connections.
 */
#include "core/SqlText.h"

#include "data/DB_Dll.h"
#include "data/DbTexts.h"
#include "data/Globals.h"

#include <stdexcept>

QList<CampoValor>& g_CamposValores()
{
    // A function-local static, created on first use and shared by all callers.
    static QList<CampoValor> campos;
    return campos;
}

QStringList& g_Sentencias()
{
    static QStringList sentencias;
    return sentencias;
}

QString ModGlobal_ArmarCondicionLista(const QString& campo, const QString& operador, const QStringList& valores,
                                      const QString& conector, const QString& comilla, const QVariant& incluirNulos,
                                      bool omitirVacios)
{
    if (valores.isEmpty())
        return QStringLiteral("1=1");
    bool nulos = false;
    if (incluirNulos.isValid() && !incluirNulos.isNull()) {
        if (!incluirNulos.canConvert<bool>())
            return QStringLiteral("1=1");
        // A text flag accepts any number, where non-zero means true, or "true"/"false" in any
        // case; "yes" gives "1=1".
        if (incluirNulos.typeId() == QMetaType::QString) {
            const QString t = incluirNulos.toString().trimmed();
            bool isNumber = false;
            const double n = t.toDouble(&isNumber);
            if (isNumber)
                nulos = n != 0;
            else if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                nulos = true;
            else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                nulos = false;
            else
                return QStringLiteral("1=1");
        } else {
            nulos = incluirNulos.toBool();
        }
    }
    // Only the apostrophe quote doubles inner apostrophes; any other quote character wraps values
    // unchanged.
    const bool quoted = comilla == QLatin1String("'");
    auto literal = [&](QString v) {
        return comilla + (quoted ? dbtexts::comillas(v) : v) + comilla;
    };
    // The first value is always taken, even when blank. Example: campo "X", operador "=", valores
    // {"a", "b"}, conector " or ", comilla "'" give "X='a' or X='b'".
    QString result = campo + operador + literal(valores.at(0));
    for (qsizetype i = 1; i < valores.size(); ++i) {
        if (!omitirVacios || !valores.at(i).trimmed().isEmpty())
            result += conector + campo + operador + literal(valores.at(i));
    }
    if (nulos)
        result += conector + campo + QStringLiteral(" is null ");
    return result;
}

void ModGlobal_AgregarCampoValor(const QString& campo, QString& valor, const QString& tipo, bool nuevo)
{
    if (nuevo)
        g_CamposValores() = QList<CampoValor>{CampoValor{}};
    else
        g_CamposValores().append(CampoValor{});
    valor.remove(QLatin1Char('\''));
    CampoValor& last = g_CamposValores().last();
    last.Campo = campo;
    if (valor.toUpper() == QLatin1String("NULL"))
        last.Valor = QStringLiteral("Null");
    else
        last.Valor = DB_Dll::SQLValue(valor, tipo);
}

void ModGlobal_AgregarCampoValor(const QString& campo, const QString& valor, const QString& tipo, bool nuevo)
{
    // The copy keeps the caller's text unchanged by the apostrophe removal.
    QString copy = valor;
    ModGlobal_AgregarCampoValor(campo, copy, tipo, nuevo);
}

void ModGlobal_ArmarSentenciaSQL(QList<CampoValor>& campos, QStringList& sentencias, const QString& tabla,
                                 bool esActualizacion, QString& condicion, bool conservarCampos)
{
    if (campos.isEmpty())
        throw std::invalid_argument("ArmarSentenciaSQL: no columns");
    QString statement;
    if (!esActualizacion) {
        QString columns;
        QString values;
        for (qsizetype i = 0; i < campos.size(); ++i) {
            // The last column closes both lists: columns A and B with values 'x' and 1 give
            // "INSERT INTO T (A,B) VALUES ('x',1)".
            const QString sep = i + 1 < campos.size() ? QStringLiteral(",") : QStringLiteral(")");
            columns += campos.at(i).Campo + sep;
            values += campos.at(i).Valor + sep;
        }
        statement = QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" ") + QStringLiteral("(") + columns +
                    QStringLiteral(" VALUES (") + values;
    } else {
        if (condicion.trimmed().isEmpty())
            throw std::invalid_argument("ArmarSentenciaSQL: update without a condition");
        QStringList assignments;
        for (const CampoValor& cv : campos)
            assignments << cv.Campo + QStringLiteral(" = ") + cv.Valor;
        if (!condicion.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            condicion = QStringLiteral(" WHERE ") + condicion;
        statement = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + assignments.join(QLatin1Char(',')) +
                    QStringLiteral(" ") + condicion;
    }
    sentencias.append(statement);
    sentencias.append(QString());
    if (!conservarCampos)
        campos = QList<CampoValor>{CampoValor{}};
}

QString ModGlobal_AdaptarSQL(const QString& sentencia, platform::Engine engine)
{
    if (engine != platform::Engine::Oracle)
        return sentencia;
    const QStringList words = sentencia.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() <= 1)
        return sentencia.toUpper() == QLatin1String("LEN") ? QStringLiteral("LENGTH") : sentencia;
    if (!sentencia.contains(QLatin1String("top "), Qt::CaseInsensitive))
        return sentencia;
    const qsizetype p = sentencia.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    const QString prefix = sentencia.left(p);
    const QString rest = sentencia.mid(p + 3);
    const qsizetype star = rest.indexOf(QLatin1Char('*'));
    if (star < 0)
        throw std::invalid_argument("AdaptarSQL: TOP without *");
    const QString count = rest.left(star);
    const QString tail = rest.mid(star + 1);
    // "select top 5 * from T" gives "select  *  from T WHERE ROWNUM <=  5 ", so the number keeps
    // the blanks around it.
    return prefix + QStringLiteral(" * ") + tail + QStringLiteral(" WHERE ROWNUM <= ") + count;
}

QString ModGlobal_AdaptarSQL(const QString& sentencia)
{
    return ModGlobal_AdaptarSQL(sentencia, g_DB_Dll()->gCnn->engine());
}
