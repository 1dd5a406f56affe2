// The export to an .xlsx workbook, read back from the file it writes.

#include "grid/ModExportarExcel.h"

#include "XlsxLectura.h"
#include "common/ScopedEnv.h"
#include "common/StandInOpener.h"
#include "common/TestDb.h"
#include "core/Dll_Display.h"
#include "core/TareaLarga.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "grid/QStringPrint.h"
#include "platform/ui/ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// The C library's locale set for the holder's lifetime, as a program started under
// LC_ALL=<nombre> has it; the previous one is put back.
class LocaleC {
public:
    explicit LocaleC(const char* nombre) : m_antes(std::setlocale(LC_ALL, nullptr))
    {
        m_ok = std::setlocale(LC_ALL, nombre) != nullptr;
    }
    ~LocaleC() { std::setlocale(LC_ALL, m_antes.c_str()); }
    LocaleC(const LocaleC&) = delete;
    LocaleC& operator=(const LocaleC&) = delete;
    bool ok() const { return m_ok; }

private:
    std::string m_antes;
    bool m_ok = false;
};

// A small table with the shapes the cell rules tell apart, and the key ID.
const char* kTabla = "CREATE TABLE T (ID INTEGER PRIMARY KEY, A VARCHAR(100), CANT INTEGER, PRECIO DECIMAL(10,2), "
                     "F DATETIME, FhUltimoCosto DATETIME, COD VARCHAR(900))";

class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        releaseDB_Dll();
        g_DB_Dll()->OpenServerADODB(false, 3, db.connString(), true, false);
        ASSERT_TRUE(g_DB_Dll()->gOpenFlag);
        db.exec(QString::fromLatin1(kTabla));
        cartel.setRepaintIntervalMs(0);  // every record reported: the tests see each one
    }
    void TearDown() override { releaseDB_Dll(); }

    void filas(int n)
    {
        for (int i = 1; i <= n; ++i)
            db.exec(QStringLiteral("INSERT INTO T VALUES (%1, 'art %1', %1, %1.5, '2024-05-12 14:30:00', "
                                   "'2024-05-12 14:30:00', '00%1')")
                        .arg(i));
    }

    grid::excel::Opciones opciones(const QString& sql)
    {
        grid::excel::Opciones o;
        o.sentenciaSQL = sql;
        o.cartel = &cartel;
        return o;
    }

    TestDb db{TestDb::Demo};
    QTemporaryDir tmp;
    ScopedEnv tmpdir{"TMPDIR", tmp.path()};  // the preview's file goes into the test's own folder
    platform::ScriptedPrompt prompt;
    Dll_Display cartel;
};

