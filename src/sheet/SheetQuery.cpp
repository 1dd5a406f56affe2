/*
 * Builds the sheet's SELECT text from the filter boxes, the chosen warehouse codes and the two
 * stock flags. armarFiltro walks the rule table in order and turns each non-blank filter into one
 * LIKE or range clause. armarWhere joins that text with the warehouse condition. armarSelect then
 * picks the view and columns. armarConsultaPlanilla chains these in that order, and
 * elementosSeleccionados gathers the formatted codes of the selected list items.
 */
#include "sheet/SheetQuery.h"

#include "core/SqlText.h"
#include "platform/utillib/LibUtilidades.h"

namespace sheet {

namespace {

QString F(const QString& v, int n) { return platform::LibUtilidades::FormatoCodigo(v, n); }

// One row per filter key: whether a value becomes a LIKE or a comparison, and how the value is
// shaped first.
struct FilterRule {
    const char* key;
    const char* likeHead;   // text before the value in the LIKE form
    const char* rangeHead;  // text before the value in the range form; null: always LIKE
    enum Value { AsTyped, Trimmed, Width25, Width4 } rangeValue;
    bool likeFormatted;     // the LIKE value is formatted to width 4
};

const FilterRule kRules[] = {
    {"CodigoDesde", " IDARTICULO LIKE '%", " IDARTICULO >= '", FilterRule::Width25, false},
    {"CodigoHasta", " IDARTICULO LIKE '%", " IDARTICULO <= '", FilterRule::Width25, false},
    {"Descripcion", " DESCRIPCION LIKE '", nullptr, FilterRule::AsTyped, false},
    {"ProveedorDesde", " ProveedorCodigo LIKE '", " ProveedorCodigo >= '", FilterRule::Trimmed, false},
    {"ProveedorHasta", " ProveedorCodigo LIKE '", " ProveedorCodigo <= '", FilterRule::Trimmed, false},
    {"RubroDesde", " IDRUBRO LIKE '%", " IDRUBRO >= '", FilterRule::Width4, true},
    {"RubroHasta", " IDRUBRO LIKE '%", " IDRUBRO <= '", FilterRule::Width4, true},
    {"TipoDesde", " IDTIPO LIKE '%", " IDTIPO >= '", FilterRule::Width4, true},
    {"TipoHasta", " IDTIPO LIKE '%", " IDTIPO <= '", FilterRule::Width4, true},
    {"FamiliaDesde", " IDFamilia LIKE '%", " IDFamilia >= '", FilterRule::AsTyped, false},
    {"FamiliaHasta", " IDFamilia LIKE '%", " IDFamilia <= '", FilterRule::AsTyped, false},
};

} // namespace

const QStringList& filterKeys()
{
    // Built once, on the first call, in kRules order, which is also the order armarFiltro appends
    // clauses.
    static const QStringList keys = [] {
        QStringList k;
        for (const FilterRule& r : kRules)
            k << QLatin1String(r.key);
        return k;
    }();
    return keys;
}

QString armarFiltro(const SheetFilters& filtros)
{
    QString w;
    for (const FilterRule& r : kRules) {
        QString v = filtros.value(QLatin1String(r.key));
        // A blank or whitespace-only value adds no clause. A non-blank value keeps its spaces in
        // the LIKE and AsTyped forms.
        if (v.trimmed().isEmpty())
            continue;
        QString clause;
        // A rule with no range head always takes the LIKE form, and so does any value containing
        // '*'. For example, CodigoDesde "12*" gives " IDARTICULO LIKE '%12%'".
        if (!r.rangeHead || v.contains(QLatin1Char('*'))) {
            v.replace(QLatin1Char('*'), QLatin1Char('%'));
            clause = QLatin1String(r.likeHead) + comillas(r.likeFormatted ? F(v, 4) : v) + QLatin1Char('\'');
        } else {
            // Range form, for example CodigoHasta "500" gives " IDARTICULO <= '" + F("500", 25) +
            // "'".
            QString value;
            switch (r.rangeValue) {
            case FilterRule::AsTyped: value = v; break;
            case FilterRule::Trimmed: value = v.trimmed(); break;
            case FilterRule::Width25: value = F(v, 25); break;
            case FilterRule::Width4: value = F(v, 4); break;
            }
            clause = QLatin1String(r.rangeHead) + comillas(value) + QLatin1Char('\'');
        }
        // The separator is added only once w already holds a clause, so two filters give "c1 AND
        // c2" with no leading AND.
        w = w + (w.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ")) + clause;
    }
    return w;
}

QString condicionDepositos(const QStringList& codigos)
{
    // The list builder doubles apostrophes itself when it quotes with "'".
    return ModGlobal_ArmarCondicionLista(QStringLiteral(" deposito "), QStringLiteral("="), codigos,
                                         QStringLiteral(" OR "), QStringLiteral("'"), true, false);
}

QString armarWhere(const QString& filtro, const QString& condicion)
{
    if (!filtro.trimmed().isEmpty())
        return QStringLiteral(" WHERE ") + filtro + QStringLiteral(" AND (") + condicion + QStringLiteral(")");
    // With no filters, the warehouse condition alone makes the WHERE, so the result always starts
    // with " WHERE".
    return QStringLiteral(" WHERE  (") + condicion + QStringLiteral(")");
}

QString armarSelect(const QString& where, bool stockMinimo, bool muestraStock)
{
    // The minimum flag is checked first and wins over muestraStock. Its trailing AND relies on
    // armarWhere always emitting a WHERE.
    if (stockMinimo)
        return QStringLiteral("SELECT ")
               + QStringLiteral("IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,Stock,  MINIMO, MAXIMO")
               + QStringLiteral(" FROM VT_SEFRINO_stock") + where + QStringLiteral(" AND ")
               + QStringLiteral(" (STOCK < MINIMO )");
    if (muestraStock)
        return QStringLiteral("SELECT ")
               + QStringLiteral("IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito, Stock,MINIMO, MAXIMO")
               + QStringLiteral(" FROM VT_SEFRINO_STOCK ") + where;
    return QStringLiteral("SELECT ")
           + QStringLiteral("IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, MAXIMO")
           + QStringLiteral(" FROM VT_SEFRINO ") + where;
}

QString armarConsultaPlanilla(const SheetFilters& filtros, const QStringList& codigosDeposito, bool stockMinimo,
                              bool muestraStock)
{
    return armarSelect(armarWhere(armarFiltro(filtros), condicionDepositos(codigosDeposito)), stockMinimo,
                       muestraStock);
}

int elementosSeleccionados(const QStringList& items, const QList<bool>& seleccionados, QStringList& vector,
                           int ancho)
{
    QStringList codes;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A flag list shorter than items treats the items past its end as not selected.
        if (i >= seleccionados.size() || !seleccionados.at(i))
            continue;
        const QString& item = items.at(i);
        // When ancho is -1, the whole trimmed item is used and -1 is passed on as the width.
        // Otherwise only the last ancho characters are kept.
        codes << F(ancho == -1 ? item.trimmed() : item.right(ancho), ancho);
    }
    // The caller's list is replaced only when at least one item was selected.
    if (!codes.isEmpty())
        vector = codes;
    return int(codes.size());
}

} // namespace sheet
