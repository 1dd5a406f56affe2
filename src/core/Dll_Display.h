#pragma once
// The wait banner that a long task shows while it works, without blocking
// itself: the task opens it with a title, updates up to three lines of
// progress as it goes, learns at each update whether the operator pressed the
// banner's cancel button, and closes it at the end.
//
//   Dll_Display& d = g_Dll_Display();
//   d.CartelInicio("Exportando a Excel", true);
//   for (...) {
//       bool cancelado = false;
//       d.CartelMostrar(cancelado, QStringLiteral("linea 1"), std::nullopt, QString::number(n));
//       if (cancelado) break;
//   }
//   d.CartelCerrar();
//
// The window (Lbf_CtrlDisplay) is frameless, translucent and animated every
// 100 ms while the task yields. Repainting and yielding to the event loop are
// limited to one every repaintIntervalMs, however often the task reports; the
// cancel flag is read on every call.

#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;

// The banner window. Its users go through Dll_Display; tests may look inside.
class Lbf_CtrlDisplay : public QWidget {
    Q_OBJECT
public:
    explicit Lbf_CtrlDisplay(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QVector<QPixmap> ImageList1;        // frames 1..12 at indexes 0..11
    QTimer* Timer1 = nullptr;
    QVector<QLabel*> LblCtrol;          // the three progress lines
    QPushButton* CmdDisplayCancelar = nullptr;

    int contador() const { return m_contador; }
    // True once the operator pressed cancel (the button then reads "Abortado").
    bool abortado() const { return m_abortado; }
    int frameMostrado() const { return m_frame; }  // 1..12
    // One animation step (what the timer runs every 100 ms).
    void Timer1_Timer();
    void CmdDisplayCancelar_Click();

private:
    void mostrarFrame(int n);
    int m_contador = 0;
    int m_frame = 0;
    bool m_abortado = false;
};

class Dll_Display : public QObject {
    Q_OBJECT
public:
    explicit Dll_Display(QObject* parent = nullptr);
    ~Dll_Display() override;

    // Caption = Titulo, the cancel button shown only when allowed, the window
    // shown without blocking the caller, owned by the active window (kept above it).
    void CartelInicio(const QString& Titulo, bool PermiteCancelar);
    // Each given line takes its text (a line left out keeps its text, a null
    // value blanks it); Cancelado tells whether cancel was pressed. Repaints and
    // lets pending events run, at most once per repaint interval.
    void CartelMostrar(bool& Cancelado, const std::optional<QVariant>& L1 = std::nullopt,
                       const std::optional<QVariant>& l2 = std::nullopt,
                       const std::optional<QVariant>& l3 = std::nullopt);
    // The cheap form of a report for loops that report at every step: whether
    // cancel was pressed, read at every call without touching the window.
    bool CartelCancelado() const
    {
        const Lbf_CtrlDisplay* v = m_ventana.data();
        return v && v->abortado();
    }
    // True when a CartelMostrar made now would repaint: its interval has passed
    // since the last one (the first call after CartelInicio is always due).
    bool CartelDebido() const { return m_ultimoRepinte < 0 || ahora() - m_ultimoRepinte >= m_intervaloMs; }
    // Hides and releases the window; the next use makes a new one.
    void CartelCerrar();
    // Keeps the window above the others (or not); its place and size stay.
    void setSiempre_Visible(bool siempre);

    // Repaint interval (default 60 ms) and the clock it is measured with (tests).
    void setRepaintIntervalMs(int ms) { m_intervaloMs = ms; }
    void setClock(std::function<qint64()> clockMs) { m_clock = std::move(clockMs); }

    // The window while it exists (nullptr before the first use and after CartelCerrar).
    Lbf_CtrlDisplay* ventana() const { return m_ventana.data(); }

    // Null gives "", any other value its text ("" when it has none).
    static QString NuloAVacio(const QVariant& valor);

signals:
    // Raised at every CartelMostrar, after the lines are set and before the cancel flag is read.
    void cartelMostrado();

private:
    // The window, made when there is none; dueno, when given, becomes its owner.
    Lbf_CtrlDisplay& cargar(QWidget* dueno = nullptr);
    qint64 ahora() const;

    QPointer<Lbf_CtrlDisplay> m_ventana;
    int m_intervaloMs = 60;
    std::function<qint64()> m_clock;
    QElapsedTimer m_reloj;
    qint64 m_ultimoRepinte = -1;
};

// The shared banner, created on first use.
Dll_Display& g_Dll_Display();
// True while the shared banner exists (it is not created by asking).
bool g_Dll_DisplayExists();
// Drops the shared banner (shutdown); a later g_Dll_Display() makes a new one.
void g_Dll_DisplayRelease();
