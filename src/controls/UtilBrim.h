#pragma once
// Folder src/controls: the command toolbar (this header) and its drawn strip (ToolbarStrip.h).
//
// The command toolbar of the program's forms: eight fixed commands (new, delete,
// report, query, sheet, cancel, save, close), each with an enabled and a visible
// switch, and the function-key mapping. The host learns the chosen command only
// through `click`, carrying the upper-case command word; what the word does is the
// host's business.
//
// Function keys do not go through QAction shortcuts: a hidden command must still
// answer its key, so the host's key preview passes every key-down code (as a
// virtual-key number, see VirtualKey.h) to KeyAnalisis.
//
// The switches take effect on the buttons at once; the flags themselves are what
// KeyAnalisis reads. Every switch starts True.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <array>

class QAction;
class QBoxLayout;
class QToolBar;

class UtilBrim : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Theme READ Theme WRITE setTheme)
    Q_PROPERTY(bool NuevoEnabled READ NuevoEnabled WRITE setNuevoEnabled)
    Q_PROPERTY(bool BorrarEnabled READ BorrarEnabled WRITE setBorrarEnabled)
    Q_PROPERTY(bool ReporteEnabled READ ReporteEnabled WRITE setReporteEnabled)
    Q_PROPERTY(bool ConsultaEnabled READ ConsultaEnabled WRITE setConsultaEnabled)
    Q_PROPERTY(bool PlanillaEnabled READ PlanillaEnabled WRITE setPlanillaEnabled)
    Q_PROPERTY(bool CancelarEnabled READ CancelarEnabled WRITE setCancelarEnabled)
    Q_PROPERTY(bool GrabarEnabled READ GrabarEnabled WRITE setGrabarEnabled)
    Q_PROPERTY(bool CerrarEnabled READ CerrarEnabled WRITE setCerrarEnabled)
    Q_PROPERTY(bool NuevoVisible READ NuevoVisible WRITE setNuevoVisible)
    Q_PROPERTY(bool ConTitulo READ ConTitulo WRITE setConTitulo)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledFlag)
    Q_PROPERTY(bool BorrarVisible READ BorrarVisible WRITE setBorrarVisible)
    Q_PROPERTY(bool ReporteVisible READ ReporteVisible WRITE setReporteVisible)
    Q_PROPERTY(bool consultarVisible READ consultarVisible WRITE setConsultarVisible)
    Q_PROPERTY(bool PlanillaVisible READ PlanillaVisible WRITE setPlanillaVisible)
    Q_PROPERTY(bool CancelarVisible READ CancelarVisible WRITE setCancelarVisible)
    Q_PROPERTY(bool GrabarVisible READ GrabarVisible WRITE setGrabarVisible)
    Q_PROPERTY(bool CerrarVisible READ CerrarVisible WRITE setCerrarVisible)

public:
    // The eighteen switches, in their declaration order.
    enum Flag {
        F_NuevoEnabled, F_BorrarEnabled, F_ReporteEnabled, F_ConsultaEnabled, F_PlanillaEnabled,
        F_CancelarEnabled, F_GrabarEnabled, F_CerrarEnabled, F_NuevoVisible, F_ConTitulo, F_Enabled,
        F_BorrarVisible, F_ReporteVisible, F_consultarVisible, F_PlanillaVisible, F_CancelarVisible,
        F_GrabarVisible, F_CerrarVisible, FlagCount
    };

    // Where the bar sits: along the top (wider control) or down the left side.
    enum BarPosition { BarTop = 0, BarLeft = 2 };

    explicit UtilBrim(QWidget* parent = nullptr);
    ~UtilBrim() override;

    int Theme() const { return m_theme; }
    // 0 to 2 are kept; any other value stores 0.
    void setTheme(int value);

