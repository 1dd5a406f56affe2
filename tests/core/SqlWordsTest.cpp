// Keywords of program-made SQL texts found at the query's own level, and the blank-only trim.

#include "core/SqlWords.h"

#include <gtest/gtest.h>

TEST(SqlWords, KeywordsAreWholeWordsAtTheQuerysOwnLevel)
{
    const struct {
        const char* sql;
        const char* palabra;
        int pos;
    } casos[] = {
        {"select Somewhere from T", "where", -1},
        {"select a from T where x", "where", 16},
        {"select a from T WHERE x", "where", 16},
        {"select 'a where b' from T", "where", -1},
        {"select a from T order  by a", "order by", 16},
        {"select a from T order\n\tby a", "order by", 16},
        {"select a from T orderby a", "order by", -1},
        {"select (select 1 order by 1) from T", "order by", -1},
        {"select a from T where n = 'it''s order by'", "order by", -1},
        {"x [order by] y", "order by", -1},
        {"select \"from\" from T", "from", 14},      // a quoted name is no keyword
        {"select MY_FROM, @from from T", "from", 22},  // nor a part of a name
        {"select a from T where n = 'open", "where", 16},
        {"select a from T where n = 'open where", "where", 16},  // an unclosed quote hides the rest
        {"select a) (select b from U) from T", "from", 28},  // a stray ")" opens no level
        {"select a from T", "", -1},
    };
    for (const auto& c : casos)
        EXPECT_EQ(core::posicionPalabra(QString::fromUtf8(c.sql), QString::fromUtf8(c.palabra)), c.pos) << c.sql;
}

TEST(SqlWords, EveryPositionAndASearchFromAPoint)
{
    const QString sql = QStringLiteral("SELECT A FROM (SELECT B FROM U) q UNION SELECT C FROM V");
    EXPECT_EQ(core::posicionesPalabra(sql, QStringLiteral("select")), QList<int>({0, 40}));
    EXPECT_EQ(core::posicionesPalabra(sql, QStringLiteral("FROM")), QList<int>({9, 49}));
    EXPECT_EQ(core::posicionesPalabra(sql, QStringLiteral("ORDER BY")), QList<int>());
    EXPECT_EQ(core::posicionPalabra(sql, QStringLiteral("FROM"), 10), 49);
    // A quote or bracket before the starting point still hides what it holds.
    EXPECT_EQ(core::posicionPalabra(QStringLiteral("a 'x from y' from z"), QStringLiteral("FROM"), 4), 13);
}

TEST(SqlWords, AListIsCutAtItsOwnCommasOnly)
{
    const struct {
        const char* sql;
        QStringList partes;
    } casos[] = {
        {" [A], B ,t.C", {"[A]", "B", "t.C"}},
        {"CONVERT(decimal(10,2), [P]) AS [P], [Q]", {"CONVERT(decimal(10,2), [P]) AS [P]", "[Q]"}},
        {"'a,b' AS x, [c,d], \"e,f\"", {"'a,b' AS x", "[c,d]", "\"e,f\""}},
        {"'it''s, so', z", {"'it''s, so'", "z"}},
        {"a, 'open, b", {"a", "'open, b"}},  // past an unclosed quote nothing is cut
        {"", {""}},
        {"a,", {"a", ""}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(core::partesExternas(QString::fromUtf8(c.sql), QLatin1Char(',')), c.partes) << c.sql;
}

TEST(SqlWords, TrimRemovesBlanksOnly)
{
    const struct {
        const char* in;
        const char* out;
    } casos[] = {{"  a b  ", "a b"}, {"", ""}, {"   ", ""}, {"\ta\n", "\ta\n"}, {" \ta ", "\ta"}};
    for (const auto& c : casos)
        EXPECT_EQ(core::trimBlanks(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
