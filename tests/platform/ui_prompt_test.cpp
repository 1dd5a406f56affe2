/*
 * Tests the prompt layer in two ways. ScriptedPrompt installs itself as the global prompt() for
 * its lifetime, answers from its queues and records every call in seen. QtPrompt shows real modal
 * boxes, which are driven from zero-delay timers that fire inside the box's own event loop,
 * because MsgBox does not return until its box closes. Key text parsing and SendKeys are checked
 * for when the keys are delivered and which widget gets them. QtPrompt's filter conversion, its
 * program start errors and its document opener are checked by what they report.
 */
#include "common/StandInOpener.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/QtPrompt.h"
#include "platform/ui/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

using namespace platform;

TEST(UiScriptedPrompt, QueuedAnswersThenFirstButtonOfTheStyle)
{
    // Kept so that the last check can show that destroying the ScriptedPrompt puts the earlier
    // prompt back.
    Prompt* before = &prompt();
    {
        ScriptedPrompt sp;
        EXPECT_EQ(&prompt(), &sp);
        sp.answers.enqueue(vbIgnore);
        sp.texts.enqueue(QStringLiteral("secreto"));

        // The queued vbIgnore answers this box whatever its style, which leaves the queue empty
        // for the defaults below.
        EXPECT_EQ(prompt().MsgBox(QStringLiteral("uno"), 18, QStringLiteral("t1")), vbIgnore);
        // Queue empty: the first button of each button set.
        const QList<std::pair<int, int>> defaults{{0, vbOK},   {1, vbOK},    {18, vbAbort},  {3, vbYes},
                                                  {36, vbYes}, {5, vbRetry}, {6, vbCancel}, {64 + 256 + 4, vbYes}};
        for (const auto& [style, answer] : defaults)
            EXPECT_EQ(prompt().MsgBox(QStringLiteral("x"), style), answer) << style;

        // The queued text answers only the first InputBox; the second gets an empty string even
        // though it passes "def" as its default.
        EXPECT_EQ(prompt().InputBox(QStringLiteral("ingrese el password:"), {}, {}, true), QStringLiteral("secreto"));
        EXPECT_EQ(prompt().InputBox(QStringLiteral("otra"), {}, QStringLiteral("def"), false), QString());
        EXPECT_EQ(prompt().SaveFileName({QStringLiteral("Buscar Archivos"), QStringLiteral("Ingrese un nombre|*.xls"), {}}),
                  QString());
        // The test relies only on ScriptedPrompt returning 4242 and recording the arguments it was
        // given.
        EXPECT_EQ(prompt().StartProgram(QStringLiteral("/usr/bin/prog"), {QStringLiteral("@Server = x")}), 4242);

        // One scripted box, eight default boxes, then two input boxes, one save dialog and one
        // program start: 1 + 8 + 4 = 13 entries.
        ASSERT_EQ(sp.seen.size(), 1 + defaults.size() + 4);
        EXPECT_EQ(sp.seen.first().text, QStringLiteral("uno"));
        EXPECT_EQ(sp.seen.first().title, QStringLiteral("t1"));
        EXPECT_EQ(sp.seen.first().style, 18);
        // messages() counts only the MsgBox entries, so the four later calls are left out.
        EXPECT_EQ(sp.messages().size(), 1 + defaults.size());
        EXPECT_EQ(sp.count(QStringLiteral("inputbox")), 2);
        // Index 13 - 4 = 9 is the password InputBox, which is recorded with style 1.
        EXPECT_EQ(sp.seen.at(sp.seen.size() - 4).style, 1);  // password box
        // Index 13 - 2 = 11 is the SaveFileName call, whose title is the first field of its
        // argument.
        EXPECT_EQ(sp.seen.at(sp.seen.size() - 2).title, QStringLiteral("Buscar Archivos"));
        EXPECT_EQ(sp.seen.last().arguments, QStringList{QStringLiteral("@Server = x")});
    }
    EXPECT_EQ(&prompt(), before);  // restored
}