TEST_F(Export, DemoSheetReadBack)
{
    const QString sql = QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Marca,Presentacion, idunidad, Deposito,  MINIMO, "
                                       "MAXIMO FROM VT_SEFRINO  WHERE  (Deposito = '   1')");
    grid::excel::Opciones o = opciones(sql);
    o.columnasTotal = QStringLiteral("MINIMO,MAXIMO");
    const grid::excel::Resultado r = grid::excel::exportar(o);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    // The preview: a new file of the temporary folder handed to the desktop's program.
    ASSERT_EQ(prompt.count(QStringLiteral("document")), 1);
    EXPECT_EQ(prompt.seen.last().text, r.archivo);
    EXPECT_TRUE(r.archivo.startsWith(tmp.path())) << r.archivo.toStdString();
    EXPECT_TRUE(r.archivo.endsWith(QStringLiteral(".xlsx")));

    const QList<QVariantList> esperadas = db.rows(sql);
    ASSERT_GT(esperadas.size(), 5);
    EXPECT_EQ(r.total, esperadas.size());
    EXPECT_EQ(r.registros, esperadas.size());
    const LibroLeido libro = leerLibro(r.archivo);
    ASSERT_TRUE(libro.ok);
    EXPECT_EQ(libro.hojas, QStringList({"Hoja1", "Hoja2"}));

    const QStringList encabezado{"IDARTICULO", "DESCRIPCION", "Marca", "Presentacion", "idunidad", "Deposito",
                                 "MINIMO", "MAXIMO"};
    const QString letras = QStringLiteral("ABCDEFGH");
    for (int k = 0; k < encabezado.size(); ++k) {
        const CeldaLeida c = libro.celda(letras.at(k) + QStringLiteral("1"));
        EXPECT_EQ(c.valor, encabezado.at(k));
        EXPECT_TRUE(c.negrita);
        EXPECT_EQ(c.relleno, QStringLiteral("0000FF"));
        EXPECT_EQ(c.colorLetra, QStringLiteral("FFFFFF"));
        EXPECT_TRUE(c.bordes);
    }
    for (int i = 0; i < esperadas.size(); ++i) {
        const QString fila = QString::number(i + 2);
        const bool sombreada = (i + 2) % 2 == 1;
        const QVariantList& e = esperadas.at(i);
        // number-like codes keep their padding as text; the description is trimmed text
        EXPECT_EQ(libro.celda("A" + fila).valor, e.at(0).toString()) << fila.toStdString();
        EXPECT_EQ(libro.celda("A" + fila).formato, QStringLiteral("@"));
        EXPECT_EQ(libro.celda("B" + fila).valor, e.at(1).toString().trimmed());
        EXPECT_EQ(libro.celda("F" + fila).valor, e.at(5).toString());
        EXPECT_EQ(libro.celda("F" + fila).formato, QStringLiteral("@"));
        if (!e.at(6).isNull() && e.at(6).toDouble() != 0) {
            EXPECT_DOUBLE_EQ(libro.celda("G" + fila).valor.toDouble(), e.at(6).toDouble());
            EXPECT_EQ(libro.celda("G" + fila).formato, QStringLiteral("#,##0.00"));
        }
        EXPECT_EQ(libro.celda("B" + fila).relleno, sombreada ? QStringLiteral("C0C0C0") : QString()) << fila.toStdString();
        EXPECT_EQ(libro.tiene("H" + fila), sombreada || !e.at(7).isNull());
    }
    // The totals: a bold SUM under each named column, with its value.
    const QString total = QString::number(esperadas.size() + 2);
    double suma = 0;
    for (const QVariantList& e : esperadas)
        suma += e.at(6).toDouble();
    const CeldaLeida t = libro.celda("G" + total);
    EXPECT_EQ(t.formula, QStringLiteral("SUM(G2:G%1)").arg(esperadas.size() + 1));
    EXPECT_DOUBLE_EQ(t.valor.toDouble(), suma);
    EXPECT_TRUE(t.negrita);
    EXPECT_TRUE(libro.celda("H" + total).formula.startsWith(QStringLiteral("SUM(H2:")));
    EXPECT_FALSE(libro.tiene("A" + total));
    // No date: the widths of the fields' sizes (at least 500 / 90).
    EXPECT_DOUBLE_EQ(libro.anchos.value(1), anchoGuardado(500.0 / 90.0));
}

