// The grid's cells drawn by grid::CellDelegate must show the very pixels the
// style paints through QStyledItemDelegate: with no skin and under each skin in
// Styles/, for every kind of cell the grid shows, in an active and an inactive
// window, and again after a cell's text, a column's width or the font changed
// (a kept layout must never show what the cell showed before).

#include "grid/CellDelegate.h"
#include "grid/MsFlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Takes SM_SOURCE_DIR when it is set, else the folder two levels above this source file, and
// appends /Styles; so both a build run and a run from another folder find the same skins.
QString estilos()
{
    return qEnvironmentVariable("SM_SOURCE_DIR", QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                                                     QStringLiteral("/../..")) +
           QStringLiteral("/Styles");
}

// The list always starts with an empty sheet, so the test also runs with no skin. A .qss file that
// cannot be opened is skipped without notice, which only the size check in the test catches.
QStringList hojas()
{
    QStringList out{QString()};  // no skin
    for (const QFileInfo& f : QDir(estilos()).entryInfoList({QStringLiteral("*.qss")})) {
        QFile file(f.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly))
            out << QString::fromUtf8(file.readAll());
    }
    return out;
}

// The skin the program starts with.
QString hojaVista()
{
    // Returns an empty string when Vista.qss cannot be opened; the tests that use it assert it is
    // not empty before going on.
    QFile file(estilos() + QStringLiteral("/Vista.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The format callback is optional: an empty std::function leaves the item as plain text. The new
// item is owned by whichever model it is appended to.
QStandardItem* celda(const QString& texto, const std::function<void(QStandardItem&)>& formato = {})
{
    auto* it = new QStandardItem(texto);
    if (formato)
        formato(*it);
    return it;
}

// How many pixels differ (all of them when the sizes do).
qsizetype diferentes(const QImage& a, const QImage& b)
{
    // A size mismatch returns width × height + 1, so it is never zero even for an empty image. For
    // example, a 0×0 image against a 1×1 one gives 0 × 0 + 1 = 1.
    if (a.size() != b.size())
        return qsizetype(a.width()) * a.height() + 1;
    qsizetype n = 0;
    // Counts every pixel whose value differs. Images from Mesa::foto are already converted to
    // ARGB32, so two equal pictures also read back as equal values here.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// A table as the grid shows one, in its own window under a skin.
struct Mesa {
    // Members are built in declaration order, so the window exists before the view is created as
    // its child; the window's destructor deletes the view.
    QWidget ventana;
    QTableView* vista = new QTableView(&ventana);
    QStandardItemModel modelo;

    // Every Mesa gets the same cells, sizes, selection and current cell. Two tables built with the
    // same sheet, direction and alternation therefore differ only in their delegate.
    Mesa(const QString& hoja, Qt::LayoutDirection dir, bool alternas, QAbstractItemDelegate* delegado)
    {
        ventana.setStyleSheet(hoja);
        ventana.setLayoutDirection(dir);
        ventana.resize(520, 240);
        vista->setGeometry(6, 6, 508, 228);
        // Text colours that tell the window's states apart.
        QPalette p = vista->palette();
        p.setColor(QPalette::Inactive, QPalette::Text, QColor(0x90, 0x10, 0x90));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(0xff, 0xc0, 0x00));
        p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x10, 0x90, 0x90));
        vista->setPalette(p);
        // setItemDelegate does not take ownership. Reparenting the delegate to the view makes the
        // view delete it, so Par never frees its delegate itself.
        vista->setItemDelegate(delegado);
        delegado->setParent(vista);
        // With wrapping off, the long descriptions in column 1 must be elided on one line, just as
        // the style would draw them.
        vista->setWordWrap(false);
        vista->setAlternatingRowColors(alternas);
        // NoSelection only blocks changes made through the mouse or keyboard; the programmatic
        // selection below still shows.
        vista->setSelectionMode(QAbstractItemView::NoSelection);
        // Rows are just four pixels taller than the font's line, so a delegate that pads or
        // centres text differently shows up at once.
        vista->verticalHeader()->setDefaultSectionSize(vista->fontMetrics().height() + 4);
        const Qt::Alignment derecha = Qt::AlignRight | Qt::AlignVCenter;
        QFont negrita = vista->font();
        negrita.setBold(true);
        auto colores = [](QStandardItem& i) {
            i.setForeground(QColor(0x20, 0x60, 0x10));
            i.setBackground(QColor(0xff, 0xf0, 0x90));
        };
        auto enNegrita = [negrita](QStandardItem& i) { i.setFont(negrita); };
        auto aDerecha = [derecha](QStandardItem& i) { i.setTextAlignment(derecha); };
        // Each row mixes the cases a delegate can get wrong: elided text, right-aligned numbers,
        // foreground and background colours, bold, every vertical alignment, empty text, CJK and
        // Arabic script, two lines, a check box, a long digit string and padding blanks.
        modelo.appendRow({celda("A1"), celda("Una descripción bastante larga que no cabe en su columna"),
                          celda("1234,50", aDerecha), celda("oculta"), celda("sin ancho"), celda("color", colores),
                          celda("estrecha"), celda("arriba", [](QStandardItem& i) { i.setTextAlignment(Qt::AlignTop); })});
        modelo.appendRow({celda("Ñandú año"), celda("Texto largo, también elidido al final"), celda("-7", aDerecha),
                          celda("x"), celda("y"), celda("negrita", enNegrita), celda("w"),
                          celda("abajo", [](QStandardItem& i) { i.setTextAlignment(Qt::AlignBottom | Qt::AlignRight); })});
        modelo.appendRow({celda(""), celda("日本語のテキスト"), celda("0", aDerecha), celda("x"), celda("y"),
                          celda("ambos", [&](QStandardItem& i) { colores(i); enNegrita(i); }), celda(""),
                          celda("centro", [](QStandardItem& i) { i.setTextAlignment(Qt::AlignCenter); })});
        modelo.appendRow({celda("dos\nlíneas"), celda("marcada", [](QStandardItem& i) {
                              i.setCheckable(true);
                              i.setCheckState(Qt::Checked);
                          }),
                          celda("98765432109876543210", aDerecha), celda("x"), celda("y"), celda("  espacios  "),
                          celda("mm"), celda("الجدول")});
        modelo.appendRow({celda("actual"), celda("la celda actual"), celda("3,14", aDerecha), celda("x"), celda("y"),
                          celda("z"), celda("n"), celda("última")});
        modelo.setHorizontalHeaderLabels({"Código", "Descripción", "Importe", "Oculta", "Cero", "Formato", "E", "Lado"});
        vista->setModel(&modelo);
        // Column 3 is hidden, column 4 has zero width and column 6 is 5 pixels wide. Row 2 is
        // taller than its text and row 3, at 9 pixels, is shorter than it.
        vista->setColumnWidth(1, 150);
        vista->setColumnHidden(3, true);
        vista->setColumnWidth(4, 0);
        vista->setColumnWidth(6, 5);
        vista->setRowHeight(2, 34);
        vista->setRowHeight(3, 9);
        // Selects rows 0–1, columns 0–2, which is six cells drawn in the highlight colours.
        vista->selectionModel()->select(QItemSelection(modelo.index(0, 0), modelo.index(1, 2)),
                                        QItemSelectionModel::ClearAndSelect);
        // The current cell (row 4, column 1) is not selected. It only gets its focus frame when
        // the view has focus.
        vista->selectionModel()->setCurrentIndex(modelo.index(4, 1), QItemSelectionModel::NoUpdate);
        ventana.show();
    }
    // The window active with the view focused (the current cell framed), or
    // another window active.
    QImage foto(QWidget* activa)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // that return void.
        activa->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(activa));
        // The view is focused only when its own window is active. With another window active, the
        // picture shows the inactive palette and no focus frame.
        if (activa == &ventana)
            vista->setFocus();
        // Grabs the whole window, headers and frame included, in one fixed format so that
        // diferentes compares like with like.
        return ventana.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

// nuevo is built before nuestra, which receives it and reparents it to its view; comun gets a
// plain QStyledItemDelegate. otra exists only to take activation away from both tables.
struct Par {
    grid::CellDelegate* nuevo = new grid::CellDelegate;
    Mesa comun;
    Mesa nuestra;
    QWidget otra;
    Par(const QString& hoja, Qt::LayoutDirection dir, bool alternas)
        : comun(hoja, dir, alternas, new QStyledItemDelegate), nuestra(hoja, dir, alternas, nuevo)
    {
        otra.resize(50, 50);
        otra.show();
    }
    // Both tables, each with its window active and with another window active.
    void iguales(const char* que)
    {
        // Each picture of comun is taken before the matching one of nuestra, under the same window
        // activation. The inactive pair is taken with otra active.
        SCOPED_TRACE(que);
        const QImage a = comun.foto(&comun.ventana);
        EXPECT_EQ(diferentes(nuestra.foto(&nuestra.ventana), a), 0) << "active";
        const QImage b = comun.foto(&otra);
        EXPECT_EQ(diferentes(nuestra.foto(&otra), b), 0) << "inactive";
    }
    // Applies the same change to both tables, comun first, so the next comparison sees identical
    // models and views.
    template <typename F>
    void enAmbas(F cambio)
    {
        cambio(comun);
        cambio(nuestra);
    }
};

TEST(CellDelegate, PaintsWhatTheStylePaints)
{
    const QStringList skins = hojas();
    // Six means the empty sheet plus at least five .qss files; fewer means Styles/ was not found.
    ASSERT_GE(skins.size(), 6) << "the skins in Styles/ were not found";
    // Every skin is run in both layout directions, with and without alternating rows: with six
    // sheets that is 24 pairs of tables.
    for (int s = 0; s < skins.size(); ++s) {
        for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
            for (bool alternas : {false, true}) {
                SCOPED_TRACE(testing::Message() << "skin " << s << ", direction " << int(dir) << ", alternate rows "
                                                << alternas);
                Par par(skins.at(s), dir, alternas);
                par.iguales("first paint");
                // More than 20 texts shows the new delegate drew cell text itself rather than
                // handing every cell to the style.
                const int dibujadas = par.nuevo->textsDrawn();
                EXPECT_GT(dibujadas, 20) << "the delegate drew no texts of its own";
                // The second paint of unchanged cells must come from kept layouts
                // (textsFromMemory) and still match the style pixel for pixel.
                par.iguales("painted again");
                EXPECT_GT(par.nuevo->textsFromMemory(), 20) << "no layout was kept";

                par.enAmbas([](Mesa& m) {
                    m.modelo.item(0, 0)->setText("B2");
                    // "Ñandú añ" keeps the start of the old text and is only shorter. A layout
                    // reused by mistake would show the old text.
                    m.modelo.item(1, 0)->setText("Ñandú añ");
                    m.modelo.item(2, 2)->setText("10");
                });
                par.iguales("texts changed");
                par.enAmbas([](Mesa& m) {
                    // Narrower columns change where the text is elided, and a taller row 0 moves
                    // its vertically centred text.
                    m.vista->setColumnWidth(1, 90);
                    m.vista->setColumnWidth(2, 30);
                    m.vista->setRowHeight(0, 40);
                });
                par.iguales("widths and a height changed");
                par.enAmbas([](Mesa& m) {
                    // The alignment and the elide mode are both layout inputs that a kept layout
                    // must not ignore.
                    m.modelo.item(1, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    m.vista->setTextElideMode(Qt::ElideMiddle);
                });
                par.iguales("alignment and elision changed");
                par.enAmbas([](Mesa& m) {
                    // A larger italic font changes every measure, so each kept layout has to be
                    // laid out again.
                    QFont f = m.vista->font();
                    f.setPointSize(f.pointSize() + 3);
                    f.setItalic(true);
                    m.vista->setFont(f);
                });
                par.iguales("font changed");
                // A disabled view paints with the Disabled palette, whose Text colour was set
                // apart in Mesa.
                par.enAmbas([](Mesa& m) { m.vista->setEnabled(false); });
                par.iguales("disabled");
            }
        }
    }
}

// Style sheets with rules for a view's items or their text: the style paints
// those cells, text and all.
TEST(CellDelegate, ItemRulesLeaveTheTextToTheStyle)
{
    const QString vista = hojaVista();
    ASSERT_FALSE(vista.isEmpty());
    struct Caso {
        const char* nombre;
        QString hoja;
        bool propia;  // the delegate draws texts itself
    };
    // Only the plain Vista skin and rules for headers or scroll bars leave the delegate drawing
    // text. Rules for ::item (in any state) or ::text hand the whole cell to the style.
    const std::vector<Caso> casos = {
        {"focused items only", vista, true},
        {"every item", vista + "QTableView::item { color: #803010; padding-left: 5px; }", false},
        {"selected items", vista + "QTableView::item:selected { color: #ffff00; }", false},
        {"focused and hovered", "QTableView::item:focus:hover { border: 1px solid red; }", false},
        {"the items' text", "QTableView::text { margin-left: 3px; }", false},
        {"other parts", "QHeaderView::section { padding: 4px; } QScrollBar::handle { min-height: 20px; }", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Par par(c.hoja, Qt::LeftToRight, false);
        par.iguales("first paint");
        // Both outcomes must already have matched the style's pixels; this checks which path drew
        // them.
        EXPECT_EQ(par.nuevo->textsDrawn() > 0, c.propia);
    }
}

// The grid itself draws its cells with the delegate, under the installed skin.
TEST(CellDelegate, GridUsesIt)
{
    const QString vista = hojaVista();
    ASSERT_FALSE(vista.isEmpty());
    // comun replaces the grid's own delegate with a plain QStyledItemDelegate parented to the
    // grid. Otherwise both grids get identical data, formatting and position.
    auto rejilla = [&](QWidget& ventana, bool comun) {
        ventana.setStyleSheet(vista);
        ventana.resize(400, 200);
        auto* g = new grid::MsFlexGrid(&ventana);
        g->setGeometry(0, 0, 400, 200);
        if (comun)
            g->setItemDelegate(new QStyledItemDelegate(g));
        g->bind({"Artículo", "Mínimo", "Máximo"},
                {{"Tornillo 4x40", "10", "200"}, {"Tuerca M6 de acero inoxidable", "5", "120"}, {"Arandela", "", "7"}});
        g->setCellBackColorAt(2, 2, 0x00ffff);
        g->setRow(2);
        g->setCol(2);
        g->setCellFontBold(true);
        g->setRowSel(3);
        ventana.show();
        return g;
    };
    QWidget a, b;
    rejilla(a, true);
    grid::MsFlexGrid* nuestra = rejilla(b, false);
    // Pixels must be equal between the grid with the plain style delegate and the grid with its
    // own delegate.
    EXPECT_EQ(diferentes(b.grab().toImage(), a.grab().toImage()), 0);
    // The grid installs a CellDelegate on its own. A null result means the default delegate is
    // something else.
    auto* delegado = dynamic_cast<grid::CellDelegate*>(nuestra->itemDelegate());
    ASSERT_NE(delegado, nullptr);
    EXPECT_GT(delegado->textsDrawn(), 5);
}

} // namespace

// A font asked for in points is as large as the DPI it was made for says (a
// view moved to a screen of another DPI gets such a font, equal by comparison
// to the one before): the kept layouts must not draw the text at the old size.
TEST(CellDelegate, AFontAtAnotherDpiIsLaidOutAgain)
{
    QTableView vista;
    QStandardItemModel modelo;
    modelo.appendRow({celda("Tornillo 4x40"), celda("Tuerca M6 de acero inoxidable")});
    vista.setModel(&modelo);
    vista.setWordWrap(false);
    grid::CellDelegate nuevo;
    QStyledItemDelegate comun;
    QFont base = vista.font();
    base.setPointSize(10);
    // A 1×1 image with the given dots per metre serves as the device the font is made for. For
    // example, 96 dpi gives 96 / 0.0254 ≈ 3779.5, rounded to 3780; 192 dpi gives 7559.
    auto conDpi = [&](int dpi) {
        QImage dispositivo(1, 1, QImage::Format_ARGB32);
        dispositivo.setDotsPerMeterX(qRound(dpi / 0.0254));
        dispositivo.setDotsPerMeterY(qRound(dpi / 0.0254));
        return QFont(base, &dispositivo);
    };
    // Paints one cell straight through the delegate onto a white 220×40 image, with no view paint
    // event. initFrom copies state, palette and direction from the view, and font and metrics are
    // set to the DPI-specific font.
    auto pintar = [&](QAbstractItemDelegate& d, const QFont& fuente, int columna) {
        QImage img(220, 40, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QStyleOptionViewItem opt;
        opt.initFrom(&vista);
        opt.widget = &vista;
        opt.font = fuente;
        opt.fontMetrics = QFontMetrics(fuente);
        opt.rect = QRect(0, 0, 220, 40);
        opt.showDecorationSelected = true;
        opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        QPainter p(&img);
        d.paint(&p, opt, modelo.index(0, columna));
        return img;
    };
    const QFont chica = conDpi(96), grande = conDpi(192);
    // Both preconditions define the case: the fonts compare equal, yet their heights differ. If
    // either fails, the comparisons below cannot show anything.
    ASSERT_EQ(chica, grande) << "the two fonts must compare equal for this case";
    ASSERT_NE(QFontMetricsF(chica).height(), QFontMetricsF(grande).height());
    // Painting 96, then 192, then 96 again checks both ways: the 192 paint must not reuse the 96
    // layout, and the last 96 paint must not reuse the 192 one.
    for (int columna : {0, 1}) {
        SCOPED_TRACE(columna);
        EXPECT_EQ(diferentes(pintar(nuevo, chica, columna), pintar(comun, chica, columna)), 0) << "96 dpi";
        EXPECT_EQ(diferentes(pintar(nuevo, grande, columna), pintar(comun, grande, columna)), 0) << "192 dpi";
        EXPECT_EQ(diferentes(pintar(nuevo, chica, columna), pintar(comun, chica, columna)), 0) << "96 dpi again";
    }
    // Without this, matching pixels could come from the delegate deferring every cell to the
    // style.
    EXPECT_GT(nuevo.textsDrawn(), 0);
}
