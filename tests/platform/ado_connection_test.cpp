/*
 * Exercises Connection and Recordset through AdoFixture. The fixture supplies the unopened
 * connection cn, a connection text, a scalar helper that returns one query value as text, and
 * adoFailure, which runs a call and returns the ErrorInfo it raised. The tests check that misuse
 * of object state and engine errors both surface as ADO error numbers recorded in cn.errors().
 * They also check that batches and nested transactions commit or undo as units, that schema
 * listings and the program's own SQL work on the embedded engine, and that a second writer reports
 * busy instead of blocking.
 */
#include "ado_fixture.h"

#include "platform/ado/Recordset.h"

#include <QElapsedTimer>

using namespace platform;

TEST_F(AdoFixture, StateErrorsCarryAdoNumbers)
{
    Recordset rs;
    // Before cn is opened, any use through it fails with ConnectionClosed, while closing the
    // closed connection itself reports ObjectClosed.
    EXPECT_EQ(adoFailure([&] { rs.Open(QStringLiteral("SELECT * FROM ART"), cn); }).Number, adoerr::ConnectionClosed);
    EXPECT_EQ(adoFailure([&] { cn.Execute(QStringLiteral("DELETE FROM ART")); }).Number, adoerr::ConnectionClosed);
    EXPECT_EQ(adoFailure([&] { cn.Close(); }).Number, adoerr::ObjectClosed);

    cn.Open(connString());
    EXPECT_EQ(cn.State(), adStateOpen);
    // Opening an already open connection is refused with ObjectOpen, and the errors collection
    // then holds exactly that one entry.
    const ErrorInfo again = adoFailure([&] { cn.Open(connString()); });
    EXPECT_EQ(again.Number, adoerr::ObjectOpen);
    ASSERT_EQ(cn.errors().Count(), 1);
    EXPECT_EQ(cn.errors().Item(0).Number, adoerr::ObjectOpen);
    EXPECT_EQ(cn.State(), adStateOpen);  // the failed second open leaves the first one working

    rs.Open(QStringLiteral("SELECT * FROM ART"), cn);
    // A recordset keeps the same rule: a second Open while open fails, and Close or EOF after
    // Close report ObjectClosed.
    EXPECT_EQ(adoFailure([&] { rs.Open(QStringLiteral("SELECT * FROM ART"), cn); }).Number, adoerr::ObjectOpen);
    rs.Close();
    EXPECT_EQ(adoFailure([&] { rs.Close(); }).Number, adoerr::ObjectClosed);
    EXPECT_EQ(adoFailure([&] { (void)rs.EOF(); }).Number, adoerr::ObjectClosed);

    // Closing the connection closes what is open on it.
    rs.Open(QStringLiteral("SELECT * FROM ART"), cn);
    // cn.Close() takes rs down with it, so rs reports adStateClosed without its own Close.
    cn.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_EQ(cn.State(), adStateClosed);
    cn.Open(connString());  // reopens under the same object
    EXPECT_EQ(cn.State(), adStateOpen);
}

