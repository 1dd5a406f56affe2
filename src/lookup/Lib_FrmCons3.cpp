/*
 * Builds the list lookup window and loads it. construir lays out the search boxes, the list and
 * the buttons. Form_Load opens the query, lets encolumnar make one column and one search box per
 * field, then has leerFilas turn each record into a row, optionally coloured by stock level.
 * Column widths come from the field sizes, then from the saved widths file in twips, and
 * CalcularAncho sizes the window to them; disponer keeps each box over its column as columns
 * resize or scroll. m_rs points at Form_Load's local recordset only while it runs, and
 * cargarOpciones reuses the window for a fixed list of options.
 */
#include "lookup/Lib_FrmCons3.h"

#include "core/Config.h"
#include "core/ErrorHandler.h"
#include "core/SqlWords.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "lookup/ColumnWidths.h"
#include "lookup/LookupQuery.h"
#include "lookup/WindowParts.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/Steps.h"
#include "platform/utillib/LibUtilidades.h"
#include "platform/utillib/ProgramFolder.h"

#include <QComboBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using platform::LibUtilidades;

namespace {

// Cap, in letters, on the width encolumnar gives a column from its field's defined size; it is
// applied before the "@10" widening.
constexpr int kAnchoMaximoLetras = 60;

// Twips (1/1440 inch) of the width file to pixels of this screen and back.
int aPixeles(const QWidget* w, double twips) { return static_cast<int>(std::lround(twips * w->logicalDpiX() / 1440.0)); }
// Example at 96 dots per inch: 1440 twips give 96 pixels, and 120 pixels give 1800 twips; lround
// rounds to the nearest whole number.
int aTwips(const QWidget* w, int px) { return static_cast<int>(std::lround(px * 1440.0 / w->logicalDpiX())); }

// A Windows colour number (red in the low byte) of a configuration value; none when it holds no number.
std::optional<QColor> colorWindows(const QVariant& v)
{
    const QString t = core::trimBlanks(v.toString());
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    long n = t.toLong(&ok);
    // A plain decimal is tried first; failing that, a hexadecimal form such as "&HFF0000&" loses
    // its "&H" and trailing "&" and is read in base 16.
    if (!ok && t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        QString h = t.mid(2);
        if (h.endsWith(QLatin1Char('&')))
            h.chop(1);
        n = h.toLong(&ok, 16);
    }
    if (!ok)
        return std::nullopt;
    // Example: 255 gives red 255, green 0, blue 0; &HFF0000& gives blue 255.
    return QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF);
}

