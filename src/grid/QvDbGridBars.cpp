// The grid's constituent controls and their places: the filter bar, the inner
// grid, the command bar and the status bar with the progress bar, in Qt layouts.

#include "grid/QvDbGrid.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

enum class SortPicture { Natural, Ascending, Descending };

// The 12 x 12 pictures of the sort images: an arrow up, an arrow down, and both
// (no order of its own) in grey.
QPixmap sortPixmap(SortPicture picture)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPolygonF up{QPointF(6, 1), QPointF(11, 6), QPointF(1, 6)};
    const QPolygonF down{QPointF(1, 6), QPointF(11, 6), QPointF(6, 11)};
    switch (picture) {
    case SortPicture::Ascending:
        p.setBrush(QColor(0, 110, 0));
        p.drawPolygon(up.translated(0, 2));
        break;
    case SortPicture::Descending:
        p.setBrush(QColor(140, 0, 140));
        p.drawPolygon(down.translated(0, -2));
        break;
    case SortPicture::Natural:
        p.setBrush(QColor(110, 110, 110));
        p.drawPolygon(up.translated(0, -1));
        p.drawPolygon(down.translated(0, 1));
        break;
    }
    return pm;
}

// Keeps the page-size box wide enough to show a page size of up to four digits
// (the list's 2000, the stored default 4000) whole. Sized from its items alone
// an editable box leaves out its edit field's own margins and the cursor after
// the last digit, and scrolls the first digit out of view. Measured again when
// a skin changes the box's font or frame.
class AnchoDeCajaDeDigitos : public QObject {
public:
    AnchoDeCajaDeDigitos(QComboBox* caja, int digitos) : QObject(caja), m_digitos(digitos)
    {
        caja->installEventFilter(this);
        ajustar(caja);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange || e->type() == QEvent::Polish)
            ajustar(static_cast<QComboBox*>(o));
        return false;
    }

private:
    void ajustar(QComboBox* caja) const
    {
        const QFontMetricsF fm(caja->font());
        double texto = 0;
        for (char d = '0'; d <= '9'; ++d)
            texto = std::max(texto, fm.horizontalAdvance(QString(m_digitos, QLatin1Char(d))));
        // A line edit keeps 2 pixels either side of its text, and 1 for the cursor.
        const QSize contenido(int(std::ceil(texto)) + 2 * 2 + 1, caja->fontMetrics().height());
        QStyleOptionComboBox opt;
        opt.initFrom(caja);
        opt.editable = caja->isEditable();
        opt.frame = caja->hasFrame();
        caja->setMinimumWidth(caja->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, contenido, caja).width());
    }

    int m_digitos;
};

// A bar: a framed panel holding its controls in one row, left to right.
QFrame* newBar(QWidget* parent, const char* name)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    return bar;
}

void fillBar(QFrame* bar, std::initializer_list<QWidget*> controls)
{
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    for (QWidget* w : controls)
        row->addWidget(w);
    row->addStretch(1);
}

