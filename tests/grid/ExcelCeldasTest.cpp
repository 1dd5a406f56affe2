// What a value becomes in an exported cell, and the column letters and widths.

#include "grid/ExcelCeldas.h"

#include "grid/QStringPrint.h"
#include "platform/ado/Field.h"

#include <gtest/gtest.h>

using grid::FormatoNumero;
using grid::excel::Celda;
namespace adtype = platform::adtype;

TEST(ExcelCeldas, NumberTextAndDateRules)
{
    // Only the member matching the expected kind is checked, so texto, numero and fecha default to
    // empty, 0 and a null date.
    struct Case {
        const char* why;
        QVariant valor;
        int tipo;
        QString campo;
        Celda::Tipo esperado;
        FormatoNumero formato;
        QString texto;        // text cells
        double numero = 0;    // number cells
        QDateTime fecha = {};  // date cells
    };
    const QDateTime tarde(QDate(2024, 5, 12), QTime(14, 30, 0));
    const QDateTime dia(QDate(2024, 5, 12), QTime(0, 0));
    // The field type and name both steer the result. An integer 0 becomes text "0", FhUltimoCosto
    // drops the time, an impossible 31/02 stays text, and a time alone gets the date 1899-12-30.
    const QList<Case> cases{
        {"integer field: the number, no format", QVariant(7), adtype::Integer, "N", Celda::Numero, FormatoNumero::Ninguno, "", 7},
        {"decimal field", QVariant(1234.5), adtype::Numeric, "D", Celda::Numero, FormatoNumero::Moneda, "", 1234.5},
        {"currency field from text", QVariant(QStringLiteral("12,5")), adtype::Currency, "D", Celda::Numero,
         FormatoNumero::Moneda, "", 12.5},
        {"a number-like text keeps its zeros as text", QVariant(QStringLiteral("00123")), adtype::VarWChar, "C",
         Celda::Texto, FormatoNumero::Texto, "00123"},
        {"a padded code keeps its blanks", QVariant(QStringLiteral("   1")), adtype::VarWChar, "C", Celda::Texto,
         FormatoNumero::Texto, "   1"},
        {"numeric 0 goes on to the text rule", QVariant(0), adtype::Integer, "N", Celda::Texto, FormatoNumero::Ninguno,
         "0"},
        {"a plain text is trimmed", QVariant(QStringLiteral("  caja  ")), adtype::VarWChar, "C", Celda::Texto,
         FormatoNumero::Ninguno, "caja"},
        {"null: an empty cell", QVariant(), adtype::VarWChar, "C", Celda::Vacia, FormatoNumero::Ninguno, ""},
        {"a date text without time", QVariant(QStringLiteral("12/05/2024")), adtype::VarWChar, "F", Celda::Fecha,
         FormatoNumero::Fecha, "", 0, dia},
        {"an ISO date text", QVariant(QStringLiteral("2024-05-12")), adtype::DBTimeStamp, "F", Celda::Fecha,
         FormatoNumero::Fecha, "", 0, dia},
        {"a date-time keeps date and time", QVariant(QStringLiteral("12/05/2024 14:30:00")), adtype::DBTimeStamp, "F",
         Celda::Fecha, FormatoNumero::FechaHora, "", 0, tarde},
        {"a stored date-time keeps date and time", QVariant(QStringLiteral("2024-05-12 14:30:00")),
         adtype::DBTimeStamp, "F", Celda::Fecha, FormatoNumero::FechaHora, "", 0, tarde},
        {"FhUltimoCosto keeps the date alone", QVariant(QStringLiteral("12/05/2024 14:30:00")), adtype::DBTimeStamp,
         "FhUltimoCosto", Celda::Fecha, FormatoNumero::Fecha, "", 0, dia},
        {"a date value at midnight is a date", QVariant(dia), adtype::DBTimeStamp, "F", Celda::Fecha,
         FormatoNumero::Fecha, "", 0, dia},
        {"a date value with time", QVariant(tarde), adtype::DBTimeStamp, "F", Celda::Fecha, FormatoNumero::FechaHora,
         "", 0, tarde},
        {"a time alone", QVariant(QStringLiteral("14:30")), adtype::VarWChar, "H", Celda::Fecha, FormatoNumero::Hora,
         "", 0, QDateTime(QDate(1899, 12, 30), QTime(14, 30))},
        {"not a date: 31/02", QVariant(QStringLiteral("31/02/2024")), adtype::VarWChar, "C", Celda::Texto,
         FormatoNumero::Ninguno, "31/02/2024"},
        {"digits then letters: a number-like text", QVariant(QStringLiteral("12 cajas")), adtype::VarWChar, "C",
         Celda::Texto, FormatoNumero::Texto, "12 cajas"},
    };
    // clasificar takes the raw value, the field's type and the field's name. The name alone is
    // what separates the FhUltimoCosto case from the other date-time cases.
    for (const Case& c : cases) {
        const Celda r = grid::excel::clasificar(c.valor, c.tipo, c.campo);
        EXPECT_EQ(r.tipo, c.esperado) << c.why;
        EXPECT_EQ(r.formato, c.formato) << c.why;
        // A wrong value in a member of another kind goes unchecked, because only the expected
        // kind's member is compared.
        if (c.esperado == Celda::Texto)
            EXPECT_EQ(r.texto, c.texto) << c.why;
        if (c.esperado == Celda::Numero)
            EXPECT_DOUBLE_EQ(r.numero, c.numero) << c.why;
        if (c.esperado == Celda::Fecha)
            EXPECT_EQ(r.fecha, c.fecha) << c.why;
    }
}

TEST(ExcelCeldas, ColumnLettersAndWidths)
{
    // Index 26 gives "AA" and 51 gives "AZ". Index 52 and negative indexes give an empty string,
    // so only indexes 0 to 51 get a letter.
    const QList<QPair<int, QString>> letras{{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, ""}, {-1, ""}};
    for (const auto& [i, l] : letras)
        EXPECT_EQ(grid::excel::LetraColumna(i), l) << i;
    // 100 gives 500 / 90 ≈ 5.56 while 900 gives 900 / 90 = 10. A short field therefore gets the
    // same width as one of size 500.
    EXPECT_NEAR(grid::excel::anchoCampo(100), 500.0 / 90.0, 1e-9);
    EXPECT_NEAR(grid::excel::anchoCampo(900), 10.0, 1e-9);
}
