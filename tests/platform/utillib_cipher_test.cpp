#include "platform/utillib/LibUtilidades.h"

#include "common/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace platform;

namespace {

class UtillibCipher : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("conf/stockminmax.key"));
    ScopedEnv m_keyFile{"SM_KEY_FILE", m_path};
    LibUtilidades m_lib;
};

} // namespace

TEST_F(UtillibCipher, RoundTripUnderAnOwnerOnlyKey)
{
    EXPECT_FALSE(QFileInfo::exists(m_path));
    EXPECT_EQ(m_lib.Desencriptar(QStringLiteral("AAAA")), QString());  // no key yet: nothing, no key made
    EXPECT_FALSE(QFileInfo::exists(m_path));

    const QStringList texts{QString(), QStringLiteral("sa"), QStringLiteral("pa;ss=wo|rd,\"'"),
                            QStringLiteral("contraseña ñandú 日本"), QString(300, u'x')};
    for (const QString& t : texts) {
        const QString enc = m_lib.Encriptar(t);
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
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    EXPECT_EQ(QDir(QFileInfo(m_path).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("stockminmax.key")});  // no temporary left behind
}

TEST_F(UtillibCipher, GarbageAndForeignTextsGiveEmpty)
{
    const QString enc = m_lib.Encriptar(QStringLiteral("clave"));
    QString tampered = enc;
    tampered[tampered.size() - 3] = tampered.at(tampered.size() - 3) == u'A' ? u'B' : u'A';
    for (const QString& bad : {QStringLiteral("not base64 !!"), QStringLiteral("c2E="), tampered, QStringLiteral("ñ"),
                               QString()})
        EXPECT_EQ(m_lib.Desencriptar(bad), QString()) << bad.toStdString();

    // Under another key the text does not open.
    qputenv("SM_KEY_FILE", m_dir.filePath(QStringLiteral("otra.key")).toUtf8());
    EXPECT_EQ(m_lib.Desencriptar(enc), QString());
}