TEST(UiKeys, KeyTextParses)
{
    // Keeps only the key codes, so a stroke's text has to be checked separately below.
    const auto keys = [](const QString& text) {
        QList<int> out;
        for (const KeyStroke& s : parseKeyText(text))
            out.append(s.key);
        return out;
    };
    EXPECT_EQ(keys(QStringLiteral("{DOWN}")), QList<int>{Qt::Key_Down});
    // A bare ~ is Enter, so ~{ENTER} gives two Key_Return, and {right} shows that the names inside
    // braces match whatever their case.
    EXPECT_EQ(keys(QStringLiteral("{right}{UP}{LEFT}~{ENTER}")),
              (QList<int>{Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_Return, Qt::Key_Return}));
    EXPECT_EQ(keys(QStringLiteral("{F2}{F12}{ESC}{TAB}{PGDN}{PGUP}{HOME}{END}")),
              (QList<int>{Qt::Key_F2, Qt::Key_F12, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_PageDown, Qt::Key_PageUp,
                          Qt::Key_Home, Qt::Key_End}));
    // {{} and {~} give a literal brace and tilde, while an unknown name like {NOPE} adds no stroke
    // at all.
    EXPECT_EQ(keys(QStringLiteral("a7{{}{~}{NOPE}")), (QList<int>{Qt::Key_A, Qt::Key_7, Qt::Key_BraceLeft, Qt::Key_AsciiTilde}));
    // A character without a plain key code keeps its text, here ñ, while the comma still maps to
    // Key_Comma.
    const QList<KeyStroke> typed = parseKeyText(QStringLiteral("ñ,"));
    ASSERT_EQ(typed.size(), 2);
    EXPECT_EQ(typed.at(0).text, QStringLiteral("ñ"));
    EXPECT_EQ(typed.at(1).key, Qt::Key_Comma);
}

TEST(UiKeys, SendKeysIsQueuedAndReachesTheFocusedWidget)
{
    // Even with ScriptedPrompt installed the keys reach the widgets, and each SendKeys call is
    // counted once under "keys".
    ScriptedPrompt sp;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* table = new QTableWidget(4, 3);
    auto* first = new QLineEdit;
    auto* second = new QLineEdit;
    layout->addWidget(table);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    QApplication::processEvents();

    table->setFocus();
    // The start is row 0, column 1, so {DOWN} must move to row 1 and keep column 1.
    table->setCurrentCell(0, 1);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), table);

    prompt().SendKeys(QStringLiteral("{DOWN}"));
    // SendKeys only posts the strokes, so nothing changes until DoEvents runs the event loop.
    EXPECT_EQ(table->currentRow(), 0);  // posted, not yet delivered
    prompt().DoEvents();
    EXPECT_EQ(table->currentRow(), 1);
    EXPECT_EQ(table->currentColumn(), 1);

    first->setFocus();
    QApplication::processEvents();
    // Traced: abc is typed, Left puts the cursor before c, Backspace deletes b to give "ac", then
    // End and 9 give "ac9", and Tab moves the focus to second, which gets the x.
    prompt().SendKeys(QStringLiteral("abc{LEFT}{BS}{END}9{TAB}x"));
    prompt().DoEvents();
    EXPECT_EQ(first->text(), QStringLiteral("ac9"));
    // The tab moved the focus; the keys after it went to the new focus.
    EXPECT_EQ(second->text(), QStringLiteral("x"));
    // Two SendKeys calls give two "keys" entries, however many strokes each call carried.
    EXPECT_EQ(sp.count(QStringLiteral("keys")), 2);
}

TEST(UiQtPrompt, FileFilterInQtForm)
{
    // Each description|pattern pair becomes "description (patterns)", and each pattern is followed
    // by its other-case form, so *.xls also adds *.XLS.
    EXPECT_EQ(QtPrompt::toQtFilter(QStringLiteral("Ingrese un nombre|*.xls")),
              QStringLiteral("Ingrese un nombre (*.xls *.XLS)"));
    // The blank before the bar is dropped, and an upper-case pattern is followed by its lower-case
    // form.
    EXPECT_EQ(QtPrompt::toQtFilter(QStringLiteral("Base de Datos de Microsoft Access |*.MDB")),
              QStringLiteral("Base de Datos de Microsoft Access (*.MDB *.mdb)"));
    // Several pairs are joined with ;;, the patterns split on ; are listed with spaces between
    // them, and *.* gets no second form.
    EXPECT_EQ(QtPrompt::toQtFilter(QStringLiteral("Planillas|*.xls;*.xlsx|Todos|*.*")),
              QStringLiteral("Planillas (*.xls *.XLS *.xlsx *.XLSX);;Todos (*.*)"));
    EXPECT_EQ(QtPrompt::toQtFilter(QString()), QString());
}

