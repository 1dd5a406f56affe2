// Statements kept prepared on the embedded engine's connection.

#include "ado_fixture.h"

#include "platform/ado/Recordset.h"

using namespace platform;

namespace {
const QString kNivel = QStringLiteral("UPDATE NIVEL SET MINIMO = ? WHERE IdDeposito = ? AND IdArticulo = ?");
const QString kLeer = QStringLiteral("SELECT MINIMO, minvisto FROM NIVEL WHERE IdDeposito = ? AND IdArticulo = ?");
} // namespace

TEST_F(AdoFixture, KeptStatementsBindTheirValuesAndAreReused)
{
    cn.Open(connString());
    EXPECT_EQ(cn.executePrepared(kNivel, {9, QStringLiteral("0001"), QStringLiteral("A1")}), 1);
    EXPECT_EQ(cn.executePrepared(kNivel, {8, QStringLiteral("0002"), QStringLiteral("A1")}), 1);
    EXPECT_EQ(cn.preparedCount(), 1);
    // A text that would end the string literal stays a value: nothing else changes.
    EXPECT_EQ(cn.executePrepared(kNivel, {7, QStringLiteral("0001' OR '1'='1"), QStringLiteral("A1")}), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(MINIMO) FROM NIVEL")), "9,2,8");

    QVariantList fila;
    cn.executePrepared(kLeer, {QStringLiteral("0001"), QStringLiteral("A1")}, &fila);
    ASSERT_EQ(fila.size(), 2);
    EXPECT_EQ(fila.at(0).toInt(), 9);
    EXPECT_EQ(fila.at(1).toString(), "NO");
    cn.executePrepared(kLeer, {QStringLiteral("9999"), QStringLiteral("A1")}, &fila);
    EXPECT_TRUE(fila.isEmpty());  // no row: emptied
    EXPECT_EQ(cn.preparedCount(), 2);

    // Inside a transaction the writes go with it.
    cn.BeginTrans();
    cn.executePrepared(kNivel, {1, QStringLiteral("0001"), QStringLiteral("A2")});
    cn.RollbackTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT MINIMO FROM NIVEL WHERE IdArticulo = 'A2'")), "2");
    EXPECT_EQ(cn.preparedCount(), 3);  // the transaction's begin is kept as well
    cn.BeginTrans();
    cn.executePrepared(kNivel, {1, QStringLiteral("0001"), QStringLiteral("A2")});
    cn.CommitTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT MINIMO FROM NIVEL WHERE IdArticulo = 'A2'")), "1");
}

TEST_F(AdoFixture, KeptStatementsStoreEveryKindOfValueAsGiven)
{
    cn.Open(connString());
    cn.Execute(QStringLiteral("CREATE TABLE VALORES (n INTEGER, a, b, c, d, e, f, g)"));
    const QString poner = QStringLiteral("INSERT INTO VALORES VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    const QString leer = QStringLiteral("SELECT quote(a) || '|' || quote(b) || '|' || quote(c) || '|' || quote(d) || '|' "
                                        "|| quote(e) || '|' || quote(f) || '|' || quote(g) FROM VALORES WHERE n = %1");
    struct Caso {
        QVariantList valores;
        const char* guardado;
    };
    // More texts than are held in place, letters beyond ASCII, an empty text, no value, numbers.
    const Caso casos[] = {
        {{1, "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete"},
         "'uno'|'dos'|'tres'|'cuatro'|'cinco'|'seis'|'siete'"},
        {{2, QString::fromUtf8("Depósito ñandú"), "", QVariant(), 5, 2.5, QString::fromUtf8("€ 12,5"), "x'y"},
         "'Depósito ñandú'|''|NULL|5|2.5|'€ 12,5'|'x''y'"},
        {{3, QString(), QByteArray("ab"), true, "", "", "", ""}, "''|X'6162'|1|''|''|''|''"},
    };
    for (const Caso& c : casos) {
        cn.executePrepared(poner, c.valores);
        EXPECT_EQ(scalar(leer.arg(c.valores.at(0).toInt())), QString::fromUtf8(c.guardado)) << c.guardado;
    }
    // The values of one run are not those of the next: each run binds its own.
    cn.executePrepared(poner, {4, "a", "b", "c", "d", "e", "f", "g"});
    EXPECT_EQ(scalar(leer.arg(4)), "'a'|'b'|'c'|'d'|'e'|'f'|'g'");
}

TEST_F(AdoFixture, KeptStatementsStoreTextsOfEveryLengthAndAlphabetAsTheirUtf8)
{
    cn.Open(connString());
    cn.Execute(QStringLiteral("CREATE TABLE TEXTOS (n INTEGER, a, b, c, d)"));
    const QString poner = QStringLiteral("INSERT INTO TEXTOS VALUES (?, ?, ?, ?, ?)");
    const QString a100(100, QLatin1Char('a')), b100(100, QLatin1Char('b'));
    const QString largo255(255, QLatin1Char('x')), largo256(256, QLatin1Char('y')), largo257(257, QLatin1Char('z'));
    const QString conNulo = QStringLiteral("A") + QChar(0) + QStringLiteral("B");
    const QString del = QString(QChar(0x7f)), u80 = QString(QChar(0x80)), eneMayor = QString::fromUtf8("Ñ");
    // Four texts a row: short codes, texts that together outgrow any room kept for
    // short ones (before, at and after its end), characters at the edge of ASCII,
    // letters beyond it between and after ASCII ones, an empty text and no text.
    const QStringList casos[] = {
        {QStringLiteral("0001"), QStringLiteral("A1"), QStringLiteral("SI"), QStringLiteral("NO")},
        {largo255, QStringLiteral("q"), QStringLiteral("rs"), QStringLiteral("t")},
        {largo256, QStringLiteral("u"), QString(), QStringLiteral("")},
        {largo257, a100, b100, a100},
        {a100, b100, a100, b100},
        {conNulo, del, u80, eneMayor},
        {QStringLiteral("ab") + eneMayor, QStringLiteral("cd"), eneMayor + QStringLiteral("ef"), QStringLiteral("gh")},
        {b100, eneMayor + a100, a100, largo256},
    };
    int n = 0;
    for (const QStringList& textos : casos) {
        ++n;
        QVariantList valores{n};
        for (const QString& t : textos)
            valores << t;
        cn.executePrepared(poner, valores);
        for (int i = 0; i < textos.size(); ++i) {
            const QString columna = QString(QChar(u'a' + i));
            EXPECT_EQ(scalar(QStringLiteral("SELECT typeof(%1) || ':' || hex(%1) FROM TEXTOS WHERE n = %2").arg(columna).arg(n)),
                      QStringLiteral("text:") + QString::fromLatin1(textos.at(i).toUtf8().toHex().toUpper()))
                << "case " << n << " text " << i;
        }
    }
}

TEST_F(AdoFixture, KeptStatementsAreFoundByTheirTextWhereverItIsHeld)
{
    cn.Open(connString());
    const QString contar = QStringLiteral("SELECT count(*) FROM NIVEL WHERE MINIMO >= 10");
    const QString contarCopia = QStringLiteral("SELECT count(*) FROM NIVEL WHERE MINIMO >= ") + QString::number(10);
    // The same characters as the first text's beginning, read from its own storage.
    const QString contarPrefijo = QString::fromRawData(contar.constData(), contar.size() - 1);
    const QString otraDelMismoLargo = QStringLiteral("SELECT count(*) FROM NIVEL WHERE MINIMO >= 00");
    cn.executePrepared(kNivel, {12, QStringLiteral("0001"), QStringLiteral("A1")});
    struct Caso {
        const QString* texto;
        const char* cuenta;
        int guardadas;
    };
    const Caso casos[] = {
        {&contar, "1", 2}, {&contar, "1", 2}, {&contarCopia, "1", 2},     {&contarPrefijo, "3", 3},
        {&contar, "1", 3}, {&otraDelMismoLargo, "3", 4}, {&contarCopia, "1", 4},
    };
    for (const Caso& c : casos) {
        QVariantList fila;
        cn.executePrepared(*c.texto, {}, &fila);
        ASSERT_EQ(fila.size(), 1) << c.texto->toStdString();
        EXPECT_EQ(fila.at(0).toString(), QString::fromLatin1(c.cuenta)) << c.texto->toStdString();
        EXPECT_EQ(cn.preparedCount(), c.guardadas) << c.texto->toStdString();
    }
}

TEST_F(AdoFixture, KeptStatementsAreFewAndGoWithTheSchemaAndTheConnection)
{
    cn.Open(connString());
    for (int i = 0; i < Connection::kPreparedKept + 5; ++i)
        cn.executePrepared(QStringLiteral("UPDATE NIVEL SET MAXIMO = %1 WHERE IdDeposito = ?").arg(i),
                           {QStringLiteral("0002")});
    EXPECT_EQ(cn.preparedCount(), Connection::kPreparedKept);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAXIMO FROM NIVEL WHERE IdDeposito = '0002'")),
              QString::number(Connection::kPreparedKept + 4));

    // A statement that changes the schema drops them; one that does not keeps them.
    cn.Execute(QStringLiteral("UPDATE NIVEL SET MAXIMO = 1 WHERE 1 = 0"));
    EXPECT_EQ(cn.preparedCount(), Connection::kPreparedKept);
    // (inside a transaction whose kept begin goes with them: the commit still ends it)
    cn.BeginTrans();
    cn.Execute(QStringLiteral("ALTER TABLE NIVEL ADD COLUMN NOTA VARCHAR(10)"));
    EXPECT_EQ(cn.preparedCount(), 0);
    cn.CommitTrans();
    EXPECT_FALSE(cn.inTransaction());
    EXPECT_EQ(cn.preparedCount(), 1);
    cn.Close();
    cn.Open(connString());
    cn.executePrepared(QStringLiteral("UPDATE NIVEL SET NOTA = ? WHERE IdArticulo = ?"),
                       {QStringLiteral("x"), QStringLiteral("A2")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOTA FROM NIVEL WHERE IdArticulo = 'A2'")), "x");

    // Closing finalizes them, so the file closes and opens again.
    EXPECT_EQ(cn.preparedCount(), 1);
    cn.Close();
    EXPECT_EQ(cn.preparedCount(), 0);
    cn.Open(connString());
    EXPECT_EQ(cn.executePrepared(kNivel, {4, QStringLiteral("0002"), QStringLiteral("A1")}), 1);
}

TEST_F(AdoFixture, KeptStatementFailuresAreAdoErrors)
{
    EXPECT_EQ(adoFailure([&] { cn.executePrepared(kNivel, {}); }).Number, adoerr::ConnectionClosed);
    cn.Open(connString());
    // Wrong number of values, two statements, a schema change, a syntax error, a refused row.
    for (const auto& [texto, valores] : std::vector<std::pair<QString, QVariantList>>{
             {kNivel, {1, QStringLiteral("0001")}},
             {QStringLiteral("UPDATE NIVEL SET MINIMO = 1; DELETE FROM NIVEL"), {}},
             {QStringLiteral("DROP TABLE LOGROW"), {}},
             {QStringLiteral("UPDATE NIVEL SETT MINIMO = 1"), {}},
             {QStringLiteral("INSERT INTO NIVEL (IdDeposito, IdArticulo) VALUES (?, ?)"),
              {QStringLiteral("0001"), QStringLiteral("A1")}},
         }) {
        const ErrorInfo e = adoFailure([&] { cn.executePrepared(texto, valores); });
        EXPECT_NE(e.Number, 0) << texto.toStdString();
        EXPECT_FALSE(e.Description.isEmpty()) << texto.toStdString();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM NIVEL")), "3");
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM LOGROW")), "2");
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(MINIMO) FROM NIVEL")), "1,2,3");
    // The connection goes on after them.
    EXPECT_EQ(cn.executePrepared(kNivel, {5, QStringLiteral("0001"), QStringLiteral("A1")}), 1);
}