TEST_F(Export, KeyLeftOutDatesWithTimeTitleAndFittedColumns)
{
    filas(3);
    grid::excel::Opciones o = opciones(QStringLiteral("SELECT A, ID, CANT, PRECIO, F, FhUltimoCosto, COD FROM T"));
    o.titulo = QStringLiteral("Stock");
    const grid::excel::Resultado r = grid::excel::exportar(o);
    const LibroLeido libro = leerLibro(r.archivo);
    ASSERT_TRUE(libro.ok);
    // Title row 1 (title in B, the server date "DD/MM" in the last column), header row 2.
    EXPECT_EQ(libro.celda("B1").valor, QStringLiteral("Stock"));
    EXPECT_EQ(libro.celda("B1").colorLetra, QStringLiteral("FF0000"));
    EXPECT_DOUBLE_EQ(libro.celda("B1").tamano, 16);
    EXPECT_TRUE(libro.celda("B1").negrita);
    EXPECT_EQ(libro.celda("F1").valor, QDate::currentDate().toString(QStringLiteral("dd/MM")));
    const QStringList encabezado{"A", "CANT", "PRECIO", "F", "FhUltimoCosto", "COD"};
    for (int k = 0; k < encabezado.size(); ++k)
        EXPECT_EQ(libro.celda(QString(QChar('A' + k)) + "2").valor, encabezado.at(k));
    EXPECT_FALSE(libro.tiene(QStringLiteral("G2")));  // ID is not exported
    // First record on row 3, shaded (odd row).
    EXPECT_EQ(libro.celda("A3").valor, QStringLiteral("art 1"));
    EXPECT_EQ(libro.celda("A3").relleno, QStringLiteral("C0C0C0"));
    EXPECT_EQ(libro.celda("A4").relleno, QString());
    EXPECT_EQ(libro.celda("B3").valor, QStringLiteral("1"));
    EXPECT_EQ(libro.celda("B3").formato, QString());
    EXPECT_EQ(libro.celda("C3").formato, QStringLiteral("#,##0.00"));
    EXPECT_DOUBLE_EQ(libro.celda("C3").valor.toDouble(), 1.5);
    // 2024-05-12 is day 45424; 14:30 is 0.6041666...
    EXPECT_NEAR(libro.celda("D3").valor.toDouble(), 45424.0 + 14.5 / 24.0, 1e-6);
    EXPECT_EQ(libro.celda("D3").formato, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    EXPECT_DOUBLE_EQ(libro.celda("E3").valor.toDouble(), 45424.0);
    EXPECT_EQ(libro.celda("E3").formato, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(libro.celda("F3").valor, QStringLiteral("001"));
    EXPECT_EQ(libro.celda("F3").formato, QStringLiteral("@"));
    EXPECT_GT(libro.anchos.value(4), 19.0);  // fitted to "12/05/2024 14:30:00"
}

TEST_F(Export, EachValueTakesTheCellItsFieldAndShapeMake)
{
    // Each value goes into fields of every kind, which keep it as their affinity makes it.
    db.exec(QStringLiteral("CREATE TABLE V (K INTEGER PRIMARY KEY, C VARCHAR(40), N INTEGER, D DECIMAL(12,2), "
                           "M MONEY, F DATETIME, R FLOAT)"));
    const QStringList valores{"NULL", "7", "0", "9007199254740993", "'   1'", "'  caja  '", "'Ñandú'",
                              "'2024-05-12 00:00:00'", "'2024-05-12 14:30:00'", "10000000000.0", "0.1"};
    for (int k = 0; k < valores.size(); ++k)
        db.exec(QStringLiteral("INSERT INTO V VALUES (%1, %2, %2, %2, %2, %2, %2)").arg(k + 1).arg(valores.at(k)));
    const grid::excel::Resultado r = grid::excel::exportar(opciones(QStringLiteral("SELECT C, N, D, M, F, R FROM V ORDER BY K")));
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    const LibroLeido libro = leerLibro(r.archivo);
    ASSERT_TRUE(libro.ok);
    // Header on row 1: value k on row k + 2. tipo "" is a number cell.
    struct Caso { const char* ref; QString valor; QString tipo; QString formato; };
    const QList<Caso> casos{
        {"A2", "", "", ""},                                  // null: nothing written (an unshaded row)
        {"A3", "7", "inlineStr", "@"},                       // an integer in a text field: its digits as text
        {"B3", "7", "", ""},                                 // in an integer field: the number
        {"C3", "7", "", "#,##0.00"},                         // in a decimal field: the number shown with two decimals
        {"B4", "0", "inlineStr", ""},                        // 0 goes on to the text rule
        {"A5", "9007199254740993", "inlineStr", "@"},        // every digit of a big integer
        {"A6", "   1", "inlineStr", "@"},                    // a padded code keeps its blanks
        {"A7", "caja", "inlineStr", ""},                     // a plain text is trimmed
        {"A8", "Ñandú", "inlineStr", ""},
        {"E9", "45424", "", "dd/mm/yyyy"},                   // a date field at midnight: the date alone
        {"A9", "45424", "", "dd/mm/yyyy hh:mm:ss"},          // the same text in a text field keeps its time
        {"E10", "45424.604166666664", "", "dd/mm/yyyy hh:mm:ss"},
        {"F11", "10000000000", "inlineStr", "@"},            // a float's text in plain digits
        {"D11", "10000000000", "", "#,##0.00"},
        {"F12", "0.1", "inlineStr", "@"},
    };
    for (const Caso& c : casos) {
        const CeldaLeida celda = libro.celda(QString::fromLatin1(c.ref));
        if (c.formato == QLatin1String("C0C0C0")) {
            EXPECT_TRUE(libro.tiene(QString::fromLatin1(c.ref))) << c.ref;
            EXPECT_EQ(celda.relleno, c.formato) << c.ref;
            continue;
        }
        if (c.valor.isEmpty() && c.tipo.isEmpty() && c.formato.isEmpty()) {
            EXPECT_FALSE(libro.tiene(QString::fromLatin1(c.ref))) << c.ref;
            continue;
        }
        if (c.tipo.isEmpty() && !c.formato.startsWith(u'@'))
            EXPECT_NEAR(celda.valor.toDouble(), c.valor.toDouble(), 1e-6) << c.ref;
        else
            EXPECT_EQ(celda.valor, c.valor) << c.ref;
        EXPECT_EQ(celda.tipo, c.tipo) << c.ref;
        EXPECT_EQ(celda.formato, c.formato) << c.ref;
    }
}

TEST_F(Export, TheWorkbookIsTheSameUnderALocaleWithADecimalComma)
{
    filas(3);
    grid::excel::Opciones o = opciones(QStringLiteral("SELECT A, PRECIO, F FROM T ORDER BY ID"));
    o.columnasTotal = QStringLiteral("PRECIO");
    o.vistaPrevia = false;
    const QString enC = tmp.filePath(QStringLiteral("c.xlsx"));
    const QString enEs = tmp.filePath(QStringLiteral("es.xlsx"));
    o.archivo = enC;
    ASSERT_EQ(grid::excel::exportar(o).archivo, enC);
    {
        const LocaleC es("es_AR.UTF-8");
        ASSERT_TRUE(es.ok()) << "the es_AR.UTF-8 locale is missing (scripts/install-deps.sh generates it)";
        char dos[8];
        std::snprintf(dos, sizeof dos, "%.1f", 2.5);
        ASSERT_STREQ(dos, "2,5");  // what the C library prints takes a comma
        o.archivo = enEs;
        ASSERT_EQ(grid::excel::exportar(o).archivo, enEs);
    }
    for (const QString& parte : {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("xl/styles.xml")})
        EXPECT_EQ(QString::fromUtf8(parteDelLibro(enEs, parte)), QString::fromUtf8(parteDelLibro(enC, parte)))
            << parte.toStdString();

    // Read back, the numbers are the database's: decimals, a date with its time, the total, the widths.
    const LibroLeido libro = leerLibro(enEs);
    ASSERT_TRUE(libro.ok);
    const QList<QVariantList> precios = db.rows(QStringLiteral("SELECT PRECIO FROM T ORDER BY ID"));
    ASSERT_EQ(precios.size(), 3);
    double suma = 0;
    for (int i = 0; i < precios.size(); ++i) {
        const QString precio = libro.celda(QStringLiteral("B%1").arg(i + 2)).valor;
        bool ok = false;
        EXPECT_DOUBLE_EQ(precio.toDouble(&ok), precios.at(i).at(0).toDouble()) << precio.toStdString();
        EXPECT_TRUE(ok) << precio.toStdString();
        suma += precios.at(i).at(0).toDouble();
    }
    bool ok = false;
    EXPECT_DOUBLE_EQ(libro.celda(QStringLiteral("B5")).valor.toDouble(&ok), suma);
    EXPECT_TRUE(ok) << libro.celda(QStringLiteral("B5")).valor.toStdString();
    EXPECT_NEAR(libro.celda(QStringLiteral("C2")).valor.toDouble(&ok), 45424.0 + 14.5 / 24.0, 1e-6);
    EXPECT_TRUE(ok) << libro.celda(QStringLiteral("C2")).valor.toStdString();
    EXPECT_GT(libro.anchos.value(3), 19.0);
    EXPECT_NE(libro.anchos.value(3), std::floor(libro.anchos.value(3)));  // a width with decimals, read whole
}

TEST_F(Export, ADateFitsEveryColumnToWhatItHolds)
{
    filas(2);
    const LibroLeido sinFecha = leerLibro(grid::excel::exportar(opciones(QStringLiteral("SELECT COD FROM T"))).archivo);
    EXPECT_DOUBLE_EQ(sinFecha.anchos.value(1), anchoGuardado(10.0));  // 900 / 90
    const LibroLeido conFecha =
        leerLibro(grid::excel::exportar(opciones(QStringLiteral("SELECT COD, F FROM T"))).archivo);
    EXPECT_LT(conFecha.anchos.value(1), 6.0);  // "COD", "001"
    EXPECT_GT(conFecha.anchos.value(2), 19.0);
}

TEST_F(Export, CancelDuringTheThirdRecordKeepsTheWholeRowsWrittenSoFar)
{
    filas(6);
    QStringList ultimas;
    QObject::connect(&cartel, &Dll_Display::cartelMostrado, [&] {
        Lbf_CtrlDisplay* v = cartel.ventana();
        ultimas << v->LblCtrol[2]->text();
        if (ultimas.last() == QStringLiteral("3 de 6"))
            QTest::mouseClick(v->CmdDisplayCancelar, Qt::LeftButton);
    });
    grid::excel::Opciones o = opciones(QStringLiteral("SELECT A, CANT, COD FROM T ORDER BY ID"));
    o.columnasTotal = QStringLiteral("CANT");
    const grid::excel::Resultado r = grid::excel::exportar(o);
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(r.registros, 2);
    EXPECT_EQ(ultimas.last(), QStringLiteral("Cancelada tras 2 registros"));
    EXPECT_EQ(cartel.ventana(), nullptr);  // the banner is closed
    EXPECT_EQ(prompt.count(QStringLiteral("document")), 1);  // the preview still follows
    const LibroLeido libro = leerLibro(r.archivo);
    ASSERT_TRUE(libro.ok);
    for (const char* celda : {"A3", "B3", "C3"})
        EXPECT_TRUE(libro.tiene(QString::fromLatin1(celda))) << celda;
    EXPECT_EQ(libro.celda("A3").valor, QStringLiteral("art 2"));
    EXPECT_EQ(libro.ultimaFila(), 3);  // whole rows only, and no totals after a cancel
}

TEST_F(Export, ACloseOfTheWindowDuringTheExportEndsItWithoutAWorkbook)
{
    filas(6);
    int cerrado = 0;
    QObject::connect(&cartel, &Dll_Display::cartelMostrado, [&] {
        if (cartel.ventana()->LblCtrol[2]->text() == QStringLiteral("3 de 6"))
            core::TareaLarga::cancelarTodas([&] { ++cerrado; });  // what the window's close does
    });
    const grid::excel::Resultado r = grid::excel::exportar(opciones(QStringLiteral("SELECT A, CANT FROM T ORDER BY ID")));
    EXPECT_TRUE(r.cancelado);
    EXPECT_TRUE(r.archivo.isEmpty());
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(cartel.ventana(), nullptr);
    EXPECT_TRUE(prompt.seen.isEmpty());  // nothing opened, no box to hold the close
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return cerrado == 1; }));  // the close goes on once the export has returned
}

