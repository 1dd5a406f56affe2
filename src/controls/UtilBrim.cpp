/*
 * Builds and drives the command toolbar. The constructor sets up a zero-margin box layout and
 * calls initialise, which turns every switch on and then builds the bar through buildBar. buildBar
 * makes one QAction per kCommands entry and tags it with its id under kIdProperty; refreshButtons
 * later maps each action back to its switches through that id. All switch state lives in m_flags:
 * property setters go through writeFlag, toolbar clicks through onExecute and function keys
 * through KeyAnalisis, and the last two both end in raiseClick. ReadProperties and WriteProperties
 * carry the switches to and from the host's saved set under the kPersisted keys, and dockByShape
 * turns the bar each time the control is shown.
 */
#include "controls/UtilBrim.h"

#include "controls/ToolbarStrip.h"
#include "controls/VirtualKey.h"
#include "platform/utillib/LibIni.h"
#include "platform/utillib/LibSistema.h"
#include "platform/utillib/ProgramFolder.h"

#include <QAction>
#include <QBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QToolBar>

namespace {

// One toolbar command. Its id ties the QAction back to this entry in refreshButtons, and enabled
// and visible name the two switches in m_flags that drive the button.
struct Command {
    int id;              // button id (also its icon id)
    const char* caption; // as the bar shows it, leading blanks included
    const char* tip;
    UtilBrim::Flag enabled;
    UtilBrim::Flag visible;
};

// Left to right. The ids are not in positional order: the query, sheet and cancel
// buttons came later than save and close.
const Command kCommands[controls::kToolbarIconCount] = {
    {1, "Nuevo", "Nuevo (F3)", UtilBrim::F_NuevoEnabled, UtilBrim::F_NuevoVisible},
    {2, "Borrar", "Borrar (F10)", UtilBrim::F_BorrarEnabled, UtilBrim::F_BorrarVisible},
    {3, " Reporte", "Reporte (F4)", UtilBrim::F_ReporteEnabled, UtilBrim::F_ReporteVisible},
    {6, " Consultar", "Consultar (F5)", UtilBrim::F_ConsultaEnabled, UtilBrim::F_consultarVisible},
    {7, "  Planilla", "Planilla (F6)", UtilBrim::F_PlanillaEnabled, UtilBrim::F_PlanillaVisible},
    {8, "Cancelar", "Cancelar (Esc)", UtilBrim::F_CancelarEnabled, UtilBrim::F_CancelarVisible},
    {4, "Grabar", "Grabar (F2)", UtilBrim::F_GrabarEnabled, UtilBrim::F_GrabarVisible},
    {5, "   Cerrar", "Cerrar (Esc)", UtilBrim::F_CerrarEnabled, UtilBrim::F_CerrarVisible},
};

// Property names indexed by Flag value, so they must stay in the enum's declaration order;
// flagName reads them, e.g. F_consultarVisible (13) gives "consultarVisible".
const char* const kFlagNames[UtilBrim::FlagCount] = {
    "NuevoEnabled",  "BorrarEnabled",   "ReporteEnabled",   "ConsultaEnabled", "PlanillaEnabled",
    "CancelarEnabled", "GrabarEnabled", "CerrarEnabled",    "NuevoVisible",    "ConTitulo",
    "Enabled",       "BorrarVisible",   "ReporteVisible",   "consultarVisible", "PlanillaVisible",
    "CancelarVisible", "GrabarVisible", "CerrarVisible"};

// Saved order: ConTitulo, Enabled, the enabled switches, the visible switches.
struct Persisted {
    const char* key;
    UtilBrim::Flag flag;
};
// Keys used by persistedKeys, ReadProperties and WriteProperties. The query button's visible
// switch is saved as "ConsultarVisible" with a capital C, while its property name in kFlagNames is
// "consultarVisible".
const Persisted kPersisted[UtilBrim::FlagCount] = {
    {"ConTitulo", UtilBrim::F_ConTitulo},
    {"Enabled", UtilBrim::F_Enabled},
    {"NuevoEnabled", UtilBrim::F_NuevoEnabled},
    {"BorrarEnabled", UtilBrim::F_BorrarEnabled},
    {"ReporteEnabled", UtilBrim::F_ReporteEnabled},
    {"ConsultaEnabled", UtilBrim::F_ConsultaEnabled},
    {"PlanillaEnabled", UtilBrim::F_PlanillaEnabled},
    {"CancelarEnabled", UtilBrim::F_CancelarEnabled},
    {"GrabarEnabled", UtilBrim::F_GrabarEnabled},
    {"CerrarEnabled", UtilBrim::F_CerrarEnabled},
    {"NuevoVisible", UtilBrim::F_NuevoVisible},
    {"BorrarVisible", UtilBrim::F_BorrarVisible},
    {"ReporteVisible", UtilBrim::F_ReporteVisible},
    {"ConsultarVisible", UtilBrim::F_consultarVisible},
    {"PlanillaVisible", UtilBrim::F_PlanillaVisible},
    {"CancelarVisible", UtilBrim::F_CancelarVisible},
    {"GrabarVisible", UtilBrim::F_GrabarVisible},
    {"CerrarVisible", UtilBrim::F_CerrarVisible},
};

// A dynamic property on each QAction that holds its command id; refreshButtons and buttonById find
// actions by it rather than by position.
const char* const kIdProperty = "buttonId";

} // namespace

