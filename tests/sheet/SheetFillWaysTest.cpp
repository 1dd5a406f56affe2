// A fill-down's middle rows confirmed with the editor open unseen (neither
// shown nor focused, the grid not painted) and with the editor shown and
// focused on every row, as a typed cell is: for each case both ways run on the
// same data and leave the same sheet, table, cursor, focus, toolbar and
// messages, and every box (and, when events run at every chance, every pause)
// finds the window in the same state.

#include "SheetFixture.h"

#include <QScrollBar>

#include <functional>
#include <string>
#include <vector>

namespace {

enum class Falla { Ninguna, Ignorar, Abortar, Reintentar };

struct Caso {
    const char* nombre;
    const char* columna;
    const char* valor;
    int desde;      // first selected row
    int filas;      // rows selected; below 1 the selection ends above its start
    bool porFila;   // row mode (else column mode)
    bool marcadas;  // the selected cells start yellow (their marks set)
    Falla falla;    // the selection's third row cannot be stored until answered
    int pausa;      // the fill-down's pace: kSinPausas or 0 (events at every chance)
    bool temporada = false;  // a grid that shows the seasonal columns
    bool largo = false;      // every warehouse and article: the view must scroll
};

// At the program's pace (100 ms) where the pauses fall depends on the machine's
// load, and the two ways would meet boxes with the view caught up or not: the
// cases run either with no pause before the last row or with one at every chance.
constexpr int kSinPausas = 1 << 30;

const Caso kCasos[] = {
    {"levels, row mode", "MINIMO", "7", 2, 9, true, false, Falla::Ninguna, kSinPausas},
    {"marked maxima, column mode", "MAXIMO", "2.5", 3, 7, false, true, Falla::Ninguna, kSinPausas},
    {"refused value", "MINIMO", "abc", 2, 5, true, false, Falla::Ninguna, kSinPausas},
    {"one row", "MINIMO", "5", 4, 1, true, false, Falla::Ninguna, kSinPausas},
    {"two rows", "MAXIMO", "5", 4, 2, false, false, Falla::Ninguna, kSinPausas},
    {"selection upwards", "MINIMO", "6", 5, -2, true, false, Falla::Ninguna, kSinPausas},
    {"seasonal level", "MINIMO_DDMM", "3", 2, 5, true, false, Falla::Ninguna, kSinPausas, true},
    {"failed row ignored", "MINIMO", "7", 2, 6, true, false, Falla::Ignorar, kSinPausas},
    {"failed row aborts", "MAXIMO", "7", 2, 6, false, true, Falla::Abortar, kSinPausas},
    {"failed row retried", "MINIMO", "8", 2, 6, true, true, Falla::Reintentar, kSinPausas},
    {"events at every chance", "MINIMO", "9", 2, 6, true, true, Falla::Ninguna, 0},
    {"failure and events at every chance", "MAXIMO", "4", 2, 6, false, false, Falla::Ignorar, 0},
    {"refused, events at every chance", "MAXIMO", "x", 2, 4, true, false, Falla::Ninguna, 0},
    {"a long fill, events at every chance", "MINIMO", "6", 3, 70, true, false, Falla::Ninguna, 0, false, true},
    {"a long fill", "MAXIMO", "8", 5, 120, false, false, Falla::Ninguna, kSinPausas, false, true},
};

// Boxes and pauses as they come, each with the window's state at that moment.
class PromptQueMira : public platform::ScriptedPrompt {
public:
    std::function<std::string()> estado;
    std::function<void()> alPreguntar;
    bool enPausas = false;
    std::vector<std::string> vistos;

    int MsgBox(const QString& text, int style, const QString& title) override
    {
        vistos.push_back("box " + text.toStdString() + " | " + estado());
        const int respuesta = ScriptedPrompt::MsgBox(text, style, title);
        if (alPreguntar)
            alPreguntar();
        return respuesta;
    }
    void DoEvents() override
    {
        if (enPausas)
            vistos.push_back("pause | " + estado());
        ScriptedPrompt::DoEvents();
    }
};

} // namespace