#define UTILBRIM_FLAG(Name)                                   \
    bool Name() const { return m_flags[F_##Name]; }           \
    void set##Name(bool value) { writeFlag(F_##Name, value); }
    UTILBRIM_FLAG(NuevoEnabled)
    UTILBRIM_FLAG(BorrarEnabled)
    UTILBRIM_FLAG(ReporteEnabled)
    UTILBRIM_FLAG(ConsultaEnabled)
    UTILBRIM_FLAG(PlanillaEnabled)
    UTILBRIM_FLAG(CancelarEnabled)
    UTILBRIM_FLAG(GrabarEnabled)
    UTILBRIM_FLAG(CerrarEnabled)
    UTILBRIM_FLAG(NuevoVisible)
    UTILBRIM_FLAG(ConTitulo)
    UTILBRIM_FLAG(BorrarVisible)
    UTILBRIM_FLAG(ReporteVisible)
    UTILBRIM_FLAG(PlanillaVisible)
    UTILBRIM_FLAG(CancelarVisible)
    UTILBRIM_FLAG(GrabarVisible)
    UTILBRIM_FLAG(CerrarVisible)
#undef UTILBRIM_FLAG
    bool consultarVisible() const { return m_flags[F_consultarVisible]; }
    void setConsultarVisible(bool value) { writeFlag(F_consultarVisible, value); }
    // Kept and saved with the host, but it drives nothing (the widget's own
    // enabled state is QWidget::setEnabled).
    bool Enabled() const { return m_flags[F_Enabled]; }
    void setEnabledFlag(bool value) { writeFlag(F_Enabled, value); }

    bool flag(Flag f) const { return m_flags[f]; }
    // The property name of a switch ("consultarVisible" for the query button's).
    static QString flagName(Flag f);

    // Builds everything again: every switch True, the bar and its icons anew.
    // A host must set its switches again afterwards.
    void ActualizarBotones();

    // Raises `click` for the command of a key (virtual-key number): Esc "CANCELAR" while
    // CancelarEnabled, else "CERRAR" while CerrarEnabled; F2 "GRABAR", F3 "NUEVO",
    // F4 "REPORTE", F5 "CONSULTAR", F6 "PLANILLA", F10 "BORRAR", each only while its
    // command is enabled (visible or not). Returns after the host handled the word.
    // Changes no switch.
    void KeyAnalisis(int KeyCode);

    // The switches as the host form saves them, under these keys in this order; a True
    // value (the default) is left out of the saved set.
    static QStringList persistedKeys();
    // Reads saved switches over the current ones; a missing key reads as True.
    void ReadProperties(const QVariantMap& propBag);
    QVariantMap WriteProperties() const;

    QToolBar* bar() const { return m_bar; }
    // The button of a command by its id (1..8, see the .cpp), nullptr for another id.
    QAction* buttonById(int id) const;
    BarPosition barPosition() const { return m_barPosition; }
    // The strip file the current style chose (e.g. "DAZ2021B.bmp") and whether it was
    // read from the program folder (false: our built-in drawing of it).
    QString bitmapFile() const { return m_bitmapFile; }
    bool bitmapFromFile() const { return m_bitmapFromFile; }

    // The workstation's style number: "crelvat.ini" in the program folder, section
    // <LOGIN NAME>Styles, key "Styles"; "1" when there is none.
    static QString readStyle();

signals:
    // The chosen command word ("NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "PLANILLA",
    // "CANCELAR", "GRABAR", "CERRAR"). Raised synchronously: connect it directly
    // (Qt::DirectConnection, the default within this thread) and never queued, the
    // argument is a reference to the control's own text. Changes made by the handler
    // to BTag are not read back.
    void click(QString& BTag);
    // A switch or Theme was written through its property (its name as in the property).
    void propertyChanged(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void initialise();
    void buildBar();
    void refreshButtons();
    void dockByShape();
    void onExecute(QAction* button);
    void writeFlag(Flag f, bool value);
    void raiseClick(const QString& word);

    std::array<bool, FlagCount> m_flags{};
    int m_theme = 0;
    QBoxLayout* m_layout = nullptr;
    QToolBar* m_bar = nullptr;
    BarPosition m_barPosition = BarTop;
    QString m_bitmapFile;
    bool m_bitmapFromFile = false;
};