TEST_F(AdoFixture, EngineErrorsMapToAdoNumbers)
{
    cn.Open(connString());
    struct Case {
        const char* sql;
        long number;
        long native;
        const char* state;
    };
    // Each case pins the ADO number, the engine's native code and the SQLSTATE for one failing
    // statement. The duplicate-key rows rely on the fixture already holding code A1 in ART and the
    // same key in NIVEL.
    const Case cases[] = {
        {"SELEC * FROM ART", adoerr::CommandError, 102, "42000"},
        {"SELECT * FROM NO_EXISTE", adoerr::MissingObject, 208, "42S02"},
        {"SELECT NO_COLUMNA FROM ART", adoerr::CommandError, 207, "42S22"},
        {"INSERT INTO ART (CODIGO) VALUES ('A1')", adoerr::Constraint, adoerr::NativeDuplicateKey, "23000"},
        {"INSERT INTO NIVEL VALUES ('0001', 'A1', 0, 0, 'NO')", adoerr::Constraint, adoerr::NativeDuplicateKey, "23000"},
        {"INSERT INTO ART (NOMBRE) VALUES ('sin codigo')", adoerr::Constraint, adoerr::NativeConstraint, "23000"},
        {"INSERT INTO HIJO (ART_ID) VALUES (999)", adoerr::Constraint, adoerr::NativeConstraint, "23000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const ErrorInfo e = adoFailure([&] { cn.Execute(QString::fromUtf8(c.sql)); });
        EXPECT_EQ(e.Number, c.number);
        EXPECT_EQ(e.NativeError, c.native);
        EXPECT_EQ(e.SQLState, QString::fromLatin1(c.state));
        EXPECT_FALSE(e.Description.isEmpty());
        EXPECT_FALSE(e.Source.isEmpty());
        // Count stays 1 on every pass, so each failure replaces the previous entry rather than
        // adding to it.
        ASSERT_EQ(cn.errors().Count(), 1);
        EXPECT_EQ(cn.errors().Item(0).Number, c.number);
    }
    // A recordset open reports the same way.
    Recordset rs;
    EXPECT_EQ(adoFailure([&] { rs.Open(QStringLiteral("SELECT * FROM NO_EXISTE"), cn); }).Number, adoerr::MissingObject);
    // A failed Open leaves the recordset closed, not half open.
    EXPECT_EQ(rs.State(), adStateClosed);
    // Errors stay until the next error, as the callers read them after the fact.
    cn.Execute(QStringLiteral("UPDATE ART SET NOMBRE = NOMBRE"));
    // The single entry here is still the MissingObject error from the recordset open above; a
    // successful Execute does not clear it.
    EXPECT_EQ(cn.errors().Count(), 1);
}

TEST_F(AdoFixture, BatchWithFailingMiddleStatementIsRolledBackWhole)
{
    cn.Open(connString());
    const QString batch = QStringLiteral(
        "BEGIN TRANSACTION;\n"
        "INSERT INTO LOGROW VALUES ('lote', 'primero');\n"
        "INSERT INTO ART (CODIGO, NOMBRE) VALUES ('A2', 'repetido');\n"
        "INSERT INTO LOGROW VALUES ('lote', 'tercero');\n"
        "COMMIT TRANSACTION;");
    // The batch splits into five statements at the semicolons. The third inserts code A2, which
    // the fixture already holds, so it fails.
    const ErrorInfo e = adoFailure([&] { cn.Execute(batch); });
    EXPECT_EQ(e.Number, adoerr::Constraint);
    EXPECT_EQ(e.NativeError, adoerr::NativeDuplicateKey);
    // The description gives the failing statement's position among all of them and quotes its
    // text, so the value 'repetido' appears in it.
    EXPECT_TRUE(e.Description.contains(QStringLiteral("statement 3 of 5"))) << e.Description.toStdString();
    EXPECT_TRUE(e.Description.contains(QStringLiteral("'repetido'"))) << e.Description.toStdString();
    // Zero 'lote' rows shows the first insert was undone too, and the batch's own BEGIN leaves no
    // transaction open after the failure.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOGROW WHERE usuario = 'lote'")), QStringLiteral("0"));
    EXPECT_FALSE(cn.inTransaction());

    // The connection is usable afterwards and a good batch commits whole.
    long affected = -5;
    // affected starts at -5 so the check proves Execute wrote it. The result 2 counts the two
    // inserts, with BEGIN and COMMIT adding nothing.
    cn.Execute(QStringLiteral("BEGIN TRANSACTION; INSERT INTO LOGROW VALUES ('lote', 'a'); "
                              "INSERT INTO LOGROW VALUES ('lote', 'b'); COMMIT TRANSACTION"),
               &affected);
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOGROW WHERE usuario = 'lote'")), QStringLiteral("2"));

    // A batch inside a transaction of the caller: its failure undoes only the batch.
    cn.BeginTrans();
    cn.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('fuera', 'x')"));
    // Inside the caller's transaction, the failing batch undoes only its own rows. The 'fuera'
    // insert and the transaction itself stay in place for the CommitTrans below.
    EXPECT_NE(adoFailure([&] { cn.Execute(batch); }).Number, 0);
    EXPECT_TRUE(cn.inTransaction());
    cn.CommitTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOGROW WHERE usuario = 'fuera'")), QStringLiteral("1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOGROW WHERE usuario = 'lote'")), QStringLiteral("2"));
}

TEST_F(AdoFixture, ExecuteReturnsRowsOrRecordsAffected)
{
    cn.Open(connString());
    long affected = -5;
    // A statement without rows returns nullptr and reports the rows it touched: the fixture holds
    // two NIVEL rows for IdDeposito '0001'.
    EXPECT_EQ(cn.Execute(QStringLiteral("UPDATE NIVEL SET minvisto = 'SI' WHERE IdDeposito = '0001'"), &affected), nullptr);
    EXPECT_EQ(affected, 2);
    auto rs = cn.Execute(QStringLiteral("SELECT CODIGO FROM ART ORDER BY CODIGO"), &affected);
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->Fields(0).Value().toString(), QStringLiteral("A1"));
    rs->MoveNext();
    // Field lookup by name ignores case: 'codigo' finds the CODIGO column.
    EXPECT_EQ(rs->Fields(QStringLiteral("codigo")).Value().toString(), QStringLiteral("A2"));
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF());

    // A recordset over statements ahead of its SELECT runs them first; one over a
    // command without rows stays closed.
    Recordset both;
    // The UPDATE runs before the SELECT, so both fixture texts for that user already carry the '!'
    // when they are concatenated.
    both.Open(QStringLiteral("UPDATE LOGROW SET texto = texto || '!' WHERE usuario = 'ana'; "
                             "SELECT group_concat(texto, ',') AS T FROM LOGROW"),
              cn);
    EXPECT_EQ(both.Fields(QStringLiteral("T")).Value().toString(), QStringLiteral("uno!,dos!"));
    Recordset none;
    none.Open(QStringLiteral("DELETE FROM LOGROW WHERE texto = 'uno!'"), cn);
    // A DELETE has no rows to show, so Open leaves the recordset closed while the delete still
    // takes effect, leaving one LOGROW row.
    EXPECT_EQ(none.State(), adStateClosed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOGROW")), QStringLiteral("1"));
}

