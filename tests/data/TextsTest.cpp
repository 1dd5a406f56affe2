// The database object's pure texts: connection texts, look-up SQL, literals,
// the restricted-user and Oracle rewrites, type classes, name helpers, log line.

#include "data/DB_Dll.h"
#include "data/DbTexts.h"
#include "platform/ado/Connection.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Folds every run of blanks to one space and trims both ends, so the Oracle cases compare words
// and not spacing; "A  \n B " becomes "A B".
QString plegado(QString s)
{
    // Runs of blanks count as one blank.
    return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

// One connection case: the five inputs, passed to textoConexion in field order, and the exact text
// expected back.
struct CasoConexion {
    const char* servidor;
    const char* db;
    const char* usuario;
    const char* clave;
    const char* extendido;
    const char* esperado;
};

TEST(ConnectionTexts, BuiltAsTheProgramWritesThem)
{
    // The cases cover a plain server, an instance name with a backslash, a "sqlite:" server that
    // still gets the SQLOLEDB provider and keeps its extension, and two servers holding "#".
    const CasoConexion casos[] = {
        {"srv01", "GESTION", "ADMIN", "s3", "",
         "PROVIDER=SQLOLEDB;Server=srv01;Database =GESTION;UId=ADMIN;Pwd=s3;"},
        // Empty user and password keep their keys.
        {"srv01\\KALVORA", "GESTION", "", "", "", "PROVIDER=SQLOLEDB;Server=srv01\\KALVORA;Database =GESTION;UId=;Pwd=;"},
        {"sqlite:/tmp/x", "GESTION", "ADMIN", "s3", "App=QV;",
         "PROVIDER=SQLOLEDB;Server=sqlite:/tmp/x;Database =GESTION;UId=ADMIN;Pwd=s3;App=QV;"},
        // A "#" anywhere in the server selects Oracle: no server, no extension.
        {"orasrv#", "ORCL", "U1", "P1", "App=QV;", "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=U1;Password=P1;"},
        {"#", "ORCL", "", "", "", "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=;Password=;"},
    };
    // The server is streamed on failure so the report names the failing row.
    for (const auto& c : casos)
        EXPECT_EQ(dbtexts::textoConexion(c.servidor, c.db, c.usuario, c.clave, c.extendido), QString::fromUtf8(c.esperado))
            << c.servidor;
    // textoConexionLocal takes the user and password key names as arguments, and places the
    // extension after the password just as textoConexion does.
    EXPECT_EQ(dbtexts::textoConexionLocal("Microsoft.Jet.OLEDB.4.0", "/d/a.mdb", "User ID", "u", "Password", "p", "X=1;"),
              "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =/d/a.mdb;User ID=u;Password=p;X=1;");
}

// A value holding ";" (or opening with a quote or brace) cannot end the text early or
// add a key of its own: it reads back whole, and the shown text hides the whole password.
TEST(ConnectionTexts, ValuesWithSemicolonsReadBackWhole)
{
    // The password holds ";", a fragment shaped like a key and a double quote, which are the three
    // things a quoted value must survive.
    const QString clave = QStringLiteral("a;Server=evil;\"x");
    const QString srv = QStringLiteral("sqlite:/tmp/a;b");
    // The user starts with "{", so it is quoted even though it has no semicolon.
    const QString texto = dbtexts::textoConexion(srv, "GESTION", "{u", clave, "");
    // Special values are wrapped in double quotes, and inner double quotes are doubled, so "\"x"
    // is written as "\"\"x". GESTION has nothing special and stays bare.
    EXPECT_EQ(texto, QStringLiteral("PROVIDER=SQLOLEDB;Server=\"sqlite:/tmp/a;b\";Database =GESTION;UId=\"{u\";"
                                    "Pwd=\"a;Server=evil;\"\"x\";"));
    // Round trip: parsing must return each original value, which shows the password did not add a
    // Server key of its own.
    const platform::ConnectionSpec spec = platform::parseConnectionString(texto);
    EXPECT_EQ(spec.server, srv);
    EXPECT_EQ(spec.user, "{u");
    EXPECT_EQ(spec.password, clave);
    // For a "sqlite:" server the file path is the text after the prefix, plus "/", the database
    // name and ".sqlite": "/tmp/a;b" gives "/tmp/a;b/GESTION.sqlite".
    EXPECT_EQ(spec.filePath, "/tmp/a;b/GESTION.sqlite");

    // The Oracle form must round trip too. The password comes back whole and the data source is
    // read as the database.
    const platform::ConnectionSpec ora =
        platform::parseConnectionString(dbtexts::textoConexion("#", "XE", "u", clave, ""));
    EXPECT_EQ(ora.password, clave);
    EXPECT_EQ(ora.database, "XE");

    // sinClave masks the password for display. The quoted password is hidden as one value, so no
    // text after its inner semicolon is left showing.
    const QString oculto = dbtexts::sinClave(texto);
    EXPECT_FALSE(oculto.contains("evil")) << oculto.toStdString();
    EXPECT_TRUE(oculto.endsWith("Pwd=****;")) << oculto.toStdString();
    // A braced value with a doubled "}}" inside is taken whole, up to the single "}" that closes
    // it, and the mask replaces all of it.
    EXPECT_EQ(dbtexts::sinClave("UId=u;Pwd={p;q}}r};X=1"), "UId=u;Pwd=****;X=1");
}

// One case for ssTSinonimos: the user kind, the confidentiality key, the calling program, the
// input SQL and the expected rewrite.
struct CasoSinonimo {
    bool admin;
    bool confidencial;
    const char* programa;
    const char* entrada;
    const char* salida;
};

TEST(SS_TSinonimos, TableOfCases)
{
    // The marker "@Admin_" matches in any letter case and is removed for every user. The "SS_"
    // rewrite writes the name in upper case, so "ma_cuentas" becomes "SS_MA_CUENTAS".
    const CasoSinonimo casos[] = {
        // Administrators only lose the marker.
        {true, true, "", "SELECT * FROM MA_CUENTAS WHERE A=1", "SELECT * FROM MA_CUENTAS WHERE A=1"},
        {true, true, "", "SELECT * FROM @Admin_MA_CUENTAS WHERE A=1", "SELECT * FROM MA_CUENTAS WHERE A=1"},
        // Restricted users read the views.
        {false, true, "", "SELECT * FROM MA_CUENTAS WHERE A=1", "SELECT * FROM SS_MA_CUENTAS WHERE A=1"},
        {false, true, "", "SELECT * FROM ma_cuentas WHERE A=1", "SELECT * FROM SS_MA_CUENTAS WHERE A=1"},
        {false, true, "", "SELECT * FROM @Admin_MA_CUENTAS WHERE A=1", "SELECT * FROM MA_CUENTAS WHERE A=1"},
        {false, true, "", "SELECT * FROM @admin_V_TA_DEPOSITO WHERE A=1", "SELECT * FROM V_TA_DEPOSITO WHERE A=1"},
        {false, true, "", "SELECT X FROM (MA_CUENTAS C)", "SELECT X FROM (SS_MA_CUENTAS C)"},
        {false, true, "", "SELECT MA_CUENTAS.A,MA_CUENTAS.B FROM X", "SELECT SS_MA_CUENTAS.A,SS_MA_CUENTAS.B FROM X"},
        {false, true, "", "SELECT (MA_CUENTAS.A) {MA_CUENTAS.B}", "SELECT (SS_MA_CUENTAS.A) {SS_MA_CUENTAS.B}"},
        {false, true, "", "SELECT * FROM V_TA_DEPOSITO ORDER BY 1", "SELECT * FROM SS_V_TA_DEPOSITO ORDER BY 1"},
        {false, true, "", "SELECT * FROM V_TA_FAMILIAS WHERE 1", "SELECT * FROM SS_V_TA_FAMILIAS WHERE 1"},
        {false, true, "", "SELECT * FROM V_TA_CAJAS WHERE 1", "SELECT * FROM SS_V_TA_CAJAS WHERE 1"},
        {false, true, "", "SELECT * FROM MV_ASIENTOS WHERE 1", "SELECT * FROM SS_MV_ASIENTOS WHERE 1"},
        {false, true, "", "SELECT * FROM AC_CUENTASDIARIO WHERE 1", "SELECT * FROM SS_AC_CUENTASDIARIO WHERE 1"},
        // The cost-centre view has an underscore the table lacks, and the shorter name's patterns miss it.
        {false, true, "", "SELECT * FROM AC_CUENTASDIARIO_CCOSTO WHERE 1",
         "SELECT * FROM SS_AC_CUENTAS_DIARIO_CCOSTO WHERE 1"},
        // MV_ASIENTOS with the confidentiality key off: nothing replaced.
        {false, false, "", "SELECT * FROM MV_ASIENTOS A, MA_CUENTAS C WHERE 1",
         "SELECT * FROM MV_ASIENTOS A, MA_CUENTAS C WHERE 1"},
        {false, false, "", "SELECT * FROM MA_CUENTAS WHERE 1", "SELECT * FROM SS_MA_CUENTAS WHERE 1"},
        // A name at the end, or before "," / ")" / a line break, is not a pattern.
        {false, true, "", "SELECT * FROM MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
        {false, true, "", "SELECT * FROM MA_CUENTAS,X", "SELECT * FROM MA_CUENTAS,X"},
        {false, true, "", "SELECT * FROM (SELECT * FROM MA_CUENTAS)", "SELECT * FROM (SELECT * FROM MA_CUENTAS)"},
        {false, true, "", "SELECT * FROM MA_CUENTAS\nWHERE 1", "SELECT * FROM MA_CUENTAS\nWHERE 1"},
        // Exempt programs keep the base family view (and only that one).
        {false, true, "ListaPrecios", "SELECT * FROM V_TA_FAMILIAS , V_TA_DEPOSITO WHERE 1",
         "SELECT * FROM V_TA_FAMILIAS , SS_V_TA_DEPOSITO WHERE 1"},
        {false, true, "transferenciasdeposito", "SELECT * FROM V_TA_DEPOSITO WHERE 1",
         "SELECT * FROM V_TA_DEPOSITO WHERE 1"},
    };
    // The input SQL is streamed on failure to name the failing case.
    for (const auto& c : casos)
        EXPECT_EQ(dbtexts::ssTSinonimos(c.entrada, c.admin, c.confidencial, c.programa), QString::fromUtf8(c.salida))
            << c.entrada;
}

TEST(ORACLE_Dicc, OnlyOracleConnectionsAreTranslated)
{
    using platform::Engine;
    // The text goes through each engine's driver, so this checks which engines translate, not the
    // Oracle rewrite itself.
    const auto texto = [](Engine e, const QString& q) { return platform::EngineDriver::of(e).dialectText(q); };
    const QString q = QStringLiteral("SELECT TOP 10 IDARTICULO FROM V_MA_ARTICULOS WHERE SUSPENDIDO = '' ORDER BY IDARTICULO");
    // Every engine other than Oracle, None included, returns both the whole query and the bare
    // name unchanged.
    for (Engine e : {Engine::SqlServer, Engine::Sqlite, Engine::None}) {
        EXPECT_EQ(texto(e, q), q);
        EXPECT_EQ(texto(e, QStringLiteral("len")), QStringLiteral("len"));
    }
    // On Oracle a bare function name maps in any letter case, while "substring(" with its
    // parenthesis comes back as given.
    EXPECT_EQ(texto(Engine::Oracle, QStringLiteral("len")), QStringLiteral("LENGTH"));
    EXPECT_EQ(texto(Engine::Oracle, QStringLiteral("Len")), QStringLiteral("LENGTH"));
    EXPECT_EQ(texto(Engine::Oracle, QStringLiteral("substring(")), QStringLiteral("substring("));
}

TEST(ORACLE_Dicc, TableOfCases)
{
    // Each pair is SQL Server-style input and its expected Oracle form after blanks are folded.
    // TOP n turns into "ROWNUM <= n": it is added to an existing WHERE, or becomes a new WHERE
    // before GROUP BY. The short date '1/2/24' is widened to '01/02/2024' before it is wrapped in
    // TO_DATE.
    const std::pair<const char*, const char*> casos[] = {
        {"SELECT TOP 10 IDARTICULO FROM V_MA_ARTICULOS WHERE SUSPENDIDO = '' ORDER BY IDARTICULO",
         "SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE SUSPENDIDO IS NULL AND ROWNUM <= 10 ORDER BY IDARTICULO"},
        {"SELECT TOP 5 A, COUNT(*) AS N FROM T GROUP BY A ORDER BY A",
         "SELECT A, COUNT(*) AS N FROM T WHERE ROWNUM <= 5 GROUP BY A ORDER BY A"},
        {"SELECT A FROM T WHERE LEN(A) > 1 AND LEN   (B) > 2", "SELECT A FROM T WHERE LENGTH(A) > 1 AND LENGTH(B) > 2"},
        {"SELECT [Nombre Largo] FROM T", "SELECT \"Nombre Largo\" FROM T"},
        {"SELECT * FROM T WHERE FECHA >= '01/02/2024'", "SELECT * FROM T WHERE FECHA >= TO_DATE('01/02/2024','DD/MM/YYYY')"},
        {"SELECT * FROM T WHERE FECHA >= '1/2/24'", "SELECT * FROM T WHERE FECHA >= TO_DATE('01/02/2024','DD/MM/YYYY')"},
        // Already inside TO_DATE: not wrapped twice.
        {"SELECT * FROM T WHERE F = TO_DATE('01/02/2024','DD/MM/YYYY')",
         "SELECT * FROM T WHERE F = TO_DATE('01/02/2024','DD/MM/YYYY')"},
        // A literal that is not a date (an article code) stays.
        {"SELECT * FROM T WHERE IDARTICULO = '0001/2'", "SELECT * FROM T WHERE IDARTICULO = '0001/2'"},
        {"SELECT Charindex('A', B) FROM T", "SELECT InStr('A', B) FROM T"},
        {"SELECT CONVERT(NVARCHAR,F,103), CONVERT(INT,N) FROM T",
         "SELECT TO_CHAR(F,'DD/MM/YYYY'), TO_NUMBER(N) FROM T"},
        // "103" outside a TO_CHAR call stays.
        {"SELECT A FROM T WHERE B = 103", "SELECT A FROM T WHERE B = 103"},
        // Empty-text tests only after WHERE.
        {"SELECT A='' FROM T WHERE B='' AND C = ''", "SELECT A='' FROM T WHERE B IS NULL AND C IS NULL"},
        {"SELECT SUBSTRING(A,1,2), ISNULL(B,0) FROM T", "SELECT SUBSTR(A,1,2), NVL(B,0) FROM T"},
    };
    // The output is folded with plegado because the rewrite may change spacing. The input names
    // the case.
    for (const auto& [entrada, salida] : casos)
        EXPECT_EQ(plegado(platform::oracleSql(entrada)), QString::fromUtf8(salida)) << entrada;
}

// Texts the rewrite cannot read throw std::invalid_argument instead of returning a partly
// translated query.
TEST(ORACLE_Dicc, UnreadableTextsFail)
{
    // The quote opened before x is never closed.
    EXPECT_THROW(platform::oracleSql(QStringLiteral("SELECT * FROM T WHERE A = 'x")), std::invalid_argument);
    // TOP has no count after it.
    EXPECT_THROW(platform::oracleSql(QStringLiteral("SELECT TOP 5")), std::invalid_argument);
}

// obtenido is computed when the array is built, so every builder runs before any comparison.
struct CasoBusqueda {
    QString obtenido;
    const char* esperado;
};

// These builders must match byte for byte, doubled blanks included.
TEST(LookupTexts, ExactTexts)
{
    using namespace dbtexts;
    // The number after the field picks how the value is written. With 8 it is a trimmed, quoted
    // text compare with inner quotes doubled. With 3 and 2 it is a number with a comma decimal
    // turned into a point, and with 5, text that is no number becomes 0. With 7 it is a trimmed
    // date in quotes, and a null QVariant quotes the text as given. A non-empty condition replaces
    // the key compare. A condition that holds WHERE takes the place of the WHERE keyword.
    const CasoBusqueda casos[] = {
        {sqlExisteEnTabla("T", " A1 ", "C", 8, ""), "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='A1'"},
        // Operator text cannot close the literal.
        {sqlExisteEnTabla("T", "O'Neil", "C", 8, ""),
         "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='O''Neil'"},
        {sqlExisteEnTabla("T", " 12,5 ", "C", 3, ""), "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 12.5"},
        {sqlExisteEnTabla("T", "abc", "C", 5, ""), "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 0"},
        {sqlExisteEnTabla("T", " 01/02/2024 ", "C", 7, ""), "SELECT TOP 1 * FROM T with(nolock)  WHERE C = '01/02/2024' "},
        {sqlExisteEnTabla("T", "42", "C", 2, ""), "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 42"},
        {sqlExisteEnTabla("T", "x' OR '1'='1", "C", QVariant(), ""),
         "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 'x'' OR ''1''=''1'"},
        {sqlExisteEnTabla("T", "v", "C", 8, "A = 1"), "SELECT TOP 1 * FROM T with(nolock)  WHERE A = 1"},
        {sqlExisteEnTabla("T", "v", "C", 8, "X WHERE A = 1"), "SELECT TOP 1 * FROM T with(nolock)  X WHERE A = 1"},
        {sqlExisteEnTabla("T", "v", "C", 8, "WHERE A = 1"), "SELECT TOP 1 * FROM T with(nolock)  WHERE WHERE A = 1"},
        {sqlExisteEnTablaST("T", " A1 ", "C", 8, ""), "SELECT * FROM T with(nolock)   WHERE C =' A1 '"},
        {sqlExisteEnTablaST("T", "3", "C", 4, ""), "SELECT * FROM T with(nolock)   WHERE C = 3"},
        {sqlExisteEnTablaST("T", "v", "C", 8, "A = 1"), "SELECT * FROM T with(nolock)   WHERE A = 1"},
        {sqlDatosTabla("ta_usuarios", " ADMIN ", "nombre", 8, "", true),
         "SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='ADMIN' "},
        {sqlDatosTabla("T", " A ", "C", 8, "B = 2", false), "SELECT TOP 1 * FROM T with(nolock)  WHERE C =' A '  AND B = 2"},
        {sqlDatosTabla("T", "7", "C", 3, " ", false), "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 7"},
        {sqlDatosTabla("T", " 01/02/2024 ", "C", 7, "", false), "SELECT TOP 1 * FROM T with(nolock)  WHERE C = '01/02/2024' "},
        {sqlBuscaMaximo("T", "F", ""), "SELECT MAX(F) AS MAYOR FROM T"},
        {sqlBuscaMaximo("T", "F", "  A = 1 "), "SELECT MAX(F) AS MAYOR FROM T WHERE A = 1"},
        {sqlBuscaMinimo("T", "F", "   "), "SELECT MIN(F) AS MENOR FROM T  with(nolock) "},
        {sqlBuscaMinimo("T", "F", " A = 1"), "SELECT MIN(F) AS MENOR FROM T  with(nolock)  WHERE A = 1"},
        {sqlBuscaUltimoCodigo("T", "F", " A = 1"), "SELECT MAX(F) AS MAYOR FROM T WHERE  A = 1"},
        {sqlAddField("T", "CANTIDAD", "numeric(18,2)", false, 0),
         "ALTER TABLE dbo.T ADD CANTIDAD numeric(18,2) Not Null  CONSTRAINT DF_T_CANTIDAD DEFAULT (0)"},
        {sqlAddField("T", "OBS", "varchar(50)", true, QVariant()), "ALTER TABLE dbo.T ADD OBS varchar(50) Null "},
    };
    // The remaining rows follow the same rules. sqlExisteEnTablaST keeps the value's blanks.
    // sqlDatosTabla trims only when its flag is true, appends a condition with AND, and treats a
    // blank-only condition as none. MAX trims its condition, MIN adds with(nolock), and
    // sqlBuscaUltimoCodigo keeps the condition's leading blank. sqlAddField gives a named
    // DF_table_field default only to a column that is not null.
    for (const auto& c : casos)
        EXPECT_EQ(c.obtenido, QString::fromUtf8(c.esperado));
}

// With "@" the value is read as a number: a comma becomes the decimal point, thousand dots are
// dropped ("1.234,5" gives "1234.5"), and text or null gives "0". With "'" or "", null gives NULL.
// "'" quotes the text with inner quotes doubled, and "" returns the text unquoted.
TEST(SQLValue, Literals)
{
    // A default-built QVariant is the null value here.
    const QVariant nulo;
    EXPECT_EQ(DB_Dll::SQLValue(QStringLiteral("12,5"), "@"), "12.5");
    EXPECT_EQ(DB_Dll::SQLValue(QStringLiteral("1.234,5"), "@"), "1234.5");
    EXPECT_EQ(DB_Dll::SQLValue(12.5, "@"), "12.5");
    EXPECT_EQ(DB_Dll::SQLValue(QStringLiteral("abc"), "@"), "0");
    EXPECT_EQ(DB_Dll::SQLValue(nulo, "@"), "0");
    EXPECT_EQ(DB_Dll::SQLValue(nulo, "'"), "NULL");
    EXPECT_EQ(DB_Dll::SQLValue(nulo, ""), "NULL");
    EXPECT_EQ(DB_Dll::SQLValue(QStringLiteral("O'Neil"), "'"), "'O''Neil'");
    EXPECT_EQ(DB_Dll::SQLValue(QStringLiteral("abc"), ""), "abc");
    EXPECT_EQ(DB_Dll::SQLValue(QStringLiteral("'"), "'"), "''''");
}

TEST(SQLValue, TheOneQuotingNeverLetsANulCutTheStatement)
{
    // A one-character string holding U+0000.
    const QString nul(QChar(0));
    struct Case {
        QString valor;
        QString literal;
    };
    // NUL characters are dropped wherever they stand, next to a quote too, and quotes are still
    // doubled. Tabs and line breaks are kept.
    const QList<Case> cases{
        {"ab" + nul + "c", "abc"},
        {nul + "x'" + nul, "x''"},
        {"o'neil\t\r\n", "o''neil\t\r\n"},  // other control characters are letters of a literal
        {"caja", "caja"},
    };
    // SQLValue with "'" must equal comillas wrapped in single quotes, so the two never quote
    // differently.
    for (const Case& c : cases) {
        EXPECT_EQ(dbtexts::comillas(c.valor), c.literal);
        EXPECT_EQ(DB_Dll::SQLValue(c.valor, "'"), QLatin1Char('\'') + c.literal + QLatin1Char('\''));
    }
}

TEST(SQLValue, DecimalPointWhateverTheLocale)
{
    // The current default locale is saved so it can be restored; EXPECT failures do not return
    // early, so the restore still runs.
    const QLocale antes;
    // This locale uses a decimal comma, so a builder that followed the default locale would write
    // "1234,75".
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(DB_Dll::SQLValue(1234.75, "@"), "1234.75");
    EXPECT_EQ(DB_Dll::SQLValue(QStringLiteral("0,5"), "@"), "0.5");
    EXPECT_EQ(dbtexts::sqlExisteEnTabla("T", "2,25", "C", 4, ""), "SELECT TOP 1 * FROM T with(nolock)  WHERE C = 2.25");
    QLocale::setDefault(antes);
}

// Each listed code must fall in its class: first dates, then texts, then numbers.
TEST(TypeClasses, AdoTypeCodes)
{
    for (int c : {7, 64, 133, 134, 135, 137})
        EXPECT_TRUE(DB_Dll::adodate(c)) << c;
    for (int c : {8, 129, 130, 200, 201, 202, 203})
        EXPECT_TRUE(DB_Dll::ADOText(c)) << c;
    for (int c : {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131})
        EXPECT_TRUE(DB_Dll::ADONumeric(c)) << c;
    EXPECT_TRUE(DB_Dll::ADOCurrency(6));
    EXPECT_TRUE(DB_Dll::ADOBoolean(11));
    // These codes are outside all three of the date, text and number classes. Among them, 6 is
    // currency and 11 is boolean.
    for (int c : {0, 1, 6, 11, 12, 128, 204})
        EXPECT_FALSE(DB_Dll::adodate(c) || DB_Dll::ADOText(c) || DB_Dll::ADONumeric(c)) << c;
    EXPECT_FALSE(DB_Dll::ADOCurrency(5));
    // A null QVariant is not treated as boolean.
    EXPECT_FALSE(DB_Dll::ADOBoolean(QVariant()));
    // ADOComilla gives a single quote for date and text codes and nothing for numeric ones. The
    // text "7" is read as code 7.
    EXPECT_EQ(DB_Dll::ADOComilla(135), "'");
    EXPECT_EQ(DB_Dll::ADOComilla(202), "'");
    EXPECT_EQ(DB_Dll::ADOComilla(3), "");
    EXPECT_EQ(DB_Dll::ADOComilla(QStringLiteral("7")), "'");
}

TEST(NameHelpers, TableOfCases)
{
    // stSTF takes the name by reference and may change it.
    QString n = QStringLiteral("dbo.TABLA");
    // true gives the part after the dot, false the part before it.
    EXPECT_EQ(DB_Dll::stSTF(n, true), "TABLA");
    EXPECT_EQ(DB_Dll::stSTF(n, false), "dbo");
    // With a single dot, the argument is left as it was.
    EXPECT_EQ(n, "dbo.TABLA");
    QString sinPunto = QStringLiteral("TABLA");
    EXPECT_EQ(DB_Dll::stSTF(sinPunto, true), "TABLA");
    // With two dots, the first part is dropped and the rest is both returned and written back into
    // the argument.
    QString dosPuntos = QStringLiteral("srv.dbo.TABLA");
    EXPECT_EQ(DB_Dll::stSTF(dosPuntos, false), "dbo.TABLA");
    EXPECT_EQ(dosPuntos, "dbo.TABLA");  // written back

    // Only names with a blank that are not already bracketed get brackets.
    EXPECT_EQ(DB_Dll::AddBrackets("Mi Tabla"), "[Mi Tabla]");
    EXPECT_EQ(DB_Dll::AddBrackets("[Mi Tabla]"), "[Mi Tabla]");
    EXPECT_EQ(DB_Dll::AddBrackets("TABLA"), "TABLA");
    // Everything from " ->" on is cut, the blank included.
    EXPECT_EQ(DB_Dll::StripConnect("TABLA ->conexion"), "TABLA");
    EXPECT_EQ(DB_Dll::StripConnect("TABLA"), "TABLA");
    EXPECT_EQ(DB_Dll::StripBrackets("[TABLA]"), "TABLA");
    EXPECT_EQ(DB_Dll::StripBrackets("[TABLAX"), "TABLA");  // the last character goes whatever it is
    EXPECT_EQ(DB_Dll::StripBrackets("TABLA"), "TABLA");
    // StripOwner drops the prefix up to the dot and writes the result back into its argument.
    QString owner = QStringLiteral("dbo.T");
    EXPECT_EQ(DB_Dll::StripOwner(owner), "T");
    EXPECT_EQ(owner, "T");
    // StripFileName keeps the folder without its last separator, for "\\" and "/" alike. A bare
    // name or empty text gives empty.
    EXPECT_EQ(DB_Dll::StripFileName("C:\\datos\\base.mdb"), "C:\\datos");
    EXPECT_EQ(DB_Dll::StripFileName("/srv/datos/base.sqlite"), "/srv/datos");
    EXPECT_EQ(DB_Dll::StripFileName("base.mdb"), "");
    EXPECT_EQ(DB_Dll::StripFileName(""), "");
}

TEST(ErrorLogLine, Format)
{
    // A fixed time makes the log line exact.
    const QDateTime t(QDate(2026, 3, 25), QTime(9, 5, 7));
    // mensajeError trims the text and puts the code in parentheses before it.
    const QString msg = dbtexts::mensajeError(-2147467259, QStringLiteral(" Sin conexion "));
    EXPECT_EQ(msg, "Ha ocurrido el Siguiente Error (-2147467259) Sin conexion");
    // lineaLog writes the time as month-day-year with a 24-hour clock. A routine name gets "- "
    // before it. The last field is the word for the answer code, 4 here.
    EXPECT_EQ(dbtexts::lineaLog(t, QStringLiteral("AbrirRecordset"), msg, 4),
              "03-25-2026 09:05:07 Rutina: - AbrirRecordset Mensaje " + msg + " Respondió : Reintentar");
    // With no routine the dash is left out and two blanks remain; code 1 gives an empty word.
    EXPECT_EQ(dbtexts::lineaLog(t, QString(), QStringLiteral("m"), 1), "03-25-2026 09:05:07 Rutina:  Mensaje m Respondió : ");
    // Each answer code with its word; 1 and 0 give no word.
    const std::pair<int, const char*> palabras[] = {{4, "Reintentar"}, {5, "Ignorar"}, {3, "Abortar"}, {2, "Cancelar"},
                                                    {6, "Sí"},         {7, "No"},      {1, ""},        {0, ""}};
    for (const auto& [codigo, palabra] : palabras)
        EXPECT_EQ(dbtexts::palabraRespuesta(codigo), QString::fromUtf8(palabra)) << codigo;
    // Both key names, Pwd and Password, are masked. The rest of the text is kept, including a last
    // item with no closing semicolon.
    EXPECT_EQ(dbtexts::sinClave("PROVIDER=SQLOLEDB;Server=s;UId=u;Pwd=secreto;x"), "PROVIDER=SQLOLEDB;Server=s;UId=u;Pwd=****;x");
    EXPECT_EQ(dbtexts::sinClave("Data Source=o;Password=secreto;"), "Data Source=o;Password=****;");
}

} // namespace
