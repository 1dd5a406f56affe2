// The sheet's SELECT as a table of filter inputs and expected texts.

#include "sheet/LevelRules.h"
#include "sheet/SheetQuery.h"

#include <QLocale>

#include <functional>

#include <gtest/gtest.h>

using namespace sheet;
using namespace Qt::Literals::StringLiterals;

namespace {
const QString kBase = QStringLiteral(
    "SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, MAXIMO FROM VT_SEFRINO ");
const QString kUno = QStringLiteral("( deposito ='   1' OR  deposito  is null )");
} // namespace

TEST(SheetQuery, WorkedExampleByteForByte)
{
    const QString sql = armarConsultaPlanilla({{"FamiliaDesde", "A"}, {"FamiliaHasta", "C"}}, {"a", "b"}, false, false);
    EXPECT_EQ(sql, QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, "
                                  "MAXIMO FROM VT_SEFRINO  WHERE  IDFamilia >= 'A' AND  IDFamilia <= 'C' AND ( "
                                  "deposito ='a' OR  deposito ='b' OR  deposito  is null )"));
}

TEST(SheetQuery, FilterClauses)
{
    struct Case {
        SheetFilters filtros;
        QString where;  // after " WHERE ", before the warehouse condition
    };
    const Case cases[] = {
        // Nothing typed, or only blanks: the warehouse condition alone, two blanks after WHERE.
        {{}, QString()},
        {{{"Descripcion", "   "}, {"CodigoDesde", " "}}, QString()},
        // The description is always LIKE, exact without asterisks.
        {{{"Descripcion", "MARTILLO"}}, " DESCRIPCION LIKE 'MARTILLO'"},
        {{{"Descripcion", "*MART*"}}, " DESCRIPCION LIKE '%MART%'"},
        // Article codes: LIKE unformatted, ranges at width 25.
        {{{"CodigoDesde", "10*"}}, " IDARTICULO LIKE '%10%'"},
        {{{"CodigoDesde", "100"}, {"CodigoHasta", "200"}},
         " IDARTICULO >= '                      100' AND  IDARTICULO <= '                      200'"},
        // Categories and types: formatted to width 4 in both forms (after the replacement).
        {{{"RubroDesde", "1*"}}, " IDRUBRO LIKE '%  1%'"},
        {{{"RubroDesde", "4"}, {"RubroHasta", "4"}}, " IDRUBRO >= '   4' AND  IDRUBRO <= '   4'"},
        {{{"TipoDesde", "2"}, {"TipoHasta", "3*"}}, " IDTIPO >= '   2' AND  IDTIPO LIKE '%  3%'"},
        // Suppliers: the range value trimmed, the LIKE value as typed.
        {{{"ProveedorDesde", " 0002 "}}, " ProveedorCodigo >= '0002'"},
        {{{"ProveedorHasta", " 0002* "}}, " ProveedorCodigo LIKE ' 0002% '"},
        // Families as typed.
        {{{"FamiliaDesde", "01*"}}, " IDFamilia LIKE '%01%'"},
        // Clauses in their fixed order whatever the boxes filled.
        {{{"FamiliaHasta", "C"}, {"Descripcion", "*X*"}, {"CodigoHasta", "9"}},
         " IDARTICULO <= '                        9' AND  DESCRIPCION LIKE '%X%' AND  IDFamilia <= 'C'"},
        // An apostrophe typed into a filter is a character to look for, never the end of the value.
        {{{"Descripcion", "*O'BRIEN*"}}, " DESCRIPCION LIKE '%O''BRIEN%'"},
        {{{"Descripcion", "x'; DELETE FROM V_TA_SEFRINO; --"}}, " DESCRIPCION LIKE 'x''; DELETE FROM V_TA_SEFRINO; --'"},
        {{{"ProveedorDesde", "O'H"}, {"RubroDesde", "'"}}, " ProveedorCodigo >= 'O''H' AND  IDRUBRO >= '   '''"},
    };
    for (const Case& c : cases) {
        const QString expected =
            c.where.isEmpty() ? kBase + " WHERE  " + kUno : kBase + " WHERE " + c.where + " AND " + kUno;
        EXPECT_EQ(armarConsultaPlanilla(c.filtros, {"   1"}, false, false), expected) << c.where.toStdString();
    }
}

