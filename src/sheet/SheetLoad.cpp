// Loading the sheet: the filter boxes, the chosen warehouses and the stock
// boxes turned into the sheet's SELECT and handed to the grid.

#include "sheet/Frm_V_TA_Sefrino.h"

#include "grid/GridSql.h"
#include "grid/MsFlexGrid.h"
#include "grid/QvDbGrid.h"
#include "platform/ui/Prompt.h"
#include "platform/utillib/LibControles.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/TextMatrix.h"
#include "platform/Steps.h"
#include "sheet/LevelRules.h"
#include "sheet/SheetCount.h"
#include "sheet/SheetQuery.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

enum class Vista { Hallada, Falta, Desconocida };

// Whether the database has the view the sheet reads (one statement that reads no
// row). Desconocida when the read fails for another reason, which the grid's own
// load then reports.
Vista buscarVista(DB_Dll& db, const QString& vista)
{
    if (!db.gOpenFlag || !db.gCnn)
        return Vista::Desconocida;
    try {
        db.gCnn->Execute(db.SS_TSinonimos(QStringLiteral("SELECT * FROM ") + vista + QStringLiteral(" WHERE 1 = 0")));
        return Vista::Hallada;
    } catch (const std::exception& e) {
        // Only asked here: the provider's error must not be read later as a lost connection.
        db.gCnn->errors().Clear();
        return platform::errorInfoOf(e).Number == platform::adoerr::MissingObject ? Vista::Falta
                                                                                 : Vista::Desconocida;
    }
}

} // namespace

int Frm_V_TA_Sefrino::ObtenerElementosSeleccionados2(QListWidget* lstBox, QStringList& iVector, int eTamanoCodigo)
{
    QStringList items;
    QList<bool> seleccionados;
    for (int i = 0; i < lstBox->count(); ++i) {
        items << lstBox->item(i)->text();
        seleccionados << lstBox->item(i)->isSelected();
    }
    return sheet::elementosSeleccionados(items, seleccionados, iVector, eTamanoCodigo);
}

void Frm_V_TA_Sefrino::CmdCargar_Click()
{
    if (!m_cargado)
        return;
    Grilla->setEnabled(true);

    QList<QObject*> cajas;
    for (QLineEdit* box : txtfields)
        if (box)
            cajas << box;
    sheet::SheetFilters filtros;
    for (const QString& clave : sheet::filterKeys()) {
        const int indice = platform::LibControles::IndiceControl(clave, cajas);
        if (indice >= 0 && indice < txtfields.size() && txtfields.at(indice))
            filtros.insert(clave, txtfields.at(indice)->text());
    }

    QStringList depositos;
    if (ObtenerElementosSeleccionados2(lstDepositos, depositos, 4) == 0) {
        platform::prompt().MsgBox(QStringLiteral("Debe Selecionar al menos un Deposito"), 70,
                                  QStringLiteral("Atención!"));
        return;
    }

    const QString sql = sheet::armarConsultaPlanilla(filtros, depositos, chkStockMinimo->isChecked(),
                                                     chkMuestraStock->isChecked());
    // A database without the sheet's view: one box that says so, not the grid's
    // boxes about a query it cannot read. The grid keeps what it shows. A view
    // found once is not asked for again, so a load sends no more statements
    // than the grid's own.
    const QString vista = grid::tablaConsulta(sql);
    const Vista hallada = m_vistasHalladas.contains(vista) ? Vista::Hallada : buscarVista(*g_DB_Dll(), vista);
    if (hallada == Vista::Hallada)
        m_vistasHalladas.insert(vista);
    if (hallada == Vista::Falta) {
        platform::prompt().MsgBox(QStringLiteral("La base de datos ") + g_DB_Dll()->gDBName +
                                      QStringLiteral(" no tiene la vista ") + vista +
                                      QStringLiteral(": la planilla no se puede cargar.\r\n"
                                                     "Comuniquese con su proveedor de sistemas."),
                                  platform::msgstyle::Critical, QStringLiteral("Atención!"));
        return;
    }
    QvDbGrid1->setSQL(sql);
    QvDbGrid1->setCampos(QString());
    QvDbGrid1->setCamposSel(QString());
    QvDbGrid1->setPrimaryKey(QStringLiteral("ID"));
    QvDbGrid1->setColumnas(false);
    QvDbGrid1->setOrderBy(QStringLiteral("IDARTICULO"));
    QvDbGrid1->setAnchoColFijo(true);
    // Levels are shown as the table holds them: what the cell shows is what a
    // confirm keeps and a fill-down copies.
    QvDbGrid1->setColumnasExactas(sheet::columnasNivel());
    contarDesdeTablas(filtros, depositos);
    marcasConLaPagina(sql);
    QvDbGrid1->LoadQvDBGrid();
    QvDbGrid1->AjustarColumnas();
}

void Frm_V_TA_Sefrino::contarDesdeTablas(const QMap<QString, QString>& filtros, const QStringList& depositos)
{
    QvDbGrid1->setTextoConteo(QString());
    QvDbGrid1->setAnclaPorGrupo({});
    DB_Dll* db = g_DB_Dll();
    if (!db->gOpenFlag || !db->gCnn || db->gCnn->engine() != platform::Engine::Sqlite)
        return;
    const bool minimo = chkStockMinimo->isChecked();
    QvDbGrid1->setTextoConteo(sheet::textoConteo(filtros, depositos, minimo, chkMuestraStock->isChecked()));
    // The stock-minimum box drops rows of an article: no fixed number of rows per article.
    if (minimo)
        return;
    platform::Recordset rs;
    if (db->AbrirRecordset(sheet::textoDepositos(depositos), rs, nullptr, platform::adOpenForwardOnly,
                           platform::adLockReadOnly, -1, true)
        && !rs.EOF()) {
        const long porArticulo = long(rs.Fields(0).Value().toLongLong());
        if (porArticulo > 0)
            QvDbGrid1->setAnclaPorGrupo({sheet::articulosEnOrden(filtros), porArticulo});
    }
    db->CierraRecordset(rs);
}

void Frm_V_TA_Sefrino::marcasConLaPagina(const QString& sql)
{
    QvDbGrid1->setColumnasAnexas({});
    DB_Dll* db = g_DB_Dll();
    if (!db->gOpenFlag || !db->gCnn || db->gCnn->engine() != platform::Engine::Sqlite)
        return;
    // The view's join already holds the pair's level row: its two marks cost the
    // page nothing. A database made before the view carried them, or a view of
    // other columns, keeps the marks' own read (the check reads no row and tells
    // no one when the columns are not there).
    // Checked as the page's read will run it, with the user's synonyms.
    const QStringList marcas{QStringLiteral("minvisto"), QStringLiteral("maxvisto")};
    QString texto = QStringLiteral("SELECT ") + marcas.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                    + grid::tablaConsulta(sql) + QStringLiteral(" WHERE 1 = 0");
    try {
        texto = db->SS_TSinonimos(texto);
    } catch (const std::exception&) {
        return;  // not checked: the marks keep their own read, which reports what fails
    }
    platform::TextMatrix prueba;
    if (db->gCnn->readTextMatrix(texto, prueba, 0))
        QvDbGrid1->setColumnasAnexas(marcas);
}
