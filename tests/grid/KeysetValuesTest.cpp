// The grid's pages over order values that look like something else: texts that
// read as numbers or as "inf" and "nan", real infinities, NULLs, a column
// without affinity holding numbers and texts, codes that differ only in case or
// in trailing blanks; reals whose shortest text the engine reads as another
// value, texts holding NUL or bytes that are not UTF-8, and columns the grid
// lists converted (a decimal rounded, a date as dd/mm/yyyy text). Every page, walked forwards, backwards, to the last and by
// jumps, with and without a search and a sort, is the slice the engine's own
// ORDER BY ... LIMIT/OFFSET gives, and every row is shown once.

#include "grid/GridOnDb.h"
#include "grid/QStringPrint.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>


namespace {

// One table of every kind of value: V without affinity, C text, N real, NC a
// text compared without case, RT a text compared without trailing blanks, D
// the searched description. The view W holds a computed column without affinity.
const char* kTabla = R"(
CREATE TABLE T (ID INTEGER PRIMARY KEY, V, C TEXT, N REAL, NC TEXT COLLATE NOCASE, RT TEXT COLLATE RTRIM, D TEXT);
CREATE VIEW W AS SELECT ID, UPPER(C) AS U, D FROM T;
CREATE TABLE X (ID INTEGER PRIMARY KEY, NUM DECIMAL(18,4), M MONEY, DT DATETIME, R REAL, B TEXT, D TEXT);
)";

// (NUM, M, DT, R, B) of table X: decimals and dates whose listed (converted)
// values tie where the stored ones do not; whole reals above 2^53 and
// fractions whose shortest text the engine reads one unit off; texts with a
// NUL or a byte that is not UTF-8.
const char* kFilasX[] = {
    "1.004, 10.125, '2024-01-15', CAST(728872366423596288 AS REAL), 'a' || char(0) || 'b'",
    "1.001, 10.121, '2023-12-31', 6368601061873869.0 / 9007199254740992.0, CAST(X'61FF' AS TEXT)",
    "1.002, 10.124, '2024-02-01', CAST(728872366423596416 AS REAL), 'a'",
    "2, 3, '2023-03-20', 6368601061873870.0 / 9007199254740992.0, CAST(X'61FE' AS TEXT)",
    "3, 10.12, '2024-01-02', 6368601061873868.0 / 9007199254740992.0, 'a' || char(0)",
    "NULL, NULL, NULL, NULL, NULL",
    "1.0049, 10.1249, '2024-01-15 10:00:00', 0.707056753354459, 'ab'",
};

// (V, C, N, NC, RT): each row once; the description marks every second row for the search.
const char* kFilas[] = {
    "'10', 'a', 1.5, 'abc', 'x'",
    "'9', 'b', 100000.0, 'ABC', 'x '",
    "'a', 'inf', 9e999, 'Abc', 'x  '",
    "10, 'j', -9e999, 'abd', 'y'",
    "9, 'k', NULL, 'ABD', 'y '",
    "100000.0, '-inf', 0.30000000000000004, 'b', 'x'",
    "9e999, 'nan', 0.3, 'B', 'z'",
    "NULL, '1', 1e5, NULL, 'z '",
    "'1e+05', '1e+05', 2, 'abc', NULL",
    "'0.3', '2', NULL, 'abc ', 'x'",
    "NULL, '3', -1, 'a', ''",
    "'', '0.30000000000000004', 1e5, '', 'x'",
    "X'41', '10', 9e999, 'ABC', 'w'",
    "-9e999, '9', NULL, 'abc', 'x '",
    "'inf', 'a', 1.5, 'A', 'y'",
    "'nan', 'A', 0.3, 'aBc', 'x'",
    "'-inf', 'a ', 7, 'abc', 'x'",
    "0, ' a', 100000, 'b ', 'z'",
};

