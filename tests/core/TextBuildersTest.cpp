// Table tests of the pure text builders: argument text, SQL text, program launch.

#include "core/ArgumentText.h"
#include "core/Launch.h"
#include "core/SqlText.h"

#include <gtest/gtest.h>

namespace {

// Each row pairs an argument text and the key looked up in it with the value the parser must
// return; the strings are UTF-8 and become QString only inside the loop.
struct KeyCase {
    const char* text;
    const char* key;
    const char* expected;
};

} // namespace

TEST(ArgumentText, ReadsKeysAnywhereWithoutRegardToCase)
{
    // The key matches without regard to case and as a prefix, so the first "@Usuario" in ";
    // zorvan@ ; @UsuarioLogeado = ana;" is the one taken: the value runs to the next ";", giving
    // "Logeado = ana". Each "=" is then dropped, which leaves "Logeado  ana" with two blanks, and
    // only the outer blanks are trimmed. In the same way "a=b=c" becomes "abc".
    const KeyCase cases[] = {
        {"@Server= SRV01 ;@DbName=STOCK;@Usuario=ana;", "@Server", "SRV01"},
        {"@Server= SRV01 ;@DbName=STOCK;@Usuario=ana;", "@DbName", "STOCK"},
        {"@Server= SRV01 ;@DbName=STOCK;@Usuario=ana;", "@Usuario", "ana"},
        {"@USUARIO=ana;@SERVER=x;", "@Server", "x"},                         // upper case, other order
        {"@Password=a=b=c;", "@Password", "abc"},                           // every "=" removed
        {"@Password = s3cret ;", "@Password", "s3cret"},                    // blanks around "="
        {"; zorvan@ ; @UsuarioLogeado = ana;", "@Usuario", "Logeado  ana"}, // prefix of a longer key
        {"@Server=sqlite:/tmp/a b;@DbName=GESTION;", "@Server", "sqlite:/tmp/a b"},
        {"@DbName=GESTION", "@DbName", "GESTION"},                          // no ";": to the end
        {"@DbName=;", "@DbName", ""},
        {"nothing here", "@DbName", ""},
    };
    // The streamed text and key name the failing row in the test output.
    for (const KeyCase& c : cases)
        EXPECT_EQ(ModGlobal_LeerClave(QString::fromUtf8(c.text), QString::fromUtf8(c.key)), QString::fromUtf8(c.expected))
            << c.text << " / " << c.key;
    // The third argument is returned only when the key is absent; a key that is present wins, even
    // as "@caja" with a blank after "=".
    EXPECT_EQ(ModGlobal_LeerClave(QStringLiteral("@Server=x;"), QStringLiteral("@Caja"), QStringLiteral("1")), "1");
    EXPECT_EQ(ModGlobal_LeerClave(QStringLiteral("@caja= 7;"), QStringLiteral("@Caja"), QStringLiteral("1")), "7");
}

