/*
 * Checks that LibIni reads INI values while matching file, section and key names without regard to
 * case. The file sits in a temporary program folder that SM_PROGRAM_DIR points to. The fixture
 * writes one CRLF file holding a comment line, a value with a trailing blank, a quoted value, an
 * empty value and non-ASCII names. Every read goes through LeerValor with "def" as the default, so
 * a lookup that fails shows up as "def".
 */
#include "platform/utillib/LibIni.h"

#include "common/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace platform;

namespace {

// A program folder holding one INI file, found through SM_PROGRAM_DIR.
class UtillibIni : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QFile f(m_dir.filePath(QStringLiteral("Crelvat.INI")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The ';' line inside PC01|ANA is a comment, so its Styles must not be read; the matching
        // case expects the default.
        f.write("; configuración de los puestos\r\n"
                "[PC01|ANA]\r\n"
                "FlatToolbars = 0 \r\n"
                "Servidor=HOST,1433\r\n"
                ";Styles=9\r\n"
                "Clave=\"con blancos \"\r\n"
                "\r\n"
                "[ANAStyles]\r\n"
                "Styles=3\r\n"
                "Vacia=\r\n"
                "[Puesto Depósito]\r\n"
                "Nombre=Ñandú\r\n");
    }

    QTemporaryDir m_dir;
    // Members are built in the order they are declared, so m_dir already exists when its path is
    // handed to the variable.
    ScopedEnv m_programDir{"SM_PROGRAM_DIR", m_dir.path()};
    LibIni m_ini;
};

} // namespace

TEST_F(UtillibIni, ReadsWithoutRegardToCase)
{
    struct Case { QString file, section, key, expected; };
    const QList<Case> cases{
        {QStringLiteral("Crelvat.INI"), QStringLiteral("PC01|ANA"), QStringLiteral("FlatToolbars"), QStringLiteral("0")},
        {QStringLiteral("crelvat.ini"), QStringLiteral("pc01|ana"), QStringLiteral("flattoolbars"), QStringLiteral("0")},
        {QStringLiteral("crelvat.ini"), QStringLiteral("anastyles"), QStringLiteral("STYLES"), QStringLiteral("3")},
        {QStringLiteral("crelvat.ini"), QStringLiteral("PC01|ANA"), QStringLiteral("Servidor"), QStringLiteral("HOST,1433")},
        {QStringLiteral("crelvat.ini"), QStringLiteral("PC01|ANA"), QStringLiteral("Clave"), QStringLiteral("con blancos ")},
        {QStringLiteral("crelvat.ini"), QStringLiteral("ANAStyles"), QStringLiteral("Vacia"), QString()},
        {QStringLiteral("crelvat.ini"), QStringLiteral("puesto depósito"), QStringLiteral("NOMBRE"), QStringLiteral("Ñandú")},
        // absent: the default
        {QStringLiteral("crelvat.ini"), QStringLiteral("PC01|ANA"), QStringLiteral("Styles"), QStringLiteral("def")},
        {QStringLiteral("crelvat.ini"), QStringLiteral("OTRA"), QStringLiteral("FlatToolbars"), QStringLiteral("def")},
        {QStringLiteral("falta.ini"), QStringLiteral("PC01|ANA"), QStringLiteral("FlatToolbars"), QStringLiteral("def")},
    };
    // A key that is present wins even when it is empty (Vacia gives an empty string). A missing
    // key, section or file gives "def".
    for (const Case& c : cases)
        EXPECT_EQ(m_ini.LeerValor(c.file, c.section, c.key, QStringLiteral("def")), c.expected)
            << c.file.toStdString() << " " << c.key.toStdString();
    // A name with a folder is looked for there.
    EXPECT_EQ(m_ini.LeerValor(m_dir.path() + QStringLiteral("/CRELVAT.ini"), QStringLiteral("ANASTYLES"),
                              QStringLiteral("styles"), QStringLiteral("1")),
              QStringLiteral("3"));
}
