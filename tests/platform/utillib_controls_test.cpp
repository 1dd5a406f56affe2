/*
 * Tests the platform utility helpers for keys, the decimal separator, control-array lookup and
 * focus advance, then the helpers that ask the operator: the error box, the file dialogs and
 * opening a document. A ScriptedPrompt created at the start of the last test records every box in
 * seen and hands back queued answers and texts, so no real window waits for input. With nothing
 * queued, the error box returns Abort and a file dialog comes back cancelled.
 */
#include "platform/ui/ScriptedPrompt.h"
#include "platform/utillib/LibControles.h"
#include "platform/utillib/LibDialogo.h"
#include "platform/utillib/LibSistema.h"
#include "platform/utillib/LibUtilidades.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

using namespace platform;

TEST(UtillibControles, KeysSeparatorAndIndex)
{
    EXPECT_TRUE(LibControles::EsTeclaAvance(13));
    EXPECT_TRUE(LibControles::EsTeclaAvance(Qt::Key_Return));
    EXPECT_TRUE(LibControles::EsTeclaAvance(Qt::Key_Enter));
    for (int other : {9, 27, 38, 40, int(Qt::Key_Down), int(Qt::Key_Tab), int(Qt::Key_Escape)})
        EXPECT_FALSE(LibControles::EsTeclaAvance(other)) << other;

    // Keeps the current default locale so it can be restored at the end; otherwise the Spanish or
    // C locale would carry over into later tests in the same process.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    EXPECT_EQ(LibControles::SeparadorDecimal(), QStringLiteral(","));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(LibControles::SeparadorDecimal(), QStringLiteral("."));
    QLocale::setDefault(saved);

    // An array with a gap, as the filter boxes have.
    QLineEdit a, b, c;
    a.setProperty("index", 0);
    a.setProperty("clave", QStringLiteral("CodigoDesde"));
    b.setProperty("index", 7);
    b.setProperty("clave", QStringLiteral("RubroDesde"));
    c.setProperty("clave", QStringLiteral("Libre"));
    // The nullptr entry is a gap that IndiceControl must step over. The "clave" match ignores
    // case, since "rubrodesde" finds RubroDesde. A box with an "index" property returns that value
    // (7). c has none, so it returns its position in the list, 3.
    const QList<QLineEdit*> array{&a, nullptr, &b, &c};
    EXPECT_EQ(LibControles::IndiceControl(QStringLiteral("rubrodesde"), array), 7);
    EXPECT_EQ(LibControles::IndiceControl(QStringLiteral("CodigoDesde"), array), 0);
    EXPECT_EQ(LibControles::IndiceControl(QStringLiteral("Libre"), array), 3);  // no index: position
    EXPECT_EQ(LibControles::IndiceControl(QStringLiteral("Falta"), array), -1);
}

TEST(UtillibControles, AdvanceMovesTheFocusToTheNextEnabledBox)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit;
    auto* disabled = new QLineEdit;
    auto* third = new QLineEdit;
    disabled->setEnabled(false);
    layout->addWidget(first);
    layout->addWidget(disabled);
    layout->addWidget(third);
    // The window must be shown and active for setFocus to take effect, and processEvents delivers
    // the focus change before the assertion reads it.
    window.show();
    window.activateWindow();
    first->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), first);
    // 13 counts as an advance key, as checked above. The disabled middle box is passed over, so
    // the focus lands on third.
    LibControles::ProcesarTeclaAvance(13);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), third);
}

TEST(UtillibPrompted, ErrorBoxDialogsAndDocuments)
{
    ScriptedPrompt sp;
    LibUtilidades lib;
    // TratarError returns whatever the box answers, here the queued vbRetry.
    sp.answers.enqueue(vbRetry);
    ErrorInfo e;
    e.Number = 3709;
    e.Description = QStringLiteral(" La conexión está cerrada. ");
    // The description is trimmed and placed after the number in parentheses. 18 reaches the box as
    // its style, and the routine name goes into the title.
    EXPECT_EQ(lib.TratarError(e, 18, QStringLiteral("EditKeyCode")), vbRetry);
    ASSERT_EQ(sp.seen.size(), 1);
    EXPECT_EQ(sp.seen.at(0).text, QStringLiteral("Ha ocurrido el Siguiente Error (3709) La conexión está cerrada."));
    EXPECT_TRUE(sp.seen.at(0).title.contains(QStringLiteral("EditKeyCode")));
    EXPECT_EQ(sp.seen.at(0).style, 18);
    // Nothing is queued, so the first button of the default set (Abort) is returned. A
    // std::exception is reported with number -2147467259 followed by its what() text.
    EXPECT_EQ(lib.TratarError(std::runtime_error("x")), vbAbort);  // default buttons: Abort first
    EXPECT_TRUE(sp.seen.at(1).text.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (-2147467259) x")));
    // A connection text inside the description shows without its password.
    e.Description = QStringLiteral("No se pudo abrir PROVIDER=SQLOLEDB;Server=s;UId=u;Pwd=hidden99;");
    sp.answers.enqueue(vbAbort);
    // A connection text in the description is shown with its password value removed, while its
    // other parts such as Server=s stay.
    lib.TratarError(e);
    EXPECT_FALSE(sp.seen.at(2).text.contains(QStringLiteral("hidden99"))) << sp.seen.at(2).text.toStdString();
    EXPECT_TRUE(sp.seen.at(2).text.contains(QStringLiteral("Server=s"))) << sp.seen.at(2).text.toStdString();

    LibDialogo dlg;
    dlg.FiltroArchivos = QStringLiteral("Ingrese un nombre|*.xls");
    dlg.TituloDialogo = QStringLiteral("Buscar Archivos");
    // The queued text acts as the file the operator picks. The prompt records the dialog as kind
    // "save", with the filter as its text.
    sp.texts.enqueue(QStringLiteral("/tmp/planilla.xls"));
    dlg.MostrarGuardar();
    EXPECT_EQ(dlg.NombreArchivo, QStringLiteral("/tmp/planilla.xls"));
    EXPECT_FALSE(dlg.Cancelado);
    EXPECT_EQ(sp.seen.last().kind, QStringLiteral("save"));
    EXPECT_EQ(sp.seen.last().text, QStringLiteral("Ingrese un nombre|*.xls"));
    dlg.MostrarAbrir();  // nothing queued: cancelled
    EXPECT_TRUE(dlg.Cancelado);
    EXPECT_EQ(dlg.NombreArchivo, QString());

    LibSistema sis;
    // The document request goes through the prompt, which records the path as kind "document".
    sis.AbrirDocumento(0, QStringLiteral("open"), QStringLiteral("/tmp/planilla.xls"), {}, {}, 6);
    EXPECT_EQ(sp.seen.last().kind, QStringLiteral("document"));
    EXPECT_EQ(sp.seen.last().text, QStringLiteral("/tmp/planilla.xls"));
    EXPECT_FALSE(sis.CarpetaTemporal().isEmpty());
}