TEST(ArgumentText, ExtractsTheServerName)
{
    // The server is the text after the first "/" up to the first ":", so "A/B/C" gives "B/C" and
    // "B:C" gives "B". Blanks are kept. A text starting with "sqlite:", in either case, comes back
    // whole, so its ":" does not cut the name.
    const std::pair<const char*, const char*> cases[] = {
        {"HOST/SQL2008:1433", "SQL2008"}, {"A/B:C", "B"}, {"B:C", "B"}, {"A/B/C", "B/C"}, {"", ""},
        {" SRV ", " SRV "}, {"sqlite:/var/lib/stock", "sqlite:/var/lib/stock"}, {"SQLITE:data", "SQLITE:data"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(ModGlobal_ExtraerServidor(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ArgumentText, BuiltTextsReadBackThroughTheParser)
{
    // The built texts are pinned character for character, down to the blank after some "=" signs,
    // the lower-case key spellings and the trailing "zorvan@"; the parser still reads them back
    // because it ignores case and outer blanks.
    const QString ini = ModGlobal_TextoArgumentosIni("SRV", "DB", "usr", "pw");
    EXPECT_EQ(ini, "@server=SRV; @dbname= DB; @usuario= usr; @Password= pw; @ParametroAdicional=; @Caja=1;zorvan@");

    // "@usuario=ana" comes before "@UsuarioLogeado", so the first-match rule returns the plain
    // user's value for "@Usuario".
    const QString started = ModGlobal_TextoArgumentosPrograma("SRV", "GESTION", "ana", "pw", "x", "ana", "1");
    EXPECT_EQ(started, " ; @server=SRV; @dbname=GESTION; @usuario=ana; @Password=pw; @ParametroAdicional=x; "
                       "zorvan@ ; @UsuarioLogeado = ana; @Caja=1;");
    EXPECT_EQ(ModGlobal_LeerClave(started, "@Server"), "SRV");
    EXPECT_EQ(ModGlobal_LeerClave(started, "@DbName"), "GESTION");
    EXPECT_EQ(ModGlobal_LeerClave(started, "@Usuario"), "ana");
    EXPECT_EQ(ModGlobal_LeerClave(started, "@Password"), "pw");
    EXPECT_EQ(ModGlobal_LeerClave(started, "@Caja", "1"), "1");

    // The Oracle text joins provider, data source, user and password with ";" and ends with a ";".
    EXPECT_EQ(ModGlobal_CadenaConexionOracle("ORCL", "u", "p"), "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;");
}

TEST(Launch, ResolvesTheProgramKey)
{
    // The folder keeps its blank and its trailing "/"; the program is the folder followed directly
    // by the name, with no separator added.
    const QString folder = QStringLiteral("/opt/suite dir/");
    const struct {
        const char* key;
        const char* program;
    } cases[] = {
        {"SHELL:ABC", "/opt/suite dir/ABC"},
        {"shell:ABC", "/opt/suite dir/ABC"},
        {"ABC", "/opt/suite dir/ABC"},
        {"XXXXXX/usr/bin/abc", "/usr/bin/abc"},   // a path loses its first six characters, no folder
        {"123456C:\\suite\\abc", "C:/suite/abc"},
    };
    for (const auto& c : cases) {
        // A key that is "SHELL:" in any case plus a name, or a bare name, gets the folder put in
        // front. The path keys lose their first six characters and no folder is added, and
        // backslashes become "/".
        const core::ProgramaSuite p = core::resolverPrograma(QString::fromUtf8(c.key), folder, QStringLiteral(" ; @x=1;"));
        EXPECT_EQ(p.program, QString::fromUtf8(c.program)) << c.key;
        // The whole argument text, with its leading blank and its ";" signs, must reach the
        // program as one list element.
        EXPECT_EQ(p.arguments, QStringList{QStringLiteral(" ; @x=1;")});  // one argument, never split by a shell
    }
}

TEST(SqlText, ConditionOverAList)
{
    const struct {
        // The values, the field and the quote character are joined in the form "field=quote value
        // quote", with the separator between them. A true nulls adds "field is null". An empty
        // list, or a nulls value that is not a boolean, gives "1=1". With skipBlank, blank values
        // after the first are dropped, while the first " " stays.
        QStringList values;
        QVariant nulls;
        bool skipBlank;
        const char* expected;
    } cases[] = {
        {{"1", "2"}, true, false, " deposito ='1' OR  deposito ='2' OR  deposito  is null "},
        {{"1"}, false, false, " deposito ='1'"},
        {{" ", "1", "  ", "2"}, false, true, " deposito =' ' OR  deposito ='1' OR  deposito ='2'"},
        {{"1", " "}, false, false, " deposito ='1' OR  deposito =' '"},
        {{}, false, false, "1=1"},
        {{"1"}, QStringLiteral("maybe"), false, "1=1"},
        {{"1"}, QVariant(), false, " deposito ='1'"},   // Null counts as false
        {{"O'Brien"}, false, false, " deposito ='O''Brien'"},
    };
    // An apostrophe inside a value is doubled when the quote character is an apostrophe.
    for (const auto& c : cases)
        EXPECT_EQ(ModGlobal_ArmarCondicionLista(" deposito ", "=", c.values, " OR ", "'", c.nulls, c.skipBlank),
                  QString::fromUtf8(c.expected));
}

TEST(SqlText, InsertAndUpdateStatementsIntoTheScript)
{
    // The script list starts as one empty element. Each built statement is appended followed by an
    // empty element, so statements land at indexes 1, 3, 5 and so on.
    g_Sentencias() = QStringList{QString()};
    QString valor = QStringLiteral("O'Brien");
    ModGlobal_AgregarCampoValor("Maquina", QStringLiteral("PC1"), "'", true);
    ModGlobal_AgregarCampoValor("Usuario", valor, "'", false);
    // The value is taken by reference and its apostrophes are removed from the caller's variable
    // itself, not only in the statement.
    EXPECT_EQ(valor, "OBrien");  // the caller's variable loses its apostrophes
    // The text "null" becomes an unquoted Null. With "@" as the quote the value goes in bare, and
    // its decimal comma becomes a point, so "12,5" turns into 12.5.
    ModGlobal_AgregarCampoValor("Tarea", QStringLiteral("null"), "'", false);
    ModGlobal_AgregarCampoValor("Cantidad", QStringLiteral("12,5"), "@", false);
    QString condicion;
    // A false last argument resets the field list to one empty element after the build; a true one
    // keeps the list, as the second update below shows.
    ModGlobal_ArmarSentenciaSQL(g_CamposValores(), g_Sentencias(), "Control_Acceso", false, condicion, false);
    EXPECT_EQ(g_Sentencias().size(), 3);
    EXPECT_EQ(g_Sentencias().at(1),
              "INSERT INTO Control_Acceso (Maquina,Usuario,Tarea,Cantidad) VALUES ('PC1','OBrien',Null,12.5)");
    EXPECT_TRUE(g_Sentencias().at(2).isEmpty());
    ASSERT_EQ(g_CamposValores().size(), 1);  // reset to one empty element
    EXPECT_TRUE(g_CamposValores().at(0).Campo.isEmpty() && g_CamposValores().at(0).Valor.isEmpty());

    ModGlobal_AgregarCampoValor("A", QStringLiteral("1"), "@", true);
    ModGlobal_AgregarCampoValor("B", QStringLiteral("x"), "'", false);
    // A condition without "where" gets " WHERE " put in front, and the caller's variable is
    // rewritten to that. A condition that already starts with "where" in any case is used as it
    // stands.
    condicion = QStringLiteral("ID = 5");
    ModGlobal_ArmarSentenciaSQL(g_CamposValores(), g_Sentencias(), "T", true, condicion, true);
    EXPECT_EQ(g_Sentencias().at(3), "UPDATE T SET A = 1,B = 'x'  WHERE ID = 5");
    EXPECT_EQ(condicion, " WHERE ID = 5");
    EXPECT_EQ(g_CamposValores().size(), 2);  // kept for a further statement
    condicion = QStringLiteral("where ID = 6");
    ModGlobal_ArmarSentenciaSQL(g_CamposValores(), g_Sentencias(), "T", true, condicion, false);
    EXPECT_EQ(g_Sentencias().at(5), "UPDATE T SET A = 1,B = 'x' where ID = 6");
    // The whole list is checked so that no extra statement or missing separator slips in between
    // the builds.
    EXPECT_EQ(g_Sentencias(), (QStringList{"", g_Sentencias().at(1), "", g_Sentencias().at(3), "", g_Sentencias().at(5), ""}));

    // An update without a condition would change every row: refused.
    ModGlobal_AgregarCampoValor("A", QStringLiteral("1"), "@", true);
    // An update with an empty condition throws std::invalid_argument instead of building a
    // statement.
    condicion.clear();
    EXPECT_THROW(ModGlobal_ArmarSentenciaSQL(g_CamposValores(), g_Sentencias(), "T", true, condicion, false),
                 std::invalid_argument);
}

TEST(SqlText, AdaptsToOracleOnly)
{
    const platform::Engine oracle = platform::Engine::Oracle;
    const platform::Engine sqlServer = platform::Engine::SqlServer;
    // For SQL Server the text passes through unchanged.
    EXPECT_EQ(ModGlobal_AdaptarSQL("SELECT TOP 5 * FROM T", sqlServer), "SELECT TOP 5 * FROM T");
    // For Oracle "TOP n" is taken out and " WHERE ROWNUM <=  n " is appended at the very end,
    // after "with(nolock)" as well. A whole text of "len" becomes "LENGTH", but "LEN(x)" is left
    // as it is. A TOP that is not followed by "*" throws.
    EXPECT_EQ(ModGlobal_AdaptarSQL("SELECT TOP 5 * FROM T", oracle), "SELECT  *  FROM T WHERE ROWNUM <=  5 ");
    EXPECT_EQ(ModGlobal_AdaptarSQL("Select TOP 1 * from Control_Acceso  with(nolock) ", oracle),
              "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 ");
    EXPECT_EQ(ModGlobal_AdaptarSQL("len", oracle), "LENGTH");
    EXPECT_EQ(ModGlobal_AdaptarSQL("LEN(x)", oracle), "LEN(x)");
    EXPECT_EQ(ModGlobal_AdaptarSQL("SELECT A FROM T", oracle), "SELECT A FROM T");
    EXPECT_THROW(ModGlobal_AdaptarSQL("SELECT TOP 5 A FROM T", oracle), std::invalid_argument);
}