TEST_F(Export, TheWorkbookHasItsNameOnlyWhenCompleteAndPartialFilesOfGoneProcessesGo)
{
    filas(2);
    // Partial workbooks: one of a process that is gone, one of this process, one of a live process.
    const QString muerto = tmp.filePath(QStringLiteral("Exportacion_aaaaaa.999999999.parcial"));
    const QString propio =
        tmp.filePath(QStringLiteral("Exportacion_bbbbbb.%1.parcial").arg(QCoreApplication::applicationPid()));
    const QString vivo = tmp.filePath(QStringLiteral("Exportacion_cccccc.1.parcial"));  // init never ends
    const QString otro = tmp.filePath(QStringLiteral("Otro_dddddd.999999999.parcial"));
    for (const QString& f : {muerto, propio, vivo, otro}) {
        QFile archivo(f);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    }
    QStringList durante;
    QObject::connect(&cartel, &Dll_Display::cartelMostrado, [&] {
        durante = QDir(tmp.path()).entryList({QStringLiteral("Exportacion_*")}, QDir::Files);
    });
    const grid::excel::Resultado r = grid::excel::exportar(opciones(QStringLiteral("SELECT A FROM T")));
    // While it is written, no file of the folder is named as a workbook.
    ASSERT_FALSE(durante.isEmpty());
    for (const QString& f : durante)
        EXPECT_TRUE(f.endsWith(QStringLiteral(".parcial"))) << f.toStdString();
    EXPECT_FALSE(QFile::exists(muerto));
    EXPECT_TRUE(QFile::exists(propio));
    EXPECT_TRUE(QFile::exists(vivo));
    EXPECT_TRUE(QFile::exists(otro));
    // Complete: it has its name, and no partial file of its own is left.
    EXPECT_TRUE(r.archivo.endsWith(QStringLiteral(".xlsx")));
    EXPECT_TRUE(leerLibro(r.archivo).ok);
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("*.parcial")}, QDir::Files).size(), 3);
}

