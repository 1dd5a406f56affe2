#include "grid/FrmCampos.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

namespace grid::campos {

namespace {

QString sinCorchetes(QString s)
{
    s.remove(QLatin1Char('['));
    s.remove(QLatin1Char(']'));
    return s;
}

// The text after the first sep; empty when there is none (an unterminated
// entry is the last one).
QString despues(const QString& s, QChar sep)
{
    const qsizetype i = s.indexOf(sep);
    return i < 0 ? QString() : s.mid(i + 1);
}

// The text before the first sep, or all of s when sep is absent, so a last unterminated entry is
// read whole.
QString antes(const QString& s, QChar sep)
{
    const qsizetype i = s.indexOf(sep);
    return i < 0 ? s : s.left(i);
}

// Whether needle occurs in haystack, letter case counting; an empty haystack
// holds nothing and an empty needle is in every other text.
bool ocurre(const QString& haystack, const QString& needle)
{
    if (haystack.isEmpty())
        return false;
    return needle.isEmpty() || haystack.contains(needle, Qt::CaseSensitive);
}

// Joins texto to lista with primero while lista is empty and with siguiente after that: adding
// "A]" then "C]" with "[" and ", [" gives "[A], [C]".
void agregar(QString& lista, const QString& texto, const QString& primero, const QString& siguiente)
{
    lista += (lista.isEmpty() ? primero : siguiente) + texto;
}

} // namespace

Lista cargarLista(QString gCampos, const QString& gOrdinalSel, const QString& gCamposSel)
{
    // Trace with gCampos "[A]|[B]|[C]|[Z]|", gOrdinalSel "1|3|" and gCamposSel "[A], [C], [Z]".
    // The first loop checks A and C and stops when the positions run out. The second loop lists B,
    // absent from gCamposSel, and Z, equal to resto, and skips A and C. Z is then taken as
    // ultimoCampo, leaving A checked, C checked, B.
    Lista out;
    QString p = gOrdinalSel;
    QString s = gCamposSel;
    // The first names of the current choice, one per position entry, listed checked.
    if (!s.trimmed().isEmpty()) {
        // One checked item per entry of gOrdinalSel while gCamposSel still holds names; each name
        // is cut at its comma and stripped of brackets and surrounding spaces.
        while (!p.trimmed().isEmpty() && !s.isEmpty()) {
            out.items.append({sinCorchetes(antes(s, u',')).trimmed(), true});
            p = despues(p, u'|');
            s = despues(s, u',');
        }
    }
    // What is left of gCamposSel once the positions ran out, "[Z]" in the trace; its column is
    // listed again below although it occurs in gCamposSel.
    const QString resto = s.trimmed();
    // Every other column, and the one set aside by the last choice, unchecked.
    while (!gCampos.isEmpty()) {
        const QString entrada = antes(gCampos, u'|');
        gCampos = despues(gCampos, u'|');
        // ocurre is a plain substring test, so an entry is skipped whenever its bracketed text
        // appears anywhere in gCamposSel.
        if (!ocurre(gCamposSel, entrada) || entrada.trimmed() == resto)
            out.items.append({sinCorchetes(entrada), false});
    }
    // The last item, checked or not, becomes the set-aside column and leaves the list.
    if (!out.items.isEmpty())
        out.ultimoCampo = out.items.takeLast().texto;
    return out;
}

Seleccion aplicar(const QList<Item>& items, const QString& ultimoCampo)
{
    // With items A checked, C checked, B and ultimoCampo "Z": camposSel "[A], [C], [Z]",
    // ordinalSel "1|2|" (1-based positions in the current order) and camposOrden "[A], [C], [B],
    // [Z]".
    Seleccion out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Item& it = items.at(i);
        if (it.marcado) {
            agregar(out.camposSel, it.texto + u']', QStringLiteral("["), QStringLiteral(", ["));
            agregar(out.ordinalSel, QString::number(i + 1), QString(), QStringLiteral("|"));
        }
        agregar(out.camposOrden, it.texto + u']', QStringLiteral("["), QStringLiteral(", ["));
    }
    // The set-aside column joins camposSel only when some item is checked; with none checked
    // camposSel and ordinalSel stay empty.
    if (!out.camposSel.trimmed().isEmpty())
        out.camposSel += QStringLiteral(", [") + ultimoCampo + u']';
    agregar(out.camposOrden, ultimoCampo + u']', QStringLiteral("["), QStringLiteral(", ["));
    if (!out.ordinalSel.isEmpty())
        out.ordinalSel += u'|';
    return out;
}