namespace {

// Answers the next modal box with a key press or a click on the button with that text.
void answerNextBox(const QString& buttonText, int key = 0)
{
    // The zero-delay timer fires only once the blocking MsgBox has opened its box and is running
    // its loop, so the box already exists by then.
    QTimer::singleShot(0, [=] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        // When a key is given it answers the box, and the button text is ignored.
        if (key) {
            QTest::keyClick(box, static_cast<Qt::Key>(key));
            return;
        }
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (QString(b->text()).remove(u'&') == buttonText) {
                b->click();
                return;
            }
        // Closing the box after the failure lets MsgBox return, so the test cannot hang.
        ADD_FAILURE() << "no button " << buttonText.toStdString();
        box->close();
    });
}

} // namespace

TEST(UiQtPrompt, MessageBoxAnswersWithTheCodesOfItsButtons)
{
    QtPrompt qt;
    answerNextBox({}, Qt::Key_Return);
    // Return chooses the box's default button.
    EXPECT_EQ(qt.MsgBox(QStringLiteral("listo"), 64, QStringLiteral("Aviso")), vbOK);
    answerNextBox({}, Qt::Key_Return);  // second button is the default
    EXPECT_EQ(qt.MsgBox(QStringLiteral("¿borrar?"), 4 + 32 + 256, QStringLiteral("t")), vbNo);
    answerNextBox({}, Qt::Key_Escape);
    // Escape answers this style with vbCancel.
    EXPECT_EQ(qt.MsgBox(QStringLiteral("¿grabar?"), 3 + 32, QStringLiteral("t")), vbCancel);
    const QList<std::pair<QString, int>> clicks{{QStringLiteral("Reintentar"), vbRetry},
                                                {QStringLiteral("Omitir"), vbIgnore},
                                                {QStringLiteral("Anular"), vbAbort}};
    // Each loop turn arms a new timer before its own MsgBox, because one timer answers only one
    // box.
    for (const auto& [text, code] : clicks) {
        answerNextBox(text);
        EXPECT_EQ(qt.MsgBox(QStringLiteral("error"), 18, QStringLiteral("t")), code);
    }
    // Style 6 shows both a Continuar and a Volver a intentar button, and each is answered by its
    // text.
    answerNextBox(QStringLiteral("Continuar"));
    EXPECT_EQ(qt.MsgBox(QStringLiteral("x"), 6, QStringLiteral("t")), vbContinue);
    answerNextBox(QStringLiteral("Volver a intentar"));
    EXPECT_EQ(qt.MsgBox(QStringLiteral("x"), 6, QStringLiteral("t")), vbTryAgain);
}

// The boxes answer by their buttons' access keys, as on the suite's Spanish stations:
// Alt+S Sí, Alt+N No, Alt+R Reintentar, Alt+O Omitir, Alt+A Anular.
TEST(UiQtPrompt, ButtonsAnswerByTheirAccessKeys)
{
    QtPrompt qt;
    const struct {
        int style;
        Qt::Key key;
        int answer;
    } cases[] = {
        {4 + 32, Qt::Key_S, vbYes},   {4 + 32, Qt::Key_N, vbNo},     {3 + 32, Qt::Key_N, vbNo},
        {18, Qt::Key_R, vbRetry},     {18, Qt::Key_O, vbIgnore},     {18, Qt::Key_A, vbAbort},
        {6, Qt::Key_V, vbTryAgain},   {6, Qt::Key_C, vbContinue},
    };
    for (const auto& c : cases) {
        // Names the case with one number; for example, style 18 with Key_R (82) traces as 18082.
        SCOPED_TRACE(c.style * 1000 + c.key);
        // The lambda runs before MsgBox returns, inside this loop turn, so c still refers to the
        // current case.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            // An access key acts in the active window (offscreen, a box alone is not active).
            box->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box, c.key, Qt::AltModifier);
            // The button clicks itself shortly after its key, as a pressed button shows.
            if (!QTest::qWaitFor([box] { return QApplication::activeModalWidget() != box; })) {
                ADD_FAILURE() << "the access key answered nothing";
                // Escape closes the box, so MsgBox returns and the remaining cases still run.
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        EXPECT_EQ(qt.MsgBox(QStringLiteral("¿seguro?"), c.style, QStringLiteral("t")), c.answer);
    }
}

