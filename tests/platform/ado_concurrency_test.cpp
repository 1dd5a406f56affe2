// Two workstations writing one database file: a write waits for the other's
// lock up to the command time-out, and nothing either of them writes is lost.

#include "ado_fixture.h"

#include "platform/ado/Recordset.h"
#include "platform/ui/ScriptedPrompt.h"

#include <future>
#include <string>
#include <thread>

using namespace platform;

namespace {

// Another workstation: takes the write lock on the file, changes a row and
// keeps the lock until `release` is ready.
void holdWriteLock(const QString& file, std::promise<void>& locked, std::shared_future<void> release)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE LOGROW SET texto = 'otro puesto' WHERE texto = 'uno'", nullptr, nullptr,
                 nullptr);
    locked.set_value();
    release.wait();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The wait cursor's first showing, which tells that a write is waiting for the lock.
class WaitSeen : public ScriptedPrompt {
public:
    std::promise<void> waiting;
    void showBusy(bool busy) override
    {
        ScriptedPrompt::showBusy(busy);
        if (busy)
            tell();
    }
    // Also once the write is over: a write that did not wait must not leave the other
    // workstation holding its lock for ever.
    void tell()
    {
        if (!m_told) {
            m_told = true;
            waiting.set_value();
        }
    }

private:
    bool m_told = false;
};

// One fill-down as the sheet stores it: per row a transaction that reads the
// row, then writes it. `opened` is set once its connection is open. Returns the
// first error's text, empty when none.
std::string fillDown(const QString& connString, const QString& who, int rows, std::promise<void>& opened)
{
    Connection cn;
    bool told = false;
    try {
        cn.Open(connString);
        opened.set_value();
        told = true;
        for (int i = 0; i < rows; ++i) {
            cn.BeginTrans();
            const QString key = QStringLiteral("'%1-%2'").arg(who).arg(i);
            auto rs = cn.Execute(QStringLiteral("SELECT COUNT(*) FROM LOGROW WHERE usuario = ") + key);
            rs->Close();
            cn.Execute(QStringLiteral("INSERT INTO LOGROW (usuario, texto) VALUES (%1, 'lleno')").arg(key));
            cn.CommitTrans();
        }
    } catch (const AdoError& e) {
        if (!told)
            opened.set_value();  // the test waits for it before it lets the lock go
        return e.info().Description.toStdString();
    }
    return {};
}

} // namespace

TEST_F(AdoFixture, AWriteWaitsForAnotherWorkstationsLockWithTheWaitCursor)
{
    cn.Open(connString());  // the file is now in WAL mode, as the program leaves it
    WaitSeen prompt;
    std::promise<void> locked;
    // The other workstation lets go once this one is seen waiting.
    std::thread other(holdWriteLock, file(), std::ref(locked), prompt.waiting.get_future().share());
    locked.get_future().wait();

    const ErrorInfo e = adoFailure([&] {
        cn.BeginTrans();
        auto rs = cn.Execute(QStringLiteral("SELECT MINIMO FROM NIVEL WHERE IdArticulo = 'A1'"));
        rs->Close();
        cn.Execute(QStringLiteral("UPDATE NIVEL SET MINIMO = 42 WHERE IdDeposito = '0001' AND IdArticulo = 'A1'"));
        cn.CommitTrans();
    });
    prompt.tell();
    other.join();

    EXPECT_EQ(e.Number, 0) << e.Description.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT MINIMO FROM NIVEL WHERE IdDeposito = '0001' AND IdArticulo = 'A1'")), "42");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOGROW WHERE texto = 'otro puesto'")), "1");
    EXPECT_GE(prompt.busyShown, 1);
    EXPECT_EQ(prompt.busyDepth, 0);
}

TEST_F(AdoFixture, AWriteThatWaitedTheWholeTimeOutFailsAsLockedAndCanBeRetried)
{
    cn.CommandTimeout = 1;
    cn.Open(connString());
    ScriptedPrompt prompt;
    std::promise<void> locked;
    std::promise<void> release;
    std::thread other(holdWriteLock, file(), std::ref(locked), release.get_future().share());
    locked.get_future().wait();

    const ErrorInfo e = adoFailure(
        [&] { cn.Execute(QStringLiteral("UPDATE NIVEL SET MINIMO = 9 WHERE IdDeposito = '0002' AND IdArticulo = 'A1'")); });
    release.set_value();
    other.join();

    EXPECT_EQ(e.Number, adoerr::Generic);
    EXPECT_EQ(e.SQLState, "HYT00");  // a time-out, as the server reports one
    EXPECT_TRUE(e.Description.contains(QLatin1String("locked"))) << e.Description.toStdString();
    EXPECT_EQ(prompt.busyDepth, 0);  // the wait cursor is gone when the error is shown
    EXPECT_EQ(scalar(QStringLiteral("SELECT MINIMO FROM NIVEL WHERE IdDeposito = '0002'")), "3");

    // the other workstation has finished: the retry goes through
    cn.Execute(QStringLiteral("UPDATE NIVEL SET MINIMO = 9 WHERE IdDeposito = '0002' AND IdArticulo = 'A1'"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MINIMO FROM NIVEL WHERE IdDeposito = '0002'")), "9");
}

TEST_F(AdoFixture, TwoFillDownsAtOnceStoreEveryRow)
{
    cn.Open(connString());
    cn.Close();
    constexpr int rows = 300;
    std::promise<void> locked;
    std::promise<void> release;
    // a third workstation holds the lock until both fill-downs have started
    std::thread holder(holdWriteLock, file(), std::ref(locked), release.get_future().share());
    locked.get_future().wait();

    std::promise<void> firstOpened;
    std::promise<void> secondOpened;
    auto first = std::async(std::launch::async, fillDown, connString(), QStringLiteral("uno"), rows,
                            std::ref(firstOpened));
    auto second = std::async(std::launch::async, fillDown, connString(), QStringLiteral("dos"), rows,
                             std::ref(secondOpened));
    firstOpened.get_future().wait();
    secondOpened.get_future().wait();
    release.set_value();
    const std::string firstError = first.get();
    const std::string secondError = second.get();
    holder.join();

    EXPECT_EQ(firstError, "");
    EXPECT_EQ(secondError, "");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOGROW WHERE texto = 'lleno'")), QString::number(2 * rows));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT usuario) FROM LOGROW WHERE texto = 'lleno'")),
              QString::number(2 * rows));
}