UtilBrim::UtilBrim(QWidget* parent) : QWidget(parent)
{
    // dockByShape switches this direction: top-to-bottom puts the bar above the control,
    // left-to-right puts it at the side.
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    initialise();
}

UtilBrim::~UtilBrim() = default;

QString UtilBrim::flagName(Flag f)
{
    return QString::fromLatin1(kFlagNames[f]);
}

void UtilBrim::setTheme(int value)
{
    // Values outside the range fall back to 0, so setTheme(5) and setTheme(-1) both store 0; the
    // signal is raised even when the stored value did not change.
    m_theme = (value < 0 || value > 2) ? 0 : value;
    emit propertyChanged(QStringLiteral("Theme"));
}

void UtilBrim::writeFlag(Flag f, bool value)
{
    // The old value is compared before storing so that refreshButtons can be skipped when nothing
    // changed; propertyChanged is raised either way.
    const bool changed = m_flags[f] != value;
    m_flags[f] = value;
    emit propertyChanged(flagName(f));
    // The buttons always show the switches (every write of a switch refreshes them):
    // a write that changes nothing leaves them as they are.
    if (changed)
        refreshButtons();
}

void UtilBrim::initialise()
{
    // These are set directly, so they raise no propertyChanged; the enabled switches below go
    // through writeFlag and each raise it. On a rebuild m_bar still exists, so a write that
    // changes a switch refreshes the old bar before it is replaced.
    m_flags[F_ConTitulo] = true;
    m_flags[F_Enabled] = true;
    for (Flag f : {F_NuevoVisible, F_BorrarVisible, F_ReporteVisible, F_consultarVisible, F_PlanillaVisible,
                   F_CancelarVisible, F_GrabarVisible, F_CerrarVisible})
        m_flags[f] = true;
    for (Flag f : {F_NuevoEnabled, F_BorrarEnabled, F_ReporteEnabled, F_ConsultaEnabled, F_PlanillaEnabled,
                   F_GrabarEnabled, F_CancelarEnabled, F_CerrarEnabled})
        writeFlag(f, true);
    // The bar is built after the flags are set, so the new buttons take the all-on state in
    // buildBar's closing refreshButtons.
    buildBar();
}

