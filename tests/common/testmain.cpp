#include "platform/Shared.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {
// Every test starts from a new run: the shared objects and the run-wide settings
// a test used are released when it ends, while the application still exists.
class NewRunForEachTest : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { platform::releaseAllShared(); }
};
} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new NewRunForEachTest);
    // Test discovery lists the tests without a display: no application then.
    std::unique_ptr<QApplication> app;
    if (!GTEST_FLAG_GET(list_tests)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
    }
    // What the program writes beside itself or in the temporary folder (the error
    // logs, the lookup file) goes into a folder of this run, never beside the test
    // program or in the source tree. Tests that need their own folder set it and
    // put this one back.
    QTemporaryDir runFolder;
    if (!runFolder.isValid())
        return 2;
    const QByteArray path = QFile::encodeName(runFolder.path());
    for (const char* name : {"TEMP", "TMP", "SM_PROGRAM_DIR", "XDG_CACHE_HOME"})
        qputenv(name, path);
    return RUN_ALL_TESTS();
}