TEST_F(Export, ACountGivenByTheCallerIsTheTotalShown)
{
    filas(3);
    QStringList terceras;
    QObject::connect(&cartel, &Dll_Display::cartelMostrado,
                     [&] { terceras << cartel.ventana()->LblCtrol[2]->text(); });
    grid::excel::Opciones o = opciones(QStringLiteral("SELECT A FROM T ORDER BY ID"));
    const grid::excel::Resultado propio = grid::excel::exportar(o);
    EXPECT_EQ(propio.total, 3);
    ASSERT_FALSE(terceras.isEmpty());
    EXPECT_EQ(terceras.first(), QStringLiteral("1 de 3"));  // counted by the export
    terceras.clear();
    o.total = 42;
    const grid::excel::Resultado r = grid::excel::exportar(o);
    EXPECT_EQ(r.total, 42);
    EXPECT_EQ(r.registros, 3);
    ASSERT_FALSE(terceras.isEmpty());
    EXPECT_EQ(terceras.first(), QStringLiteral("1 de 42"));
    EXPECT_EQ(terceras.last(), QStringLiteral("3 de 42"));
}

TEST_F(Export, NoRowsNoWorkbookNoBannerNoMessage)
{
    const grid::excel::Resultado r = grid::excel::exportar(opciones(QStringLiteral("SELECT A FROM T")));
    EXPECT_TRUE(r.archivo.isEmpty());
    EXPECT_TRUE(prompt.seen.isEmpty());
    EXPECT_EQ(cartel.ventana(), nullptr);
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Export, MoreRowsThanTheSheetHoldsAreReported)
{
    filas(10);
    grid::excel::Opciones o = opciones(QStringLiteral("SELECT A, CANT FROM T ORDER BY ID"));
    o.filasPorHoja = 5;
    o.columnasTotal = QStringLiteral("CANT");
    const grid::excel::Resultado r = grid::excel::exportar(o);
    EXPECT_TRUE(r.incompleto);
    EXPECT_EQ(r.registros, 4);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages().first().contains(QStringLiteral("10 registros"))) << prompt.messages().first().toStdString();
    const LibroLeido libro = leerLibro(r.archivo);
    EXPECT_EQ(libro.ultimaFila(), 5);
    EXPECT_EQ(libro.celda("A5").valor, QStringLiteral("art 4"));
}