TEST(SheetQuery, ViewsByStockBoxes)
{
    const QString w = QStringLiteral(" WHERE  ( deposito ='   1' OR  deposito  is null )");
    EXPECT_EQ(armarConsultaPlanilla({}, {"   1"}, true, false),
              "SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,Stock,  MINIMO, MAXIMO FROM "
              "VT_SEFRINO_stock" + w + " AND  (STOCK < MINIMO )");
    // The minimum box is looked at first.
    EXPECT_EQ(armarConsultaPlanilla({}, {"   1"}, true, true), armarConsultaPlanilla({}, {"   1"}, true, false));
    EXPECT_EQ(armarConsultaPlanilla({}, {"   1"}, false, true),
              "SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito, Stock,MINIMO, MAXIMO FROM "
              "VT_SEFRINO_STOCK " + w);
    // A warehouse code holding an apostrophe stays inside its quotes.
    EXPECT_EQ(condicionDepositos({"O'1"}), " deposito ='O''1' OR  deposito  is null ");
}

TEST(SheetQuery, SelectedWarehouseCodes)
{
    const QString gap(100, QLatin1Char(' '));
    const QStringList items{"   1 CASA CENTRAL" + gap + "   1", "   2 NORTE" + gap + "   2", "  10 FISCAL" + gap + "  10",
                            "7 CORTO" + gap + "7"};
    QStringList v{"previo"};
    EXPECT_EQ(elementosSeleccionados(items, {false, false, false, false}, v, 4), 0);
    EXPECT_EQ(v, QStringList{"previo"});  // nothing selected: left as it was
    EXPECT_EQ(elementosSeleccionados(items, {true, false, true, true}, v, 4), 3);
    // A code shorter than four characters takes blanks of the gap with it; the
    // formatter right-aligns it again.
    EXPECT_EQ(v, (QStringList{"   1", "  10", "   7"}));
    EXPECT_EQ(elementosSeleccionados({"  ab  "}, {true}, v, -1), 1);
    EXPECT_EQ(v, QStringList{"ab"});
}