// The keyboard goes back to the window a box belongs to once the box closes, also
// when the activation went elsewhere meanwhile (without a window manager it is
// left nowhere).
TEST(UiQtPrompt, TheBoxsWindowIsActiveAgainAfterTheBox)
{
    QtPrompt qt;
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("owner"));
    QWidget decoy;
    decoy.setWindowTitle(QStringLiteral("decoy"));
    owner.show();
    decoy.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }));

    QWidget* parentSeen = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        // Read while the box is open, to show that MsgBox parents its box to the window that was
        // active when it was called.
        parentSeen = box->parentWidget();
        decoy.activateWindow();
        (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &decoy; });
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(qt.MsgBox(QStringLiteral("x"), 0, QStringLiteral("t")), vbOK);
    EXPECT_EQ(parentSeen, &owner);
    // Polls, because the reactivation after the box closes need not happen at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &owner; }));
}

TEST(UiQtPrompt, AProgramThatCannotStartRaisesItsError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("no-ejecutable"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("texto");
    f.close();
    // The file exists but has no execute bit, so starting it fails with an access error rather
    // than a not-found error.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    struct Case {
        QString program;
        long number;  // 0: starts
    };
    // An empty name counts as not found, while a plain file and a directory both exist but cannot
    // run.
    const Case cases[] = {
        {dir.filePath(QStringLiteral("no-existe")), starterr::FileNotFound},
        {QString(), starterr::FileNotFound},
        {plain, starterr::AccessError},
        {dir.path(), starterr::AccessError},
        {QStringLiteral("/bin/true"), 0},
    };
    QtPrompt real;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        long number = 0;
        qint64 pid = 0;
        try {
            pid = real.StartProgram(c.program, {QStringLiteral(" ; @server=x;")}, {});
        } catch (const AdoError& e) {
            number = e.Number();
            // In the program's language, and from the program: the common error box's title
            // begins with the source.
            const QString motivo = number == starterr::FileNotFound ? QStringLiteral("el archivo no existe")
                                                                    : QStringLiteral("no se puede ejecutar");
            // For example, a missing program gives "No se puede iniciar el programa <path>: el
            // archivo no existe."
            EXPECT_EQ(e.Description(),
                      QStringLiteral("No se puede iniciar el programa ") + c.program + QStringLiteral(": ") + motivo +
                          QStringLiteral("."));
            EXPECT_EQ(e.Source(), QStringLiteral("stockminmax"));
        }
        EXPECT_EQ(number, c.number);
        // pid stays 0 when StartProgram throws, so pid > 0 holds only for /bin/true.
        EXPECT_EQ(pid > 0, c.number == 0);
    }
}

TEST(UiQtPrompt, TheDesktopsOpenerIsWatchedToItsEndWithoutHoldingTheCaller)
{
    struct Case {
        const char* opener;  // what the stand-in does after noting the file; Missing: none on PATH
        bool opened;
    };
    const Case cases[] = {
        {"exit 0", true},
        {"exit 1", false},                 // a desktop with no program for the file's type
        {"exit 3", false},
        {"kill -9 $$", false},             // it died
        {StandInOpener::Missing, false},   // no opener at all
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A name with blanks and a quote reaches the opener as one argument, unchanged.
    const QString file = dir.filePath(QStringLiteral("la planilla 'uno'.xlsx"));
    QtPrompt real;
    for (const Case& c : cases) {
        // c.opener is null in the Missing case, and SCOPED_TRACE needs a string.
        SCOPED_TRACE(c.opener ? c.opener : "missing");
        StandInOpener opener(c.opener);
        QList<bool> answers;
        // The callback is the only result, and OpenDocument returns before it has run.
        real.OpenDocument(file, [&](bool opened) { answers.append(opened); });
        EXPECT_TRUE(answers.isEmpty());  // never told from inside the call
        // Runs events until the opener's end has been reported through the callback.
        ASSERT_TRUE(StandInOpener::waitFor([&] { return !answers.isEmpty(); }));
        EXPECT_EQ(answers, QList<bool>{c.opened});
        // With no opener on PATH, nothing receives the file.
        EXPECT_EQ(opener.handedFile(), c.opener ? file : QString());
    }
    // No file to open: told so, through the event loop as well; nothing is started.
    StandInOpener opener("exit 0");
    QList<bool> answers;
    real.OpenDocument(QString(), [&](bool opened) { answers.append(opened); });
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(StandInOpener::waitFor([&] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers, QList<bool>{false});
    EXPECT_EQ(opener.handedFile(), QString());
}
