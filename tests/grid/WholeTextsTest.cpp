// What the grid and its bar show is never cut at their own size: the page-size
// box shows its four digits, the search-field box and its list show the longest
// field name, and a cell shows its text whole, drawn bold as under the cursor,
// whether it came with a page, was stored in it or was fitted by the X rule.

#include "grid/GridOnDb.h"
#include "grid/QvDbGrid.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

class WholeTexts : public GridOnDb {
protected:
    WholeTexts() : GridOnDb(TestDb::Demo) {}
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(abrir()); }

    void load(long pageSize)
    {
        grid->setSQL(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, Deposito FROM VT_SEFRINO"));
        grid->setPrimaryKey(QStringLiteral("ID"));
        grid->setColumnas(false);
        grid->setAnchoColFijo(true);
        grid->setPageSize(pageSize);
        grid->LoadQvDBGrid();
        QCoreApplication::processEvents();
    }
    template <typename T>
    T* child(const char* name) const
    {
        return grid->findChild<T*>(QString::fromLatin1(name));
    }
};

// The skins' style sheets (a skin draws the boxes' frames), and "" for none.
QList<std::pair<QString, QString>> skins()
{
    QList<std::pair<QString, QString>> out{{QStringLiteral("none"), QString()}};
    const QDir estilos(QStringLiteral(SM_SOURCE_ROOT "/Styles"));
    for (const QFileInfo& f : estilos.entryInfoList({QStringLiteral("*.qss")})) {
        QFile file(f.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly))
            out.append({f.baseName(), QString::fromUtf8(file.readAll())});
    }
    return out;
}

// Whether cell (r, c) shows its text whole in bold: the view keeps the style's
// text margin on either side of it and gives the cell's last pixel to the grid line.
bool entero(const grid::MsFlexGrid& g, int r, int c)
{
    QFont negrita = g.font();
    negrita.setBold(true);
    const int margen = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    return !g.isColumnHidden(c - 1) &&
           g.columnWidth(c - 1) >= QFontMetrics(negrita).horizontalAdvance(g.TextMatrix(r, c)) + 2 * margen + 1;
}

// The width a combo box needs to show `texto` on its face.
int anchoDeCara(const QComboBox& caja, const QString& texto)
{
    QStyleOptionComboBox opt;
    opt.initFrom(&caja);
    opt.currentText = texto;
    // The ink of the text: what lies beyond it is blank.
    const QSize contenido(caja.fontMetrics().boundingRect(texto).width(), caja.fontMetrics().height());
    return caja.style()->sizeFromContents(QStyle::CT_ComboBox, &opt, contenido, &caja).width();
}

} // namespace

TEST_F(WholeTexts, ThePageSizeBoxShowsFourDigitsAndTheFieldBoxItsLongestName)
{
    auto* registros = child<QComboBox>("CboRegistros");
    auto* campos = child<QComboBox>("CboFiltroCampo");
    const auto todos = skins();
    ASSERT_GT(todos.size(), 1);
    for (const auto& [skin, qss] : todos) {
        SCOPED_TRACE(skin.toStdString());
        // The skin first, as the window applies it; the fields come with the
        // load, after the box was first shown.
        grid->setStyleSheet(qss);
        QCoreApplication::processEvents();
        load(4000);
        ASSERT_EQ(registros->currentText(), QStringLiteral("4000"));
        ASSERT_GE(campos->findText(QStringLiteral("DESCRIPCION")), 0);
        for (const QString& texto : {QStringLiteral("4000"), QStringLiteral("2000"), QStringLiteral("9999")}) {
            SCOPED_TRACE(texto.toStdString());
            registros->setEditText(texto);  // the cursor after the last digit, as after a load or typing
            QLineEdit* edit = registros->lineEdit();
            // The cursor stands in the middle of the rectangle the line edit gives for it.
            const QRect marca = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const int cursor = (marca.left() + marca.right() + 1) / 2;
            // No digit scrolled out on the left: the text starts inside the field.
            EXPECT_GE(cursor - edit->fontMetrics().horizontalAdvance(texto), edit->contentsRect().left());
            EXPECT_LE(cursor, edit->contentsRect().right());
        }
        for (int i = 0; i < campos->count(); ++i)
            EXPECT_GE(campos->width(), anchoDeCara(*campos, campos->itemText(i))) << campos->itemText(i).toStdString();
    }
}

TEST_F(WholeTexts, EveryCellShowsItsTextWholeAndAColumnIsNeverNarrowedOrUnhiddenForIt)
{
    load(5);
    grid::MsFlexGrid* g = grid->MsFlexGrid;
    ASSERT_GE(g->Rows(), 4);
    ASSERT_EQ(g->TextMatrix(0, 3), QStringLiteral("Deposito"));
    const QString nivel = QStringLiteral("12345678901234.5");
    const QString conSeparadores = QStringLiteral("-12.345.678.901.234,5678");  // 24 characters: the narrower X rule

    // A level stored in a column fitted to its short texts, as the sheet stores one.
    g->setRow(2);
    g->setCol(3);
    g->setText(nivel);
    EXPECT_TRUE(entero(*g, 2, 3));
    // A fill down a column.
    for (int r = 1; r < g->Rows(); ++r)
        g->setTextMatrix(r, 1, conSeparadores);
    EXPECT_TRUE(entero(*g, 1, 1));
    // Fitted by the X rule, which for 20 characters or more takes 600 twips off.
    grid->AjustarColumnas();
    EXPECT_TRUE(entero(*g, 1, 1));
    EXPECT_TRUE(entero(*g, 2, 3));

    // A page whose texts are wider than the widths the host fixed: shown whole on arrival.
    g->setColWidth(1, 300);
    g->setColWidth(2, 0);  // hidden by the host: stays hidden
    g->setColWidth(3, 4000);  // wider than any of its texts: not narrowed
    std::vector<QString> pagina = {QString(), QStringLiteral("IDARTICULO"), QStringLiteral("DESCRIPCION"),
                                   QStringLiteral("Deposito"), QStringLiteral("1"), nivel, conSeparadores,
                                   QStringLiteral("1")};
    g->bindMatrix(2, 4, std::move(pagina));
    EXPECT_TRUE(entero(*g, 1, 1));
    EXPECT_EQ(g->ColWidth(2), 0);
    EXPECT_EQ(g->ColWidth(3), 4000);
    g->setTextMatrix(1, 2, conSeparadores + conSeparadores);
    EXPECT_EQ(g->ColWidth(2), 0);
}