TEST(LevelRules, NumbersAndDayMonth)
{
    const QLocale c = QLocale::c();
    const QLocale es(QLocale::Spanish, QLocale::Argentina);
    const QLocale de(QLocale::German, QLocale::Germany);
    // The level as the table stores it (rounded to four decimals), nullptr when refused.
    struct Num {
        const char* text;
        const QLocale* locale;
        const char* nivel;
    } nums[] = {
        {"12", &c, "12"},       {" 12.5 ", &c, "12.5"},  {"-3", &c, "-3"},           {"- 3", &c, "-3"},
        {"abc", &c, nullptr},   {"1,5", &c, nullptr},    {"1,5", &es, "1.5"},        {"12.00", &es, "12"},
        {"1.000,5", &es, nullptr}, {"", &c, nullptr},    {"12a", &c, nullptr},       {"inf", &c, nullptr},
        {"-inf", &es, nullptr}, {"nan", &c, nullptr},    {"1e400", &c, nullptr},     {"1e5", &c, "100000"},
        {"007.50", &c, "7.5"},  {".5", &c, "0.5"},       {"-0.00004", &c, "0"},
        // the column's limits: 14 whole digits and 4 decimals, rounded half away from
        // zero, and 15 significant digits (what a double gives back)
        {"99999999999999.9", &c, "99999999999999.9"},
        {"-99999999999999.9", &c, "-99999999999999.9"},
        {"99999999999999,9", &es, "99999999999999.9"},
        {"-12345678901234,5", &de, "-12345678901234.5"},
        {"1234567890.12345", &c, "1234567890.1235"},  {"0.0001", &c, "0.0001"},
        {"99999999999999.9999", &c, nullptr},   {"-99999999999999,9999", &de, nullptr},
        {"12345678901234.56", &c, nullptr},     {"123456789012.3456", &c, nullptr},
        {"10000000000000.0001", &c, nullptr},   {"99999999999999.94", &c, nullptr},
        {"99999999999999.99995", &c, nullptr},   {"100000000000000", &c, nullptr},
        {"-100000000000000", &es, nullptr},      {"1e14", &c, nullptr},
        {"10.00004", &c, "10"},  {"10,00005", &es, "10.0001"}, {"-2.99995", &c, "-3"},
        // an exponent moves the point over the typed digits, which are rounded as any others
        {"1.234565e1", &c, "12.3457"},   {"99999999999999.9e0", &c, "99999999999999.9"},
        {"999999999999999e-1", &c, "99999999999999.9"}, {"12,5e1", &es, "125"},
        {"5e-5", &c, "0.0001"},          {"-4.9999e-5", &c, "0"},  {"1E+3", &c, "1000"},
        {"0.0000000001e23", &c, "10000000000000"}, {"0e999", &c, "0"},
        {"1e-30", &c, "0"},  {"0.1e15", &c, nullptr},
    };
    for (const Num& n : nums) {
        const auto r = nivelDecimal(QString::fromLatin1(n.text), *n.locale);
        EXPECT_EQ(r.has_value(), n.nivel != nullptr) << n.text;
        if (r && n.nivel)
            EXPECT_EQ(*r, QString::fromLatin1(n.nivel)) << n.text;
    }
    EXPECT_EQ(formatoDiaMes("1503"), "15/03");
    EXPECT_EQ(formatoDiaMes("503"), "5/03");
    EXPECT_EQ(formatoDiaMes("0503"), "5/03");
    EXPECT_EQ(formatoDiaMes(" 15/03 "), "15/03");
    EXPECT_FALSE(esDiaMesValido(formatoDiaMes("5"), 2026));
    EXPECT_TRUE(esDiaMesValido("15/03", 2026));
    EXPECT_TRUE(esDiaMesValido("5/03", 2026));
    EXPECT_FALSE(esDiaMesValido("31/15", 2026));
    EXPECT_FALSE(esDiaMesValido("31/04", 2026));
    EXPECT_TRUE(esDiaMesValido("29/02", 2024));
    EXPECT_FALSE(esDiaMesValido("29/02", 2026));
    EXPECT_FALSE(esDiaMesValido("ab/cd", 2026));

    EXPECT_TRUE(esNombreEditable("minimo"));
    EXPECT_TRUE(esNombreEditable("DDMM_HASTA"));
    EXPECT_FALSE(esNombreEditable("Deposito"));
    EXPECT_EQ(tagDeColumna("idarticulo"), "ARTICULOS");
    EXPECT_EQ(tagDeColumna("Deposito"), "Deposito");
    EXPECT_EQ(tagDeColumna("DESCRIPCION"), "");
}

