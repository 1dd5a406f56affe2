// The editor's text put while it is neither shown nor focused, against setText.

#include "grid/TxtEdit.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Everything of the editor that setText may change, and what it announced.
struct Estado {
    QString texto;
    bool nulo = false;
    int cursor = 0;
    QString seleccion;
    bool deshacer = false;
    bool rehacer = false;
    bool modificado = false;
    // Each spy adds one decimal digit, in the order they are pushed: textChanged, textEdited,
    // cursorPositionChanged, selectionChanged, Change. For example, one textChanged and one cursor
    // move give 10100.
    int senales = 0;
    bool operator==(const Estado&) const = default;
};

// Lets a failed comparison print both states in full, field by field.
std::ostream& operator<<(std::ostream& os, const Estado& e)
{
    return os << '"' << e.texto.toStdString() << "\" null " << e.nulo << " cursor " << e.cursor << " sel \""
              << e.seleccion.toStdString() << "\" undo " << e.deshacer << " redo " << e.rehacer << " modified "
              << e.modificado << " signals " << e.senales;
}

struct Editor {
    QWidget ventana;
    grid::TxtEdit* e = new grid::TxtEdit(&ventana, &ventana);
    std::vector<std::unique_ptr<QSignalSpy>> espias;
    void escuchar()
    {
        // Clearing first makes the counts start at zero from this call. The test calls it after
        // the case's setup, so signals from that setup are not counted.
        espias.clear();
        espias.push_back(std::make_unique<QSignalSpy>(e, &QLineEdit::textChanged));
        espias.push_back(std::make_unique<QSignalSpy>(e, &QLineEdit::textEdited));
        espias.push_back(std::make_unique<QSignalSpy>(e, &QLineEdit::cursorPositionChanged));
        espias.push_back(std::make_unique<QSignalSpy>(e, &QLineEdit::selectionChanged));
        espias.push_back(std::make_unique<QSignalSpy>(e, &grid::TxtEdit::Change));
    }
    // The signal digits are built from the spies as they stand, so two editors compare equal only
    // if each signal fired the same number of times.
    Estado estado() const
    {
        int n = 0;
        for (const auto& s : espias)
            n = n * 10 + int(s->count());
        return {e->text(), e->text().isNull(), e->cursorPosition(), e->selectedText(), e->isUndoAvailable(),
                e->isRedoAvailable(), e->isModified(), n};
    }
};

void escribir(grid::TxtEdit* e, const QString& teclas)
{
    // Each character is sent as one key click of its Latin-1 code, so only Latin-1 text types as
    // written.
    for (QChar c : teclas)
        QTest::keyClick(e, c.toLatin1());
}

} // namespace

TEST(TxtEditUnseen, LeavesTheEditorAsSetTextDoes)
{
    struct Caso {
        const char* que;
        std::function<void(grid::TxtEdit*)> antes;
        QString texto;
        // When set, the window and the editor are shown before the setup runs, so the same
        // comparison also covers a shown editor.
        bool visible = false;
    };
    const Caso casos[] = {
        {"the text it holds, nothing else", [](grid::TxtEdit* e) { e->setText("7"); }, "7"},
        {"another text", [](grid::TxtEdit* e) { e->setText("7"); }, "8"},
        {"a longer one", [](grid::TxtEdit* e) { e->setText("7"); }, "77"},
        {"an empty editor, an empty text", [](grid::TxtEdit* e) { e->setText(QString()); }, QString()},
        {"an empty text over an empty one", [](grid::TxtEdit* e) { e->setText(""); }, ""},
        {"typed before (undo)", [](grid::TxtEdit* e) { e->setText(""); escribir(e, "7"); }, "7"},
        {"typed before, then marked unmodified",
         [](grid::TxtEdit* e) { e->setText(""); escribir(e, "7"); e->setModified(false); }, "7"},
        {"typed and undone (redo)",
         [](grid::TxtEdit* e) { e->setText("7"); escribir(e, "8"); e->undo(); }, "7"},
        {"marked modified", [](grid::TxtEdit* e) { e->setText("7"); e->setModified(true); }, "7"},
        {"selected", [](grid::TxtEdit* e) { e->setText("75"); e->selectAll(); }, "75"},
        {"caret at the start", [](grid::TxtEdit* e) { e->setText("75"); e->setCursorPosition(0); }, "75"},
        {"a mask", [](grid::TxtEdit* e) { e->setInputMask("99"); e->setText("7"); }, "7"},
        {"a shorter limit", [](grid::TxtEdit* e) { e->setMaxLength(2); e->setText("123"); }, "123"},
        {"shown", [](grid::TxtEdit* e) { e->setText("7"); }, "7", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Both editors get the same history. Then one receives setText and the other
        // setTextUnseen, and their whole states are compared.
        Editor general, rapido;
        for (Editor* ed : {&general, &rapido}) {
            if (c.visible) {
                ed->ventana.show();
                ed->e->show();
            }
            c.antes(ed->e);
            ed->escuchar();
        }
        // Checks that the two editors start equal, so that a later difference can only come from
        // the two text calls.
        ASSERT_EQ(general.estado(), rapido.estado());
        general.e->setText(c.texto);
        rapido.e->setTextUnseen(c.texto);
        EXPECT_EQ(rapido.estado(), general.estado());
        // Typing afterwards and undoing it gives the same as well.
        for (Editor* ed : {&general, &rapido}) {
            // The caret goes to the end without selecting, and a digit is typed. The first undo
            // takes that digit back; the second reaches into the undo history left by the text
            // call, so both histories are compared too.
            ed->e->end(false);
            escribir(ed->e, "5");
            ed->e->undo();
            ed->e->undo();
        }
        EXPECT_EQ(rapido.estado(), general.estado());
    }
}