class SheetFillWaysTest : public SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        db.exec("CREATE TABLE respaldo AS SELECT * FROM V_TA_SEFRINO");
        db.exec("CREATE TABLE falla (x)");
    }

    std::string estado() const
    {
        const QRect g = editor()->geometry();
        QWidget* foco = w->focusWidget();
        const int r = grilla()->Row(), c = grilla()->Col();
        const QModelIndex vista = grilla()->currentIndex();
        return QStringLiteral("editor %1 %2,%3 %4x%5 '%6' %7 %8; focus %9; cell %10,%11 '%12' %13; "
                              "fill %14; lookup %15; painted %16; view's cell %17,%18 top %19")
            .arg(editor()->isVisible())
            .arg(g.x())
            .arg(g.y())
            .arg(g.width())
            .arg(g.height())
            .arg(editor()->Text())
            .arg(editor()->BackColor())
            .arg(editor()->FontBold())
            .arg(foco ? foco->objectName() : QStringLiteral("-"))
            .arg(r)
            .arg(c)
            .arg(grilla()->TextMatrix(r, c))
            .arg(grilla()->cellBackColorAt(r, c))
            .arg(w->CmdCompletar->isEnabled())
            .arg(w->UtilBrim1->ConsultaEnabled())
            .arg(grilla()->updatesEnabled())
            .arg(vista.row())
            .arg(vista.column())
            .arg(grilla()->verticalScrollBar()->value())
            .toStdString();
    }

    void cargarCaso(const Caso& c)
    {
        if (c.temporada) {
            w->QvDbGrid1->setSQL("SELECT IDARTICULO, DESCRIPCION, Deposito, MINIMO, MAXIMO, DDMM_DESDE, DDMM_HASTA, "
                                 "MINIMO_DDMM, MAXIMO_DDMM FROM VT_SEFRINO WHERE Deposito = '   3' AND IDRUBRO = "
                                 "'   1'");
            w->QvDbGrid1->setPrimaryKey("ID");
            w->QvDbGrid1->setOrderBy("IDARTICULO");
            w->QvDbGrid1->LoadQvDBGrid();
            QCoreApplication::processEvents();
        } else if (c.largo) {
            elegirDepositos({"1", "2", "3", "4", "10"});
            cargar();
        } else {
            elegirDepositos({"3"});
            filtro(4, "1");
            filtro(5, "1");
            cargar();
        }
    }

    // One run of the case from the same data, the middle rows unseen or shown.
    std::vector<std::string> correr(const Caso& c, bool sinMostrar)
    {
        db.exec("DELETE FROM falla");
        db.exec("DROP TRIGGER IF EXISTS no_escribir");
        db.exec("DELETE FROM V_TA_SEFRINO");
        db.exec("INSERT INTO V_TA_SEFRINO SELECT * FROM respaldo");
        abrirVentana(QStringLiteral("ADMIN"));
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->setRellenoSinMostrar(sinMostrar);
        w->setPausaRelleno(c.pausa);
        cargarCaso(c);
        const int hasta = c.desde + c.filas - 1;
        EXPECT_GT(filas(), qMax(c.desde, hasta) + 1);
        const bool minimo = QString::fromLatin1(c.columna) == QLatin1String("MINIMO");
        if (c.marcadas) {
            for (int i = c.desde; i <= hasta; ++i)
                db.exec(QStringLiteral("UPDATE V_TA_SEFRINO SET %1 = 'SI' WHERE trim(IDDEPOSITO) = '%2' AND "
                                       "trim(IDARTICULO) = '%3'")
                            .arg(minimo ? "minvisto" : "maxvisto", dep(i), art(i)));
            cargarCaso(c);
        }
        if (c.falla != Falla::Ninguna) {
            db.exec("INSERT INTO falla VALUES (1)");
            db.exec(QStringLiteral("CREATE TRIGGER no_escribir BEFORE UPDATE OF %1 ON V_TA_SEFRINO WHEN EXISTS "
                                   "(SELECT 1 FROM falla) AND trim(NEW.IDARTICULO) = '%2' "
                                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")
                        .arg(QString::fromLatin1(c.columna), art(c.desde + 2)));
        }

        PromptQueMira mira;
        mira.estado = [this] { return estado(); };
        mira.answers.enqueue(platform::vbYes);
        if (c.falla == Falla::Ignorar)
            mira.answers.enqueue(platform::vbIgnore);
        else if (c.falla == Falla::Abortar)
            mira.answers.enqueue(platform::vbAbort);
        else if (c.falla == Falla::Reintentar)
            mira.answers.enqueue(platform::vbRetry);
        // Retry finds the cause gone.
        mira.alPreguntar = [&] {
            if (c.falla == Falla::Reintentar && mira.count("msgbox") == 2)
                db.exec("DELETE FROM falla");
        };
        w->ChkAbajo->setChecked(c.porFila);
        irA(c.desde, QString::fromLatin1(c.columna));
        grilla()->setRowSel(hasta);
        grilla()->setText(QString::fromLatin1(c.valor));
        // At the program's pace where the pauses fall depends on the machine's speed.
        mira.enPausas = c.pausa == 0;
        w->CmdCompletar->click();
        mira.enPausas = false;
        for (int k = 0; k < 3; ++k)
            QCoreApplication::processEvents();

        std::vector<std::string> out = mira.vistos;
        for (const auto& b : mira.seen)
            out.push_back("seen " + b.kind.toStdString() + " " + b.text.toStdString());
        out.push_back("end | " + estado());
        out.push_back("view " + std::to_string(grilla()->verticalScrollBar()->value()) + " "
                      + std::to_string(grilla()->horizontalScrollBar()->value()));
        const int col = w->ColId(QString::fromLatin1(c.columna));
        for (int i = 1; i <= qMin(filas(), qMax(c.desde, hasta) + 2); ++i)
            out.push_back("row " + std::to_string(i) + " '" + grilla()->TextMatrix(i, col).toStdString() + "' "
                          + std::to_string(grilla()->cellBackColorAt(i, col)));
        for (const QVariantList& fila : db.rows("SELECT * FROM V_TA_SEFRINO ORDER BY IDDEPOSITO, IDARTICULO")) {
            std::string linea = "table";
            for (const QVariant& v : fila)
                linea += " " + (v.isNull() ? std::string("NULL") : v.toString().toStdString());
            out.push_back(linea);
        }
        return out;
    }
};

