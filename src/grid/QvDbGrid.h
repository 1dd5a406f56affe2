#pragma once
// Folder src/grid: the paged grid control (this header), its inner grid and editor, its SQL and
// paging builders, search, column chooser and Excel export.
//
// QvDbGrid: shows the rows of any SELECT in pages.
//
// Use from a host window:
//     grid->setSQL(sql);            // stored with one blank appended
//     grid->setPrimaryKey("ID");    // unique, non-null key of the first table after FROM
//     grid->setColumnas(false);
//     grid->LoadQvDBGrid();         // count, page list, first page, GridCargado
//     grid->AjustarColumnas();
// The host works on cells through the public variables MsFlexGrid (the inner
// grid) and txtEdit (the in-cell editor); see MsFlexGrid.h and TxtEdit.h for
// their members.
//
// COORDINATES AND UNITS
//   Flex coordinates: row 0 = header row (field names), column 0 = fixed
//   ordinal column (row numbers in the whole result); data in rows
//   1..Rows()-1 and columns 1..Cols()-1.
//   Positions and sizes are pixels: MsFlexGrid->Left()/Top() is the inner grid's
//   place in this control, CellLeft()/CellTop() the current cell's place in the
//   inner grid; txtEdit->Move(MsFlexGrid->Left() + MsFlexGrid->CellLeft(),
//   MsFlexGrid->Top() + MsFlexGrid->CellTop(), MsFlexGrid->CellWidth(),
//   MsFlexGrid->CellHeight()) puts the editor over the current cell.
//   Column widths (MsFlexGrid->ColWidth) are twips, 15 per pixel.
//   Colours are Windows RGB numbers (blue in the high byte): 0xFFFF00 cyan,
//   0x00FFFF yellow, 0xFFFFFF white.
//
// EVENTS
//   Qt signals, every argument by reference (int& / float&). They are delivered
//   synchronously: connect them directly (the default for objects of the one
//   UI thread; never Qt::QueuedConnection), so a handler's change of KeyCode or
//   KeyAscii is what the inner grid or the editor then processes:
//     KeyCode = 0 in MSFlexGridKeyDown: the grid neither turns pages nor moves;
//     KeyAscii = 0 in txtEditKeyPress: the character is dropped; another
//     code: that character is typed instead.
//   Key codes are Windows virtual-key numbers, Shift a mask 1 Shift, 2 Ctrl,
//   4 Alt; mouse Button 1 left, 2 right, 4 middle; X/Y pixels.
//   MSFlexGridKeyDown reaches the host before the control's own keys
//   (PgDn/PgUp pages, Down on the last row twice / Up on row 1 twice turn the
//   page, Left/Right skip hidden columns) and before the grid's navigation.
//   The inner grid raises MSFlexGridLeaveCell / MsFlexGridEnterCell /
//   MSFlexGridRowColChange whenever its current cell changes, also when code
//   sets MsFlexGrid->setRow()/setCol() (the control itself does so while loading
//   a page: it visits the header cell of the sort column and comes back to row 1).
//   GridCargado(PageNumber) ends every page load, after the rows, the row
//   numbers and the progress bar; PageNumber refers to PaginaActual itself.
//
// PROPERTIES
//   Every setter stores and then emits propertyChanged(name). A newly created
//   control has the "new" defaults (PageSize 4000, AnchoColFijo false, ...);
//   readProperties() applies a host's stored values with the read-back defaults
//   (a missing PageSize reads as 5, a missing AnchoColFijo as true).
//
// DATABASE
//   The control reads through the database object its host gives it
//   (setDatabase); without one it uses the main one, g_DB_Dll(). It never
//   releases an object a host gave it; destroying a control that used the main
//   one releases that (the next use creates a new, unconnected one).
//
// The control is disabled until the first LoadQvDBGrid().
//
// Inside: GridQuery holds the query state and builds the page and count texts,
// PageLoader runs them, ColumnChoiceStore keeps the chosen columns; the stored
// properties are described once in QvDbGridProperties.cpp.