// A pasted or typed level is read character by character with its meaning, or
// refused: a sign is never dropped, no digit, separator or exponent is skipped.
TEST(LevelRules, EveryCharacterIsReadWithItsMeaningOrTheLevelIsRefused)
{
    const QLocale c = QLocale::c();
    const QLocale es(QLocale::Spanish, QLocale::Argentina);
    struct Caso {
        QString texto;
        const QLocale* locale;
        const char* nivel;  // nullptr: refused
    } casos[] = {
        // the minus sign of typeset text (U+2212), in the number and in its exponent
        {u"\u22125"_s, &c, "-5"},            {u"\u22125"_s, &es, "-5"},
        {u"\u2212 0,5"_s, &es, "-0.5"},       {u"1,5E\u22123"_s, &es, "0.0015"},
        {u"1,5e\u22123"_s, &es, "0.0015"},    {u"1.5e\u22123"_s, &c, "0.0015"},
        {u"\u22121,5E\u22123"_s, &es, "-0.0015"},
        {u"+5"_s, &c, "5"},                    {u"1,5E+3"_s, &es, "1500"},
        {u"\u00a0-5\u2009"_s, &es, "-5"},     // blanks of any kind around the number
        // other dashes and pluses are no sign: refused, never read without their sign
        {u"\u20135"_s, &es, nullptr},  {u"\u20105"_s, &es, nullptr},  {u"\u20125"_s, &es, nullptr},
        {u"\u20145"_s, &es, nullptr},  {u"\uff0d5"_s, &es, nullptr},  {u"\ufe635"_s, &es, nullptr},
        {u"\u27965"_s, &es, nullptr},  {u"\u00ad5"_s, &es, nullptr},  {u"\uff0b5"_s, &es, nullptr},
        {u"\ufe625"_s, &es, nullptr},  {u"1,5E\u20133"_s, &es, nullptr}, {u"1,5E\uff0d3"_s, &es, nullptr},
        {u"5\u2212"_s, &es, nullptr},  {u"--5"_s, &c, nullptr},       {u"\u2212-5"_s, &c, nullptr},
        {u"-+5"_s, &c, nullptr},        {u"1,5E"_s, &es, nullptr},     {u"E5"_s, &es, nullptr},
        {u"1,5E\u2212"_s, &es, nullptr}, {u"1,5E 3"_s, &es, nullptr}, {u"\u2212"_s, &es, nullptr},
        // digits of another width or script than the locale's are refused, not dropped
        {u"\uff15"_s, &es, nullptr},   {u"1\uff15"_s, &es, nullptr}, {u"\u0665"_s, &es, nullptr},
        {u"\u0967"_s, &c, nullptr},    {u"\u09e7\u09e8"_s, &es, nullptr}, {u"\u00b2"_s, &c, nullptr},
        // blanks inside the number are no group separator: refused
        {u"1\u00a0234"_s, &es, nullptr}, {u"1\u202f234,5"_s, &es, nullptr}, {u"1\u2009234"_s, &es, nullptr},
        {u"1 234"_s, &es, nullptr},       {u"1.234,5"_s, &es, nullptr},        {u"1,234.5"_s, &c, nullptr},
        {u"1'234"_s, &c, nullptr},        {u"12\u066b5"_s, &es, nullptr},
    };
    for (const Caso& k : casos) {
        const auto r = nivelDecimal(k.texto, *k.locale);
        SCOPED_TRACE(k.texto.toStdString() + " / " + k.locale->name().toStdString());
        EXPECT_EQ(r.has_value(), k.nivel != nullptr);
        if (r && k.nivel)
            EXPECT_EQ(*r, QString::fromLatin1(k.nivel));
    }
    // Under a locale with digits of its own, those digits are read with their value.
    const QLocale ar(QLocale::Arabic, QLocale::Egypt);
    if (ar.zeroDigit() == QStringLiteral("\u0660")) {
        EXPECT_EQ(nivelDecimal(ar.toString(-12.5), ar), QStringLiteral("-12.5")) << ar.toString(-12.5).toStdString();
        EXPECT_EQ(nivelDecimal(u"\u0661\u0662"_s, ar), QStringLiteral("12"));
        EXPECT_EQ(nivelDecimal(u"\u2212\u0665"_s, ar), QStringLiteral("-5"));
    }
}

TEST(LevelRules, AStoredCellShowsWhatTheTableHoldsInTheLocalesForm)
{
    const QLocale es(QLocale::Spanish, QLocale::Argentina);
    // decimales: what the grid shows of the column (-1: all the table holds)
    struct Caso {
        const char* columna;
        const char* texto;
        QLocale locale;
        int decimales;
        const char* mostrado;
    } casos[] = {
        {"MINIMO", "2.00005", QLocale::c(), -1, "2.0001"},
        {"minimo", "2,00005", es, -1, "2,0001"},
        {"minimo", "2,00005", es, 2, "2"},
        {"MINIMO", "2.00505", es, 2, "2,01"},  // stored 2.0051, then shown rounded again
        {"MINIMO", "-0.125", es, 2, "-0,13"},
        {"MAXIMO", "12.5", es, 2, "12,5"},
        {"MAXIMO", "1e5", QLocale::c(), 2, "100000"},
        {"MAXIMO", "1.234565e1", QLocale::c(), -1, "12.3457"},
        {"MINIMO_DDMM", " 007.50 ", QLocale(QLocale::German, QLocale::Germany), -1, "7,5"},
        {"MAXIMO_DDMM", "  ", QLocale::c(), 2, "0"},
        {"MINIMO", "-0.00001", QLocale::c(), -1, "0"},
        {"DDMM_DESDE", " 15/03 ", QLocale::c(), -1, "15/03"},
        {"DESCRIPCION", " 1e5 ", QLocale::c(), 2, " 1e5 "},
    };
    for (const Caso& c : casos) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(textoGuardado(QString::fromLatin1(c.columna), QString::fromLatin1(c.texto), c.decimales),
                  QString::fromLatin1(c.mostrado))
            << c.columna << " " << c.texto << " " << c.decimales;
    }
    QLocale::setDefault(QLocale::system());
}

