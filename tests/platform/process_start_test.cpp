// What the program settles about its own process at start: the password out of
// the argument memory, no core dumps, Qt's own texts in Spanish.

#include "platform/ProcessStart.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Arguments laid out as the system lays them out: one block, each ended by a NUL.
struct ArgumentBlock {
    std::vector<char> memory;
    std::vector<char*> argv;

    explicit ArgumentBlock(const std::vector<std::string>& args)
    {
        for (const std::string& a : args) {
            memory.insert(memory.end(), a.begin(), a.end());
            memory.push_back('\0');
        }
        std::size_t at = 0;
        for (const std::string& a : args) {
            argv.push_back(memory.data() + at);
            at += a.size() + 1;
        }
        argv.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(argv.size()) - 1; }
    // The block as ps shows it: NULs as blanks.
    std::string asShown() const
    {
        std::string s(memory.begin(), memory.end());
        for (char& c : s)
            if (c == '\0')
                c = ' ';
        return s;
    }
};

} // namespace

TEST(ProcessStart, ThePasswordLeavesTheArgumentMemory)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string shown;
    };
    const Case cases[] = {
        {"one argument",
         {"prog", "@Server=sqlite:demo-db;@DbName=GESTION;@Usuario=ADMIN;@Password=admin;"},
         "prog @Server=sqlite:demo-db;@DbName=GESTION;@Usuario=ADMIN;@Password=;      "},
        {"any letter case, value to the end of the text", {"prog", "@usuario=a;@PASSWORD=s3creta"},
         "prog @usuario=a;@PASSWORD=        "},
        {"the value runs into the next argument, as the joined text has it",
         {"prog", "@Password=", "s3 creta;", "@Caja=2;"}, "prog @Password= ;         @Caja=2; "},
        {"every occurrence", {"prog", "@Password=a;x;@password=bb;"}, "prog @Password=;x;@password=;    "},
        {"nothing to wipe", {"prog", "@Server=s;@Usuario=u;"}, "prog @Server=s;@Usuario=u; "},
        {"the program's own name is left alone", {"/x/@Password=y", "@Server=s;"}, "/x/@Password=y @Server=s; "},
    };
    for (const Case& c : cases) {
        ArgumentBlock block(c.args);
        const std::size_t size = block.memory.size();
        platform::wipeArgumentPassword(block.argc(), block.argv.data());
        EXPECT_EQ(block.asShown(), c.shown) << c.name;
        EXPECT_EQ(block.memory.size(), size) << c.name;
        EXPECT_EQ(block.memory.back(), '\0') << c.name;
    }
}

TEST(ProcessStart, TheArgumentTextIsKeptWholeForTheStartUp)
{
    ArgumentBlock block({"prog", "@Server=s;@Password=", "pw;"});
    // Without a kept text: Qt's arguments, as before.
    EXPECT_EQ(platform::argumentText(), QCoreApplication::arguments().mid(1).join(u' '));
    platform::keepArgumentText(block.argc(), block.argv.data());
    EXPECT_EQ(block.asShown(), "prog @Server=s;@Password= ;   ");
    // What the test program was started with, read before the wiping.
    EXPECT_EQ(platform::argumentText(), QCoreApplication::arguments().mid(1).join(u' '));
}

TEST(ProcessStart, NoCoreDumps)
{
    // In a child: the test program itself keeps its limits.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const bool ok = platform::disableCoreDumps();
        rlimit limit{};
        getrlimit(RLIMIT_CORE, &limit);
        const bool none = limit.rlim_cur == 0 && limit.rlim_max == 0;
        const bool dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0;
        _exit(ok && none && !dumpable ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Qt's own dialogs (the save dialog, the search's input box, the buttons Qt names)
// speak Spanish once the translations are in.
TEST(ProcessStart, QtsOwnDialogsSpeakSpanish)
{
    ASSERT_TRUE(platform::installSpanishTranslations(*QCoreApplication::instance()));
    struct Text {
        const char* context;
        const char* english;
        const char* spanish;
    };
    const Text texts[] = {
        {"QFileDialog", "Look in:", "Ver en:"},
        {"QFileDialog", "File &name:", "&Nombre de fichero:"},
        {"QFileDialog", "&Save", "&Guardar"},
        {"QPlatformTheme", "OK", "Aceptar"},
        {"QPlatformTheme", "Cancel", "Cancelar"},
        {"QPlatformTheme", "&Yes", "&Sí"},
    };
    for (const Text& t : texts)
        EXPECT_EQ(QCoreApplication::translate(t.context, t.english), QString::fromUtf8(t.spanish)) << t.english;

    // The input box as the grid's search shows it.
    QStringList botones;
    QTimer::singleShot(0, [&] {
        auto* caja = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(caja, nullptr);
        for (QPushButton* b : caja->findChildren<QPushButton*>())
            botones << b->text();
        caja->reject();
    });
    QInputDialog::getText(nullptr, QStringLiteral("t"), QStringLiteral("Buscar"));
    botones.sort();
    EXPECT_EQ(botones, QStringList({QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}))
        << botones.join(u'|').toStdString();

    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}
