// The saved-connections file: its reading rules, its records and where it lives.

#include "data/SavedConnections.h"

#include "Fifo.h"
#include "UserFolders.h"
#include "data/FileLock.h"
#include "platform/ado/AdoError.h"
#include "platform/utillib/LibUtilidades.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/file.h>
#include <sys/stat.h>

using data::SavedConnection;
namespace bases = data::bases;

namespace {

class SavedConnectionsTest : public ::testing::Test {
protected:
    UserFolders carpetas;
    platform::LibUtilidades lib;

    QString ruta(const QString& relativa) const { return carpetas.path(relativa); }
    static void escribir(const QString& r, const QByteArray& bytes) { UserFolders::write(r, bytes); }
    static QByteArray leer(const QString& r) { return UserFolders::read(r); }
};

struct CasoCampos {
    const char* nombre;
    QString texto;
    QStringList campos;
};

} // namespace

TEST(SavedConnectionsFields, ReadByTheFileRules)
{
    const CasoCampos casos[] = {
        {"comma and line end end a field", "a,b\r\nc,d\r\n", {"a", "b", "c", "d"}},
        {"blanks before a field are dropped, after it kept", "  a ,\tb", {"a ", "b"}},
        {"quotes around a field are dropped", "\"A / B\",x", {"A / B", "x"}},
        {"a quoted comma stays in its field", "\"srv01,1500\" ,z", {"srv01,1500", "z"}},
        {"a doubled quote inside quotes is one quote", "\"say \"\"hi\"\"\",n", {"say \"hi\"", "n"}},
        {"an open quote ends its field at the line's end", "\"two\r\nlines,n", {"two", "lines", "n"}},
        {"an open quote after a comma too", "a,\"b\nc,d", {"a", "b", "c", "d"}},
        {"a doubled quote before the line's end", "\"x\"\"\r\ny", {"x\"", "y"}},
        {"an empty line is an empty field", "a\r\n\r\nb", {"a", "", "b"}},
        {"LF or CR alone end a field", "a\nb\rc", {"a", "b", "c"}},
        {"an unquoted comma splits the value", "VENTAS,2024,x", {"VENTAS", "2024", "x"}},
        {"empty text has no field", "", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(bases::leerCampos(c.texto), c.campos) << c.nombre;
}

TEST(SavedConnectionsFields, AWrittenRecordReadsBackWhole)
{
    struct Caso {
        const char* nombre;
        QStringList escritos;
        QByteArray linea;
    };
    const Caso casos[] = {
        {"plain values, outer blanks removed",
         {" D / SRV01 ", "D", " ana", "x+y/z=", "srv01 "},
         "D / SRV01,D,ana,x+y/z=,srv01\r\n"},
        {"a comma is quoted", {"K", "VENTAS,2024", "u", "p", "srv01,1500"}, "K,\"VENTAS,2024\",u,p,\"srv01,1500\"\r\n"},
        {"a quote is quoted and doubled", {"K", "O\"Brien", "u", "p", "s"}, "K,\"O\"\"Brien\",u,p,s\r\n"},
        {"an empty value stays empty", {"K", "", "", "", ""}, "K,,,,\r\n"},
    };
    for (const auto& c : casos) {
        const QByteArray linea = bases::lineaRegistro(c.escritos);
        EXPECT_EQ(linea, c.linea) << c.nombre;
        // The record after it is not shifted.
        const auto registros = bases::leerRegistros(linea + "NEXT,b,c,d,e\r\n");
        ASSERT_EQ(registros.size(), 2) << c.nombre;
        const SavedConnection& r = registros[0];
        QStringList leidos{r.clave, r.base, r.usuario, r.password, r.servidor};
        QStringList esperados;
        for (const QString& v : c.escritos)
            esperados.append(v.trimmed());
        EXPECT_EQ(leidos, esperados) << c.nombre;
        EXPECT_EQ(registros[1].clave, "NEXT") << c.nombre;
    }
}

TEST(SavedConnectionsFields, ALineBreakInsideAValueIsWrittenAsABlank)
{
    const QByteArray linea = bases::lineaRegistro({"K", "a\r\nb", "u\rv", "p\n", "s"});
    EXPECT_EQ(linea, "K,a b,u v,p,s\r\n");
    EXPECT_EQ(bases::leerRegistros(linea + "NEXT,b,c,d,e\r\n").size(), 2);
}

// One record per line: a line of too many or too few fields took fields from, or gave them
// to, every record after it.
TEST(SavedConnectionsFields, ALineThatIsNotARecordIsSkippedAlone)
{
    struct Caso {
        const char* nombre;
        QByteArray archivo;
        QStringList claves;
        QStringList servidores;
        int danadas;
    };
    const Caso casos[] = {
        {"a field too many", "A / S,A,u,p,sA\r\nX / S,X,EXTRAFIELD,u,p,sX\r\nB / S,B,u,p,sB\r\n",
         {"A / S", "B / S"}, {"sA", "sB"}, 1},
        {"a field too few", "X / S,X,u,p\r\nB / S,B,u,p,sB\r\n", {"B / S"}, {"sB"}, 1},
        {"a quote left open", "\"X / S,X,u,p,sX\r\nB / S,B,u,p,sB\r\n", {"B / S"}, {"sB"}, 1},
        {"blank lines pass, a quoted comma is one field", "\r\n  \r\n\"V,1 / S\",\"V,1\",u,p,sV\r\n",
         {"V,1 / S"}, {"sV"}, 0},
        {"an empty record is a record", ",,,,\r\nB / S,B,u,p,sB", {"", "B / S"}, {"", "sB"}, 0},
        {"no line is a record", "x\r\ny,z\r\n", {}, {}, 2},
        // A name of a megabyte took the list seconds to paint.
        {"a line of a megabyte", "A / S,A,u,p,sA\r\n" + QByteArray(1 << 20, 'N') + ",X,u,p,sX\r\nB / S,B,u,p,sB",
         {"A / S", "B / S"}, {"sA", "sB"}, 1},
        {"a line one byte too long", "K / S,K,u,p," + QByteArray(bases::maxBytesLinea - 12, 's') + "x\r\n",
         {}, {}, 1},
        {"a line just long enough", "K / S,K,u,p," + QByteArray(bases::maxBytesLinea - 12, 's') + "\r\n",
         {"K / S"}, {QString(bases::maxBytesLinea - 12, u's')}, 0},
    };
    for (const auto& c : casos) {
        int danadas = -1;
        QStringList claves, servidores;
        for (const SavedConnection& r : bases::leerRegistros(c.archivo, &danadas)) {
            claves.append(r.clave);
            servidores.append(r.servidor);
        }
        EXPECT_EQ(claves, c.claves) << c.nombre;
        EXPECT_EQ(servidores, c.servidores) << c.nombre;
        EXPECT_EQ(danadas, c.danadas) << c.nombre;
    }
}

// A record added after a damaged line is read whole, and the files with damaged lines are named.
TEST_F(SavedConnectionsTest, ADamagedLineHidesNoLaterRecord)
{
    escribir(bases::archivoUsuario(), "A / S,A,u,p,s\r\nX / S,X,EXTRAFIELD,u,p,s\r\nB / S,B,B,p,s\r\n");
    escribir(ruta(QStringLiteral("programa/BASES.TXT")), "V / S,V,u,p,s\r\n");
    ASSERT_TRUE(data::LBM_Common_AgregarBase(QStringLiteral("C / S"), QStringLiteral("C"), QStringLiteral("C"),
                                             QStringLiteral("C"), QStringLiteral("s"), false));
    QStringList danados;
    const auto registros = bases::leerTodos(&danados);
    ASSERT_EQ(registros.size(), 4);
    EXPECT_EQ(registros[2].clave, "B / S");
    EXPECT_EQ(registros[3].clave, "C / S");
    EXPECT_EQ(registros[3].base, "C");
    EXPECT_EQ(lib.Desencriptar(registros[3].password), "C");
    EXPECT_EQ(registros[3].servidor, "s");
    EXPECT_EQ(danados, QStringList({bases::archivoUsuario()}));
}

TEST(SavedConnectionsFields, KeyIsUpperCasedWithoutThePort)
{
    const std::pair<QStringList, QString> casos[] = {
        {{"d", "srv01"}, "D / SRV01"},
        {{" Ventas ", " srv01:1500 "}, "VENTAS / SRV01"},
        {{"d", "host\\sql:1500:9"}, "D / HOST\\SQL"},
        {{"d", "host,1500"}, "D / HOST,1500"},  // only ":" separates a port here
        {{"", ""}, " / "},
        // The embedded engine's folder is the server's name: kept whole, in its own case.
        {{"gestion", "sqlite:/datos/Planta1"}, "GESTION / SQLITE:/datos/Planta1"},
        {{"gestion", "sqlite:/x:1500"}, "GESTION / SQLITE:/x:1500"},
        // A relative folder is made absolute against the working folder.
        {{"gestion", " SQLite: demo-db "}, "GESTION / SQLITE:" + QDir::current().filePath("demo-db")},
        {{"gestion", "sqlite:a/../b/"}, "GESTION / SQLITE:" + QDir::current().filePath("b")},
        {{"gestion", "sqlite:"}, "GESTION / SQLITE:" + QDir::currentPath()},
    };
    for (const auto& [entrada, clave] : casos)
        EXPECT_EQ(bases::claveDe(entrada[0], entrada[1]), clave) << entrada.join('|').toStdString();
}

TEST_F(SavedConnectionsTest, TwoSavedConnectionsReadBackWholeWithTheirPasswordsEnciphered)
{
    EXPECT_TRUE(bases::leerTodos().isEmpty());  // no file yet: nothing, and no error
    data::LBM_Common_AgregarBase(QStringLiteral("D / SRV01"), QStringLiteral("D"), QStringLiteral("ana"),
                                 QStringLiteral("s3creta"), QStringLiteral("srv01"), false);
    data::LBM_Common_AgregarBase(QStringLiteral("VENTAS,2024 / SRV02"), QStringLiteral("VENTAS,2024"),
                                 QStringLiteral("luis"), QStringLiteral("otra,clave"), QStringLiteral("srv02:1500"),
                                 false);

    const QString archivo = ruta(QStringLiteral("datos/stockminmax/BASES.TXT"));
    ASSERT_EQ(bases::archivoUsuario(), archivo);
    const QByteArray bytes = leer(archivo);
    const auto registros = bases::leerTodos();
    ASSERT_EQ(registros.size(), 2);
    // The password field is the cipher's (random nonce): deciphered, never compared as bytes.
    EXPECT_EQ(lib.Desencriptar(registros[0].password), "s3creta");
    EXPECT_EQ(lib.Desencriptar(registros[1].password), "otra,clave");
    EXPECT_FALSE(bytes.contains("s3creta"));
    const QByteArray esperado = "D / SRV01,D,ana," + registros[0].password.toLatin1() + ",srv01\r\n"
                                + "\"VENTAS,2024 / SRV02\",\"VENTAS,2024\",luis," + registros[1].password.toLatin1()
                                + ",srv02:1500\r\n";
    EXPECT_EQ(bytes, esperado);
    EXPECT_EQ(registros[1].clave, "VENTAS,2024 / SRV02");
    EXPECT_EQ(registros[1].base, "VENTAS,2024");
    EXPECT_EQ(registros[1].usuario, "luis");
    EXPECT_EQ(registros[1].servidor, "srv02:1500");

    // Only the owner reads a file of enciphered passwords.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SavedConnectionsTest, OracleFlagMarksTheServer)
{
    data::LBM_Common_AgregarBase(QStringLiteral("ORCL / ORA1"), QStringLiteral("ORCL"), QStringLiteral("u"),
                                 QStringLiteral("p"), QStringLiteral(" ora1 "), true);
    const auto registros = bases::leerTodos();
    ASSERT_EQ(registros.size(), 1);
    EXPECT_EQ(registros[0].servidor, "ora1#");
}

TEST_F(SavedConnectionsTest, OldFileInTheProgramFolderIsReadAsItAlwaysWas)
{
    // Written by the suite on a Windows station: Latin-1, no quotes, no last line end.
    const QByteArray viejo = "VENTAS / SRV01,VENTAS,VENTAS,Zx9=,srv01\\sql:1500\r\n"
                             "  a\xf1o / SRV02 ,A\xd1O,A\xd1O,pw,srv02\r\n"
                             ",,,,\r\n"
                             "GESTION / SRV03,GESTION,GESTION,Qq==,srv03";
    escribir(ruta(QStringLiteral("programa/BASES.TXT")), viejo);

    const auto registros = bases::leerTodos();
    ASSERT_EQ(registros.size(), 4);
    EXPECT_EQ(registros[0].clave, "VENTAS / SRV01");
    EXPECT_EQ(registros[0].servidor, "srv01\\sql:1500");
    EXPECT_EQ(registros[1].clave, QString::fromUtf8("año / SRV02 "));
    EXPECT_EQ(registros[1].base, QString::fromUtf8("AÑO"));
    EXPECT_EQ(registros[1].usuario, QString::fromUtf8("AÑO"));
    EXPECT_EQ(registros[1].password, "pw");
    EXPECT_EQ(registros[1].servidor, "srv02");
    EXPECT_EQ(registros[2].clave, "");
    EXPECT_EQ(registros[3].servidor, "srv03");

    // A new record goes to the user's file; both are read, the old one first.
    data::LBM_Common_AgregarBase(QStringLiteral("N / S"), QStringLiteral("N"), QStringLiteral("u"),
                                 QStringLiteral("p"), QStringLiteral("s"), false);
    EXPECT_EQ(leer(ruta(QStringLiteral("programa/BASES.TXT"))), viejo);
    const auto todos = bases::leerTodos();
    ASSERT_EQ(todos.size(), 5);
    EXPECT_EQ(todos.last().clave, "N / S");
}

TEST_F(SavedConnectionsTest, ALastLineWithoutLineEndIsNotGluedToTheNewRecord)
{
    escribir(bases::archivoUsuario(), "A / S,A,u,p,s");
    data::LBM_Common_AgregarBase(QStringLiteral("B / S"), QStringLiteral("B"), QStringLiteral("u"),
                                 QStringLiteral("p"), QStringLiteral("s"), false);
    const auto registros = bases::leerTodos();
    ASSERT_EQ(registros.size(), 2);
    EXPECT_EQ(registros[0].servidor, "s");
    EXPECT_EQ(registros[1].clave, "B / S");
}

TEST_F(SavedConnectionsTest, AnOldLatin1FileInTheUserFolderKeepsItsLettersAndTheNewRecordsOnes)
{
    escribir(bases::archivoUsuario(), "A\xd1O / S,A\xd1O,u,p,s\r\n");
    data::LBM_Common_AgregarBase(QString::fromUtf8("CAÑA / S"), QString::fromUtf8("CAÑA"), QStringLiteral("u"),
                                 QStringLiteral("p"), QStringLiteral("s"), false);
    const auto registros = bases::leerTodos();
    ASSERT_EQ(registros.size(), 2);
    EXPECT_EQ(registros[0].base, QString::fromUtf8("AÑO"));
    EXPECT_EQ(registros[1].base, QString::fromUtf8("CAÑA"));
    // The old line keeps its bytes; the new one is UTF-8.
    EXPECT_TRUE(leer(bases::archivoUsuario()).startsWith("A\xd1O / S,A\xd1O,u,p,s\r\nCA\xc3\x91" "A / S,"));
}

// One Latin-1 line among UTF-8 ones: the file was read as Latin-1 whole, and the next
// registration wrote every accented UTF-8 entry back double-encoded ("DEPÓSITO" became
// "DEPÃ“SITO", a database that does not exist).
TEST_F(SavedConnectionsTest, EachLineIsReadInItsOwnEncodingAndKeepsItsBytes)
{
    const QByteArray antes = "DEP\xc3\x93SITO / S,DEP\xc3\x93SITO,u,p,s\r\n"
                             "A\xd1O / S,A\xd1O,u,p,s\r\n"
                             "\xc3\x91" "AND\xc3\x9a / S,\xc3\x91" "AND\xc3\x9a,u,p,s\r\n";
    escribir(bases::archivoUsuario(), antes);
    auto bases = [] {
        QStringList b;
        for (const SavedConnection& r : bases::leerTodos())
            b.append(r.base);
        return b;
    };
    EXPECT_EQ(bases(), QStringList({QString::fromUtf8("DEPÓSITO"), QString::fromUtf8("AÑO"), QString::fromUtf8("ÑANDÚ")}));

    ASSERT_TRUE(data::LBM_Common_AgregarBase(QString::fromUtf8("CAÑA / S"), QString::fromUtf8("CAÑA"),
                                             QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("s"), false));
    const QByteArray despues = leer(bases::archivoUsuario());
    EXPECT_TRUE(despues.startsWith(antes)) << despues.toStdString();
    EXPECT_TRUE(despues.mid(antes.size()).startsWith("CA\xc3\x91" "A / S,CA\xc3\x91" "A,u,"));
    EXPECT_EQ(bases(), QStringList({QString::fromUtf8("DEPÓSITO"), QString::fromUtf8("AÑO"), QString::fromUtf8("ÑANDÚ"),
                                    QString::fromUtf8("CAÑA")}));
}

// A pipe by the file's name held the program in open() before its first window, with no
// word; now it is refused at once as a folder is, in either place, and never replaced.
TEST_F(SavedConnectionsTest, APipeInPlaceOfTheFileIsAnErrorAtOnce)
{
    for (const QString& lugar : {ruta(QStringLiteral("programa/BASES.TXT")), bases::archivoUsuario()}) {
        SCOPED_TRACE(lugar.toStdString());
        Fifo tubo(lugar);
        ASSERT_TRUE(tubo.made());
        try {
            bases::leerTodos();
            ADD_FAILURE() << "a pipe was read as a file";
        } catch (const platform::AdoError& e) {
            EXPECT_EQ(e.Number(), 75);
            EXPECT_TRUE(e.info().Description.contains(lugar)) << e.info().Description.toStdString();
        }
        EXPECT_THROW(data::LBM_Common_AgregarBase(QStringLiteral("A / S"), QStringLiteral("A"), QStringLiteral("u"),
                                                  QStringLiteral("p"), QStringLiteral("s"), false),
                     platform::AdoError);
        EXPECT_TRUE(tubo.isFifo());
        QFile::remove(lugar);
    }
}

// A record longer than a line the reader accepts is not written: it would never be listed.
TEST_F(SavedConnectionsTest, ARecordTooLongForALineIsNotWritten)
{
    const QString larga(bases::maxBytesLinea, u'D');
    EXPECT_THROW(data::LBM_Common_AgregarBase(larga + QStringLiteral(" / S"), larga, larga, QStringLiteral("p"),
                                              QStringLiteral("s"), false),
                 platform::AdoError);
    EXPECT_FALSE(QFile::exists(bases::archivoUsuario()));
}

// A lock file left by a writer that was killed, whatever it holds, blocked every registration
// for half a minute; now it is taken over at once. A program that holds it is still waited
// for, even before it has written its name in it.
TEST_F(SavedConnectionsTest, ALeftLockIsTakenOverAtOnceAHeldOneIsNot)
{
    QProcess terminado;
    terminado.start(QStringLiteral("true"), {});
    ASSERT_TRUE(terminado.waitForStarted());
    const qint64 pidMuerto = terminado.processId();
    ASSERT_TRUE(terminado.waitForFinished());
    const QString candado = bases::archivoUsuario() + QStringLiteral(".lock");
    const std::pair<const char*, QByteArray> dejados[] = {
        {"empty", QByteArray()},
        {"unreadable", QByteArray("\xff\xfe\x00garbage", 10)},
        {"naming a process that ended", QByteArray::number(pidMuerto) + "\nstockminmax\n"
                                            + QSysInfo::machineHostName().toUtf8() + "\n"},
    };
    int n = 0;
    for (const auto& [nombre, contenido] : dejados) {
        escribir(candado, contenido);
        EXPECT_TRUE(data::LBM_Common_AgregarBase(QStringLiteral("K%1 / S").arg(n), QStringLiteral("K"),
                                                 QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("s"), false))
            << nombre;
        EXPECT_FALSE(QFile::exists(candado)) << nombre;
        ++n;
    }
    EXPECT_EQ(bases::leerTodos().size(), n);

    // Held by a live program that has not written in it yet (an empty file).
    const int otro = ::open(QFile::encodeName(candado).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(otro, 0);
    ASSERT_EQ(::flock(otro, LOCK_EX | LOCK_NB), 0);
    {
        data::FileLock l(candado);
        EXPECT_FALSE(l.tryLock(0));
        EXPECT_EQ(l.errorString(), "otro programa lo está escribiendo");
    }
    EXPECT_TRUE(QFile::exists(candado));
    ::close(otro);
    data::FileLock l(candado);
    ASSERT_TRUE(l.tryLock(0));
    // It names its holder, as the earlier versions' lock did.
    EXPECT_TRUE(leer(candado).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + "\n"));
}

TEST_F(SavedConnectionsTest, AFileThatCannotBeWrittenOrReadIsAnError)
{
    // The data folder's place is taken by a plain file: nothing can be written.
    escribir(ruta(QStringLiteral("datos/stockminmax")), "no soy una carpeta");
    try {
        data::LBM_Common_AgregarBase(QStringLiteral("A / S"), QStringLiteral("A"), QStringLiteral("u"),
                                     QStringLiteral("p"), QStringLiteral("s"), false);
        FAIL() << "the write should fail";
    } catch (const platform::AdoError& e) {
        EXPECT_EQ(e.Number(), 75);
    }
    EXPECT_EQ(leer(ruta(QStringLiteral("datos/stockminmax"))), "no soy una carpeta");

    // A folder where the file should be cannot be read.
    ASSERT_TRUE(QDir().mkpath(ruta(QStringLiteral("programa/BASES.TXT"))));
    EXPECT_THROW(bases::leerTodos(), platform::AdoError);
}

TEST_F(SavedConnectionsTest, AKeyAlreadySavedInEitherFileIsNotWrittenAgain)
{
    escribir(ruta(QStringLiteral("programa/BASES.TXT")), "VIEJA / S,VIEJA,u,p,s\r\n");
    auto agregar = [](const char* clave) {
        return data::LBM_Common_AgregarBase(QString::fromUtf8(clave), QStringLiteral("B"), QStringLiteral("u"),
                                            QStringLiteral("p"), QStringLiteral("s"), false);
    };
    EXPECT_TRUE(agregar("NUEVA / S"));
    EXPECT_FALSE(agregar(" NUEVA / S "));
    EXPECT_FALSE(agregar("VIEJA / S"));
    EXPECT_TRUE(agregar("nueva / s"));  // keys compare exactly: the caller upper-cases them
    QStringList claves;
    for (const SavedConnection& r : bases::leerTodos())
        claves.append(r.clave);
    EXPECT_EQ(claves, QStringList({"VIEJA / S", "NUEVA / S", "nueva / s"}));
}

// Writers started together and released at once through their standard input; each
// writer's name is the name of the connections it registers.
static void escribirALaVez(const QStringList& nombres, int porEscritor)
{
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (const QString& nombre : nombres) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->setInputChannelMode(QProcess::ManagedInputChannel);
        p->start(QStringLiteral(SM_BASES_WRITER), {nombre, QString::number(porEscritor)});
        ASSERT_TRUE(p->waitForStarted()) << p->errorString().toStdString();
        procesos.push_back(std::move(p));
    }
    for (auto& p : procesos)
        p->write("ya\n");
    for (auto& p : procesos) {
        p->waitForBytesWritten();
        p->closeWriteChannel();
    }
    for (auto& p : procesos) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
}

// Programs saving connections at the same moment: every record of every one is kept
// (each read the file and replaced it whole, so one overwrote what another had added).
TEST_F(SavedConnectionsTest, ProgramsSavingAtOnceLoseNoRecord)
{
    lib.Encriptar(QStringLiteral("x"));  // the key file exists before the writers start
    constexpr int escritores = 4;
    constexpr int porEscritor = 40;
    QStringList nombres;
    for (int i = 0; i < escritores; ++i)
        nombres.append(QStringLiteral("E%1").arg(i));
    escribirALaVez(nombres, porEscritor);
    QSet<QString> claves;
    for (const SavedConnection& r : bases::leerTodos())
        claves.insert(r.clave);
    EXPECT_EQ(claves.size(), escritores * porEscritor);
    EXPECT_EQ(bases::leerTodos().size(), escritores * porEscritor);
}

// Programs registering the same connection at the same moment store it once: the check that
// it is saved already and the append are one step under the lock.
TEST_F(SavedConnectionsTest, ProgramsRegisteringTheSameConnectionAtOnceStoreItOnce)
{
    lib.Encriptar(QStringLiteral("x"));
    escribirALaVez(QStringList(4, QStringLiteral("MISMA")), 1);
    const auto registros = bases::leerTodos();
    ASSERT_EQ(registros.size(), 1);
    EXPECT_EQ(registros[0].clave, "MISMA_0 / SRV");
}