TEST_F(SheetFillWaysTest, MiddleRowsUnseenEndAsRowsShown)
{
    for (const Caso& c : kCasos) {
        const std::vector<std::string> mostradas = correr(c, false);
        const std::vector<std::string> sinMostrar = correr(c, true);
        EXPECT_EQ(sinMostrar, mostradas) << c.nombre;
    }
}

TEST_F(SheetFillWaysTest, TheCasesReachWhatTheyAreAbout)
{
    // The table above is only worth its cases: a box per refused row, one for a
    // failed row, the pauses seen, and the rows written.
    const std::vector<std::string> rechazo = correr(kCasos[2], true);
    EXPECT_EQ(std::count_if(rechazo.begin(), rechazo.end(),
                            [](const std::string& s) { return s.rfind("box Debe ingresar", 0) == 0; }),
              5);
    const std::vector<std::string> falla = correr(kCasos[11], true);
    EXPECT_EQ(std::count_if(falla.begin(), falla.end(),
                            [](const std::string& s) { return s.find("disco lleno") != std::string::npos; }),
              2);  // the box and what was seen of it
    EXPECT_GT(std::count_if(falla.begin(), falla.end(), [](const std::string& s) { return s.rfind("pause", 0) == 0; }),
              10);
    EXPECT_EQ(nivel(dep(2), art(2), "MAXIMO").value(0).toDouble(), 4.0);
    EXPECT_EQ(nivel(dep(7), art(7), "MAXIMO").value(0).toDouble(), 4.0);
}