#include "grid/GridQuery.h"
#include "grid/GridSql.h"
#include "grid/MsFlexGrid.h"
#include "grid/TxtEdit.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class DB_Dll;
class QBoxLayout;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace grid {
class PageLoader;
struct StoredProperty;
}

class QvDbGrid : public QWidget {
    Q_OBJECT
    // What the window-layout store keeps of the grid (core/Layout.h).
    Q_PROPERTY(int PageSize READ pageSizeValue WRITE setPageSizeValue)
    Q_PROPERTY(QString CamposSel READ CamposSel WRITE setCamposSel)
public:
    explicit QvDbGrid(QWidget* parent = nullptr);
    ~QvDbGrid() override;

    // ---- public variables ----
    grid::MsFlexGrid* MsFlexGrid = nullptr;  // "MSFlexGrid1"
    grid::TxtEdit* txtEdit = nullptr;        // "txtEdit1"
    QString pConnString;
    bool pColorIntercalado = false;          // colour every second row of a page
    bool pPintaFilaSel = false;              // highlight the current cell (cyan, bold)

    // ---- database ----
    // The database object the control reads through; nullptr: the main one.
    void setDatabase(DB_Dll* db) { m_db = db; }
    DB_Dll* database() const;

    // ---- properties ----
    QString ConString() const { return pConnString; }
    void setConString(const QString& connectionText);  // opens the database object when it is not open
    QString SQL() const { return m_query.sql; }
    void setSQL(const QString& sql);                    // stores sql + " "
    QString PrimaryKey() const { return m_query.primaryKey; }
    void setPrimaryKey(const QString& key);
    int Find() const { return m_query.find; }
    void setFind(int find);                             // 1 page, 2 all pages; marks the menu
    int Order() const { return m_query.order; }
    void setOrder(int order);                           // 1 single, 2 several; marks the menu
    long AlignCommandBar() const { return m_AlignCommandBar; }
    void setAlignCommandBar(long align);
    long AlignFilterBar() const { return m_AlignFilterBar; }
    void setAlignFilterBar(long align);
    long PageSize() const { return m_query.pageSize; }
    void setPageSize(long size);
    void setPageSize(const QString& size);              // the number the text holds
    int pageSizeValue() const { return int(PageSize()); }
    void setPageSizeValue(int size) { setPageSize(long(size)); }
    bool AnchoColFijo() const { return m_AnchoColFijo; }
    void setAnchoColFijo(bool fixed);
    QString CamposSel() const { return m_query.camposSel; }
    void setCamposSel(const QString& campos);
    QString Campos() const { return m_query.campos; }
    // The decimals the page read shows of a column's numbers (-1: as stored).
    int decimalesMostrados(const QString& campo) const { return grid::decimalesEnLista(m_query.selectList(), campo); }
    void setCampos(const QString& campos);
    QString OrdinalSel() const { return m_OrdinalSel; }
    void setOrdinalSel(const QString& ordinales);
    bool Columnas() const { return m_Columnas; }
    void setColumnas(bool offered);
    bool OcultarOrdenar() const { return m_OcultarOrdenar; }
    void setOcultarOrdenar(bool hidden);
    QString OrderBy() const { return m_query.orderBy; }
    void setOrderBy(const QString& orderBy);
    int OrdenSent() const { return m_query.ordenSent; }
    void setOrdenSent(int sentido);
    int PaginaActual() const { return m_PaginaActual; }
    int UltimaPagina() const { return m_UltimaPagina; }
    int FormatDate() const { return m_FormatDate; }
    void setFormatDate(int style);

    // Stored properties: the defaults of a newly placed control, the reading of a
    // host's stored values (missing names take their read-back defaults) and the
    // writing, in the stored order, without the values equal to their defaults.
    void initNewDefaults();
    void readProperties(const QVariantMap& stored);
    QList<QPair<QString, QVariant>> writeProperties() const;