void UtilBrim::buildBar()
{
    // A rebuild replaces the bar. Deleting it also deletes its actions, because they were created
    // with the bar as parent.
    if (m_bar) {
        m_layout->removeWidget(m_bar);
        delete m_bar;
    }
    m_bar = new QToolBar(QStringLiteral("Standard"), this);
    m_bar->setObjectName(QStringLiteral("Standard"));
    m_bar->setMovable(false);
    m_bar->setFloatable(false);
    m_bar->setIconSize(QSize(controls::kToolbarIconSize, controls::kToolbarIconSize));
    m_layout->addWidget(m_bar);
    // A child added to a parent that is already shown is not shown by itself, so a rebuild on a
    // visible control shows the new bar explicitly.
    if (isVisible())
        m_bar->show();

    // The style picks the strip file. When that file is absent, loadToolbarIcons returns the
    // built-in drawing and sets m_bitmapFromFile to false.
    m_bitmapFile = controls::toolbarBitmapFile(readStyle());
    const QList<QPixmap> icons = controls::loadToolbarIcons(platform::programFolder(), m_bitmapFile, &m_bitmapFromFile);

    // Icons are taken by position i in kCommands, not by id: the seventh button (id 4, Grabar)
    // gets the seventh icon of the strip.
    for (int i = 0; i < controls::kToolbarIconCount; ++i) {
        const Command& c = kCommands[i];
        const QString caption = QString::fromLatin1(c.caption);
        auto* action = new QAction(caption, m_bar);
        // The bar would trim the caption; it is shown as stored.
        action->setIconText(caption);
        action->setToolTip(QString::fromLatin1(c.tip));
        action->setProperty(kIdProperty, c.id);
        action->setObjectName(QStringLiteral("Boton") + QString::number(c.id));
        // If the strip yields fewer than eight icons, the buttons beyond it keep their captions
        // without an icon.
        if (i < icons.size())
            action->setIcon(QIcon(icons.at(i)));
        // The lambda captures the action so that onExecute can read its text; the connection lasts
        // as long as the action, which the bar owns.
        connect(action, &QAction::triggered, this, [this, action] { onExecute(action); });
        m_bar->addAction(action);
        if (QWidget* button = m_bar->widgetForAction(action))
            button->setMinimumSize(42, 35);
    }
    // Applies the current switches and the ConTitulo caption style to the fresh buttons.
    refreshButtons();
    // On first construction the control is not yet visible, so docking is left to showEvent; a
    // rebuild of a shown control docks at once.
    if (isVisible())
        dockByShape();
}

