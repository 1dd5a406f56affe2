// The sheet's HTML-table export: the file's bytes, its name, and the command
// as the operator runs it on a loaded sheet.

#include "sheet/SheetExport.h"

#include "SheetFixture.h"
#include "common/StandInOpener.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads a whole file. A file that cannot be opened reads as an empty array, so a missing file
// compares equal to an empty result instead of stopping the test.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Six non-breaking-space entities. Each header is written trimmed, with this padding on both
// sides, so the blank header " " comes out as S + S and " IDARTICULO " as S + "IDARTICULO" + S.
const QByteArray S = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";

} // namespace

TEST(SheetExportHtml, SmallSheetByteForByte)
{
    // The arguments are the title, the background image, the headers, and then the rows of cells.
    // The row texts test trimming, escaping and blank cells.
    const QByteArray html = sheet::planillaHtml(
        QStringLiteral("Planilla Edición de Articulos - Stock Minimos y Maximos"), QStringLiteral("/opt/sm/stone.jpg"),
        {QStringLiteral(" "), QStringLiteral(" IDARTICULO "), QStringLiteral("MINIMO")},
        {{QStringLiteral("1"), QStringLiteral("  A<B & C "), QStringLiteral("")},
         {QStringLiteral("2"), QStringLiteral("O'BRIEN"), QStringLiteral("   ")}});
    // Every line ends in CR LF. Cell text is trimmed, and & and < are escaped while the apostrophe
    // stays. An empty or all-blank cell becomes "&nbsp" with no semicolon, and the title's
    // accented letter is written as a single byte, not as UTF-8.
    const QByteArray esperado = "<html>\r\n"
                                "\r\n"
                                "</head>\r\n"
                                "\r\n"
                                "<body background=\"/opt/sm/stone.jpg\" text=\"navy\">\r\n"
                                "<br>\r\n"
                                "<H1 ALIGN = CENTER>Planilla Edici\xf3n de Articulos - Stock Minimos y Maximos</H1>\r\n"
                                "<HR>\r\n"
                                "<br>\r\n"
                                "<br>\r\n"
                                "<TABLE Border=2 ALIGN = CENTER>\r\n"
                                "<TR>\r\n"
                                "<TH bgcolor = \"yellow\">" + S + S + "\r\n"
                                "<TH bgcolor = \"yellow\">" + S + "IDARTICULO" + S + "\r\n"
                                "<TH bgcolor = \"yellow\">" + S + "MINIMO" + S + "\r\n"
                                "<TR> <TD>1<TD>A&lt;B &amp; C<TD>&nbsp\r\n"
                                "<TR> <TD>2<TD>O'BRIEN<TD>&nbsp\r\n"
                                "</TABLE>\r\n"
                                "</BODY>\r\n"
                                "</HTML>\r\n";
    EXPECT_EQ(html, esperado);
}

TEST(SheetExportHtml, TextsAreEscapedAndKeptTo8Bits)
{
    struct Caso {
        QString celda;
        QByteArray escrito;
    };
    // Each case is a lone cell. Markup characters become named entities, and the & of an entity
    // already in the text is escaped again. ñ and ú each stay one byte, while €, U+0090 and 日
    // become decimal references: 8364, 144 and 26085.
    const Caso casos[] = {
        {QStringLiteral("plain"), "plain"},
        {QStringLiteral("<script>"), "&lt;script&gt;"},
        {QStringLiteral("\"x\""), "&quot;x&quot;"},
        {QStringLiteral("a&nbsp;b"), "a&amp;nbsp;b"},
        {QStringLiteral("ñandú"), "\xf1" "and\xfa"},
        {QStringLiteral("€ 5"), "&#8364; 5"},
        {QString(QChar(0x90)), "&#144;"},
        {QStringLiteral("日"), "&#26085;"},
    };
    for (const auto& c : casos) {
        // Title, image and headers are all empty, with one row of one cell, so the row line is
        // exactly "<TR> <TD>" plus the escaped cell and CR LF.
        const QByteArray html = sheet::planillaHtml(QString(), QString(), {}, {{c.celda}});
        EXPECT_TRUE(html.contains("<TR> <TD>" + c.escrito + "\r\n")) << c.celda.toStdString();
    }
}

TEST(SheetExportHtml, HeaderRowOnlyGivesNoRowLine)
{
    // With headers but no rows, the header row is followed straight by the table's end, and no
    // "<TR> " row line appears.
    const QByteArray html = sheet::planillaHtml(QStringLiteral("T"), QStringLiteral("i"), {QStringLiteral("A")}, {});
    EXPECT_TRUE(html.endsWith("<TR>\r\n<TH bgcolor = \"yellow\">" + S + "A" + S + "\r\n</TABLE>\r\n</BODY>\r\n</HTML>\r\n"));
    EXPECT_FALSE(html.contains("<TR> "));
}