TEST(LevelRules, NamesMatchAsTheComparisonWithoutCaseDoes)
{
    // the quick letter-by-letter answer against the general comparison, both ways met
    struct Par {
        QString nombre;
        const char* buscado;
        bool igual;
    } pares[] = {
        {"txtEdit1", "TxtEdit1", true},           {"TXTEDIT1", "TxtEdit1", true},
        {" \ttxtedit1 \n", "TxtEdit1", true},     {"TxtEdit1", "TxtEdit1", true},
        {"txtEdit2", "TxtEdit1", false},          {"txtEdit", "TxtEdit1", false},
        {"txtEdit11", "TxtEdit1", false},         {"", "", true},
        {" ", "", true},                          {"", "A", false},
        {"MSFlexGrid1", "MsFlexGrid1", true},     {"MsFlexGrid2", "MsFlexGrid1", false},
        {"miNimo_ddmm", "MINIMO_DDMM", true},     {"MINIMO-DDMM", "MINIMO_DDMM", false},
        {"[", "{", false},                        {"@", "`", false},
        {"^", "~", false},                        {"a b", "A B", true},
        {QStringLiteral("\u00C9"), "\xE9", true}, {QStringLiteral("\u00E9"), "\xC9", true},
        {QStringLiteral("\u00C9"), "E", false},   {QStringLiteral("\u212A"), "k", true},
        {QStringLiteral("\u017F"), "S", true},    {QStringLiteral("x\u212Ay"), "XKY", true},
        {QStringLiteral("\u0130"), "i", false},  {"TxtEdit1  ", "TxtEdit1", true},
        {"\tTxtEdit1", "TxtEdit1", true},         {"TxtEdit1\r\n", "TxtEdit1", true},
        {"  ", "", true},                         {" TxtEdit1 x", "TxtEdit1", false},
    };
    for (const Par& p : pares) {
        const QLatin1String buscado(p.buscado);
        SCOPED_TRACE(p.nombre.toStdString() + " / " + p.buscado);
        const bool general = QStringView(p.nombre).trimmed().compare(buscado, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(mismoNombre(p.nombre, buscado), general);
        EXPECT_EQ(general, p.igual);
    }
    // The column rules read names the same way.
    struct Columna {
        const char* nombre;
        bool nivel;
        bool diaMes;
    } columnas[] = {
        {"MINIMO", true, false},      {"minimo ", true, false},     {" Maximo", true, false},
        {"\tmaximo_ddmm\n", true, false}, {"MINIMO_DDM", false, false}, {"MINIMOS", false, false},
        {"ddmm_desde  ", false, true}, {"  DDMM_HASTA", false, true}, {"DDMM", false, false},
        {"", false, false},           {"   ", false, false},        {"MIN IMO", false, false},
    };
    for (const Columna& c : columnas) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(esColumnaNivel(QString::fromLatin1(c.nombre)), c.nivel);
        EXPECT_EQ(esColumnaDiaMes(QString::fromLatin1(c.nombre)), c.diaMes);
        EXPECT_EQ(esNombreEditable(QString::fromLatin1(c.nombre)), c.nivel || c.diaMes);
    }
    // One name asked again and again, a copy of it, a name changed where it is after
    // being asked, and a name read in place from the beginning of a longer one.
    QString nombre = QStringLiteral("MINIM") + QLatin1Char('O');
    const QString copia = QStringLiteral("MINIMO");
    const QString largo = QStringLiteral("MAXIMO_DDMMX");
    const QString comienzo = QString::fromRawData(largo.constData(), 11);
    struct Vez {
        std::function<QString()> nombre;
        bool nivel;
    } veces[] = {
        {[&] { return nombre; }, true},
        {[&] { return nombre; }, true},
        {[&] { return copia; }, true},
        {[&] { nombre[0] = QLatin1Char('X'); return nombre; }, false},
        {[&] { return nombre; }, false},
        {[&] { nombre[0] = QLatin1Char('M'); return nombre; }, true},
        {[&] { return largo; }, false},
        {[&] { return comienzo; }, true},
        {[&] { return largo; }, false},
    };
    for (const Vez& v : veces) {
        const QString n = v.nombre();
        EXPECT_EQ(esColumnaNivel(n), v.nivel) << n.toStdString();
    }
}
