// The scoped transaction guard: only what a unit confirms stays written.
#include "ado_fixture.h"

#include "platform/ado/Recordset.h"
#include "platform/ado/Transaction.h"

#include <functional>

using platform::Transaction;

class TransactionTest : public AdoFixture {
protected:
    // The texts of the user's rows, as the file holds them.
    QString filas(const char* usuario) const
    {
        return scalar(QStringLiteral("SELECT IFNULL(group_concat(texto), '') FROM LOGROW WHERE usuario = '%1'")
                          .arg(QLatin1String(usuario)));
    }
};

TEST_F(TransactionTest, TransactionGuardKeepsOnlyAConfirmedUnit)
{
    cn.Open(connString());
    struct Caso {
        const char* usuario;
        // Runs after the unit's first row; a throw leaves the guard's scope as a failure does.
        std::function<void(Transaction&)> resto;
        const char* quedan;
    };
    auto fila = [&](const char* usuario, const char* texto) {
        cn.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('%1', '%2')").arg(QLatin1String(usuario), QLatin1String(texto)));
    };
    const Caso casos[] = {
        {"confirmada", [&](Transaction& tx) { fila("confirmada", "2"); tx.commit(); }, "1,2"},
        {"sin_confirmar", [&](Transaction&) { fila("sin_confirmar", "2"); }, ""},
        {"deshecha", [&](Transaction& tx) { fila("deshecha", "2"); tx.rollback(); }, ""},
        // A statement failing in the middle: neither the row before it nor the one after stays.
        {"fallida",
         [&](Transaction& tx) {
             cn.Execute(QStringLiteral("INSERT INTO NO_EXISTE VALUES (1)"));
             fila("fallida", "3");
             tx.commit();
         },
         ""},
    };
    for (const Caso& c : casos) {
        try {
            Transaction tx(cn);
            EXPECT_TRUE(tx.active());
            fila(c.usuario, "1");
            c.resto(tx);
        } catch (const platform::AdoError&) {
            // the failing case: what the unit wrote is looked at below
        }
        EXPECT_FALSE(cn.inTransaction()) << c.usuario;
        EXPECT_EQ(filas(c.usuario), QLatin1String(c.quedan)) << c.usuario;
    }
}

TEST_F(TransactionTest, TransactionGuardsNestAndARefusedRollbackDoesNotThrow)
{
    cn.Open(connString());
    {
        Transaction fuera(cn);
        cn.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('n', 'fuera')"));
        {
            Transaction dentro(cn);
            cn.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('n', 'dentro')"));
        }
        EXPECT_TRUE(cn.inTransaction());
        fuera.commit();
    }
    EXPECT_EQ(filas("n"), QStringLiteral("fuera"));

    // The engine has lost the transaction under the guard: its rollback is refused, and the
    // guard's end stays quiet (the refusal is in the error list).
    cn.errors().Clear();
    EXPECT_NO_THROW({
        Transaction tx(cn);
        sqlite3_exec(cn.sqliteHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
    });
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_GE(cn.errors().Count(), 1);
    // A commit the engine refuses throws, and the guard then rolls back.
    EXPECT_THROW(
        {
            Transaction tx(cn);
            sqlite3_exec(cn.sqliteHandle(), "ROLLBACK", nullptr, nullptr, nullptr);
            tx.commit();
        },
        platform::AdoError);
    EXPECT_FALSE(cn.inTransaction());
}

TEST_F(TransactionTest, ATransactionLeftOpenIsEndedByTheUnitThatAdoptsIt)
{
    cn.Open(connString());
    {
        Transaction tx(cn);
        cn.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('a', 'abierta')"));
        tx.leaveOpen();
    }
    EXPECT_TRUE(cn.inTransaction());
    Transaction::adoptOpen(cn).commit();
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(filas("a"), QStringLiteral("abierta"));

    // Adopted and not confirmed: rolled back like any other.
    {
        Transaction tx(cn);
        cn.Execute(QStringLiteral("INSERT INTO LOGROW VALUES ('b', 'abierta')"));
        tx.leaveOpen();
    }
    { Transaction adoptada = Transaction::adoptOpen(cn); }
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(filas("b"), QString());
}
