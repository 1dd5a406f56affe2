/*
 * Draws the twelve spinner frames each time a banner window is built. Lbf_CtrlDisplay shows them
 * in turn on a 100 ms timer and records a press of cancel. Dll_Display makes the window lazily
 * through cargar and paces repaints and processEvents by a clock that tests can replace. The
 * window is deleted at CartelCerrar, so the next use starts with a fresh cancel flag. The expected
 * order is CartelInicio, then CartelMostrar as often as needed, then CartelCerrar; a CartelMostrar
 * made first creates a window with no owner that is never shown.
 */
#include "core/Dll_Display.h"

#include "platform/Shared.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

constexpr int kFrames = 12;
constexpr int kFrameSize = 48;
const QString kCancelar = QStringLiteral("&Cancelar");
const QString kAbortado = QStringLiteral("Abortado");

// Frame n (1..12) of the spinner: twelve spokes, spoke n dark and the ones
// behind it fading, so that the frames in turn read as one wheel going round.
QPixmap dibujarFrame(int n)
{
    QPixmap pm(kFrameSize, kFrameSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(kFrameSize / 2.0, kFrameSize / 2.0);
    for (int i = 0; i < kFrames; ++i) {
        // The +kFrames keeps the left operand non-negative for %. Example: in frame 1, spoke 0
        // gives 0 (the leading spoke) and spoke 11 gives (0-11+12)%12 = 1, one step behind.
        const int atras = (n - 1 - i + kFrames) % kFrames;  // 0 = the leading spoke
        // Each step behind takes 30 off the alpha: 255, 225, and so on down to 45 at step 7. From
        // step 8 the value would be 15 or less, so the floor of 40 keeps those spokes faintly
        // visible.
        const int alfa = std::max(40, 255 - atras * 30);
        QPen pen(QColor(0, 70, 140, alfa));
        pen.setWidthF(4.0);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.save();
        p.rotate(i * 360.0 / kFrames);
        // Each spoke runs from radius 10 to radius 20, drawn upward and then turned by the
        // rotation above.
        p.drawLine(QPointF(0, -10), QPointF(0, -20));
        p.restore();
    }
    return pm;
}

} // namespace

// ===== Lbf_CtrlDisplay ======================================================================

Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    setWindowTitle(QStringLiteral("Procesando Datos"));
    // Closing the window does not delete it; CartelCerrar and the Dll_Display destructor delete it
    // explicitly.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(340, 124);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(236, 242, 250));
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(14, 14, kFrameSize, kFrameSize);
    for (int i = 1; i <= kFrames; ++i)
        ImageList1.append(dibujarFrame(i));

    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("LblCtrol"));
        l->setProperty("index", i);
        l->setGeometry(76, 12 + i * 22, 254, 20);
        LblCtrol.append(l);
    }
    QFont negrita = LblCtrol[0]->font();
    negrita.setBold(true);
    LblCtrol[0]->setFont(negrita);

    CmdDisplayCancelar = new QPushButton(QStringLiteral("&Cancelar "), this);
    CmdDisplayCancelar->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    CmdDisplayCancelar->setGeometry(232, 88, 96, 28);
    connect(CmdDisplayCancelar, &QPushButton::clicked, this, &Lbf_CtrlDisplay::CmdDisplayCancelar_Click);

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &Lbf_CtrlDisplay::Timer1_Timer);

    // Form_Load: centred, the caption without its stored trailing blank, frame 1,
    // translucent (200 of 255), the animation running while the window exists.
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect g = s->geometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
    CmdDisplayCancelar->setText(kCancelar);
    mostrarFrame(1);
    setWindowOpacity(200.0 / 255.0);
    Timer1->start();
}

void Lbf_CtrlDisplay::mostrarFrame(int n)
{
    // An index outside 1..12 is ignored, and the previous frame stays shown.
    if (n < 1 || n > ImageList1.size())
        return;
    m_frame = n;
    Image1->setPixmap(ImageList1.at(n - 1));
}

void Lbf_CtrlDisplay::Timer1_Timer()
{
    // The counter runs 1..12 and is then reset to 0, so the ticks show frames 1, 2, …, 12, 1, … in
    // a loop.
    ++m_contador;
    mostrarFrame(m_contador);
    if (m_contador == kFrames)
        m_contador = 0;
}

