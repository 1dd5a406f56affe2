/*
 * Tests LibUtilidades' text helpers: code padding, reading numbers, cutting, formatting variants,
 * removing and replacing characters, normalising folders, counting words, list membership and
 * detecting control arrays. It also tests the global report library, which is created on first use
 * and discarded by releaseLibReportes. Most checks are tables of inputs and expected results run
 * in a loop.
 */
#include "platform/utillib/Globals.h"
#include "platform/utillib/LibUtilidades.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QLineEdit>

using namespace platform;

TEST(UtillibText, FormatoCodigoRightAlignsAndNeverCuts)
{
    struct Case { QString code; int width; QString expected; };
    // FormatoCodigo trims the code and then pads it on the left to the width. For example, "  12 "
    // becomes "12" and then "  12" at width 4. A code longer than the width is returned whole.
    const QList<Case> cases{
        {QStringLiteral("1"), 4, QStringLiteral("   1")},
        {QStringLiteral("  12 "), 4, QStringLiteral("  12")},
        {QStringLiteral("ABC123"), 25, QString(19, u' ') + QStringLiteral("ABC123")},
        {QStringLiteral("12345"), 4, QStringLiteral("12345")},  // longer than the width: whole
        {QString(), 4, QStringLiteral("    ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LibUtilidades::FormatoCodigo(c.code, c.width), c.expected) << c.code.toStdString();
    // Without a width the result is 25 characters wide.
    EXPECT_EQ(LibUtilidades::FormatoCodigo(QStringLiteral("7")).size(), 25);
}

TEST(UtillibText, ValorNumericoReadsTheLeadingNumber)
{
    struct Case { QString text; double expected; };
    // Only the leading number is read, and either ',' or '.' may be the decimal mark. When both
    // appear, the last one is decimal and the other groups digits, so "1.234,56" and "1,234.56"
    // both give 1234.56. Dates, times and a sign separated from its digits read as 0, and "12 5"
    // stops at the blank.
    const QList<Case> cases{
        {QStringLiteral("1,5"), 1.5},        {QStringLiteral("1.5"), 1.5},
        {QStringLiteral("-3abc"), -3},       {QStringLiteral("abc"), 0},
        {QString(), 0},                      {QStringLiteral("   7x"), 7},
        {QStringLiteral("00123"), 123},      {QStringLiteral("12,5,3"), 12.5},
        {QStringLiteral("1.234,56"), 1234.56}, {QStringLiteral("1,234.56"), 1234.56},
        {QStringLiteral(",5"), 0.5},         {QStringLiteral("+8."), 8},
        {QStringLiteral("-"), 0},            {QStringLiteral("."), 0},
        {QStringLiteral("12/05/2024"), 0},   {QStringLiteral("2024-05-12 10:30:00"), 0},
        {QStringLiteral("12/05/2024 08:15"), 0}, {QStringLiteral("10:30"), 0},
        // blanks around a whole number, and what only looks like one at first
        {QStringLiteral("  -42  "), -42},    {QStringLiteral("\t9\n"), 9},
        {QStringLiteral("2024"), 2024},      {QStringLiteral("12 5"), 12},
        {QStringLiteral("- 5"), 0},          {QStringLiteral("1234567890123456"), 1234567890123456.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LibUtilidades::ValorNumerico(c.text), c.expected) << c.text.toStdString();
    // ValorEntero truncates ("12,9" gives 12) and clamps a value too large for int to INT_MAX.
    EXPECT_EQ(LibUtilidades::ValorEntero(QStringLiteral("12,9")), 12);
    EXPECT_EQ(LibUtilidades::ValorEntero(QStringLiteral("3")), 3);
    EXPECT_EQ(LibUtilidades::ValorEntero(QStringLiteral("99999999999")), INT_MAX);
}

TEST(UtillibText, SmallTextHelpers)
{
    struct Cut { QString text; int length; QString expected; };
    // AjustarLargo only cuts and never pads. A length of zero or below gives an empty string.
    for (const Cut& c : QList<Cut>{{QStringLiteral("abcdef"), 3, QStringLiteral("abc")},
                                   {QStringLiteral("ab"), 5, QStringLiteral("ab")},  // never padded
                                   {QString(), 3, QString()},
                                   {QStringLiteral("abc"), 0, QString()},
                                   {QStringLiteral("abc"), -1, QString()}})
        EXPECT_EQ(LibUtilidades::AjustarLargo(c.text, c.length), c.expected);

    EXPECT_EQ(LibUtilidades::ValorTexto(QVariant()), QString());
    // A null QString variant gives an empty text, the same as an invalid variant.
    EXPECT_EQ(LibUtilidades::ValorTexto(QVariant(QMetaType(QMetaType::QString))), QString());
    EXPECT_EQ(LibUtilidades::ValorTexto(QVariant(12.5)), QStringLiteral("12.5"));
    // Dates are written dd/MM/yyyy, and date-times add HH:mm:ss.
    EXPECT_EQ(LibUtilidades::ValorTexto(QVariant(QDate(2024, 5, 12))), QStringLiteral("12/05/2024"));
    EXPECT_EQ(LibUtilidades::ValorTexto(QVariant(QDateTime(QDate(2024, 5, 12), QTime(8, 5)))),
              QStringLiteral("12/05/2024 08:05:00"));

    EXPECT_EQ(LibUtilidades::QuitarCaracteres(QStringLiteral("a-b.c-d"), QStringLiteral("-"), QStringLiteral(".")),
              QStringLiteral("abcd"));
    EXPECT_EQ(LibUtilidades::Reemplazar(QStringLiteral("a|b|c"), QStringLiteral("|"), QStringLiteral(",")),
              QStringLiteral("a,b,c"));
    // An empty search text leaves the input unchanged.
    EXPECT_EQ(LibUtilidades::ReemplazarTexto(QStringLiteral("abc"), QString(), QStringLiteral("x")),
              QStringLiteral("abc"));

    // Backslashes become slashes and the result ends in exactly one slash. An empty folder stays
    // empty.
    EXPECT_EQ(LibUtilidades::NormalizarCarpeta(QStringLiteral("/opt/sm")), QStringLiteral("/opt/sm/"));
    EXPECT_EQ(LibUtilidades::NormalizarCarpeta(QStringLiteral("/opt/sm//")), QStringLiteral("/opt/sm/"));
    EXPECT_EQ(LibUtilidades::NormalizarCarpeta(QStringLiteral("C:\\datos\\")), QStringLiteral("C:/datos/"));
    EXPECT_EQ(LibUtilidades::NormalizarCarpeta(QString()), QString());

    EXPECT_EQ(LibUtilidades::CantidadPalabras(QStringLiteral("  select  *\tfrom t ")), 4);
    EXPECT_EQ(LibUtilidades::CantidadPalabras(QString()), 0);

    // The value is trimmed and compared without case, but only as a whole entry: "Cod" does not
    // match "Codigo".
    EXPECT_TRUE(LibUtilidades::EstaEnLista(QStringLiteral("codigo "), {QStringLiteral("Codigo"), QStringLiteral("Cuenta")}));
    EXPECT_FALSE(LibUtilidades::EstaEnLista(QStringLiteral("Cod"), {QStringLiteral("Codigo")}));

    // A box counts as a control-array member only when it has an "index" property. nullptr gives
    // false.
    QLineEdit plain, member;
    member.setProperty("index", 3);
    EXPECT_FALSE(LibUtilidades::EsArregloControles(&plain));
    EXPECT_TRUE(LibUtilidades::EsArregloControles(&member));
    EXPECT_FALSE(LibUtilidades::EsArregloControles(nullptr));
}

TEST(UtillibGlobals, CreatedOnFirstUseAndReleased)
{
    // g_LibReportes builds the instance on first use. After releaseLibReportes the next call
    // builds a fresh one, so RutaAplicacion is empty again. The last release leaves no instance
    // behind for later tests.
    g_LibReportes().RutaAplicacion = QStringLiteral("/opt/sm/");
    EXPECT_EQ(g_LibReportes().RutaAplicacion, QStringLiteral("/opt/sm/"));
    releaseLibReportes();
    EXPECT_EQ(g_LibReportes().RutaAplicacion, QString());  // a new one after the release
    releaseLibReportes();
}