int subir(QList<Item>& items, int i)
{
    if (i < 1 || i >= items.size())
        return i;
    // The unchecked copy is inserted first, which pushes the original to i + 1 where it is
    // removed: [A,B,C] with i 2 becomes [A,C,B,C], then [A,C,B], returning 1.
    items.insert(i - 1, Item{items.at(i).texto, false});
    items.removeAt(i + 1);
    return i - 1;
}

int bajar(QList<Item>& items, int i)
{
    if (i < 0 || i >= items.size() - 1)
        return i;
    // [A,B,C] with i 0 becomes [A,B,A,C] after the insert at i + 2, then [B,A,C] once the original
    // at i is removed; returns 1.
    items.insert(i + 2, Item{items.at(i).texto, false});
    items.removeAt(i);
    return i + 1;
}

} // namespace grid::campos

// ===== the dialog =================================================================================

namespace {

// Sizes below are the form's twips at 15 per pixel.
QRect tw(int left, int top, int width, int height)
{
    // Integer division drops remainders: tw(120, 600, 3375, 2175) is the rectangle at (8, 40)
    // sized 225 by 145.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// A 12 by 12 pixel triangle on a transparent ground, pointing up or down, for the move images.
QPixmap flecha(bool arriba)
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tri;
    if (arriba) {
        tri.moveTo(6, 1);
        tri.lineTo(11, 10);
        tri.lineTo(1, 10);
    } else {
        tri.moveTo(1, 2);
        tri.lineTo(11, 2);
        tri.lineTo(6, 11);
    }
    tri.closeSubpath();
    p.fillPath(tri, QColor(0, 90, 160));
    return pm;
}

QPixmap cruz()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(170, 30, 30), 2.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
    return pm;
}

// A label that shows pm centred in r and serves as a button. The dialog's filter turns its
// left-button release into a click, and mouse tracking lets it report moves with no button held.
QLabel* imagen(QWidget* parent, const char* name, const QPixmap& pm, const QRect& r)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setPixmap(pm);
    l->setAlignment(Qt::AlignCenter);
    l->setGeometry(r);
    l->setCursor(Qt::PointingHandCursor);
    l->setMouseTracking(true);
    return l;
}

} // namespace

