/*
 * Checks LibUtilidades' Encriptar and Desencriptar against a key file named by SM_KEY_FILE. A
 * missing key makes decryption return empty without creating a key, while encryption creates a
 * 32-byte owner-only key and uses a fresh nonce for each text. Bad or foreign input decrypts to
 * empty. A key file of the wrong size, or in a place that cannot be used, raises a key error and
 * is left unchanged.
 */
#include "platform/utillib/LibUtilidades.h"

#include "common/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

using namespace platform;

namespace {

class UtillibCipher : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QTemporaryDir m_dir;
    // Member order matters: m_path needs m_dir, and m_keyFile sets the variable before m_lib is
    // built.
    QString m_path = m_dir.filePath(QStringLiteral("conf/stockminmax.key"));
    ScopedEnv m_keyFile{"SM_KEY_FILE", m_path};
    LibUtilidades m_lib;
};

} // namespace

TEST_F(UtillibCipher, RoundTripUnderAnOwnerOnlyKey)
{
    EXPECT_FALSE(QFileInfo::exists(m_path));
    // Decrypting never makes a key; only encrypting does, as the checks below show.
    EXPECT_EQ(m_lib.Desencriptar(QStringLiteral("AAAA")), QString());  // no key yet: nothing, no key made
    EXPECT_FALSE(QFileInfo::exists(m_path));

    const QStringList texts{QString(), QStringLiteral("sa"), QStringLiteral("pa;ss=wo|rd,\"'"),
                            QStringLiteral("contraseña ñandú 日本"), QString(300, u'x')};
    for (const QString& t : texts) {
        const QString enc = m_lib.Encriptar(t);
        // None of these separators appears in the output, for any of the texts, including the
        // 300-character one.
        EXPECT_FALSE(enc.contains(u',') || enc.contains(u'\n') || enc.contains(u';'));
        // A two-letter text can turn up in random base64 by chance; longer ones cannot.
        if (t.size() > 2)
            EXPECT_FALSE(enc.contains(t));
        EXPECT_EQ(m_lib.Desencriptar(enc), t);
    }
    // A fresh nonce each time.
    EXPECT_NE(m_lib.Encriptar(QStringLiteral("sa")), m_lib.Encriptar(QStringLiteral("sa")));

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &st), 0);
    // Only the owner's read and write bits are set, and the key is exactly 32 bytes.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    // Hidden files are listed too, so a leftover temporary of any name would show up.
    EXPECT_EQ(QDir(QFileInfo(m_path).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("stockminmax.key")});  // no temporary left behind
}

TEST_F(UtillibCipher, GarbageAndForeignTextsGiveEmpty)
{
    const QString enc = m_lib.Encriptar(QStringLiteral("clave"));
    QString tampered = enc;
    // Flips the character three from the end between A and B, so the text is still base64 but has
    // been altered.
    tampered[tampered.size() - 3] = tampered.at(tampered.size() - 3) == u'A' ? u'B' : u'A';
    for (const QString& bad : {QStringLiteral("not base64 !!"), QStringLiteral("c2E="), tampered, QStringLiteral("ñ"),
                               QString()})
        EXPECT_EQ(m_lib.Desencriptar(bad), QString()) << bad.toStdString();

    // Under another key the text does not open.
    qputenv("SM_KEY_FILE", m_dir.filePath(QStringLiteral("otra.key")).toUtf8());
    // otra.key does not exist, and a missing key gives an empty result.
    EXPECT_EQ(m_lib.Desencriptar(enc), QString());
}

TEST_F(UtillibCipher, AKeyFileThatCannotServeIsToldAndLeftAsItIs)
{
    struct Case {
        const char* why;
        std::function<void()> preparar;
        const char* mensaje;  // how the description begins; nullptr: the key serves
    };
    const QString carpeta = QFileInfo(m_path).path();
    // Builds a preparation that creates the folder and writes the given bytes as the key file; it
    // captures the bytes by value.
    auto archivo = [&](const QByteArray& bytes) {
        return [this, carpeta, bytes] {
            QDir().mkpath(carpeta);
            QFile f(m_path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
    };
    // A file of 5, 33 or 0 bytes is refused, while 32 bytes serve.
    const QList<Case> cases{
        {"a file too short", archivo("corta"), "El archivo de la clave de cifrado está dañado: "},
        {"a file too long", archivo(QByteArray(33, 'k')), "El archivo de la clave de cifrado está dañado: "},
        {"an empty file", archivo(QByteArray()), "El archivo de la clave de cifrado está dañado: "},
        {"a folder in its place", [&] { QDir().mkpath(m_path); }, "El archivo de la clave de cifrado está dañado: "},
        {"a file where its folder belongs", [&] {
             // A plain file takes the name of the key's folder, so neither the folder nor the key
             // can be created.
             QDir().mkpath(QFileInfo(carpeta).path());
             QFile f(carpeta);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "No se pudo crear el archivo de la clave de cifrado: "},
        {"a key of 32 bytes serves", archivo(QByteArray(32, 'k')), nullptr},
        {"no file: a key is made", [] {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // removeRecursively also deletes the temporary root, so it is made again before each case.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        c.preparar();
        const QFileInfo antes(m_path);
        // The bytes are read before the call so that the check afterwards can show a refused key
        // file is unchanged.
        const QByteArray bytes = antes.isFile() ? [&] {
            QFile f(m_path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }() : QByteArray();
        if (!c.mensaje) {
            EXPECT_EQ(m_lib.Desencriptar(m_lib.Encriptar(QStringLiteral("clave"))), QStringLiteral("clave"));
            continue;
        }
        try {
            m_lib.Encriptar(QStringLiteral("clave"));
            ADD_FAILURE() << "no error";
        } catch (const AdoError& e) {
            EXPECT_TRUE(LibUtilidades::esErrorDeClave(e.info()));
            // The path in the message uses native separators.
            EXPECT_TRUE(e.Description().startsWith(QString::fromUtf8(c.mensaje) + QDir::toNativeSeparators(m_path)))
                << e.Description().toStdString();
        }
        if (antes.isFile()) {
            QFile f(m_path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), bytes);
        }
    }
    // A database or file error is not one of the key.
    EXPECT_FALSE(LibUtilidades::esErrorDeClave(ErrorInfo{75, 0, QStringLiteral("x"), QString(), QStringLiteral("stockminmax")}));
}
