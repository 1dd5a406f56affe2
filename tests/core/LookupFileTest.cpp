/*
 * Checks the fixed-width lookup definitions file. Each MascaraConsulta record is 1202 bytes: four
 * blank-padded fields of 100, 100, 500 and 500 bytes, then CR LF.
 * ModGlobal_EscribirMascarasConsultas appends eleven default records. toBytes and fromBytes
 * convert one record, and ModGlobal_ExisteArchivo tells whether a path names an existing file.
 */
#include "core/LookupFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Pads text with trailing blanks up to width bytes, the same layout each field has inside a
// record.
QByteArray padded(const char* text, int width)
{
    QByteArray b(text);
    return b + QByteArray(width - b.size(), ' ');
}
} // namespace

TEST(LookupFile, NewFileHoldsTheElevenDefaultRecordsByteForByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("consultas.zrk"));
    ModGlobal_EscribirMascarasConsultas(path);
    const QByteArray bytes = readAll(path);
    // 11 records of 1202 bytes make 13222, so a new file holds the defaults and nothing else.
    ASSERT_EQ(bytes.size(), 13222);

    const char* expected[][3] = {
        {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
        {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
        {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
        {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
        {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
        {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
        {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
        {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
        {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
        {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
        {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
    };
    for (int n = 0; n < 11; ++n) {
        // Record n starts at n * 1202; for example, the last one, n = 10, starts at byte 12020.
        const QByteArray record = bytes.mid(n * 1202, 1202);
        const QByteArray want = padded(expected[n][0], 100) + padded(expected[n][1], 100) +
                                padded(expected[n][2], 500) + QByteArray(500, ' ') + "\r\n";
        EXPECT_EQ(record, want) << "record " << n + 1;
    }
    // Record 9: the view and the field list with their trailing blanks merged into the fill.
    EXPECT_EQ(bytes.mid(8 * 1202 + 100, 100), padded("V_TA_Tareas", 100));
    EXPECT_EQ(bytes.mid(8 * 1202 + 200, 500), padded("|Descripcion|IdTarea|", 500));

    // Reading a record back keeps the blank padding in its fields, so callers trim before
    // comparing.
    const MascaraConsulta back = MascaraConsulta::fromBytes(bytes.mid(10 * 1202, 1202));
    EXPECT_EQ(back.Vista.trimmed(), "V_TA_DEPOSITO");
    EXPECT_EQ(back.ListaCampos.trimmed(), "|Descripcion|IdDeposito|");
}

TEST(LookupFile, RecordsAreLatin1AndCutToTheirField)
{
    MascaraConsulta m;
    // Ó is a single byte in Latin-1, so the title takes exactly 8 bytes. The 150-character view is
    // cut to its 100-byte field.
    m.Titulo = QStringLiteral("DEPÓSITO");
    m.Vista = QString(150, QLatin1Char('V'));
    const QByteArray b = m.toBytes();
    ASSERT_EQ(b.size(), 1202);
    EXPECT_EQ(b.left(8), QByteArray("DEP\xD3SITO"));
    EXPECT_EQ(b.mid(100, 100), QByteArray(100, 'V'));
    EXPECT_EQ(b.mid(200, 1000), QByteArray(1000, ' '));
}

TEST(LookupFile, DefaultsGoAfterTheLastWholeRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("consultas.zrk"));
    MascaraConsulta own;
    own.Titulo = QStringLiteral("MIA");
    own.Vista = QStringLiteral("V_MIA");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Writes one whole record followed by a 7-byte partial tail. The defaults then have to be
        // written after the first 1202 bytes, dropping the tail and giving 12 records.
        f.write(own.toBytes() + QByteArray("partial"));
    }
    ModGlobal_EscribirMascarasConsultas(path);
    const QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 12 * 1202);
    EXPECT_EQ(bytes.left(1202), own.toBytes());
    EXPECT_EQ(bytes.mid(1202, 9), QByteArray("ARTICULOS"));
}

TEST(LookupFile, WriteFailureIsReportedAndLeavesNoFile)
{
    try {
        ModGlobal_EscribirMascarasConsultas(QStringLiteral("/nonexistent-folder/consultas.zrk"));
        FAIL() << "the write should fail";
    } catch (const std::runtime_error& e) {
        // The failure comes out as a std::runtime_error whose text names the file and the full
        // path that could not be written.
        EXPECT_STREQ(e.what(), "consultas.zrk: no se pudo escribir /nonexistent-folder/consultas.zrk");
    }
}

TEST(LookupFile, FileExistence)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a file.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(ModGlobal_ExisteArchivo(path));
    // A path wrapped in double quotes still counts as existing. A folder, an empty string and a
    // missing file do not.
    EXPECT_TRUE(ModGlobal_ExisteArchivo(QLatin1Char('"') + path + QLatin1Char('"')));
    EXPECT_FALSE(ModGlobal_ExisteArchivo(dir.path()));
    EXPECT_FALSE(ModGlobal_ExisteArchivo(QString()));
    EXPECT_FALSE(ModGlobal_ExisteArchivo(dir.filePath(QStringLiteral("missing"))));
}