class KeysetValues : public GridOnDb {
protected:
    KeysetValues() : GridOnDb(TestDb::SchemaOnly) {}
    void SetUp() override
    {
        db.exec(QString::fromLatin1(kTabla));
        // Three rounds of every row, so that each value has ties across pages.
        for (int ronda = 0; ronda < 3; ++ronda)
            for (int i = 0; i < int(std::size(kFilas)); ++i)
                db.exec(QStringLiteral("INSERT INTO T (V, C, N, NC, RT, D) VALUES (%1, '%2')")
                            .arg(QString::fromLatin1(kFilas[i]), i % 2 ? QStringLiteral("par") : QStringLiteral("impar")));
        // Five rounds: pages of four start inside a value's ties.
        for (int ronda = 0; ronda < 5; ++ronda)
            for (int i = 0; i < int(std::size(kFilasX)); ++i)
                db.exec(QStringLiteral("INSERT INTO X (NUM, M, DT, R, B, D) VALUES (%1, '%2')")
                            .arg(QString::fromLatin1(kFilasX[i]), i % 2 ? QStringLiteral("par") : QStringLiteral("impar")));
        abrir();
    }
    void load(const QString& from, const QString& columna, long pageSize)
    {
        grid->setSQL(QStringLiteral("SELECT ID, %1, D FROM %2").arg(columna, from));
        grid->setCampos(QString());
        grid->setCamposSel(QString());
        grid->setPrimaryKey(QStringLiteral("ID"));
        grid->setColumnas(false);
        grid->setOrderBy(QStringLiteral(" Order by ") + columna);
        grid->setOrdenSent(3);
        grid->setAnchoColFijo(true);
        grid->setPageSize(pageSize);
        grid->LoadQvDBGrid();
    }
    void buscar(const QString& texto)
    {
        auto* campo = grid->findChild<QComboBox*>(QStringLiteral("CboFiltroCampo"));
        campo->setCurrentIndex(campo->findText(QStringLiteral("D")));
        ASSERT_EQ(campo->currentText(), "D");
        auto* caja = grid->findChild<QLineEdit*>(QStringLiteral("txtBuscar"));
        caja->setText(texto);
        QTest::keyClick(caja, Qt::Key_Return);
        ASSERT_FALSE(QvDbGridTestAccess::filtroBusqueda(*grid).isEmpty());
    }
    // The keys of the rows shown.
    QStringList shown() const
    {
        const grid::MsFlexGrid* g = grid->MsFlexGrid;
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, 1);
        return out;
    }
    QStringList expected(const QString& from, const QString& where, const QString& orden, long page, long size) const
    {
        QStringList out;
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT ID FROM %1 WHERE %2 ORDER BY %3 LIMIT %4 OFFSET %5")
                         .arg(from, where, orden)
                         .arg(size)
                         .arg((page - 1) * size)))
            out << r.at(0).toString();
        return out;
    }
    // Every page every way against the engine's slices; every row once. Returns
    // how many pages were sought by key.
    int walk(const QString& from, const QString& where, const QString& orden, long size, const std::string& caso)
    {
        int seeks = 0;
        const long total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(from, where)).toLongLong();
        const int last = grid->UltimaPagina();
        EXPECT_EQ(last, int((total + size - 1) / size)) << caso;
        EXPECT_GT(last, 4) << caso;
        auto revisar = [&](int p, const char* como) {
            const QString q = QvDbGridTestAccess::ultimaConsulta(*grid);
            seeks += q.contains(") > (") || q.contains(") >= (") || q.contains(") < (");
            ASSERT_EQ(grid->PaginaActual(), p) << caso << " " << como;
            ASSERT_EQ(shown(), expected(from, where, orden, p, size)) << caso << " " << como << " page " << p << " "
                                                                      << q.toStdString();
        };
        if (grid->PaginaActual() != 1)
            grid->CargarPagina(1);
        revisar(1, "first");
        QStringList todas = shown();
        for (int p = 2; p <= last; ++p) {
            QvDbGridTestAccess::click(*grid, "cmdSiguiente");
            revisar(p, "forwards");
            todas += shown();
        }
        todas.sort();
        EXPECT_EQ(todas.removeDuplicates(), 0) << caso;
        EXPECT_EQ(todas.size(), total) << caso;
        for (int p = last - 1; p >= 1; --p) {
            QvDbGridTestAccess::click(*grid, "cmdAnterior");
            revisar(p, "backwards");
        }
        QvDbGridTestAccess::click(*grid, "cmdUltimo");
        revisar(last, "last");
        for (int p = last - 1; p >= last - 2; --p) {
            QvDbGridTestAccess::click(*grid, "cmdAnterior");
            revisar(p, "backwards from the last");
        }
        for (int p : {last / 2, 2, last, 1, last - 1, last / 2 + 2, 3})
            if (p != grid->PaginaActual()) {
                grid->CargarPagina(p);
                revisar(p, "jump");
            }
        return seeks;
    }

};

struct Caso {
    const char* from;
    const char* columna;
    bool porClave = true;  // the host's order is sought by key, else read by position
};

// One column, or two where the second holds NULLs among the first's ties. An
// order on a column the grid lists converted is read by position.
const Caso kCasos[] = {
    {"T", "V"},         {"T", "C"},         {"T", "N"},         {"T", "NC"},      {"T", "RT"},
    {"W", "U"},         {"T", "NC, N"},     {"T", "RT, V"},     {"X", "R"},       {"X", "B"},
    {"X", "B, R"},      {"X", "NUM", false}, {"X", "M", false}, {"X", "DT", false}, {"X", "R, NUM", false},
};

} // namespace

// The host's order (sought by key), the same with a search over every page, and
// the operator's sort (by position).
TEST_F(KeysetValues, EveryPageInTheEnginesOwnOrder)
{
    struct Modo {
        const char* nombre;
        bool buscar;
        bool ordenar;
        long filas;
    };
    for (const Modo& m : {Modo{"", false, false, 4}, Modo{" searched", true, false, 3}, Modo{" sorted", false, true, 5}})
        for (const Caso& c : kCasos) {
            const QString from = QString::fromLatin1(c.from), col = QString::fromLatin1(c.columna);
            const std::string caso = std::string(c.from) + "." + c.columna + m.nombre;
            if (m.ordenar && col.contains(','))
                continue;
            load(from, col, m.filas);
            if (m.buscar)
                ASSERT_NO_FATAL_FAILURE(buscar(QStringLiteral("impar")));
            if (m.ordenar) {
                grid->MsFlexGrid->setCol(2);
                ASSERT_EQ(grid->MsFlexGrid->TextMatrix(0, 2), col);
                grid->ImgOrdenDesc_Click();
            }
            const int seeks = walk(from, m.buscar ? "D LIKE '%impar%'" : "1 = 1",
                                   col + (m.ordenar ? " DESC, ID" : ", ID"), m.filas, caso);
            if (m.ordenar || !c.porClave)
                EXPECT_EQ(seeks, 0) << caso;
            else
                EXPECT_GT(seeks, 10) << caso;
            EXPECT_TRUE(prompt.messages().isEmpty()) << caso << ": " << prompt.messages().join(" | ").toStdString();
        }
}