TEST_F(AdoFixture, NestedTransactionsCommitAndRollBack)
{
    cn.Open(connString());
    // BeginTrans returns the new nesting depth, 1 and then 2.
    EXPECT_EQ(cn.BeginTrans(), 1);
    cn.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('t', '1')"));
    EXPECT_EQ(cn.BeginTrans(), 2);
    cn.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('t', '2')"));
    // RollbackTrans undoes only the inner level's insert '2'; the following CommitTrans keeps '1'.
    cn.RollbackTrans();
    cn.CommitTrans();
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(texto) FROM LOGROW WHERE usuario = 't'")), QStringLiteral("1"));

    cn.BeginTrans();
    cn.Execute(QStringLiteral("DELETE FROM LOGROW"));
    cn.RollbackTrans();
    // Three is the fixture's two LOGROW rows plus the committed 't' row, all restored by the
    // rollback.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOGROW")), QStringLiteral("3"));
    // With no transaction left, CommitTrans fails instead of doing nothing.
    EXPECT_NE(adoFailure([&] { cn.CommitTrans(); }).Number, 0);
}

TEST_F(AdoFixture, OpenSchemaListsTablesAndColumnsWithCriteria)
{
    cn.Open(connString());
    // Without criteria, every table and view comes back ordered by name, with TABLE_TYPE telling
    // the two apart.
    auto tables = cn.OpenSchema(adSchemaTables);
    QStringList names;
    for (; !tables->EOF(); tables->MoveNext())
        names << tables->Fields(QStringLiteral("TABLE_NAME")).Value().toString() + QLatin1Char(':') +
                     tables->Fields(QStringLiteral("TABLE_TYPE")).Value().toString();
    EXPECT_EQ(names, QStringList({QStringLiteral("ART:TABLE"), QStringLiteral("HIJO:TABLE"), QStringLiteral("LOGROW:TABLE"),
                                  QStringLiteral("NIVEL:TABLE"), QStringLiteral("V_ART:VIEW")}));

    // Criteria follow catalog, schema, table order. Empty QStrings match anything, and the table
    // name matches regardless of case.
    auto one = cn.OpenSchema(adSchemaTables, {QString(), QString(), QStringLiteral("nivel")});
    ASSERT_FALSE(one->EOF());
    EXPECT_EQ(one->Fields(QStringLiteral("TABLE_NAME")).Value().toString(), QStringLiteral("NIVEL"));
    one->MoveNext();
    EXPECT_TRUE(one->EOF());
    EXPECT_TRUE(cn.OpenSchema(adSchemaTables, {QString(), QString(), QStringLiteral("NADA")})->EOF());

    // A fourth criterion narrows the list to one column: CODIGO is VARCHAR(25) and is the second
    // column of ART.
    auto cols = cn.OpenSchema(adSchemaColumns, {QString(), QString(), QStringLiteral("art"), QStringLiteral("codigo")});
    ASSERT_FALSE(cols->EOF());
    EXPECT_EQ(cols->Fields(QStringLiteral("COLUMN_NAME")).Value().toString(), QStringLiteral("CODIGO"));
    EXPECT_EQ(cols->Fields(QStringLiteral("DATA_TYPE")).Value().toInt(), adtype::VarChar);
    EXPECT_EQ(cols->Fields(QStringLiteral("CHARACTER_MAXIMUM_LENGTH")).Value().toInt(), 25);
    EXPECT_EQ(cols->Fields(QStringLiteral("ORDINAL_POSITION")).Value().toInt(), 2);
    cols->MoveNext();
    EXPECT_TRUE(cols->EOF());

    auto viewCols = cn.OpenSchema(adSchemaColumns, {QString(), QString(), QStringLiteral("V_ART")});
    // Views list their columns too: V_ART has three.
    EXPECT_EQ(viewCols->RecordCount(), 3);
}

