/*
 * Tests the configuration helpers in three groups. The first is the flag and number rules applied
 * to stored text. The second is reading and writing keys of TA_CONFIGURACION on the main and
 * auxiliary connections. The third is ModGlobal_LeerConfiguracion, which loads the stored keys
 * into settings() using those rules. The database tests derive from CoreDbTest, so each starts
 * from a fresh schema and calls open() before its queries.
 */
#include "CoreFixture.h"

#include "core/Config.h"

TEST(ConfigRules, FlagAndNumberConversions)
{
    // flagSi takes only SI in any case, and flagSiTrim also ignores surrounding blanks. flagNoOff
    // is false for blank or empty text and for untrimmed NO, so " NO " gives true. flagNotNo is
    // false only for NO after trimming.
    struct Case {
        const char* value;
        bool si, siTrim, noOff, notNo;
    };
    const Case cases[] = {
        {"SI", true, true, true, true},    {"si", true, true, true, true},   {"Si", true, true, true, true},
        {" SI", false, true, true, true},  {" ", false, false, false, true}, {"", false, false, false, true},
        {"NO", false, false, false, false}, {"no", false, false, false, false}, {" NO ", false, false, true, false},
        {"X", false, false, true, true},
    };
    for (const Case& c : cases) {
        const QString v = QString::fromUtf8(c.value);
        EXPECT_EQ(core::flagSi(v), c.si) << c.value;
        EXPECT_EQ(core::flagSiTrim(v), c.siTrim) << c.value;
        EXPECT_EQ(core::flagNoOff(v), c.noOff) << c.value;
        EXPECT_EQ(core::flagNotNo(v), c.notNo) << c.value;
    }
    // wholeNumber reads a leading number, so " 7x" gives 7. Halves round to even: 2.5 gives 2, 3.5
    // gives 4 and -2.5 gives -2. Text with no digits gives 0, and so does 70000.
    const std::pair<const char*, int> numbers[] = {
        {"12", 12}, {" 7x", 7}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"abc", 0}, {" ", 0}, {"70000", 0},
    };
    for (const auto& [text, n] : numbers)
        EXPECT_EQ(core::wholeNumber(QString::fromUtf8(text)), n) << text;
    EXPECT_EQ(core::colourValue(QStringLiteral("255")), 255);
    EXPECT_EQ(core::colourValue(QStringLiteral(" ")), 0);
    // The comma acts as the decimal separator and the result rounds to four places, so 12,34567
    // becomes 12.3457.
    EXPECT_DOUBLE_EQ(core::amountValue(QStringLiteral(" 12,34567 ")), 12.3457);
}

class ConfigDbTest : public CoreDbTest {};

TEST_F(ConfigDbTest, CfgReadsKeysOnTheMainConnection)
{
    EXPECT_EQ(ModGlobal_Cfg(QStringLiteral("CFondo")), "");  // not open: empty at once
    open();
    db.exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('Clave1', 'valor 1', 'aux 1')");
    db.exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NULA', NULL)");
    // The doubled quote stores the key O'Key, which the lookup below passes with a single quote.
    db.exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('O''Key', 'quoted')");
    QString aux = QStringLiteral("previous");
    // The key is matched after trimming and without case, and VALORAUX replaces whatever aux held.
    EXPECT_EQ(ModGlobal_Cfg(QStringLiteral(" clave1 "), aux), "valor 1");
    EXPECT_EQ(aux, "aux 1");
    // A missing key returns one blank and empties aux.
    EXPECT_EQ(ModGlobal_Cfg(QStringLiteral("MISSING"), aux), " ");
    EXPECT_EQ(aux, "");
    // A NULL VALOR reads as empty, unlike a missing key.
    EXPECT_EQ(ModGlobal_Cfg(QStringLiteral("NULA")), "");
    EXPECT_EQ(ModGlobal_Cfg(QStringLiteral("O'Key")), "quoted");
    EXPECT_EQ(settings().g_TablaConfiguracion, "TA_CONFIGURACION");
    // With no row, theme reads 1; once a THEME row exists, its value is returned.
    EXPECT_EQ(ModGlobal_Cfg(QStringLiteral("theme")), "1");
    db.exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('THEME', '2')");
    EXPECT_EQ(ModGlobal_Cfg(QStringLiteral("theme")), "2");
    // None of these reads raised an error prompt.
    EXPECT_TRUE(prompt.seen.isEmpty());
}

