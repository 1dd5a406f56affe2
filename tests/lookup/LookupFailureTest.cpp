// A lookup whose query fails: every answer the operator gives the error boxes
// leaves the program running, the window empty, and the lookup without a value.

#include "LookupFixture.h"

namespace {

struct Caso {
    const char* nombre;
    const char* tabla;   // renamed away before the lookup
    const char* sql;     // what the caller asks for
    const char* campo;
    bool arbol;
};

const Caso kCasos[] = {
    {"list by table", "V_TA_RUBROS", "V_TA_RUBROS", "IdRubro", false},
    {"list by SELECT", "V_TA_RUBROS", "SELECT IdRubro, Descripcion FROM V_TA_RUBROS", "IdRubro", false},
    {"automatic tree", "MA_CUENTAS", "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", "CODIGO", true},
    {"family tree", "V_TA_FAMILIAS", "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS", "IDFAMILIA", true},
};

} // namespace

TEST_F(LookupFixture, AFailingQueryKeepsTheProgramRunningWhateverTheAnswer)
{
    const struct {
        const char* nombre;
        QList<int> respuestas;  // then the box's first button (Abort) for every later box
    } respuestas[] = {
        {"Abort", {platform::vbAbort}},
        {"Retry", {platform::vbRetry, platform::vbRetry, platform::vbRetry}},
        {"Ignore", QList<int>(12, platform::vbIgnore)},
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
            EXPECT_EQ(ventanas, 1);
            EXPECT_TRUE(vacia);
            // The operator was told, in the common error box.
            EXPECT_GE(prompt.count(QStringLiteral("msgbox")), 1);
            EXPECT_TRUE(prompt.messages().value(0).startsWith(QLatin1String("Ha ocurrido el Siguiente Error (")))
                << prompt.messages().join(QLatin1Char('|')).toStdString();
        }
        db.exec(QStringLiteral("ALTER TABLE FUERA RENAME TO %1").arg(QLatin1String(c.tabla)));
    }
}

TEST_F(LookupFixture, ColumnsThatCannotBeBuiltAreReportedInAPlainBox)
{
    db.exec(QStringLiteral("ALTER TABLE V_TA_RUBROS RENAME TO FUERA"));
    operar([&](Lib_FrmCons3& w) { tecla(w.ListView1, Qt::Key_Escape); });
    consultar(QStringLiteral("SELECT IdRubro, Descripcion FROM V_TA_RUBROS"), QStringLiteral("IdRubro"));
    // The data access reports the query; the columns have no rows to be built from.
    ASSERT_GE(prompt.seen.size(), 2) << prompt.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompt.seen.at(1).style, 0);
    EXPECT_EQ(prompt.seen.at(1).title, "");
    EXPECT_FALSE(prompt.seen.at(1).text.startsWith(QLatin1String("Ha ocurrido")));
    EXPECT_FALSE(prompt.seen.at(1).text.isEmpty());
}
