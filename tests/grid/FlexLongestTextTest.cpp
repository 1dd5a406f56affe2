// A column's longest text, read in one pass, is the longest of the lengths
// each of its cells answers one by one.

#include "grid/MsFlexGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

int unaAUna(const grid::MsFlexGrid& g, int col)
{
    int n = 0;
    for (int r = 0; r < g.Rows(); ++r)
        n = qMax(n, g.textLength(r, col));
    return n;
}

// A page of 6 data rows: the field names in row 0, a column whose name is its
// longest text, one whose first row is, one whose last row is, one empty.
void pagina(grid::MsFlexGrid& g)
{
    g.bind({QStringLiteral("NOMBRE LARGO"), QStringLiteral("A"), QStringLiteral("B"), QString(),
            QStringLiteral("Ñandú")},
           {{QStringLiteral("x"), QStringLiteral("primera fila"), QStringLiteral("b"), QString(), QStringLiteral("ñ")},
            {QStringLiteral("xy"), QStringLiteral("a"), QStringLiteral("bb"), QString(), QStringLiteral("日本語の説明")},
            {QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("bbb"), QString(), QString()},
            {QString(), QString(), QStringLiteral("b"), QString(), QStringLiteral("é")},
            {QStringLiteral("xyz"), QStringLiteral("aa"), QStringLiteral("bb"), QString(), QString()},
            {QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("la última fila"), QString(), QString()}});
}

struct Caso {
    const char* nombre;
    std::function<void(grid::MsFlexGrid&)> hacer;
};

} // namespace

TEST(FlexLongestText, IsTheLongestOfTheCellsLengths)
{
    const std::vector<Caso> casos = {
        {"an empty grid", [](grid::MsFlexGrid&) {}},
        {"a page", [](grid::MsFlexGrid& g) { pagina(g); }},
        {"row numbers growing a digit at the end",
         [](grid::MsFlexGrid& g) {
             pagina(g);
             g.setRowNumbers(95);
         }},
        {"row numbers from below zero",
         [](grid::MsFlexGrid& g) {
             pagina(g);
             g.setRowNumbers(-5);
         }},
        {"row numbers shorter than the corner's text",
         [](grid::MsFlexGrid& g) {
             pagina(g);
             g.setTextMatrix(0, 0, QStringLiteral("NÚMERO DE FILA"));
             g.setRowNumbers(0);
         }},
        {"a number written over the made ones",
         [](grid::MsFlexGrid& g) {
             pagina(g);
             g.setRowNumbers(0);
             g.setTextMatrix(3, 0, QStringLiteral("123456789"));
         }},
        {"a longer text written in a middle row",
         [](grid::MsFlexGrid& g) {
             pagina(g);
             g.setTextMatrix(3, 2, QStringLiteral("un texto más largo que todos"));
         }},
        {"the rows with the longest texts cut off",
         [](grid::MsFlexGrid& g) {
             pagina(g);
             g.setRows(3);
         }},
        {"empty rows added",
         [](grid::MsFlexGrid& g) {
             pagina(g);
             g.setRows(12);
         }},
        {"a column added",
         [](grid::MsFlexGrid& g) {
             pagina(g);
             g.setCols(8);
             g.setTextMatrix(4, 7, QStringLiteral("nueva"));
         }},
        {"cleared",
         [](grid::MsFlexGrid& g) {
             pagina(g);
             g.setRowNumbers(7);
             g.Clear();
         }},
    };
    for (const Caso& caso : casos) {
        grid::MsFlexGrid g;
        caso.hacer(g);
        for (int c = -1; c <= g.Cols(); ++c)
            EXPECT_EQ(g.longestText(c), unaAUna(g, c)) << caso.nombre << ", column " << c;
    }
}

TEST(FlexLongestText, CountsTheFieldNameAndEveryRow)
{
    grid::MsFlexGrid g;
    pagina(g);
    g.setRowNumbers(95);
    // Column 0: "101" (the last row's number); 1: the field name; 2: the first
    // row; 3: the last row; 4: nothing; 5: a text in UTF-16 units.
    const std::vector<int> esperado = {3, 12, 12, 14, 0, 6};
    for (int c = 0; c < g.Cols(); ++c)
        EXPECT_EQ(g.longestText(c), esperado[size_t(c)]) << "column " << c;
}