TEST_F(Export, ANamedFileIsReplacedOnlyByACompleteWorkbook)
{
    filas(2);
    const QString destino = tmp.filePath(QStringLiteral("stock.xlsx"));
    {
        QFile f(destino);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    grid::excel::Opciones o = opciones(QStringLiteral("SELECT A FROM T WHERE 1 = 0"));
    o.vistaPrevia = false;
    o.archivo = destino;
    grid::excel::exportar(o);  // no rows: the old file stays
    QFile viejo(destino);
    ASSERT_TRUE(viejo.open(QIODevice::ReadOnly));
    EXPECT_EQ(viejo.readAll(), QByteArray("old"));
    viejo.close();

    o.sentenciaSQL = QStringLiteral("SELECT A FROM T");
    const grid::excel::Resultado r = grid::excel::exportar(o);
    EXPECT_EQ(r.archivo, destino);
    EXPECT_EQ(leerLibro(destino).celda("A2").valor, QStringLiteral("art 1"));
    EXPECT_EQ(prompt.count(QStringLiteral("document")), 0);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"stock.xlsx"}));

    o.archivo = tmp.filePath(QStringLiteral("no/existe/stock.xlsx"));
    const grid::excel::Resultado fallido = grid::excel::exportar(o);
    EXPECT_FALSE(fallido.error.isEmpty());
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.messages().first().startsWith(QStringLiteral("No se pudo grabar el libro de Excel")));
}