// A toolbar's first button: its caption runs the command, its arrow opens the
// two-item mode menu.
QToolButton* menuButton(QToolBar* toolbar, QMenu* menu, const char* name, const char* text,
                        std::initializer_list<const char*> items)
{
    for (const char* item : items)
        menu->addAction(QString::fromUtf8(item));
    menu->actions().at(0)->setData(QStringLiteral("ActualPage"));
    menu->actions().at(1)->setData(QStringLiteral("AllPage"));
    auto* b = new QToolButton(toolbar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setMenu(menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
    toolbar->addWidget(b);
    return b;
}

// Where a bar goes for an align value: -1 above the grid, 1 below it, 0 left
// where it is. The value singled goes to singledSide, the others of 0..4 to
// the opposite side.
int barSide(long align, long singled, int singledSide)
{
    if (align == singled)
        return singledSide;
    return align >= 0 && align <= 4 ? -singledSide : 0;
}

// The progress bar's distance below the status bar's top: 60 twips.
constexpr int kProgressTop = 60 / grid::MsFlexGrid::TwipsPerPixel;

} // namespace

QString QvDbGrid::pageCaption(int actual, int ultima)
{
    return QStringLiteral("        Página        ") + QString::number(actual) + QStringLiteral(" de ") +
           QString::number(ultima);
}

void QvDbGrid::buildUi()
{
    MsFlexGrid = new grid::MsFlexGrid(this);
    txtEdit = new grid::TxtEdit(this, MsFlexGrid->viewport());
    m_FrmFiltros = static_cast<QFrame*>(buildFilterBar());
    m_FrmComandos = static_cast<QFrame*>(buildCommandBar());

    m_StatusBar1 = new QStatusBar(this);
    m_StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    m_StatusBar1->setSizeGripEnabled(false);
    m_StatusOrden = new QLabel(QStringLiteral(" Orden: "), m_StatusBar1);
    m_StatusOrden->setObjectName(QStringLiteral("StatusBar1Panel1"));
    m_StatusBar1->addWidget(m_StatusOrden, 1);

    // The bars and the grid one above the other; the status bar below them, and
    // over its right end the cancel button and the progress bar.
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_body = new QVBoxLayout;
    m_body->setSpacing(0);
    m_body->addWidget(MsFlexGrid, 1);
    outer->addLayout(m_body, 0, 0);
    outer->setRowStretch(0, 1);
    outer->addWidget(m_StatusBar1, 1, 0);
    outer->addWidget(buildProgressRow(), 1, 0, Qt::AlignRight | Qt::AlignTop);
    placeBars();
}

QWidget* QvDbGrid::buildFilterBar()
{
    QFrame* bar = newBar(this, "FrmFiltros");
    auto* label1 = new QLabel(QStringLiteral("Registros:"), bar);
    label1->setObjectName(QStringLiteral("Label1"));
    m_CboRegistros = new QComboBox(bar);
    m_CboRegistros->setObjectName(QStringLiteral("CboRegistros"));
    m_CboRegistros->setEditable(true);
    for (int n : {5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 100, 500, 1000, 2000})
        m_CboRegistros->addItem(QString::number(n));
    new AnchoDeCajaDeDigitos(m_CboRegistros, 4);
    auto* label2 = new QLabel(QStringLiteral("Buscar por:"), bar);
    label2->setObjectName(QStringLiteral("Label2"));
    m_CboFiltroCampo = new QComboBox(bar);
    m_CboFiltroCampo->setObjectName(QStringLiteral("CboFiltroCampo"));
    m_CboFiltroCampo->setMinimumWidth(102);
    // Its fields are known only once a query loads: it grows to the longest name.
    m_CboFiltroCampo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_txtBuscar = new QLineEdit(bar);
    m_txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    m_txtBuscar->setMinimumWidth(143);
    m_Toolbar1 = new QToolBar(bar);
    m_Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    m_Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menuBuscar = new QMenu(m_Toolbar1);
    menuButton(m_Toolbar1, m_menuBuscar, "BUSCAR", "Buscar", {"  Buscar en Página Actual", "  Buscar en todas las Páginas"});
    for (const auto& [key, text] : {std::pair{"ACTUALIZAR", "Actualizar"}, std::pair{"AJUSTACOL", "Ajustar Columnas"},
                                    std::pair{"Excel", "Exportar a Excel"}}) {
        QAction* a = m_Toolbar1->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(key));
        a->setData(QString::fromLatin1(key));
    }
    fillBar(bar, {label1, m_CboRegistros, label2, m_CboFiltroCampo, m_txtBuscar, m_Toolbar1});
    return bar;
}

QWidget* QvDbGrid::buildCommandBar()
{
    QFrame* bar = newBar(this, "FrmComandos");
    auto pageButton = [bar](const char* name, const char* tip, const char* glyph) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromUtf8(tip));
        b->setText(QString::fromUtf8(glyph));
        return b;
    };
    m_cmdPrimero = pageButton("cmdPrimero", "Primer Página", "|<");
    m_cmdAnterior = pageButton("cmdAnterior", "Página Anterior", "<");
    m_cmdSiguiente = pageButton("cmdSiguiente", "Página Siguiente", ">");
    m_cmdUltimo = pageButton("cmdUltimo", "Última Página", ">|");
    auto* shape1 = new QFrame(bar);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setFrameShape(QFrame::Box);
    auto* inShape = new QHBoxLayout(shape1);
    inShape->setContentsMargins(1, 1, 1, 1);
    m_lblPaginas = new QLabel(pageCaption(1, 2), shape1);
    m_lblPaginas->setObjectName(QStringLiteral("lblPaginas"));
    inShape->addWidget(m_lblPaginas);
    auto* lblPagSelect = new QLabel(QStringLiteral("Página:"), bar);
    lblPagSelect->setObjectName(QStringLiteral("lblPagSelect"));
    m_cboPagSelect = new QComboBox(bar);
    m_cboPagSelect->setObjectName(QStringLiteral("cboPagSelect"));
    m_cboPagSelect->setMinimumWidth(72);
    auto sortImage = [bar](const char* name, const char* tip, SortPicture picture) {
        auto* l = new QLabel(bar);
        l->setObjectName(QString::fromLatin1(name));
        l->setToolTip(QString::fromUtf8(tip));
        l->setPixmap(sortPixmap(picture));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    m_ImgOrdenN = sortImage("ImgOrdenN", "Orden Natural", SortPicture::Natural);
    m_ImgOrdenAsc = sortImage("ImgOrdenAsc", "Orden Ascendente", SortPicture::Ascending);
    m_ImgOrdenDesc = sortImage("ImgOrdenDesc", "Orden Descendente", SortPicture::Descending);
    m_Toolbar2 = new QToolBar(bar);
    m_Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    m_menuOrden = new QMenu(m_Toolbar2);
    menuButton(m_Toolbar2, m_menuOrden, "Orden", "Opciones de Ordenamiento",
               {"  Ordemaniento Individual", "  Ordenamiento Múltiple"})
        ->setToolTip(QStringLiteral("Opciones de Ordenamiento"));
    m_cmdColumnas = new QPushButton(QStringLiteral("Columnas"), bar);
    m_cmdColumnas->setObjectName(QStringLiteral("cmdColumnas"));
    m_cmdColumnas->hide();
    fillBar(bar, {m_cmdPrimero, m_cmdAnterior, shape1, m_cmdSiguiente, m_cmdUltimo, lblPagSelect, m_cboPagSelect,
                  m_ImgOrdenN, m_ImgOrdenAsc, m_ImgOrdenDesc, m_Toolbar2, m_cmdColumnas});
    return bar;
}