// Rows compare by their texts without regard to case (numbers sort as texts).
class FilaConsulta : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The comparison uses the column the tree is sorted by (0 with no tree), so "10" sorts before
    // "9" and "abc" equals "ABC".
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(c).compare(other.text(c), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : VentanaConsulta(parent)
{
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta"));
    construir();
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

// Lays out, top to bottom, the caption with Marcar and Nuevo, the strip holding the search boxes,
// the list, and the frame with the base window's buttons. Only the first search box is made here;
// encolumnar adds one per field.
void Lib_FrmCons3::construir()
{
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("CONSULTA"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CmdNuevo = new QPushButton(QStringLiteral("N&uevo"), this);
    CmdNuevo->setObjectName(QStringLiteral("CmdNuevo"));
    CmdTodos = new QPushButton(QStringLiteral("&Marcar"), this);
    CmdTodos->setObjectName(QStringLiteral("CmdTodos"));
    arriba->addWidget(Label1, 1);
    arriba->addWidget(CmdTodos);
    arriba->addWidget(CmdNuevo);
    raiz->addLayout(arriba);

    // picFields has no layout of its own: disponer places each box by hand over its column.
    picFields = new QWidget(this);
    picFields->setObjectName(QStringLiteral("picFields"));
    auto* caja = new QComboBox(picFields);
    CmbSearch.append(caja);
    raiz->addWidget(picFields);

    ListView1 = agregarVista("ListView1", raiz);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Header clicks feed ordenarPor. The last section does not stretch, so each column keeps the
    // width set for it.
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setStretchLastSection(false);
    // The list's own horizontal scroll bar; its value changes make disponer move the boxes with
    // the columns.
    HScroll1 = ListView1->horizontalScrollBar();
    HScroll1->setObjectName(QStringLiteral("HScroll1"));

    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* abajo = new QHBoxLayout(Frame1);
    abajo->setContentsMargins(0, 0, 0, 0);
    agregarBotones(Frame1, abajo);
    raiz->addWidget(Frame1);

    connect(CmdNuevo, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });
    connect(CmdTodos, &QPushButton::clicked, this, [this] { CmdTodos_Click(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int c) { ordenarPor(c); });
    connect(ListView1->header(), &QHeaderView::sectionResized, this, [this] { disponer(); });
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { disponer(); });
    // Key presses on these buttons pass through this window's eventFilter.
    for (QPushButton* b : {CmdAceptar, CmdCancelar, CmdNueva, CmdNuevo, CmdTodos})
        b->installEventFilter(this);
    // Prepares the box made above in the same way as the boxes added later.
    enfocarCaja(0);
}

// Makes box i ready (created when missing): editable, no items of its own, keys watched.
void Lib_FrmCons3::enfocarCaja(int indice)
{
    // Boxes are created on demand up to the index asked for, all inside picFields.
    while (CmbSearch.size() <= indice)
        CmbSearch.append(new QComboBox(picFields));
    QComboBox* caja = CmbSearch.at(indice);
    // The "index" property marks a box that is already prepared, so a second call for the same box
    // does not connect its signal twice.
    if (caja->property("index").isValid())
        return;
    prepararCajaBusqueda(caja);
    caja->setProperty("index", indice);
    // The index is captured by value, so each box reports its own position to CmbSearch_Change.
    connect(caja, &QComboBox::editTextChanged, this, [this, indice] { CmbSearch_Change(indice); });
}

// Tab runs through the search boxes in column order, then the list and the buttons:
// a code typed after one Tab searches the second column.
void Lib_FrmCons3::ordenDeTabulacion()
{
    QList<QWidget*> orden(CmbSearch.cbegin(), CmbSearch.cend());  // boxes beyond the columns are hidden
    orden << ListView1 << CmdAceptar << CmdCancelar << CmdNueva << CmdTodos << CmdNuevo;
    // Chains each widget to the next. With three boxes the order is box 1, box 2, box 3, then the
    // list and the buttons.
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden.at(i - 1), orden.at(i));
}

bool Lib_FrmCons3::Form_Load()
{
    // m_cargando stays true until the load ends, cleared by fin or by the early return for an
    // empty query.
    m_cargando = true;
    // An article query turns on stock colouring in leerFilas.
    m_esConsultaArticulos = SQL.contains(QLatin1String("articulos"), Qt::CaseInsensitive);
    // Fresh result lists on each load, so a reload does not keep values from the previous one.
    Valores = std::make_shared<QVariantList>();
    Cantidades = std::make_shared<QVariantList>();
    ListView1->clear();
    QFont negrita = ListView1->font();
    negrita.setBold(true);
    negrita.setPointSize(10);
    ListView1->setFont(negrita);
    // An empty query, as cargarOpciones sends, only prepares the form; the caller fills the list
    // itself.
    if (core::trimBlanks(SQL).isEmpty()) {
        LibUtilidades::PrepararFormulario(this, 0);
        m_cargando = false;
        return true;
    }
    SQL += QLatin1Char(' ');
    m_vistaConsulta = lookup::vistaDeConsulta(SQL);
    // The first query seen is kept for going back to it; later loads with a narrowed SQL change
    // only m_sqlActual.
    if (m_sqlInicial.isEmpty())
        m_sqlInicial = SQL;
    m_sqlActual = SQL;

    platform::Steps pasos(QStringLiteral("FORM_LOAD"), lookup::manejadorDeErrores());
    DB_Dll* db = UsarUDBC ? g_DB_DllConsulta() : g_DB_Dll();
    platform::Recordset rs;
    // m_rs points at this local recordset only while the load runs. fin clears it, so encolumnar
    // and leerFilas find no recordset outside a load.
    m_rs = &rs;
    // Closes the recordset if it is still open and ends the loading state; it is called on every
    // path after the query has been tried.
    auto fin = [&] {
        if (rs.State() != 0)
            db->CierraRecordset(rs);
        m_rs = nullptr;
        m_cargando = false;
    };
    // A query that does not open has been reported by the database object: no second box
    // about the columns and rows it could not read.
    bool abierta = false;
    // Only a query that did not open returns false. Every later stop still returns true and leaves
    // whatever was loaded. The text is passed as a copy, so SQL itself is not handed to
    // AbrirRecordset.
    if (!pasos.run([&] { QString texto = SQL; abierta = db->AbrirRecordset(texto, rs); }) || !abierta) {
        fin();
        return false;
    }
    // The check-box flag goes onto the list as a property before the columns and rows are built.
    if (!pasos.run([&] { ListView1->setProperty("checkBoxes", CheckBoxes); })
        || !pasos.run([&] { Encolumnar(); }) || !leerFilas()) {
        fin();
        return true;
    }
    // Sorting and the initial filter run while the recordset is still open. Setting FiltroInicial
    // in the first box emits editTextChanged and so runs CmbSearch_Change, as the operator's
    // typing would.
    const bool sigue = pasos.run([&] {
        if (OrdenarPorLwv) {
            // Recording column 0 ascending means a first click on column 0 turns it descending.
            m_columnaOrden = 0;
            m_ordenAscendente = true;
            ListView1->sortItems(0, Qt::AscendingOrder);
        }
    }) && pasos.run([&] {
        if (!core::trimBlanks(FiltroInicial).isEmpty())
            CmbSearch.at(0)->setEditText(FiltroInicial);
    });
    // The recordset is closed before the widths are read, since they come from a file rather than
    // from the query.
    fin();
    if (!sigue)
        return true;
    // Saved widths replace the ones taken from the field sizes, then the window is sized to them.
    pasos.run([&] { LeerAnchos(); }) && pasos.run([&] { CalcularAncho(); });
    LibUtilidades::PrepararFormulario(this, 0);
    return true;
}

void Lib_FrmCons3::Encolumnar()
{
    // A failure here is told in a plain box and ends the column building; the load goes on.
    try {
        encolumnar();
    } catch (const std::exception& e) {
        platform::prompt().MsgBox(platform::errorInfoOf(e).Description, platform::msgstyle::OKOnly, QString());
    }
}

void Lib_FrmCons3::encolumnar()
{
    // Needs the recordset Form_Load has open. Called at any other time it throws the closed-object
    // error, which Encolumnar shows.
    if (!m_rs || m_rs->State() == 0)
        throw platform::AdoError(platform::adoerr::ObjectClosed, QStringLiteral("La operación no está permitida con el objeto cerrado."));
    ListView1->setColumnCount(0);
    const bool vistaArticulos = SQL.contains(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive)
                                || SQL.contains(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive);
    QStringList titulos;
    QList<int> letras;
    m_camposCaja.clear();
    for (int i = 0; i < m_rs->fieldCount(); ++i) {
        const platform::Field& f = m_rs->Fields(i);
        // Width in letters: the field's defined size, or 12 for currency and numeric fields,
        // capped at 60 and at least 1. Example: a 100-character text gives 60 letters, or 70 with
        // "@10"; a 3-character code gives 3.
        int n = f.DefinedSize();
        if (f.Type() == platform::adtype::Currency || f.Type() == platform::adtype::Numeric)
            n = 12;
        // Each field gets its box, shown, and its name recorded in m_camposCaja at the same index
        // as the column.
        enfocarCaja(i);
        CmbSearch.at(i)->setVisible(true);
        m_camposCaja.append(f.Name());
        n = qMin(n, kAnchoMaximoLetras);
        QString titulo = f.Name();
        if (vistaArticulos) {
            // In article views, PRECIO1 to PRECIO8 take their captions from the configuration
            // values NOM_PCLASE1 to NOM_PCLASE8. "@10" widens the columns only outside these
            // views.
            for (int k = 1; k <= 8; ++k) {
                if (f.Name().compare(QStringLiteral("PRECIO%1").arg(k), Qt::CaseInsensitive) == 0)
                    titulo = ModGlobal_Cfg(QStringLiteral("NOM_PCLASE%1").arg(k));
            }
        } else if (ValoresDefault == QLatin1String("@10")) {
            n += 10;
        }
        titulos.append(titulo);
        letras.append(qMax(n, 1));
    }
    // Boxes left over from an earlier query with more fields are hidden.
    for (int i = m_rs->fieldCount(); i < CmbSearch.size(); ++i)
        CmbSearch.at(i)->setVisible(false);
    ListView1->setColumnCount(titulos.size());
    ListView1->setHeaderLabels(titulos);
    ordenDeTabulacion();
    // The pixel width is the advance of that many "X" letters in the window's font.
    const QFontMetrics fm(font());
    for (int i = 0; i < letras.size(); ++i)
        ListView1->setColumnWidth(i, fm.horizontalAdvance(QString(letras.at(i), QLatin1Char('X'))));
}

// The arguments are ignored; rows are read from the current recordset until its end.
void Lib_FrmCons3::Leer(long& /*Cdesde*/, int& /*Cuantas*/) { leerFilas(); }

bool Lib_FrmCons3::leerFilas()
{
    // Outside a load there is no recordset to read, and that is not a failure.
    if (!m_rs)
        return true;
    platform::Steps pasos(QStringLiteral("FORM_LOAD"), lookup::manejadorDeErrores());
    QList<QTreeWidgetItem*> filas;
    // Colours are applied only when MuestraStock says yes and the query is about articles.
    const bool colorear = core::flagSi(MuestraStock) && m_esConsultaArticulos;
    bool sigue = true;
    for (;;) {
        // A recordset the query left closed fails right here; no answer then reads a row.
        bool quedan = false;
        sigue = pasos.run([&] { quedan = !m_rs->BOF() && !m_rs->EOF(); });
        if (!sigue || !quedan)
            break;
        sigue = pasos.run([&] {
            std::optional<QColor> color;
            // Colour needs both a PUNTOPEDIDO and a Stock field. The level lookup::nivelStock
            // gives from these, counted from 1, picks one of StkNivel1 to StkNivel4.
            if (m_esConsultaArticulos && m_rs->hasField(QStringLiteral("PUNTOPEDIDO")) && m_rs->hasField(QStringLiteral("Stock"))) {
                const double p = LibUtilidades::ValorNumerico(LibUtilidades::ValorTexto(m_rs->Fields(QStringLiteral("PUNTOPEDIDO"))));
                const double s = LibUtilidades::ValorNumerico(LibUtilidades::ValorTexto(m_rs->Fields(QStringLiteral("Stock"))));
                const QVariant* niveles[] = {&StkNivel1, &StkNivel2, &StkNivel3, &StkNivel4};
                color = colorWindows(*niveles[lookup::nivelStock(p, s) - 1]);
            }
            // The row is held by unique_ptr until it is listed, so a step that throws part-way
            // frees the unfinished row.
            auto fila = std::make_unique<FilaConsulta>();
            // Column 0 gets only its trimmed text and no padded value, so valorEnColumna falls
            // back to the text for it.
            fila->setText(0, core::trimBlanks(LibUtilidades::ValorTexto(m_rs->Fields(0))));
            // The check state comes from the CampoDevuelto value, when that field exists, as
            // judged against ValoresDefault by lookup::valorPorDefecto.
            if (CheckBoxes) {
                const QString devuelto = m_rs->hasField(CampoDevuelto)
                                             ? LibUtilidades::ValorTexto(m_rs->Fields(CampoDevuelto)) : QString();
                fila->setCheckState(0, lookup::valorPorDefecto(ValoresDefault, devuelto) ? Qt::Checked : Qt::Unchecked);
            }
            for (int i = 1; i < m_rs->fieldCount(); ++i) {
                // The cell shows the code without its padding; the padded text is what Accept returns.
                const QString valor = LibUtilidades::FormatoCodigo(LibUtilidades::ValorTexto(m_rs->Fields(i)));
                fila->setText(i, core::trimBlanks(valor));
                fila->setData(i, Qt::UserRole, valor);
                // In a coloured row, column 0 and each filled column are shown in the colour, in
                // bold.
                if (colorear && color) {
                    QFont f = fila->font(0);
                    f.setBold(true);
                    for (int c : {0, i}) {
                        fila->setForeground(c, *color);
                        fila->setFont(c, f);
                    }
                }
            }
            filas.append(fila.release());
        });
        // Ignore leaves out the row that failed; a move that fails ends the reading.
        if (sigue)
            sigue = pasos.run([&] { m_rs->MoveNext(); });
        if (!sigue || pasos.failed())
            break;
    }
    // All rows read are added in one call after the loop, including those read before a stop.
    ListView1->addTopLevelItems(filas);
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    return sigue;
}

void Lib_FrmCons3::CalcularAncho()
{
    int total = 0;
    for (int i = 0; i < ListView1->columnCount(); ++i)
        total += ListView1->columnWidth(i);
    const QScreen* pantalla = screen();
    // With no screen, the available width is taken as 1024.
    const int anchoPantalla = pantalla ? pantalla->availableGeometry().width() : 1024;
    const int margen = ListView1->frameWidth() * 2 + ListView1->verticalScrollBar()->sizeHint().width()
                       + layout()->contentsMargins().left() + layout()->contentsMargins().right();
    const int deseado = total + margen;
    // Example: columns summing 600 px plus 40 px of frame, scroll bar and margins ask for 640; on
    // a 1024 px screen that is kept, since it is above 420. A request of 1100 gives 992, the
    // screen less 32. The height is at least 360.
    resize(deseado < anchoPantalla ? qMax(deseado, 420) : anchoPantalla - 32, qMax(height(), 360));
    disponer();
}

// The search boxes stand over their columns and follow the list's horizontal scrolling.
void Lib_FrmCons3::disponer()
{
    // Resize, header and scroll signals can arrive before the list or the boxes exist.
    if (!ListView1 || CmbSearch.isEmpty())
        return;
    // Every box takes the first box's height, and picFields is kept at least that tall.
    const int alto = CmbSearch.at(0)->sizeHint().height();
    picFields->setMinimumHeight(alto);
    for (int i = 0; i < CmbSearch.size(); ++i) {
        if (i >= ListView1->columnCount()) {
            CmbSearch.at(i)->hide();
            continue;
        }
        // sectionViewportPosition already accounts for the horizontal scroll, so a column scrolled
        // to the left puts its box at a negative x.
        const int izquierda = ListView1->header()->sectionViewportPosition(i) + ListView1->frameWidth();
        // Each box is three pixels narrower than its column, and never narrower than 16.
        CmbSearch.at(i)->setGeometry(izquierda, 0, qMax(ListView1->columnWidth(i) - 3, 16), alto);
    }
}

void Lib_FrmCons3::resizeEvent(QResizeEvent* event)
{
    // The boxes are placed again after every resize.
    QDialog::resizeEvent(event);
    disponer();
}

void Lib_FrmCons3::LeerAnchos()
{
    // Widths are kept per query view in the folder set by setCarpetaAnchos, or else in the program
    // folder.
    const QString carpeta = m_carpetaAnchos.isEmpty() ? platform::programFolder() : m_carpetaAnchos;
    // When lookup::leerAnchos returns widths for this view, they are converted from twips and
    // applied by position.
    if (const auto anchos = lookup::leerAnchos(carpeta, m_vistaConsulta, ListView1->columnCount())) {
        // After a successful read, Stk_ma_articulos is renamed VT_MA_ARTICULOS, so GrabarAnchos
        // saves under that name.
        if (m_vistaConsulta.compare(QLatin1String("Stk_ma_articulos"), Qt::CaseInsensitive) == 0)
            m_vistaConsulta = QStringLiteral("VT_MA_ARTICULOS");
        for (int i = 0; i < anchos->size(); ++i)
            ListView1->setColumnWidth(i, aPixeles(this, anchos->at(i)));
    }
}

void Lib_FrmCons3::GrabarAnchos()
{
    // Widths are saved only when the caller set GrabarCfg.
    if (!GrabarCfg)
        return;
    QList<int> twips;
    for (int i = 0; i < ListView1->columnCount(); ++i)
        twips.append(aTwips(this, ListView1->columnWidth(i)));
    const QString carpeta = m_carpetaAnchos.isEmpty() ? platform::programFolder() : m_carpetaAnchos;
    lookup::grabarAnchos(carpeta, m_vistaConsulta, twips);
}

void Lib_FrmCons3::Form_Unload()
{
    // UsarUDBC is reset, so the next load reads through the main connection unless the caller sets
    // it again.
    UsarUDBC = false;
    // A failed save is shown in a critical box; the list is emptied either way.
    try {
        GrabarAnchos();
    } catch (const std::exception& e) {
        platform::prompt().MsgBox(QString::fromStdString(e.what()), platform::msgstyle::Critical,
                                  QStringLiteral("Aviso al Operador"));
    }
    ListView1->clear();
}

QWidget* Lib_FrmCons3::cajaInicial() const { return CmbSearch.value(0); }

int Lib_FrmCons3::IndiceColumna(const QString& Columna) const
{
    const QString buscada = core::trimBlanks(Columna);
    for (int i = 0; i < ListView1->columnCount(); ++i) {
        // Captions are trimmed before they are compared. Example: with the captions "Codigo" and "
        // Descripcion ", "descripcion" gives 2.
        if (core::trimBlanks(ListView1->headerItem()->text(i)).compare(buscada, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

QString Lib_FrmCons3::valorEnColumna(QTreeWidgetItem* item, int columna) const
{
    // columna counts from 1. The padded value stored by leerFilas is preferred; otherwise the
    // shown text is used, as for the first column and for option lists.
    if (!item || columna < 1)
        return {};
    const QVariant valor = item->data(columna - 1, Qt::UserRole);
    return valor.isValid() ? valor.toString() : item->text(columna - 1);
}

void Lib_FrmCons3::ordenarPor(int columna)
{
    // Clicking the sorted column again flips the direction; any other column starts ascending.
    m_ordenAscendente = (m_columnaOrden == columna) ? !m_ordenAscendente : true;
    m_columnaOrden = columna;
    ListView1->sortItems(columna, m_ordenAscendente ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void Lib_FrmCons3::cargarOpciones(const QString& Titulo, const QStringList& items, bool checks)
{
    // An empty SQL makes Form_Load take its early branch, which only resets the list and the
    // result lists.
    SQL.clear();
    Form_Load();
    setWindowTitle(Titulo);
    CmdNueva->hide();
    OrdenarPorLwv = true;
    gConnString.clear();
    // The caption is also used as CampoDevuelto and as the one search-box field.
    CampoDevuelto = Titulo;
    CheckBoxes = checks;
    ListView1->setColumnCount(1);
    ListView1->setHeaderLabels({Titulo});
    m_camposCaja = QStringList{Titulo};
    // The width counts the letters of the caption and of each option, flag character included.
    int letras = Titulo.size();
    QList<QTreeWidgetItem*> filas;
    for (const QString& opcion : items) {
        letras = qMax(letras, static_cast<int>(opcion.size()));
        auto* fila = new FilaConsulta;
        if (checks) {
            // With checks, the first character is the flag and the rest is the text: "1Rojo" shows
            // Rojo checked, and "0Azul" shows Azul unchecked.
            fila->setText(0, opcion.mid(1));
            fila->setCheckState(0, opcion.startsWith(QLatin1Char('1')) ? Qt::Checked : Qt::Unchecked);
        } else {
            fila->setText(0, opcion);
        }
        filas.append(fila);
    }
    ListView1->addTopLevelItems(filas);
    if (!filas.isEmpty())
        ListView1->setCurrentItem(filas.first());
    const QScreen* pantalla = screen();
    const int anchoPantalla = pantalla ? pantalla->availableGeometry().width() : 1024;
    // 120 twips per letter. At 96 dots per inch, 20 letters give 2400 twips, or 160 px; the column
    // is then 120 px and the window 320, its minimum.
    const int ancho = qMin(aPixeles(this, letras * 120.0), anchoPantalla);
    ListView1->setColumnWidth(0, qMax(ancho - 40, 60));
    resize(qMax(ancho, 320), qMax(height(), 320));
    disponer();
}