TEST(SheetExportName, ExtensionIsForcedFromTheFirstDot)
{
    // Only the file name's own part is cut, at its first dot, and ".xls" is put in its place. Dots
    // in folder names, as in "a.b", are kept, so "informe.final.xls" becomes "informe.xls" and a
    // name with no dot just gains the suffix.
    const std::pair<const char*, const char*> casos[] = {
        {"/tmp/planilla", "/tmp/planilla.xls"},
        {"/tmp/planilla.htm", "/tmp/planilla.xls"},
        {"/tmp/informe.final.xls", "/tmp/informe.xls"},
        {"/tmp/planilla.xls", "/tmp/planilla.xls"},
        {"/home/a.b/planilla", "/home/a.b/planilla.xls"},
        {"/home/a.b/inf.txt", "/home/a.b/inf.xls"},
        {"planilla", "planilla.xls"},
    };
    for (const auto& [elegido, final] : casos)
        EXPECT_EQ(sheet::nombrePlanilla(QString::fromUtf8(elegido)), QString::fromUtf8(final)) << elegido;
}

TEST(SheetExportWrite, AFailedWriteLeavesNoFile)
{
    QTemporaryDir dir;
    QString error;
    // Writing into a folder that does not exist returns false, fills the error text, and leaves no
    // file behind.
    const QString enCarpetaFaltante = dir.filePath(QStringLiteral("no/existe/p.xls"));
    EXPECT_FALSE(sheet::grabarPlanilla(enCarpetaFaltante, "x", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(enCarpetaFaltante));

    const QString bueno = dir.filePath(QStringLiteral("p.xls"));
    // A second write to a file that already exists replaces its bytes, so only "nuevo" remains.
    ASSERT_TRUE(sheet::grabarPlanilla(bueno, "viejo", &error));
    ASSERT_TRUE(sheet::grabarPlanilla(bueno, "nuevo", &error));
    EXPECT_EQ(leer(bueno), "nuevo");
}

// ---- The command on the window ---------------------------------------------------------

TEST_F(SheetTest, ExportWritesTheLoadedPageAndOffersToOpenIt)
{
    // Two depots and filters on fields 4 and 5 load a page with rows. Clearing the seen prompts
    // makes the export's own prompts start at index 0.
    elegirDepositos({QStringLiteral("1"), QStringLiteral("2")});
    filtro(4, QStringLiteral("1"));
    filtro(5, QStringLiteral("1"));
    cargar();
    ASSERT_GT(filas(), 0);
    prompt.seen.clear();

    QTemporaryDir salida;
    const QString elegido = salida.filePath(QStringLiteral("planilla.htm"));
    const QString archivo = salida.filePath(QStringLiteral("planilla.xls"));
    // The save dialog answers with a .htm name and the open question with No. The export writes
    // under the forced .xls name, so the .htm file never appears.
    prompt.texts.enqueue(elegido);
    prompt.answers.enqueue(platform::vbNo);
    w->CmdExcel->click();

    // There are exactly two prompts: the save dialog, with its title and filter text, and then the
    // question that names the .xls file.
    ASSERT_EQ(prompt.seen.size(), 2);
    EXPECT_EQ(prompt.seen[0].kind, "save");
    EXPECT_EQ(prompt.seen[0].title, "Buscar Archivos");
    EXPECT_EQ(prompt.seen[0].text, "Ingrese un nombre|*.xls");
    EXPECT_EQ(prompt.seen[1].text, "Se ha creado la planilla: " + archivo + "\r\n-Desea abrirla ahora?");
    EXPECT_EQ(prompt.seen[1].title, "Atención");
    EXPECT_EQ(prompt.seen[1].style, 36);
    EXPECT_FALSE(QFile::exists(elegido));

    // The file holds the grid as it stands: every header and every cell.
    QStringList encabezados;
    // Row 0 of the grid holds the headers and rows 1 onward hold the cells. The expected file is
    // rebuilt from the grid and compared byte for byte with planillaHtml's output.
    for (int c = 0; c < grilla()->Cols(); ++c)
        encabezados.append(grilla()->TextMatrix(0, c));
    QList<QStringList> filasGrilla;
    for (int r = 1; r < grilla()->Rows(); ++r) {
        QStringList fila;
        for (int c = 0; c < grilla()->Cols(); ++c)
            fila.append(grilla()->TextMatrix(r, c));
        filasGrilla.append(fila);
    }
    // The background image is stone.jpg in the program's folder.
    const QString imagen = QDir(programDir.path()).filePath(QStringLiteral("stone.jpg"));
    EXPECT_EQ(leer(archivo), sheet::planillaHtml(w->windowTitle(), imagen, encabezados, filasGrilla));
    EXPECT_TRUE(leer(archivo).contains("<H1 ALIGN = CENTER>Planilla Edici\xf3n de Articulos - Stock Minimos y Maximos</H1>"));
    // The current cell ends on the last cell of the last row.
    EXPECT_EQ(grilla()->Row(), grilla()->Rows() - 1);
    EXPECT_EQ(grilla()->Col(), grilla()->Cols() - 1);

    // Yes hands it to the desktop's opener and returns at once; when the opener ends in
    // failure (no program for the file, or no opener at all) the clerk is told once, with the
    // file's full path.
    StandInOpener::forEachDesktop(prompt, [&](const StandInOpener::Desktop& a, const StandInOpener& opener) {
        // The .xls name is chosen exactly as it is, so no replace question comes before the open
        // question, even though the first click already created the file.
        prompt.texts.enqueue(archivo);
        prompt.answers.enqueue(platform::vbYes);
        w->CmdExcel->click();
        ASSERT_EQ(prompt.count("document"), 1);
        EXPECT_EQ(prompt.seen.at(2).kind, "document");
        EXPECT_EQ(prompt.seen.at(2).text, archivo);
        EXPECT_EQ(prompt.messages().size(), 1);  // nothing more until the opener has ended
        ASSERT_TRUE(StandInOpener::waitFor([&] { return prompt.documentsEnded == 1; }));
        // The opener receives the file only on desktops whose ending is set. A warning naming the
        // full path follows only where the desktop does not open the file.
        EXPECT_EQ(opener.handedFile(), a.ending ? archivo : QString());
        const QStringList aviso{"No se pudo abrir la planilla: " + archivo};
        EXPECT_EQ(prompt.messages().mid(1), a.opens ? QStringList() : aviso);
        if (!a.opens) {
            EXPECT_EQ(prompt.seen.last().title, "Atención");
            EXPECT_EQ(prompt.seen.last().style, platform::msgstyle::Exclamation);
        }
    });
}

TEST_F(SheetTest, ExportCancelledOrFailedLeavesNoFile)
{
    cargar();
    QTemporaryDir salida;

    // Cancelled: nothing written, nothing asked.
    w->CmdExcel->click();
    // With no name queued, the save dialog gives none. The result is one save prompt, no message,
    // and an output folder that stays empty.
    EXPECT_EQ(prompt.count("save"), 1);
    EXPECT_EQ(prompt.count("msgbox"), 0);
    EXPECT_TRUE(QDir(salida.path()).isEmpty());

    // A folder that does not exist: told, no question to open it, no file.
    prompt.seen.clear();
    // A name with no dot gets ".xls" appended, so both the error message and the file that must
    // not exist carry that suffix.
    const QString malo = salida.filePath(QStringLiteral("falta/planilla"));
    prompt.texts.enqueue(malo);
    w->CmdExcel->click();
    ASSERT_EQ(prompt.count("msgbox"), 1);
    EXPECT_TRUE(prompt.messages().first().startsWith("No se pudo grabar la planilla: " + malo + ".xls"));
    EXPECT_EQ(prompt.count("document"), 0);
    EXPECT_FALSE(QFile::exists(malo + ".xls"));
}

TEST_F(SheetTest, ExportAsksBeforeReplacingAnotherFileUnderTheForcedName)
{
    cargar();
    QTemporaryDir salida;
    const QString existente = salida.filePath(QStringLiteral("informe.xls"));
    {
        QFile f(existente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no tocar");
    }
    // No: the other file stays as it was, nothing more is asked.
    prompt.texts.enqueue(salida.filePath(QStringLiteral("informe.final")));
    // "informe.final" is forced to informe.xls, which already exists, so the replace question
    // comes first. Answering No ends the command and leaves the old bytes intact.
    prompt.answers.enqueue(platform::vbNo);
    w->CmdExcel->click();
    ASSERT_EQ(prompt.messages(), QStringList({"Ya existe el archivo: " + existente + "\r\n-Desea reemplazarlo?"}));
    EXPECT_EQ(leer(existente), "no tocar");

    // Yes: replaced, then the usual question.
    prompt.seen.clear();
    prompt.texts.enqueue(salida.filePath(QStringLiteral("informe.final")));
    // Yes to replacing, then No to opening, gives two messages. The file now starts with the
    // export's <html> line.
    prompt.answers.enqueue(platform::vbYes);
    prompt.answers.enqueue(platform::vbNo);
    w->CmdExcel->click();
    EXPECT_EQ(prompt.count("msgbox"), 2);
    EXPECT_TRUE(leer(existente).startsWith("<html>\r\n"));

    // The name as chosen was already asked about by the save dialog: no second question.
    prompt.seen.clear();
    // Choosing the existing .xls name exactly brings only the open question, since the save dialog
    // already covered replacing that file.
    prompt.texts.enqueue(existente);
    prompt.answers.enqueue(platform::vbNo);
    w->CmdExcel->click();
    EXPECT_EQ(prompt.count("msgbox"), 1);
}