QWidget* QvDbGrid::buildProgressRow()
{
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("ProgressRow"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, kProgressTop, 100 / grid::MsFlexGrid::TwipsPerPixel, 0);
    row->setSpacing(100 / grid::MsFlexGrid::TwipsPerPixel);
    m_CmdCancel = new QPushButton(QStringLiteral("Cancelar carga..."), holder);
    m_CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    // Hidden between loads, it keeps its place, as wide as its caption needs.
    QSizePolicy keep = m_CmdCancel->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_CmdCancel->setSizePolicy(keep);
    m_CmdCancel->hide();
    m_Pbar = new QProgressBar(holder);
    m_Pbar->setObjectName(QStringLiteral("Pbar"));
    m_Pbar->setRange(0, 100);
    m_Pbar->setValue(0);
    m_Pbar->setTextVisible(false);
    m_Pbar->setFixedSize(1500 / grid::MsFlexGrid::TwipsPerPixel, 225 / grid::MsFlexGrid::TwipsPerPixel);
    row->addWidget(m_CmdCancel, 0, Qt::AlignTop);
    row->addWidget(m_Pbar, 0, Qt::AlignTop);
    return holder;
}

void QvDbGrid::placeBars()
{
    // 1 puts the command bar above the grid, 0, 2, 3 and 4 below it; 2 puts the
    // filter bar below the grid, 0, 1, 3 and 4 above it. Any other value leaves
    // the bar where it is now, outside the layout (it may then cover the grid).
    if (!m_body)
        return;
    layout()->activate();
    for (QWidget* bar : {static_cast<QWidget*>(m_FrmFiltros), static_cast<QWidget*>(m_FrmComandos)})
        if (m_body->indexOf(bar) >= 0) {
            const QRect where = bar->geometry();
            m_body->removeWidget(bar);
            bar->setGeometry(where);
        }
    const int filtros = barSide(m_AlignFilterBar, 2, 1);
    const int comandos = barSide(m_AlignCommandBar, 1, -1);
    int top = 0;
    if (filtros < 0)
        m_body->insertWidget(top++, m_FrmFiltros);
    if (comandos < 0)
        m_body->insertWidget(top++, m_FrmComandos);
    if (comandos > 0)
        m_body->addWidget(m_FrmComandos);
    if (filtros > 0)
        m_body->addWidget(m_FrmFiltros);
    m_FrmFiltros->raise();
    m_FrmComandos->raise();
    ordenDeTabulacion();
}

void QvDbGrid::ordenDeTabulacion()
{
    // Tab runs as the control reads, top to bottom: each bar's controls in their
    // own order and the inner grid (its editor, a child of it, goes with it) where
    // it stands among the bars. A bar left out of the layout keeps its place.
    QList<QWidget*> orden;
    for (int i = 0; i < m_body->count(); ++i) {
        QWidget* w = m_body->itemAt(i)->widget();
        if (w == MsFlexGrid) {
            orden << MsFlexGrid;
            continue;
        }
        if (!w)
            continue;
        // A combo box's line edit and list stand for the box, which is the stop.
        for (QWidget* c : w->findChildren<QWidget*>())
            if ((c->focusPolicy() & Qt::TabFocus) && !c->focusProxy() && c->window() == w->window())
                orden << c;
    }
    for (qsizetype i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}
