// Texts of a bound page taken as they lie in its block, without a copy per text.

#include "grid/MsFlexGrid.h"
#include "grid/QStringPrint.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool dentro(const QString& texto, const QString& bloque)
{
    return texto.constData() >= bloque.constData() && texto.constData() + texto.size() <= bloque.constData() + bloque.size();
}

// A 2 x 3 page whose row 1 refers into one block: "", "ab", "cde".
void bindPagina(grid::MsFlexGrid& g)
{
    QString bloque = QStringLiteral("abcde");
    std::vector<QString> textos(6);
    textos[0] = QStringLiteral("h0");
    textos[1] = QStringLiteral("h1");
    textos[2] = QStringLiteral("h2");
    textos[4] = QString::fromRawData(bloque.constData(), 2);
    textos[5] = QString::fromRawData(bloque.constData() + 2, 3);
    g.bindMatrix(2, 3, std::move(textos), std::move(bloque));
}

TEST(FlexBlock, TextsTakenWithTheBlockHeldOutliveTheNextPage)
{
    grid::MsFlexGrid g;
    bindPagina(g);
    const QString bloque = g.bloqueDeTextos();
    const QString ab = g.textoEnBloque(1, 1);
    const QString cde = g.textoEnBloque(1, 2);
    EXPECT_TRUE(dentro(ab, bloque));
    EXPECT_TRUE(dentro(cde, bloque));
    // The copying accessor hands out a text of its own.
    EXPECT_FALSE(dentro(g.TextMatrix(1, 2), bloque));

    g.bindMatrix(2, 2, std::vector<QString>{QStringLiteral("x"), QStringLiteral("y"), QString(), QStringLiteral("z")});
    EXPECT_TRUE(g.bloqueDeTextos().isEmpty());
    EXPECT_EQ(ab, QStringLiteral("ab"));
    EXPECT_EQ(cde, QStringLiteral("cde"));
    EXPECT_TRUE(dentro(cde, bloque));
    // A text of the grid's own, and a cell outside the grid.
    EXPECT_EQ(g.textoEnBloque(1, 1), QStringLiteral("z"));
    EXPECT_TRUE(g.textoEnBloque(2, 1).isNull());
    EXPECT_TRUE(g.textoEnBloque(1, -1).isNull());
}

} // namespace
