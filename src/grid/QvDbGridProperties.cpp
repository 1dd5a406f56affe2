// The grid's properties: their setters and the one description of the stored
// ones, which serves the new control's defaults, the reading of a host's stored
// values and their writing.

#include "grid/QvDbGrid.h"

#include "core/SqlWords.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/utillib/Globals.h"

#include <QAction>
#include <QMenu>

#include <functional>

namespace grid {

// One stored property. The stored forms keep the control's own asymmetries:
// a newly placed control and a read-back one differ in some defaults, one
// property is written but never read back, and some are written only when they
// differ from their default.
struct StoredProperty {
    // Key under which the value is looked up in the stored map and written out by writeProperties.
    const char* name;
    QVariant newDefault;   // a newly placed control
    QVariant readDefault;  // a stored value the host does not have
    bool readBack;         // false: written, never read back (it comes back as readDefault)
    bool skipDefault;      // written only when it differs from newDefault
    // Read by writeProperties; for skipDefault entries its value is compared with newDefault
    // through toLongLong.
    std::function<QVariant(const QvDbGrid&)> get;
    std::function<void(QvDbGrid&, const QVariant&)> store;    // the value only
    std::function<void(QvDbGrid&, const QVariant&)> readSet;  // when read back (empty: store)
};

} // namespace grid

using grid::StoredProperty;

// The list is built once, on the first call, and its order is the order in which properties are
// set and written. The two defaults can differ: PageSize is 4000 on a newly placed grid but 5 when
// a stored set lacks it, and AnchoColFijo is false when new but true when read.
const QList<StoredProperty>& QvDbGrid::storedProperties()
{
    using G = QvDbGrid;
    using V = QVariant;
    // A function-local static, so initialisation runs once even when the first calls come from
    // several threads.
    static const QList<StoredProperty> list{
        {"SQL", QString(), QString(), true, false, [](const G& g) { return V(g.m_query.sql); },
         [](G& g, const V& v) { g.m_query.sql = v.toString(); }, {}},
        {"PrimaryKey", QStringLiteral("ID"), QStringLiteral("ID"), true, false,
         [](const G& g) { return V(g.m_query.primaryKey); },
         [](G& g, const V& v) { g.m_query.primaryKey = v.toString(); }, {}},
        {"Find", 2, 2, true, true, [](const G& g) { return V(g.m_query.find); },
         [](G& g, const V& v) { g.m_query.find = v.toInt(); }, [](G& g, const V& v) { g.setFind(v.toInt()); }},
        {"Order", 1, 1, true, true, [](const G& g) { return V(g.m_query.order); },
         [](G& g, const V& v) { g.m_query.order = v.toInt(); }, [](G& g, const V& v) { g.setOrder(v.toInt()); }},
        {"AlignCommandBar", 2, 2, true, true, [](const G& g) { return V(qint32(g.m_AlignCommandBar)); },
         [](G& g, const V& v) { g.m_AlignCommandBar = v.toInt(); }, {}},
        {"AlignFilterBar", 1, 1, true, true, [](const G& g) { return V(qint32(g.m_AlignFilterBar)); },
         [](G& g, const V& v) { g.m_AlignFilterBar = v.toInt(); }, {}},
        {"PageSize", 4000, 5, true, false, [](const G& g) { return V(qint32(g.m_query.pageSize)); },
         [](G& g, const V& v) { g.m_query.pageSize = long(v.toLongLong()); }, {}},
        {"AnchoColFijo", false, true, true, false, [](const G& g) { return V(g.m_AnchoColFijo); },
         [](G& g, const V& v) { g.m_AnchoColFijo = v.toBool(); }, {}},
        {"CamposSel", QString(), QString(), true, false, [](const G& g) { return V(g.m_query.camposSel); },
         [](G& g, const V& v) { g.m_query.camposSel = v.toString(); }, {}},
        {"Campos", QString(), QString(), true, false, [](const G& g) { return V(g.m_query.campos); },
         [](G& g, const V& v) { g.m_query.campos = v.toString(); }, {}},
        {"OrdinalSel", QString(), QString(), true, false, [](const G& g) { return V(g.m_OrdinalSel); },
         [](G& g, const V& v) { g.m_OrdinalSel = v.toString(); }, {}},
        {"Columnas", false, false, true, false, [](const G& g) { return V(g.m_Columnas); },
         [](G& g, const V& v) { g.m_Columnas = v.toBool(); }, [](G& g, const V& v) { g.setColumnas(v.toBool()); }},
        {"OcultarOrdenar", false, false, false, false, [](const G& g) { return V(g.m_OcultarOrdenar); },
         [](G& g, const V& v) { g.m_OcultarOrdenar = v.toBool(); }, {}},
        {"OrderBy", QString(), QString(), true, false, [](const G& g) { return V(g.m_query.orderBy); },
         [](G& g, const V& v) { g.m_query.orderBy = g.m_query.hostOrderBy = v.toString(); },
         [](G& g, const V& v) { g.setOrderBy(v.toString()); }},
        {"OrdenSent", 0, 0, true, false, [](const G& g) { return V(g.m_query.ordenSent); },
         [](G& g, const V& v) { g.m_query.ordenSent = v.toInt(); },
         [](G& g, const V& v) { g.setOrdenSent(v.toInt()); }},
        {"FormatDate", 103, 103, true, false, [](const G& g) { return V(g.m_FormatDate); },
         [](G& g, const V& v) { g.m_FormatDate = v.toInt(); }, [](G& g, const V& v) { g.setFormatDate(v.toInt()); }},
    };
    return list;
}

