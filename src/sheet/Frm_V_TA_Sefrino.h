#pragma once
// Folder src/sheet: the main window (this header; its .cpp files split by concern: query,
// loading, editing, write-back, fill-down, export).
//
// The program's one working window: the stock-level sheet. The operator picks
// warehouses and filters, loads the matching articles into the paged grid,
// edits the level columns cell by cell (each accepted cell validated and
// written at once), fills a value down a selection, and drives it all from
// the toolbar and its function keys.
//
// The window is the program's start-up object: constructing it runs the
// start-up (connection, configuration, access log); closing it saves the
// layout, writes the access-log exit and ends the program.
//
// The handlers keep the names the rest of the suite knows them by; they are
// split by concern over Frm_V_TA_Sefrino.cpp (life cycle, list, commands),
// SheetLoad.cpp (the sheet query), SheetEditing.cpp (the in-cell editor and
// navigation), SheetCells.cpp (a confirmed cell and the page's marks),
// SheetColumns.cpp (the column finder), SheetFill.cpp (fill-down) and
// SheetExport.cpp (the HTML export of "&Exportar"). What is done with a
// cell's value (checking it, writing it and its mark) is
// sheet::SheetWriteBack's, which needs no window.

#include "sheet/SheetWriteBack.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QvDbGrid;
class UtilBrim;

namespace platform {
struct ErrorInfo;
} // namespace platform

namespace grid {
class MsFlexGrid;
class TxtEdit;
} // namespace grid

class Frm_V_TA_Sefrino : public QWidget {
    Q_OBJECT
public:
    // Colours of the level marks (Windows RGB numbers): marked and unmarked.
    static constexpr long ColorMarcado = sheet::ColorMarcado;
    static constexpr long ColorSinMarca = sheet::ColorSinMarca;

    explicit Frm_V_TA_Sefrino(QWidget* parent = nullptr);
    ~Frm_V_TA_Sefrino() override;

    // False when the start-up found no connection: the window must not be shown.
    bool cargado() const { return m_cargado; }

    // ---- controls (object names as the layout store and the tests know them) ----
    UtilBrim* UtilBrim1 = nullptr;
    QvDbGrid* QvDbGrid1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* chkStockMinimo = nullptr;
    QCheckBox* chkMuestraStock = nullptr;
    QCheckBox* ChkAbajo = nullptr;
    QListWidget* lstDepositos = nullptr;
    QPushButton* cmdTodo = nullptr;
    QPushButton* cmdNada = nullptr;
    QPushButton* CmdCargar = nullptr;
    QPushButton* CmdCompletar = nullptr;
    QPushButton* CmdExcel = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LblUsuario = nullptr;
    // The filter boxes by index (0..11; 6 is not used and stays null) and their captions.
    QList<QLineEdit*> txtfields;
    QList<QLabel*> Label1;

    // The grid's inner grid and in-cell editor, read once at load.
    grid::MsFlexGrid* Grilla = nullptr;
    grid::TxtEdit* Editor = nullptr;

    // ---- public operations ----
    // Number of selected items of lstBox; iVector receives their codes formatted to
    // eTamanoCodigo (from the item's last eTamanoCodigo characters).
    int ObtenerElementosSeleccionados2(QListWidget* lstBox, QStringList& iVector, int eTamanoCodigo);
    // Index of the first grid column whose header equals ColumnName (case ignored), -1 when none.
    int ColId(const QString& ColumnName) const;
    void TextPropiedades(QWidget* Texto, int Columna);
    void MsflexGridEdt(grid::MsFlexGrid* MsFlexGrid, grid::TxtEdit* Edt, int KeyAscii);
    void EditKeyCode(grid::MsFlexGrid* MsFlexGrid, grid::TxtEdit* Edt, int KeyCode, int Shift);
    void InicializaGrids();
    // Checks the text of Texto for its column; the outcome is in CampoConError.
    void CampoValida(QWidget* Texto);
    // Writes the text of Txt into its column for the current row's warehouse and article.
    // True when the cell may be left: written, or nothing can be written for that
    // column (the editor is then closed without its text going into the cell).
    // False when the write failed or the row names no warehouse or article: the
    // operator was told and the typed text stays in the editor.
    bool UpdateaCampo(QWidget* Txt);
    void PintarFila(long Cual, long Color);
    // The lookup of the current field: opens the lookup window of its tag, writes the
    // chosen code into it and confirms it (Enter).
    void CmdConsultar(bool LSinKeyDown);
    // The filter boxes' handlers: focus colours, the current field, Enter moving on.
    void txtfields_GotFocus(int Index);
    void txtfields_LostFocus(int Index);
    void txtfields_KeyDown(int Index, int KeyCode, int Shift);
    // The filter box that last had the focus.
    qint16 IndiceFiltroActual = 0;