TEST_F(ConfigDbTest, GrabaCfgQVCreatesAndOverwritesOnTheAuxiliaryConnection)
{
    open();
    ASSERT_TRUE(openAux()->gOpenFlag);
    // The key is stored in upper case, the number 0 is stored as the text "0", and with no aux
    // value VALORAUX stays NULL.
    ModGlobal_GrabaCfgQV(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true);
    auto rows = db.rows("SELECT GRUPO, CLAVE, VALOR, VALORAUX, POLITICANEGOCIO FROM TA_CONFIGURACION WHERE CLAVE='TIMEOUT'",
                        db.auxFile());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "BaseDeDatos");
    EXPECT_EQ(rows[0][1].toString(), "TIMEOUT");
    EXPECT_EQ(rows[0][2].toString(), "0");
    EXPECT_TRUE(rows[0][3].isNull());
    EXPECT_EQ(ModGlobal_CfgQV(QStringLiteral("TimeOut")), "0");

    // Two writes to the same key, differing only in case, update a single row. The second write's
    // group and value win, and the aux note from the first write survives because the second
    // passes none.
    ModGlobal_GrabaCfgQV(QStringLiteral("TimeOut"), QStringLiteral(" 90 "), QStringLiteral("nota"), true,
                         QStringLiteral("G"), true);
    ModGlobal_GrabaCfgQV(QStringLiteral("TIMEOUT"), QStringLiteral("120"), QString(), false, QStringLiteral("G2"), false);
    rows = db.rows("SELECT GRUPO, CLAVE, VALOR, VALORAUX, POLITICANEGOCIO FROM TA_CONFIGURACION WHERE CLAVE='TIMEOUT'",
                   db.auxFile());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "G2");
    EXPECT_EQ(rows[0][2].toString(), "120");
    EXPECT_EQ(rows[0][3].toString(), "nota");  // kept when no ValorAux is given
    EXPECT_EQ(rows[0][4].toInt(), 0);
}

TEST_F(ConfigDbTest, LeerConfiguracionAppliesTheRules)
{
    open();
    // The table is emptied first so only the rows below count.
    db.exec("DELETE FROM TA_CONFIGURACION");
    // RazonSocialPorUneg and UsaConsultaLike both hold " SI" but are read by trimmed and untrimmed
    // rules, giving true and false. g_CondIvaEmpresa comes out 2 with CONDIVAEMPRESA at 0 and
    // CONDIVA at 2, and 1 once both rows are gone.
    db.exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
            "('MostrarStockenConsultas','si'),('RazonSocialPorUneg',' SI'),('UsaConsultaLike',' SI'),"
            "('V_ModificaCPrecio','X'),('C_ModificaCPrecio','no'),('ModuloOrdenDeTrabajo','NO'),"
            "('CLetra','255'),('CONDIVAEMPRESA','0'),('CONDIVA','2'),('Top_Default','500'),"
            "('SS_CONFIDENCIALIDAD','SI'),('PERIODO','2024'),('MaxDto','12.5'),('TituloClientes','  Clientes  ')");
    db.exec("DELETE FROM TA_USUARIOS");  // no row for the user
    settings().g_UsuarioLogeado = QStringLiteral("ADMIN");
    // The folder passed in is prefixed to the tasks file name, as the g_ArchivoTareas check shows.
    ModGlobal_LeerConfiguracion(QStringLiteral("/opt/stock/"));
    EXPECT_TRUE(settings().g_MostrarStockenConsultas);
    EXPECT_TRUE(settings().g_RazonSocialPorUneg);      // trimmed rule
    EXPECT_FALSE(settings().g_UsaConsultaLike);        // untrimmed rule
    EXPECT_TRUE(settings().g_V_ModificaCPrecio);
    EXPECT_FALSE(settings().g_C_ModificaCPrecio);
    EXPECT_FALSE(settings().g_Maderera);               // missing: off
    EXPECT_FALSE(settings().g_ModuloOrdenDeTrabajo);
    EXPECT_EQ(settings().g_ColorFondo, 0xFFFF00);      // missing: cyan
    EXPECT_EQ(settings().g_ColorLetra, 255);
    EXPECT_EQ(settings().g_CondIvaEmpresa, 2);
    EXPECT_EQ(settings().g_TopDefault, "500");
    EXPECT_TRUE(settings().g_SS_Confidencialidad);
    EXPECT_EQ(settings().g_Periodo, 2024);
    EXPECT_DOUBLE_EQ(settings().g_MaxDto, 12.5);
    EXPECT_EQ(settings().g_TituloClientes, "Clientes");
    EXPECT_EQ(settings().g_CantidadDecimales, " ");    // text rule: a missing key reads as one blank
    // With no row for the user, the business unit is "   1".
    EXPECT_EQ(settings().g_UNegocio, "   1");
    EXPECT_EQ(settings().g_ArchivoTareas, "/opt/stock/QVDOCTareas.zrk");
    EXPECT_EQ(settings().g_TablaConfiguracion, "ta_configuracion");

    db.exec("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('CONDIVAEMPRESA','CONDIVA','Top_Default')");
    db.exec("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Top_Default','  '),('UsaFacturaProforma','SI')");
    // Now the user has a row: its UNegocio is used as stored, blanks included, and verproforma is
    // 0.
    db.exec("INSERT INTO TA_USUARIOS (Nombre, UNegocio, verproforma) VALUES ('ADMIN', '  7', 0)");
    ModGlobal_LeerConfiguracion(QStringLiteral("/opt/stock/"));
    EXPECT_EQ(settings().g_CondIvaEmpresa, 1);
    // A Top_Default of only blanks gives 1000.
    EXPECT_EQ(settings().g_TopDefault, "1000");
    EXPECT_EQ(settings().g_UNegocio, "  7");
    EXPECT_FALSE(settings().g_UsaFacturaProforma);     // the user's flag switches the company setting off
    EXPECT_TRUE(prompt.seen.isEmpty());
}