void UtilBrim::refreshButtons()
{
    // initialise writes switches before the first bar exists; those writes end here and take
    // effect later in buildBar.
    if (!m_bar)
        return;
    // ConTitulo chooses, for the whole bar, between captions under the icons and icons alone.
    m_bar->setToolButtonStyle(m_flags[F_ConTitulo] ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    const QList<QAction*> actions = m_bar->actions();
    for (QAction* action : actions) {
        const int id = action->property(kIdProperty).toInt();
        // Searches the eight commands by id; since the ids 1 to 8 are unique, each action matches
        // exactly one entry.
        for (const Command& c : kCommands) {
            if (c.id != id)
                continue;
            action->setEnabled(m_flags[c.enabled]);
            action->setVisible(m_flags[c.visible]);
        }
    }
    // Lay the buttons out now rather than at the next pass of the event loop, so that a
    // switch shows on the bar as soon as it is written.
    if (m_bar->isVisible())
        m_bar->layout()->activate();
}

QAction* UtilBrim::buttonById(int id) const
{
    if (!m_bar)
        return nullptr;
    const QList<QAction*> actions = m_bar->actions();
    for (QAction* action : actions)
        if (action->property(kIdProperty).toInt() == id)
            return action;
    return nullptr;
}

void UtilBrim::ActualizarBotones()
{
    // Turns every switch on and rebuilds the bar, so any switches the host had set are lost.
    initialise();
}

void UtilBrim::raiseClick(const QString& word)
{
    // The handler gets a copy: what it writes to BTag does not reach the caller's word.
    QString BTag = word;
    emit click(BTag);
}

void UtilBrim::onExecute(QAction* button)
{
    // Captions are stored with leading blanks, so the text is trimmed to get the bare word: "
    // Cerrar" becomes "CERRAR".
    const QString word = button->text().toUpper().trimmed();
    // A new record has nothing to delete yet; after saving or closing there is again.
    if (word == QLatin1String("NUEVO"))
        m_flags[F_BorrarEnabled] = false;
    else if (word == QLatin1String("GRABAR") || word == QLatin1String("CERRAR"))
        m_flags[F_BorrarEnabled] = true;
    // The flag above is set directly, so no propertyChanged is raised for BorrarEnabled; this
    // refresh shows the change before the host runs.
    refreshButtons();
    raiseClick(word);
}

void UtilBrim::KeyAnalisis(int KeyCode)
{
    namespace vk = controls::vk;
    QString word;
    // Each key raises its word only while that command's enabled switch is on. Visibility is not
    // checked, so a hidden but enabled command still answers its key.
    switch (KeyCode) {
    case vk::Escape:
        // Esc prefers Cancelar: with both enabled it gives "CANCELAR"; with Cancelar off and
        // Cerrar on it gives "CERRAR"; with both off nothing is raised.
        if (m_flags[F_CancelarEnabled])
            word = QStringLiteral("CANCELAR");
        else if (m_flags[F_CerrarEnabled])
            word = QStringLiteral("CERRAR");
        break;
    case vk::F2:
        if (m_flags[F_GrabarEnabled])
            word = QStringLiteral("GRABAR");
        break;
    case vk::F3:
        if (m_flags[F_NuevoEnabled])
            word = QStringLiteral("NUEVO");
        break;
    case vk::F4:
        if (m_flags[F_ReporteEnabled])
            word = QStringLiteral("REPORTE");
        break;
    case vk::F5:
        if (m_flags[F_ConsultaEnabled])
            word = QStringLiteral("CONSULTAR");
        break;
    case vk::F6:
        if (m_flags[F_PlanillaEnabled])
            word = QStringLiteral("PLANILLA");
        break;
    case vk::F10:
        if (m_flags[F_BorrarEnabled])
            word = QStringLiteral("BORRAR");
        break;
    default:
        break;
    }
    // Keys with no mapping and disabled commands leave word empty, and no click is raised.
    if (!word.isEmpty())
        raiseClick(word);
}

QStringList UtilBrim::persistedKeys()
{
    QStringList keys;
    for (const Persisted& p : kPersisted)
        keys << QString::fromLatin1(p.key);
    return keys;
}

void UtilBrim::ReadProperties(const QVariantMap& propBag)
{
    for (const Persisted& p : kPersisted)
        m_flags[p.flag] = propBag.value(QString::fromLatin1(p.key), true).toBool();
    refreshButtons();
}

QVariantMap UtilBrim::WriteProperties() const
{
    QVariantMap propBag;
    // Only switches that are off are stored, so with every switch on the bag is empty.
    for (const Persisted& p : kPersisted)
        if (!m_flags[p.flag])
            propBag.insert(QString::fromLatin1(p.key), false);
    return propBag;
}

void UtilBrim::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Docks again on every show, using the size the control has at that moment.
    dockByShape();
}

void UtilBrim::dockByShape()
{
    if (!m_bar)
        return;
    // A square control (width equal to height) does not count as wider, so it docks on the left.
    const bool top = width() > height();
    m_barPosition = top ? BarTop : BarLeft;
    m_bar->setOrientation(top ? Qt::Horizontal : Qt::Vertical);
    // Left-to-right places the vertical bar at the left edge of the control.
    m_layout->setDirection(top ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

QString UtilBrim::readStyle()
{
    const platform::LibSistema sistema;
    const platform::LibIni ini;
    // The section is the upper-case login name followed by "Styles": a login of abc reads section
    // "ABCStyles".
    return ini.LeerValor(QStringLiteral("crelvat.ini"), sistema.NombreUsuarioSistema().toUpper() + QStringLiteral("Styles"),
                         QStringLiteral("Styles"), QStringLiteral("1"));
}