    // ---- methods ----
    void LoadQvDBGrid();
    QString EquiCampo(const QString& Campo, bool Equivalencia) const;
    void Inicializa();
    void LeerCampos();
    void GrabaCampos();
    void ImgOrdenAsc_Click();
    void ImgOrdenDesc_Click();
    void CargarGrid();
    void AsignarOrdinal();
    void AjustarColumnas();
    void CargarPagina(int Cual);
    void CargarPaginas();
    void CargarCampos();

    // ---- what a host adds to its query ----
    // The host's count text for its SELECT (used while no search is active) and
    // its anchor for any page (embedded engine); set before LoadQvDBGrid, cleared by "".
    void setTextoConteo(const QString& texto) { m_query.textoConteo = texto; }
    void setAnclaPorGrupo(const grid::AnclaPorGrupo& ancla) { m_query.ancla = ancla; }
    // Columns the host wants read with each page sought by key (embedded engine),
    // kept out of the grid: they are not shown, not named by the headers and not
    // exported. Each must be a column of the query's table or view.
    void setColumnasAnexas(const QStringList& nombres) { m_query.anexas = nombres; }
    // The page shown's host columns, row r (1..) beside the grid's row r, row 0
    // their names; an empty matrix when the page was read without them (another
    // order, a page read by offset, no page).
    const platform::TextMatrix& anexas() const { return m_anexas; }

signals:
    void propertyChanged(const QString& name);

    void GridCargado(int& PageNumber);
    void ColumnasAjustadas();
    void MsFlexGridClick();
    void MsFlexGridDblClick();
    void MsFlexGridGotFocus();
    void MsFlexGridLostFocus();
    void MsFlexGridEnterCell();
    void MSFlexGridKeyDown(int& KeyCode, int& Shift);
    void MSFlexGridKeyPress(int& KeyAscii);
    void MSFlexGridLeaveCell();
    void MSFlexGridMouseDown(int& Button, int& Shift, float& X, float& Y);
    void MSFlexGridRowColChange();
    void MSFlexGridKeyUp(int& KeyCode, int& Shift);
    void txtEditChange();
    void txtEditClick();
    void txtEditDblClick();
    void txtEditGotFocus();
    void txtEditLostFocus();
    void txtEditKeyDown(int& KeyCode, int& Shift);
    void txtEditKeyPress(int& KeyAscii);
    void txtEditMouseDown(int& Button, int& Shift, float& X, float& Y);

private:
    friend struct grid::StoredProperty;
    // The tests' one way to the state behind the pages (tests/common/QvDbGridTestAccess.h).
    friend class QvDbGridTestAccess;
    static const QList<grid::StoredProperty>& storedProperties();

    // Page buttons and the cancel button, as their clicks run them.
    void cmdPrimero_Click();
    void cmdAnterior_Click();
    void cmdSiguiente_Click();
    void cmdUltimo_Click();
    void CmdCancel_Click() { m_CancelarCarga = true; }

    // Tool commands (QvDbGridTools.cpp): the search, the toolbars' buttons and
    // menus (items 1 and 2), the page-size box, the natural-order image and the
    // column choice, as their controls run them.
    void QvDbGrid_Buscar();
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar1_ButtonMenuClick(int item);
    void Toolbar2_ButtonMenuClick(int item);
    void CboRegistros_Click();
    void CboRegistros_KeyDown(int KeyCode);
    void ImgOrdenN_Click();
    void cmdColumnas_Click();
    // Width in twips of a run of n letters "X" in the control's font.
    int anchoTexto(int n) const;

    static QString pageCaption(int actual, int ultima);
    void buildUi();
    QWidget* buildFilterBar();
    QWidget* buildCommandBar();
    QWidget* buildProgressRow();
    void wireEvents();
    void wireTools();
    void buscarEnPagina(const QString& texto, bool todos, const QString& campo);
    void placeBars();
    void ordenDeTabulacion();
    void markMenu(QMenu* menu, int item);
    void notify(const char* name) { emit propertyChanged(QString::fromLatin1(name)); }

