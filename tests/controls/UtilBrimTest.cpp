/*
 * Tests the UtilBrim command bar in four ways: function keys and Escape passed to KeyAnalisis,
 * clicks on toolbar buttons, and ActualizarBotones, which picks the strip bitmap from the style
 * line in the program folder's INI file. Key presses and button presses both raise command words
 * through the click signal, but only button presses also change the delete switch. The fixture
 * points SM_PROGRAM_DIR at a temporary folder before building the control, so any INI or strip
 * file it finds comes from that folder. A handler records each word with the BorrarEnabled value
 * at that moment, and take() empties both lists between checks. Standalone tests also cover the
 * style-to-file table, Qt-to-Windows key numbers and the shared Dll_Display banner.
 */
#include "core/Dll_Display.h"
#include "controls/ToolbarStrip.h"
#include "controls/UtilBrim.h"
#include "controls/VirtualKey.h"
#include "platform/utillib/LibSistema.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A toolbar whose style and strip folder the test controls, recording each word
// together with the delete switch as the host sees it inside its handler.
class UtilBrimTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The old value is kept so TearDown can write it back; otherwise later tests would still
        // point at this test's temporary folder, which is removed with the fixture.
        m_savedProgramDir = qgetenv("SM_PROGRAM_DIR");
        // Set before the control is made, so anything it reads from the program folder, even
        // during construction, comes from this empty temporary folder.
        qputenv("SM_PROGRAM_DIR", m_folder.path().toLocal8Bit());
        m_brim = std::make_unique<UtilBrim>();
        m_brim->setObjectName(QStringLiteral("UtilBrim1"));
        // A direct connection runs the lambda inside the emit, so each word is recorded before
        // KeyAnalisis or the click returns, with no event loop needed.
        QObject::connect(m_brim.get(), &UtilBrim::click, m_brim.get(), [this](QString& BTag) {
            m_words << BTag;
            m_borrarSeen << m_brim->BorrarEnabled();
        }, Qt::DirectConnection);
    }
    void TearDown() override
    {
        // The control goes first, while SM_PROGRAM_DIR still names this test's folder; only then
        // is the saved value written back.
        m_brim.reset();
        qputenv("SM_PROGRAM_DIR", m_savedProgramDir);
    }
    // The workstation's style line in the suite's INI file of the program folder.
    void writeIni(const QByteArray& stylesLine)
    {
        // Opening with WriteOnly truncates the file, so each call leaves only the latest style
        // line in it.
        QFile ini(m_folder.filePath(QStringLiteral("Crelvat.INI")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The section is the system user name in lower case followed by Styles. The [OTRA] section
        // written before it holds Styles=3, which must be ignored: Styles=2 in the user's section
        // gives DAZ2021M.bmp, not style 3's DAZ2021V.bmp.
        const QString section = platform::LibSistema().NombreUsuarioSistema().toLower() + QStringLiteral("Styles");
        ini.write("[OTRA]\r\nStyles=3\r\n[" + section.toUtf8() + "]\r\n" + stylesLine + "\r\n");
    }
    // Hands back the words raised so far and clears both lists, so each check sees only what the
    // last action raised.
    QStringList take()
    {
        QStringList w = m_words;
        m_words.clear();
        m_borrarSeen.clear();
        return w;
    }

    QTemporaryDir m_folder;
    QByteArray m_savedProgramDir;
    std::unique_ptr<UtilBrim> m_brim;
    QStringList m_words;
    QList<bool> m_borrarSeen;
};

// One function key as its Windows key number, the flag that enables it, and the word it should
// raise.
struct KeyCase {
    int key;
    UtilBrim::Flag flag;
    const char* word;
};

TEST_F(UtilBrimTest, FunctionKeysRaiseTheirWordOnlyWhileEnabled)
{
    // The numbers follow the VirtualKey test below: 113 is F2, 114 is F3, 115 is F4, 116 is F5,
    // 117 is F6 and 121 is F10.
    const KeyCase cases[] = {
        {113, UtilBrim::F_GrabarEnabled, "GRABAR"},     {114, UtilBrim::F_NuevoEnabled, "NUEVO"},
        {115, UtilBrim::F_ReporteEnabled, "REPORTE"},   {116, UtilBrim::F_ConsultaEnabled, "CONSULTAR"},
        {117, UtilBrim::F_PlanillaEnabled, "PLANILLA"}, {121, UtilBrim::F_BorrarEnabled, "BORRAR"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.word);
        // QObject::setProperty returns false when it only adds a dynamic property, so this assert
        // checks that the flag name is a declared property.
        ASSERT_TRUE(m_brim->setProperty(UtilBrim::flagName(c.flag).toLatin1(), true));
        m_brim->KeyAnalisis(c.key);
        EXPECT_EQ(take(), QStringList{QString::fromLatin1(c.word)});
        // A disabled flag silences its key. The flag is turned back on afterwards so each later
        // case starts from the default of all enabled.
        m_brim->setProperty(UtilBrim::flagName(c.flag).toLatin1(), false);
        m_brim->KeyAnalisis(c.key);
        EXPECT_TRUE(take().isEmpty());
        m_brim->setProperty(UtilBrim::flagName(c.flag).toLatin1(), true);
    }
    // Keys without a command, and F1/F7/Enter, give nothing.
    for (int key : {0, 13, 65, 112, 118, 120, 122})
        m_brim->KeyAnalisis(key);
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(UtilBrimTest, EscapeCancelsFirstThenCloses)
{
    // Escape (27) raises CANCELAR whenever Cancelar is enabled, whatever Cerrar is. It raises
    // CERRAR only when Cancelar is off, and nothing when both are off.
    struct {
        bool cancelar, cerrar;
        QStringList expected;
    } cases[] = {
        {true, true, {"CANCELAR"}}, {true, false, {"CANCELAR"}}, {false, true, {"CERRAR"}}, {false, false, {}}};
    for (const auto& c : cases) {
        m_brim->setCancelarEnabled(c.cancelar);
        m_brim->setCerrarEnabled(c.cerrar);
        m_brim->KeyAnalisis(27);
        EXPECT_EQ(take(), c.expected) << c.cancelar << c.cerrar;
    }
}

TEST_F(UtilBrimTest, HiddenCommandStillAnswersItsKeyAndKeysChangeNoSwitch)
{
    // The control is shown first because a child widget never reports isVisible before its window
    // is shown, so the hidden check would pass even without the property.
    m_brim->show();
    m_brim->setBorrarVisible(false);
    // Id 2 is the Borrar action, as the caption order test shows; widgetForAction gives the tool
    // button drawn for it.
    EXPECT_FALSE(m_brim->bar()->widgetForAction(m_brim->buttonById(2))->isVisible());
    m_brim->KeyAnalisis(121);
    EXPECT_EQ(take(), QStringList{"BORRAR"});

    m_brim->KeyAnalisis(114);  // F3 is "NUEVO" but, unlike the button, leaves delete alone
    EXPECT_EQ(take(), QStringList{"NUEVO"});
    EXPECT_TRUE(m_brim->BorrarEnabled());
}

TEST_F(UtilBrimTest, ButtonsRaiseTrimmedWordAndSwitchDelete)
{
    // Wide and short, which per BarDocksByShape puts the bar along the top.
    m_brim->resize(600, 70);
    m_brim->show();
    // id -> word, delete switch afterwards (as seen inside the handler already)
    struct {
        int id;
        const char* word;
        bool borrarAfter;
    } cases[] = {{1, "NUEVO", false}, {3, "REPORTE", false}, {4, "GRABAR", true},
                 {1, "NUEVO", false}, {6, "CONSULTAR", false}, {5, "CERRAR", true},
                 {7, "PLANILLA", true}, {8, "CANCELAR", true}, {2, "BORRAR", true}};
    // The order traces the delete switch. Nuevo, Reporte and Consultar turn it off; Grabar,
    // Cerrar, Planilla and Cancelar turn it on; Borrar, pressed after Cancelar, finds it on and
    // keeps it. Captions such as "   Cerrar" carry blanks, yet the word is CERRAR.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        auto* button = qobject_cast<QToolButton*>(m_brim->bar()->widgetForAction(m_brim->buttonById(c.id)));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // ASSERT rather than EXPECT: if the click raised nothing, m_borrarSeen.value(0) below
        // would return the default false and could pass by chance.
        ASSERT_EQ(m_words, QStringList{QString::fromLatin1(c.word)});
        // The switch must already hold its new value inside the handler, not only once the click
        // has returned.
        EXPECT_EQ(m_borrarSeen.value(0), c.borrarAfter);
        EXPECT_EQ(m_brim->BorrarEnabled(), c.borrarAfter);
        take();
    }
    // The switches written by a press are not property changes.
    QSignalSpy changes(m_brim.get(), &UtilBrim::propertyChanged);
    // The spy starts after the loop, so the count covers only this trigger.
    m_brim->buttonById(1)->trigger();
    EXPECT_EQ(changes.count(), 0);
    // A disabled button raises nothing.
    take();
    // The take() just above empties what the trigger raised, so the empty result below belongs to
    // this click alone.
    m_brim->setGrabarEnabled(false);
    QTest::mouseClick(m_brim->bar()->widgetForAction(m_brim->buttonById(4)), Qt::LeftButton);
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(UtilBrimTest, BarShowsCaptionsAsStoredInOrder)
{
    // Bar order differs from id order: Cancelar (8) comes before Grabar (4), and Cerrar (5) is
    // last. The leading blanks of the captions are kept exactly as stored.
    const QStringList captions{"Nuevo", "Borrar", " Reporte", " Consultar", "  Planilla", "Cancelar", "Grabar",
                               "   Cerrar"};
    const QList<int> ids{1, 2, 3, 6, 7, 8, 4, 5};
    const QList<QAction*> actions = m_brim->bar()->actions();
    // Exactly eight, since the loop below indexes positions 0 to 7.
    ASSERT_EQ(actions.size(), 8);
    EXPECT_EQ(m_brim->bar()->objectName(), QStringLiteral("Standard"));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(actions[i], m_brim->buttonById(ids[i]));
        EXPECT_EQ(qobject_cast<QToolButton*>(m_brim->bar()->widgetForAction(actions[i]))->text(), captions[i]);
        // Icons exist even though this fixture's folder holds no strip file.
        EXPECT_FALSE(actions[i]->icon().isNull());
    }
    EXPECT_EQ(m_brim->bar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Turning ConTitulo off drops the captions and leaves icons only.
    m_brim->setConTitulo(false);
    EXPECT_EQ(m_brim->bar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

// The style text must match exactly. "1" to "4" each pick their own strip, and anything else,
// including empty, " 1" and "01", falls back to DAZ2021.bmp.
TEST(ToolbarStrip, StyleChoosesStripFile)
{
    const struct {
        const char* style;
        const char* file;
    } cases[] = {{"1", "DAZ2021B.bmp"}, {"2", "DAZ2021M.bmp"}, {"3", "DAZ2021V.bmp"}, {"4", "DAZ2021i.bmp"},
                 {"5", "DAZ2021.bmp"},  {"", "DAZ2021.bmp"},      {" 1", "DAZ2021.bmp"}, {"01", "DAZ2021.bmp"}};
    for (const auto& c : cases)
        EXPECT_EQ(controls::toolbarBitmapFile(QString::fromLatin1(c.style)), QString::fromLatin1(c.file)) << c.style;
}

TEST_F(UtilBrimTest, StyleFromIniChoosesStrip)
{
    // No INI file: style "1".
    EXPECT_EQ(UtilBrim::readStyle(), QStringLiteral("1"));
    EXPECT_EQ(m_brim->bitmapFile(), QStringLiteral("DAZ2021B.bmp"));
    // The key name is matched without case (styles=4 works), and an empty value or 5 falls back to
    // the plain strip. A section with no Styles key reads as style 1 again, giving DAZ2021B.bmp.
    const struct {
        QByteArray line;
        const char* file;
    } cases[] = {{"Styles=2", "DAZ2021M.bmp"}, {"styles=4", "DAZ2021i.bmp"}, {"Styles=", "DAZ2021.bmp"},
                 {"Styles=5", "DAZ2021.bmp"},  {"Otra=2", "DAZ2021B.bmp"}};
    for (const auto& c : cases) {
        writeIni(c.line);
        // ActualizarBotones is called after each rewrite so the style is read again from the file.
        m_brim->ActualizarBotones();
        EXPECT_EQ(m_brim->bitmapFile(), QString::fromLatin1(c.file)) << c.line.constData();
    }
}

TEST_F(UtilBrimTest, StripComesFromProgramFolderWhenThere)
{
    // No file: our drawing of the style's strip.
    EXPECT_FALSE(m_brim->bitmapFromFile());
    EXPECT_FALSE(m_brim->buttonById(5)->icon().isNull());

    // A strip whose name differs in case, magenta as background, a red square in the
    // third icon (Reporte).
    QImage strip(8 * 16, 16, QImage::Format_RGB32);
    strip.fill(qRgb(255, 0, 255));
    for (int y = 4; y < 12; ++y)
        for (int x = 2 * 16 + 4; x < 2 * 16 + 12; ++x)
            strip.setPixel(x, y, qRgb(255, 0, 0));
    // Saved as daz2021.BMP, so finding it as DAZ2021.bmp needs a lookup that ignores case.
    ASSERT_TRUE(strip.save(m_folder.filePath("daz2021.BMP"), "BMP"));
    // Style 5 selects DAZ2021.bmp, the name this file matches apart from case.
    writeIni("Styles=5");
    m_brim->ActualizarBotones();
    EXPECT_EQ(m_brim->bitmapFile(), QStringLiteral("DAZ2021.bmp"));
    EXPECT_TRUE(m_brim->bitmapFromFile());
    const QImage icon = m_brim->buttonById(3)->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    // Pixel (0,0) lies in the magenta border and must come out with alpha 0. Pixel (8,8) lies in
    // the red square, which starts at offset 36 - 32 = 4 within the icon.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(icon.pixel(8, 8), qRgb(255, 0, 0));
}

TEST_F(UtilBrimTest, ThemeAndPropertyWrites)
{
    QSignalSpy changes(m_brim.get(), &UtilBrim::propertyChanged);
    // Theme keeps 1 and 2, while 3 and -1 both come out as 0.
    for (auto [in, out] : {std::pair{3, 0}, {-1, 0}, {2, 2}, {1, 1}}) {
        m_brim->setTheme(in);
        EXPECT_EQ(m_brim->Theme(), out) << in;
    }
    // Values arrive as variants and are converted; each write names its property.
    EXPECT_TRUE(m_brim->setProperty("consultarVisible", QVariant(0)));
    EXPECT_TRUE(m_brim->setProperty("ReporteEnabled", QVariant(QStringLiteral("false"))));
    EXPECT_FALSE(m_brim->consultarVisible());
    EXPECT_FALSE(m_brim->ReporteEnabled());
    // The first four signals come from the four setTheme calls, leaving indices 4 and 5 for the
    // two property writes.
    EXPECT_EQ(changes.count(), 6);
    EXPECT_EQ(changes.at(4).at(0).toString(), QStringLiteral("consultarVisible"));
    EXPECT_EQ(changes.at(5).at(0).toString(), QStringLiteral("ReporteEnabled"));
    // There is no "StyleBar" property to set.
    EXPECT_FALSE(m_brim->setProperty("StyleBar", true));
}

TEST_F(UtilBrimTest, BarDocksByShape)
{
    // Wider than tall gives the top position with a horizontal bar; an 80 by 80 square gives the
    // left position with a vertical bar.
    m_brim->resize(400, 60);
    m_brim->show();
    EXPECT_EQ(m_brim->barPosition(), UtilBrim::BarTop);
    EXPECT_EQ(m_brim->bar()->orientation(), Qt::Horizontal);
    // The resize happens while hidden, and both checks follow show().
    m_brim->hide();
    m_brim->resize(80, 80);
    m_brim->show();
    EXPECT_EQ(m_brim->barPosition(), UtilBrim::BarLeft);
    EXPECT_EQ(m_brim->bar()->orientation(), Qt::Vertical);
}

TEST_F(UtilBrimTest, ActualizarBotonesMakesEverythingEnabledAndVisibleAgain)
{
    m_brim->show();
    // Every flag is switched off by name, which also hides the buttons; for example Cerrar (id 5)
    // is no longer visible.
    for (int f = 0; f < UtilBrim::FlagCount; ++f)
        m_brim->setProperty(UtilBrim::flagName(UtilBrim::Flag(f)).toLatin1(), false);
    EXPECT_FALSE(m_brim->bar()->widgetForAction(m_brim->buttonById(5))->isVisible());
    m_brim->ActualizarBotones();
    // Each flag from 0 to FlagCount - 1 must read true again, and each of the eight buttons must
    // be shown and enabled.
    for (int f = 0; f < UtilBrim::FlagCount; ++f)
        EXPECT_TRUE(m_brim->flag(UtilBrim::Flag(f))) << UtilBrim::flagName(UtilBrim::Flag(f)).toStdString();
    for (int id = 1; id <= 8; ++id) {
        QWidget* button = m_brim->bar()->widgetForAction(m_brim->buttonById(id));
        EXPECT_TRUE(button->isVisible() && button->isEnabled()) << id;
    }
}

TEST_F(UtilBrimTest, PersistedPropertiesDefaultTrueAndSkipTrue)
{
    // The first three keys come in this order. Stored names start with a capital even where the
    // property, consultarVisible, does not.
    EXPECT_EQ(UtilBrim::persistedKeys().mid(0, 3), (QStringList{"ConTitulo", "Enabled", "NuevoEnabled"}));
    EXPECT_TRUE(UtilBrim::persistedKeys().contains(QStringLiteral("ConsultarVisible")));
    // Nothing is written while every property keeps its default of true.
    EXPECT_TRUE(m_brim->WriteProperties().isEmpty());

    m_brim->setReporteEnabled(false);
    // Keys missing from the map go back to true, so ReporteEnabled, set false just above, is true
    // again after reading.
    m_brim->ReadProperties({{QStringLiteral("ConsultarVisible"), false}, {QStringLiteral("Enabled"), false}});
    EXPECT_TRUE(m_brim->ReporteEnabled());   // stored nothing: True
    EXPECT_FALSE(m_brim->consultarVisible());
    EXPECT_FALSE(m_brim->Enabled());
    // Hiding Consultar (id 6) hides its action as well.
    EXPECT_FALSE(m_brim->buttonById(6)->isVisible());
    const QVariantMap saved = m_brim->WriteProperties();
    // Only the two false properties are saved, and QVariantMap returns their keys in sorted order.
    EXPECT_EQ(saved.keys(), (QStringList{"ConsultarVisible", "Enabled"}));
}

TEST(VirtualKey, QtKeysGiveWindowsKeyNumbers)
{
    using controls::vkFromQtKey;
    // Letters and digits keep their character codes (A is 65, 5 is 53), and both Return and Enter
    // give 13. A key with no Windows equivalent gives 0.
    const std::pair<int, int> cases[] = {{Qt::Key_Escape, 27}, {Qt::Key_F2, 113},   {Qt::Key_F3, 114},
                                         {Qt::Key_F4, 115},    {Qt::Key_F5, 116},   {Qt::Key_F6, 117},
                                         {Qt::Key_F10, 121},   {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},
                                         {Qt::Key_Down, 40},   {Qt::Key_A, 65},     {Qt::Key_5, 53},
                                         {Qt::Key_Delete, 46}, {Qt::Key_ssharp, 0}};
    for (auto [qt, vk] : cases)
        EXPECT_EQ(vkFromQtKey(qt), vk) << qt;
    // With the keypad modifier a digit takes its keypad number (5 gives 101), while Down stays 40.
    EXPECT_EQ(vkFromQtKey(Qt::Key_5, Qt::KeypadModifier), 101);
    EXPECT_EQ(vkFromQtKey(Qt::Key_Down, Qt::KeypadModifier), 40);
}

TEST(Dll_DisplayTest, SharedBannerMadeOnFirstUseAndReleased)
{
    // Released first so the test starts with no instance, whatever earlier tests left behind.
    g_Dll_DisplayRelease();
    EXPECT_FALSE(g_Dll_DisplayExists());
    Dll_Display* first = &g_Dll_Display();
    // A second call returns the same object instead of making a new one.
    EXPECT_EQ(&g_Dll_Display(), first);
    g_Dll_DisplayRelease();
    EXPECT_FALSE(g_Dll_DisplayExists());
    // Any call makes the banner again after a release.
    g_Dll_Display();
    EXPECT_TRUE(g_Dll_DisplayExists());
    // Released at the end so the shared banner does not reach later tests.
    g_Dll_DisplayRelease();
}

} // namespace