    // The year the day/month values are checked against (the computer's clock unless set).
    void setAnioActual(int year);
    // How often, in ms, the fill-down lets pending events run while it copies
    // (100 unless set; 0: after every row).
    void setIntervaloEventos(int ms) { m_intervaloEventos = ms; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- handlers, connected to the controls' signals ----
    void CmdCargar_Click();
    void CmdCompletar_Click();
    void CmdExcel_Click();
    void cmdTodo_Click();
    void cmdNada_Click();
    void chkMuestraStock_Click();
    void chkStockMinimo_Click();
    void ChkAbajo_Click();
    void UtilBrim1_click(QString& BTag);
    void Form_KeyDown(int KeyCode, int Shift);

    void QvDbGrid1_GridCargado(int& PageNumber);
    void QvDbGrid1_MsFlexGridClick();
    void QvDbGrid1_MsFlexGridDblClick();
    void QvDbGrid1_MsFlexGridGotFocus();
    void QvDbGrid1_MsFlexGridEnterCell();
    void QvDbGrid1_MSFlexGridKeyDown(int& KeyCode, int& Shift);
    void QvDbGrid1_MSFlexGridKeyPress(int& KeyAscii);
    void QvDbGrid1_MSFlexGridLeaveCell();
    void QvDbGrid1_txtEditGotFocus();
    void QvDbGrid1_txtEditKeyDown(int& KeyCode, int& Shift);
    void QvDbGrid1_txtEditKeyPress(int& KeyAscii);

    void construirControles();
    void ordenDeTabulacion();
    // The grid's height that keeps its header and a few rows in view.
    int altoMinimoGrilla() const;
    // The first size and place: within the screen's free area.
    void abrirEnPantalla();
    // Size and place bounded by the screen's free area.
    void dentroDePantalla();
    void conectarEventos();
    void conectarGrilla();
    // The key preview: the window and every widget inside it, those added later included.
    void vigilarTeclas(QWidget* w);
    void Form_Load();
    void AsignarDatos();
    void SeleccionarDepositos(bool Seleccionar);
    bool EsColumnaEditable(int Columna) const;
    // The filter boxes' focus and keys go to their handlers.
    void vigilarFiltros();
    // True when CmdConsultar has a lookup for the control.
    bool consultaOfrecida(QWidget* control) const;
    // The move after a confirmed cell (by row or by column) or a key on a cell that takes none.
    void avanzar(grid::MsFlexGrid* MsFlexGrid, bool desdeEditor);
    // To `columna` of the next row, of the next page from a page's last row; a beep on the sheet's last row.
    void bajar(grid::MsFlexGrid* MsFlexGrid, int columna);
    // On the embedded engine: the grid counts the sheet from the articles and
    // warehouses tables and anchors any page at its article; elsewhere it counts
    // and pages the query itself.
    void contarDesdeTablas(const QMap<QString, QString>& filtros, const QStringList& depositos);
    // On the embedded engine the marks of each page come in the page's own read
    // when the sheet's view carries them.
    void marcasConLaPagina(const QString& sql);
    void desplazar(grid::MsFlexGrid* MsFlexGrid);
    // Hides the editor; the value stored goes into the cell only when it was confirmed.
    void cerrarEditor();
    bool editorAbierto() const;
    // Hides the editor without its text going anywhere: the cell is left as it was
    // before the editor opened, its colour included.
    void ocultarEditor();
    // The first editable column of the grid (-1: none).
    int primeraColumnaEditable() const;
    void pedirCierre();
    // The window's error box for a failed step of `rutina` (abort, retry, ignore).
    static int tratarError(const platform::ErrorInfo& e, const QString& rutina);

    // The sheet's columns, found when a page's headers are bound (-1: not in the grid).
    struct Columnas {
        int deposito = -1;
        int articulo = -1;
        int minimo = -1;
        int maximo = -1;
        int ddmmDesde = -1;
        int ddmmHasta = -1;
        int minimoDdmm = -1;
        int maximoDdmm = -1;
    } m_col;
    void hallarColumnas();
    // True when the grid has the warehouse and article columns; otherwise the operator is told.
    bool conColumnasClave();

    // The control that last took part in editing: the editor or a filter box.
    QPointer<QWidget> ControlActual;
    // The last validated value was refused.
    bool CampoConError = false;

    // Validation and write-back of confirmed cells, on the main database object.
    std::unique_ptr<sheet::SheetWriteBack> m_escritura;
    int m_anioActual = 0;
    int m_intervaloEventos = 100;   // see setIntervaloEventos
    bool m_cargado = false;         // loaded, until the shutdown begins
    QSet<QString> m_vistasHalladas; // the views a load found in this database
    bool m_cierrePedido = false;    // a close was asked (toolbar or close box): keys are dropped, the painting stops
    bool m_tareaCancelada = false;  // a close cancelled the window's task under way: its loop stops
    bool m_pintando = false;        // the page painting is running
    bool m_repintar = false;        // a page was loaded while painting: start over
    bool m_completando = false;     // the fill-down is running
    bool m_editorConfirmado = false; // the editor's value was validated and stored just now
    // The cell under the open editor and its colour before the editor's focus whitened it.
    struct CeldaEditada {
        int fila = -1;
        int columna = -1;
        long color = 0;
        int generacion = -1;
    } m_celdaEditada;
    QEvent* m_teclaReenviada = nullptr; // the key the preview is handing on to its control
    int m_generacionGrilla = 0;     // counts page loads, so a loop notices the grid changed under it
};