    // The one way to another page: its number is stored and shown, then it is read.
    void irAPagina(int pagina);
    // The page label and the page box show the current page (the box raises nothing).
    void MostrarPagina();
    void terminarCarga();  // widths, controls, row numbers, GridCargado
    // A sort command: the order on the current column (0 the query's own), kept
    // for every page from then on.
    void elegirOrden(int sentido);
    // An order the operator chose gives way to the host's; the next page load builds it.
    void volverAlOrdenDelHost();
    void ActualizarControles();
    void cboPagSelect_Click();
    // Cyan and bold on the current cell (off: white, regular) while pPintaFilaSel.
    void resaltarCelda(bool on);
    void flexEnterCell();
    void flexKeyDown(int& KeyCode, int& Shift);
    grid::PageLoader loader() const;
    // Header-only grid from field names (no rows).
    void mostrarSoloEncabezados(const QStringList& names, bool fijarColumnas);
    void yieldUi();

    DB_Dll* m_db = nullptr;

    // properties (those of the query in m_query)
    grid::GridQuery m_query;
    grid::KeysetPager m_pager;  // the keys of the page last shown, for the next seek
    platform::TextMatrix m_anexas;  // the host's columns of the page shown
    long m_AlignCommandBar = 2;
    long m_AlignFilterBar = 1;
    bool m_AnchoColFijo = false;
    QString m_OrdinalSel;
    bool m_Columnas = false;
    bool m_OcultarOrdenar = false;
    int m_PaginaActual = 1;
    int m_UltimaPagina = 0;
    int m_FormatDate = 103;

    // loading state
    long m_CantidadRegistros = 0;
    bool m_conteoVacio = false;  // the last count found no row: no page is read
    int m_paginaMostrada = 0;    // the page whose rows the grid shows
    // The order in use holds for every page, "Actualizar" included, until a load
    // or a sort command asks for it again (it is then built on the current column).
    bool m_ordenVigente = false;
    // The operator chose the order in use with a sort command; m_ordenSentDelHost
    // is the direction the host had set, which the next load goes back to.
    bool m_ordenDelOperador = false;
    int m_ordenSentDelHost = 0;
    QString m_TextoContado;
    int m_ColumnaOrden = 0;
    QString m_TablaConsulta;
    QString m_ColumnasFecha;
    QString m_CamposOriginales;
    QString m_CamposSelOriginales;
    bool m_CancelarCarga = false;
    QString m_UltimaConsulta;
    int m_downCount = 0;
    int m_upCount = 0;

    // constituent controls
    QPushButton* m_CmdCancel = nullptr;
    QProgressBar* m_Pbar = nullptr;
    QStatusBar* m_StatusBar1 = nullptr;
    QLabel* m_StatusOrden = nullptr;
    QFrame* m_FrmFiltros = nullptr;
    QComboBox* m_CboRegistros = nullptr;
    QComboBox* m_CboFiltroCampo = nullptr;
    QLineEdit* m_txtBuscar = nullptr;
    QToolBar* m_Toolbar1 = nullptr;
    QBoxLayout* m_body = nullptr;  // the bars and the inner grid, top to bottom
    QMenu* m_menuBuscar = nullptr;
    QFrame* m_FrmComandos = nullptr;
    QToolButton* m_cmdPrimero = nullptr;
    QToolButton* m_cmdAnterior = nullptr;
    QToolButton* m_cmdSiguiente = nullptr;
    QToolButton* m_cmdUltimo = nullptr;
    QLabel* m_lblPaginas = nullptr;
    QComboBox* m_cboPagSelect = nullptr;
    QPushButton* m_cmdColumnas = nullptr;
    QToolBar* m_Toolbar2 = nullptr;
    QMenu* m_menuOrden = nullptr;
    QLabel* m_ImgOrdenN = nullptr;
    QLabel* m_ImgOrdenAsc = nullptr;
    QLabel* m_ImgOrdenDesc = nullptr;
};