TEST_F(Export, APreviewTheDesktopCannotOpenIsToldOnceWithTheWorkbooksPath)
{
    filas(2);
    StandInOpener::forEachDesktop(prompt, [&](const StandInOpener::Desktop& a, const StandInOpener& opener) {
        const grid::excel::Resultado r = grid::excel::exportar(opciones(QStringLiteral("SELECT A FROM T")));
        ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        // The export has returned, and the window is free, before the opener has ended.
        EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), 0);
        ASSERT_TRUE(StandInOpener::waitFor([&] { return prompt.documentsEnded == 1; }));
        EXPECT_EQ(opener.handedFile(), a.ending ? r.archivo : QString());
        const QStringList aviso{QStringLiteral("No se pudo abrir el libro de Excel: ") + r.archivo};
        EXPECT_EQ(prompt.messages(), a.opens ? QStringList() : aviso);
        EXPECT_TRUE(QFile::exists(r.archivo));  // the workbook stays where the box says
    });
}

TEST_F(Export, TheSharedEntryPointUsesTheSharedBanner)
{
    filas(2);
    ModExportarExcel_ExportarExcel(QStringLiteral("SELECT A FROM T"), 1, QString(), QString(), QString(), nullptr, 0,
                                   QString());
    ASSERT_EQ(prompt.count(QStringLiteral("document")), 1);
    EXPECT_EQ(leerLibro(prompt.seen.last().text).celda("A3").valor, QStringLiteral("art 2"));
    EXPECT_EQ(g_Dll_Display().ventana(), nullptr);
}

} // namespace

TEST_F(Export, AReadThatFailsMidwayLeavesNeitherTheBannerNorAPartialWorkbook)
{
    filas(6);
    // The engine fails on the fourth row, after three rows were written.
    const grid::excel::Opciones o = opciones(QStringLiteral(
        "SELECT A, CASE WHEN ID = 4 THEN abs(-9223372036854775808) ELSE CANT END AS CANT FROM T ORDER BY ID"));
    QStringList lineas;
    QObject::connect(&cartel, &Dll_Display::cartelMostrado, [&] { lineas << cartel.ventana()->LblCtrol[2]->text(); });
    EXPECT_ANY_THROW(grid::excel::exportar(o));  // the caller's error handling answers it
    EXPECT_EQ(lineas, QStringList({"1 de 6", "2 de 6", "3 de 6"}));
    EXPECT_EQ(cartel.ventana(), nullptr);
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    EXPECT_EQ(prompt.count(QStringLiteral("document")), 0);
}

TEST_F(Export, PartialFilesOfANamedWorkbookGoWhateverCharactersItsNameHas)
{
    filas(1);
    // Names with the characters a file-name pattern reads as wildcards.
    for (const QString& nombre : {QStringLiteral("stock [1].xlsx"), QStringLiteral("stock*.xlsx"), QStringLiteral("s?.xlsx")}) {
        SCOPED_TRACE(nombre.toStdString());
        const QString muerto = tmp.filePath(QStringLiteral(".%1.aaaaaa.999999999.parcial").arg(nombre));
        {
            QFile f(muerto);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // A partial file of another workbook that the pattern would take for one of its own.
        const QString ajeno = tmp.filePath(QStringLiteral(".stock 1.xlsx.bbbbbb.999999999.parcial"));
        {
            QFile f(ajeno);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        grid::excel::Opciones o = opciones(QStringLiteral("SELECT A FROM T"));
        o.vistaPrevia = false;
        o.archivo = tmp.filePath(nombre);
        EXPECT_EQ(grid::excel::exportar(o).archivo, o.archivo);
        EXPECT_FALSE(QFile::exists(muerto));
        EXPECT_TRUE(QFile::exists(ajeno));
    }
}