FrmCampos::FrmCampos(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmCampos"));
    setWindowTitle(QStringLiteral("Form1"));
    setModal(true);
    // 3645 by 3180 twips, that is 243 by 212 pixels.
    setFixedSize(3645 / 15, 3180 / 15);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setMouseTracking(true);
    installEventFilter(this);  // pointer over the background hides the hover frame

    auto* label1 = new QLabel(QStringLiteral("Seleccionar Columnas"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(tw(75, 60, 3360, 390));
    QFont f = label1->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    label1->setFont(f);
    label1->setMouseTracking(true);
    label1->installEventFilter(this);

    auto* label2 = new QLabel(QStringLiteral("Control o Mayúscula para selección Múltiple"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(tw(60, 375, 3360, 180));
    QFont f2 = label2->font();
    f2.setPointSizeF(f2.pointSizeF() * 0.75);
    label2->setFont(f2);

    LstLista = new QListWidget(this);
    LstLista->setObjectName(QStringLiteral("LstLista"));
    LstLista->setGeometry(tw(120, 600, 3375, 2175));
    LstLista->setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_ImgSube = imagen(this, "ImgSube", flecha(true), tw(120, 2880, 180, 180));
    m_ImgBaja = imagen(this, "ImgBaja", flecha(false), tw(405, 2880, 180, 180));
    m_ImgSube->installEventFilter(this);
    m_ImgBaja->installEventFilter(this);

    m_CmdAll = new QPushButton(QStringLiteral("Todos"), this);
    m_CmdAll->setObjectName(QStringLiteral("CmdAll"));
    m_CmdAll->setGeometry(tw(720, 2820, 975, 315));
    connect(m_CmdAll, &QPushButton::clicked, this, &FrmCampos::CmdAll_Click);

    m_CmdAplica = new QPushButton(QStringLiteral("Aplicar"), this);
    m_CmdAplica->setObjectName(QStringLiteral("CmdAplica"));
    m_CmdAplica->setGeometry(tw(1800, 2820, 1575, 315));
    connect(m_CmdAplica, &QPushButton::clicked, this, &FrmCampos::CmdAplica_Click);

    m_Shape1 = new QFrame(this);
    m_Shape1->setObjectName(QStringLiteral("Shape1"));
    m_Shape1->setFrameShape(QFrame::Box);
    // A 14-pixel box widened to 16 at x 215, around the 16-pixel cross at x 214. The cross is
    // created after it and so drawn above it. The box stays hidden until the pointer enters the
    // cross.
    m_Shape1->setGeometry(tw(3225, 0, 210, 210).adjusted(0, 0, 2, 2));
    m_Shape1->hide();
    m_ImgCancelar = imagen(this, "ImgCancelar", cruz(), QRect(3210 / 15, 0, 16, 16));
    m_ImgCancelar->installEventFilter(this);

    // Centres the dialog on its screen's available area; with no screen it keeps its default
    // position.
    if (const QScreen* s = screen()) {
        const QRect g = s->availableGeometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
}

int FrmCampos::exec()
{
    Form_Load();
    return QDialog::exec();
}

void FrmCampos::Form_Load()
{
    Cancelar = false;
    const grid::campos::Lista lista = grid::campos::cargarLista(gCampos, gOrdinalSel, gCamposSel);
    gCampos.clear();  // loading consumes it
    // When loading yields no column at all, the column set aside by an earlier load is kept for
    // the next apply.
    if (!lista.items.isEmpty() || !lista.ultimoCampo.isEmpty())
        m_UltimoCampo = lista.ultimoCampo;
    llenarLista(lista.items, -1);
}

void FrmCampos::llenarLista(const QList<grid::campos::Item>& items, int seleccionado)
{
    LstLista->clear();
    for (const grid::campos::Item& it : items) {
        auto* w = new QListWidgetItem(it.texto, LstLista);
        w->setFlags(w->flags() | Qt::ItemIsUserCheckable);
        w->setCheckState(it.marcado ? Qt::Checked : Qt::Unchecked);
    }
    // -1, or any row outside the list, leaves no row current; otherwise that row alone becomes
    // current and selected, which mover requires for the next move.
    if (seleccionado >= 0 && seleccionado < LstLista->count()) {
        LstLista->setCurrentRow(seleccionado);
        LstLista->item(seleccionado)->setSelected(true);
    }
}

QList<grid::campos::Item> FrmCampos::itemsDeLista() const
{
    QList<grid::campos::Item> out;
    for (int i = 0; i < LstLista->count(); ++i)
        out.append({LstLista->item(i)->text(), LstLista->item(i)->checkState() == Qt::Checked});
    return out;
}

void FrmCampos::CmdAplica_Click()
{
    Cancelar = false;
    // The list is read back in its shown order with each row's check, so both moves and checks
    // reach the outputs.
    const grid::campos::Seleccion s = grid::campos::aplicar(itemsDeLista(), m_UltimoCampo);
    gCamposSel = s.camposSel;
    gOrdinalSel = s.ordinalSel;
    gCamposOrden = s.camposOrden;
    hide();
    done(QDialog::Accepted);
}

void FrmCampos::CmdAll_Click()
{
    for (int i = 0; i < LstLista->count(); ++i)
        LstLista->item(i)->setCheckState(Qt::Checked);
    CmdAplica_Click();
}

void FrmCampos::mover(int (*paso)(QList<grid::campos::Item>&, int))
{
    // Acts only on a current row that is also selected: under extended selection a Ctrl-click can
    // leave the current row unselected, and then nothing moves.
    const int actual = LstLista->currentRow();
    if (actual < 0 || !LstLista->item(actual)->isSelected())
        return;
    QList<grid::campos::Item> items = itemsDeLista();
    const int nuevo = paso(items, actual);
    // The list is rebuilt only when a row moved, with the moved row as the sole selection so
    // repeated clicks keep moving it; at either end nothing changes.
    if (nuevo != actual)
        llenarLista(items, nuevo);
}

void FrmCampos::ImgSube_Click()
{
    mover(&grid::campos::subir);
}

void FrmCampos::ImgBaja_Click()
{
    mover(&grid::campos::bajar);
}

void FrmCampos::ImgCancelar_Click()
{
    Cancelar = true;
    hide();
    // Calls the base reject, not the override below, which would call back here.
    QDialog::reject();
}

void FrmCampos::reject() { ImgCancelar_Click(); }

bool FrmCampos::eventFilter(QObject* watched, QEvent* event)
{
    // A left-button release over one of the images acts as its click.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == m_ImgSube)
            ImgSube_Click();
        else if (watched == m_ImgBaja)
            ImgBaja_Click();
        else if (watched == m_ImgCancelar)
            ImgCancelar_Click();
    } else if (event->type() == QEvent::Enter && watched == m_ImgCancelar) {
        // Entering the cross shows the frame; a pointer move over any other watched object (the
        // dialog, the title label, the arrow images) hides it.
        m_Shape1->show();
    } else if (event->type() == QEvent::MouseMove && watched != m_ImgCancelar) {
        m_Shape1->hide();
    }
    // Nothing is consumed: each event goes on to its normal handling after the filter acts.
    return QDialog::eventFilter(watched, event);
}