void Lbf_CtrlDisplay::CmdDisplayCancelar_Click()
{
    // The flag is never cleared on this window; only a new window (after CartelCerrar) starts with
    // it off.
    m_abortado = true;
    CmdDisplayCancelar->setText(kAbortado);
}

// ===== Dll_Display ==========================================================================

Dll_Display::Dll_Display(QObject* parent) : QObject(parent)
{
    m_reloj.start();
}

Dll_Display::~Dll_Display()
{
    // QPointer is null when the window is already gone, for example after CartelCerrar, so nothing
    // is deleted twice.
    delete m_ventana.data();
}

qint64 Dll_Display::ahora() const
{
    return m_clock ? m_clock() : m_reloj.elapsed();
}

Lbf_CtrlDisplay& Dll_Display::cargar(QWidget* dueno)
{
    // A new window resets the repaint time, so its first report is painted at once.
    if (!m_ventana) {
        m_ventana = new Lbf_CtrlDisplay(dueno);
        m_ultimoRepinte = -1;
    } else if (dueno && m_ventana->parentWidget() != dueno) {
        // setParent replaces the window flags, so the current ones are passed back to keep the
        // widget a separate tool window.
        m_ventana->setParent(dueno, m_ventana->windowFlags());  // still a window of its own
    }
    return *m_ventana;
}

void Dll_Display::CartelInicio(const QString& Titulo, bool PermiteCancelar)
{
    // The banner belongs to the window the task was started from: the window manager
    // keeps an owned window above its owner, so a click on the owner cannot hide it.
    QWidget* dueno = QApplication::activeWindow();
    // When the banner itself is active, its owner is used instead, so the window is never made its
    // own parent.
    if (dueno && dueno == m_ventana.data())
        dueno = dueno->parentWidget();
    Lbf_CtrlDisplay& v = cargar(dueno);
    v.setWindowTitle(Titulo);
    v.CmdDisplayCancelar->setVisible(PermiteCancelar);
    v.show();
    m_ultimoRepinte = -1;  // the first report after opening is painted at once
}

void Dll_Display::CartelMostrar(bool& Cancelado, const std::optional<QVariant>& L1, const std::optional<QVariant>& l2,
                                const std::optional<QVariant>& l3)
{
    Lbf_CtrlDisplay& v = cargar();
    const std::optional<QVariant>* lineas[3] = {&L1, &l2, &l3};
    for (int i = 0; i < 3; ++i) {
        if (lineas[i]->has_value())
            v.LblCtrol[i]->setText(NuloAVacio(**lineas[i]));
    }
    emit cartelMostrado();
    const qint64 t = ahora();
    // Example: with the 60 ms interval and the last repaint at 100, a call at 150 skips painting
    // (50 < 60), while a call at 160 repaints.
    const bool repintar = m_ultimoRepinte < 0 || t - m_ultimoRepinte >= m_intervaloMs;
    if (repintar && v.isVisible())
        v.repaint();
    // The flag only changes when the click is handled, which happens during the processEvents
    // below or the caller's own event loop.
    Cancelado = v.abortado();
    if (repintar) {
        m_ultimoRepinte = t;
        // Letting events run here is what advances the spinner timer and delivers a cancel click
        // while the task holds the thread.
        QCoreApplication::processEvents();
    }
}

void Dll_Display::CartelCerrar()
{
    if (!m_ventana)
        return;
    m_ventana->hide();
    delete m_ventana.data();
    m_ventana.clear();
}

void Dll_Display::setSiempre_Visible(bool siempre)
{
    Lbf_CtrlDisplay& v = cargar();
    // Visibility and geometry are captured before the flag changes.
    const bool visible = v.isVisible();
    const QRect lugar = v.geometry();
    // Changing a window flag hides the window: show it again where it was.
    v.setWindowFlag(Qt::WindowStaysOnTopHint, siempre);
    v.setGeometry(lugar);
    if (visible)
        v.show();
}

QString Dll_Display::NuloAVacio(const QVariant& valor)
{
    // Values that cannot convert to a string also give an empty text rather than a partial one.
    if (valor.isNull() || !valor.isValid())
        return {};
    if (!valor.canConvert<QString>())
        return {};
    return valor.toString();
}

// ===== shared instance ======================================================================

namespace {
platform::Shared<Dll_Display> s_cartel;
} // namespace

Dll_Display& g_Dll_Display() { return s_cartel.get(); }

bool g_Dll_DisplayExists() { return s_cartel.exists(); }

void g_Dll_DisplayRelease() { s_cartel.release(); }