// Only the store setters run here, so no notify is sent, no menu is marked and the bars are not
// placed.
void QvDbGrid::initNewDefaults()
{
    for (const StoredProperty& p : storedProperties())
        p.store(*this, p.newDefault);
}

// Entries with a readSet (Find, Order, Columnas, OrderBy, OrdenSent, FormatDate) go through the
// public setters, so they notify, mark menus or clear m_ordenVigente; the others write the field
// directly.
void QvDbGrid::readProperties(const QVariantMap& stored)
{
    for (const StoredProperty& p : storedProperties()) {
        // A property that is never read back comes back as a created control has it.
        if (!p.readBack) {
            // OcultarOrdenar is the only such entry, so after a read it is always false, whatever
            // the map holds.
            p.store(*this, p.readDefault);
            continue;
        }
        // A missing key gives readDefault, so a host without PageSize gets 5.
        const QVariant v = stored.value(QString::fromLatin1(p.name), p.readDefault);
        (p.readSet ? p.readSet : p.store)(*this, v);
    }
    // The two bar alignments were stored without placeBars, so the bars are laid out once here,
    // after every value is in.
    placeBars();
}

QList<QPair<QString, QVariant>> QvDbGrid::writeProperties() const
{
    QList<QPair<QString, QVariant>> out;
    for (const StoredProperty& p : storedProperties()) {
        const QVariant v = p.get(*this);
        // Only integer properties (Find, Order and the two alignments) skip, so a numeric
        // comparison suffices: Find 2 is left out and reads back as its readDefault 2.
        if (p.skipDefault && v.toLongLong() == p.newDefault.toLongLong())
            continue;
        out.append({QString::fromLatin1(p.name), v});
    }
    return out;
}

// ---- setters ----------------------------------------------------------------------------------

DB_Dll* QvDbGrid::database() const
{
    // Falls back to the global g_DB_Dll() when no database was given to this grid.
    return m_db ? m_db : g_DB_Dll();
}

void QvDbGrid::setConString(const QString& connectionText)
{
    DB_Dll* db = database();
    // The connection is opened only once; when it is already open, the connection text is not
    // used.
    if (!db->gOpenFlag)
        db->OpenServerADODB(false, platform::adUseClient, connectionText, true, true);
    notify("ConString");
}

void QvDbGrid::setSQL(const QString& sql)
{
    // A blank is appended so the text never ends flush against what is concatenated after it.
    m_query.sql = sql + QLatin1Char(' ');
    notify("SQL");
}

void QvDbGrid::setPrimaryKey(const QString& key)
{
    m_query.primaryKey = key;
    notify("PrimaryKey");
}

// Strips any "» " mark from every action and trims it, then marks the item-th one (1-based): with
// item 2, only the second action reads "» " plus its text. An item outside the list leaves every
// action unmarked.
void QvDbGrid::markMenu(QMenu* menu, int item)
{
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        const QString plain = core::trimBlanks(QString(actions[i]->text()).remove(QStringLiteral("» ")));
        actions[i]->setText(i + 1 == item ? QStringLiteral("» ") + plain : plain);
    }
}

void QvDbGrid::setFind(int find)
{
    m_query.find = find;
    notify("Find");
    // Only 1 and 2 have menu entries; other values are stored and notified without touching the
    // marks.
    if (find == 1 || find == 2)
        markMenu(m_menuBuscar, find);
}

void QvDbGrid::setOrder(int order)
{
    m_query.order = order;
    notify("Order");
    if (order == 1 || order == 2)
        markMenu(m_menuOrden, order);
}

void QvDbGrid::setAlignCommandBar(long align)
{
    m_AlignCommandBar = align;
    notify("AlignCommandBar");
    // The bars are laid out again at once so the new alignment shows.
    placeBars();
}

void QvDbGrid::setAlignFilterBar(long align)
{
    m_AlignFilterBar = align;
    notify("AlignFilterBar");
    placeBars();
}

void QvDbGrid::setPageSize(long size)
{
    m_query.pageSize = size;
    notify("PageSize");
}

void QvDbGrid::setPageSize(const QString& size)
{
    // Converts the text and delegates, so the property is set and notified in one place.
    setPageSize(long(platform::LibUtilidades::ValorEntero(size)));
}

void QvDbGrid::setAnchoColFijo(bool fixed)
{
    m_AnchoColFijo = fixed;
    notify("AnchoColFijo");
}

void QvDbGrid::setCamposSel(const QString& campos)
{
    m_query.camposSel = campos;
    notify("CamposSel");
}

void QvDbGrid::setCampos(const QString& campos)
{
    m_query.campos = campos;
    notify("Campos");
}

void QvDbGrid::setOrdinalSel(const QString& ordinales)
{
    m_OrdinalSel = ordinales;
    notify("OrdinalSel");
}

void QvDbGrid::setColumnas(bool offered)
{
    m_Columnas = offered;
    notify("Columnas");
}

void QvDbGrid::setOcultarOrdenar(bool hidden)
{
    m_OcultarOrdenar = hidden;
    notify("OcultarOrdenar");
}

void QvDbGrid::setOrderBy(const QString& orderBy)
{
    m_query.orderBy = orderBy;
    m_query.hostOrderBy = orderBy;
    // Clearing m_ordenVigente makes the next CargarGrid build the order again instead of keeping
    // the one in use.
    m_ordenVigente = false;
    notify("OrderBy");
}

void QvDbGrid::setOrdenSent(int sentido)
{
    m_query.ordenSent = sentido;
    // As with OrderBy, a new direction forces the order to be rebuilt on the next grid load.
    m_ordenVigente = false;
    notify("OrdenSent");
}

void QvDbGrid::setFormatDate(int style)
{
    m_FormatDate = style;
    notify("FormatDate");
}
