// A lookup whose query fails: every answer the operator gives the error box
// leaves the program running, the window empty (or none, when the table's own
// columns could not be read), and the lookup without a value. The failure is told
// once, in the data layer's box: nothing more about the rows it could not read.

#include "LookupFixture.h"

namespace {

struct Caso {
    const char* nombre;
    const char* tabla;   // renamed away before the lookup
    const char* sql;     // what the caller asks for
    const char* campo;
    bool arbol;
    int ventanas;  // 0: the table's columns are read first, and their failure ends the lookup
};

const Caso kCasos[] = {
    {"list by table", "V_TA_RUBROS", "V_TA_RUBROS", "IdRubro", false, 0},
    {"list by SELECT", "V_TA_RUBROS", "SELECT IdRubro, Descripcion FROM V_TA_RUBROS", "IdRubro", false, 1},
    {"automatic tree", "MA_CUENTAS", "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", "CODIGO", true, 1},
    {"family tree", "V_TA_FAMILIAS", "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS", "IDFAMILIA", true, 1},
};

} // namespace

TEST_F(LookupFixture, AFailingQueryKeepsTheProgramRunningWhateverTheAnswer)
{
    const struct {
        const char* nombre;
        QList<int> respuestas;  // then the box's first button (Abort) for every later box
        int cajas;              // each one the data layer's
    } respuestas[] = {
        {"Abort", {platform::vbAbort}, 1},
        {"Retry", {platform::vbRetry, platform::vbRetry, platform::vbRetry}, 4},
        {"Ignore", QList<int>(12, platform::vbIgnore), 1},
    };
    for (const Caso& c : kCasos) {
        db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO FUERA").arg(QLatin1String(c.tabla)));
        for (const auto& r : respuestas) {
            SCOPED_TRACE(std::string(c.nombre) + " / " + r.nombre);
            prompt.seen.clear();
            prompt.answers.clear();
            for (int a : r.respuestas)
                prompt.answers.enqueue(a);
            ventanas = 0;
            bool vacia = false;
            auto aceptar = [&](QDialog& w) {
                // The window is up and empty; Accept there returns nothing.
                if (auto* lista = qobject_cast<Lib_FrmCons3*>(&w))
                    vacia = lista->ListView1->topLevelItemCount() == 0;
                else if (auto* arbol = qobject_cast<Lib_FrmCons3Tree*>(&w))
                    vacia = arbol->nodosEnOrden().size() == 1;
                QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Return);
            };
            if (c.arbol)
                operarArbol([&](Lib_FrmCons3Tree& w) { aceptar(w); });
            else
                operar([&](Lib_FrmCons3& w) { aceptar(w); });
            g_Lib_ClsCons3()->ValorDevuelto = QStringLiteral("anterior");
            QString valor = QStringLiteral("no volvio");
            EXPECT_NO_THROW(valor = consultar(QLatin1String(c.sql), QLatin1String(c.campo), c.arbol));
            EXPECT_EQ(valor, "");
            EXPECT_EQ(ventanas, c.ventanas);
            EXPECT_EQ(vacia, c.ventanas == 1);
            // The operator was told in the data layer's box, about the missing table, and only there.
            EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), r.cajas)
                << prompt.messages().join(QLatin1Char('|')).toStdString();
            for (const auto& caja : prompt.seen) {
                EXPECT_TRUE(caja.text.startsWith(QLatin1String("Ha ocurrido el Siguiente Error (")))
                    << caja.text.toStdString();
                EXPECT_TRUE(caja.text.contains(QLatin1String(c.tabla))) << caja.text.toStdString();
                // Named after the engine in use.
                EXPECT_EQ(caja.title, "SQLite - AbrirRecordset Aviso al operador!!! - 5 ");
            }

        }
        db.exec(QStringLiteral("ALTER TABLE FUERA RENAME TO %1").arg(QLatin1String(c.tabla)));
    }
}