TEST_F(AdoFixture, ProgramsTsqlRunsOnTheEmbeddedEngine)
{
    cn.Open(connString());
    Recordset rs;
    // The program's SQL uses TOP, the dbo prefix, with(nolock) and LTRIM/RTRIM, and the embedded
    // engine must accept all of them as written.
    rs.Open(QStringLiteral("SELECT TOP 1 * FROM dbo.ART with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='A2' "), cn);
    ASSERT_FALSE(rs.EOF());
    EXPECT_EQ(rs.Fields(QStringLiteral("NOMBRE")).Value().toString(), QStringLiteral("Pinza"));
    rs.Close();

    // The error log's pattern: an updatable "top 1" open used to append a row.
    Recordset log;
    // Keyset cursor with optimistic locking makes the recordset updatable, so AddNew then Update
    // appends a row whatever row TOP 1 returned.
    log.Open(QStringLiteral("select  top 1 * from LOGROW  with(nolock) "), cn, adOpenKeyset, adLockOptimistic);
    log.AddNew();
    log.Fields(QStringLiteral("usuario")).setValue(QStringLiteral("err"));
    log.Fields(QStringLiteral("texto")).setValue(QStringLiteral("can't open"));
    log.Update();
    log.Close();
    EXPECT_EQ(scalar(QStringLiteral("SELECT texto FROM LOGROW WHERE usuario = 'err'")), QStringLiteral("can't open"));
}

TEST_F(AdoFixture, SecondConnectionWaitsThenReportsBusyInsteadOfHanging)
{
    cn.Open(connString());
    Connection other;
    // A one-second CommandTimeout bounds how long other waits for the write lock.
    other.CommandTimeout = 1;
    other.Open(connString());
    auto mode = other.Execute(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_NE(mode, nullptr);
    // WAL journal mode is what lets the reader below proceed while cn holds an open write.
    EXPECT_EQ(mode->Fields(0).Value().toString().toLower(), QStringLiteral("wal"));
    mode.reset();

    cn.BeginTrans();
    cn.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('a', 'pendiente')"));
    // Readers are not blocked by the open write.
    auto count = other.Execute(QStringLiteral("SELECT COUNT(*) FROM LOGROW"));
    // Two is the fixture's rows only, because cn's uncommitted insert is not visible to other.
    EXPECT_EQ(count->Fields(0).Value().toInt(), 2);
    count.reset();
    QElapsedTimer t;
    t.start();
    // The second writer waits out its timeout and fails with Generic; the 30-second bound catches
    // a hang.
    const ErrorInfo busy = adoFailure([&] { other.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('b', 'x')")); });
    EXPECT_EQ(busy.Number, adoerr::Generic);
    EXPECT_LT(t.elapsed(), 30000);
    cn.CommitTrans();
    other.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('b', 'x')"));
    // Four rows: the fixture's two, cn's committed 'pendiente' row and other's insert, which
    // succeeds once the lock is freed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOGROW")), QStringLiteral("4"));
}
