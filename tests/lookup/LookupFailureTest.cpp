// A lookup whose query fails: every answer the operator gives the error box
// leaves the program running, no window (an empty one would only be closed
// again), and the lookup without a value. The failure is told once, in the data
// layer's box, in Spanish with the engine's own text after it: nothing more
// about the rows it could not read.

#include "LookupFixture.h"

namespace {

const char* const kSinTabla = "La tabla o vista que pide la consulta no existe en la base de datos.";

struct Caso {
    const char* nombre;
    const char* tabla;   // renamed away before the lookup; nullptr: none
    const char* sql;     // what the caller asks for
    const char* campo;
    bool arbol;
    const char* dicho;   // the Spanish text
    const char* motor;   // how the engine's text, in parentheses, begins
};

const Caso kCasos[] = {
    {"list by table", "V_TA_RUBROS", "V_TA_RUBROS", "IdRubro", false, kSinTabla, "no such table: V_TA_RUBROS"},
    {"list by SELECT", "V_TA_RUBROS", "SELECT IdRubro, Descripcion FROM V_TA_RUBROS", "IdRubro", false, kSinTabla,
     "no such table: V_TA_RUBROS"},
    {"automatic tree", "MA_CUENTAS", "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS ORDER BY CODIGO", "CODIGO", true,
     kSinTabla, "no such table: MA_CUENTAS"},
    {"family tree", "V_TA_FAMILIAS", "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS", "IDFAMILIA", true, kSinTabla,
     "no such table: "},
    {"list, missing column", nullptr, "SELECT IdRubro, NO_EXISTE FROM V_TA_RUBROS", "IdRubro", false,
     "Una columna que pide la consulta no existe en la base de datos.", "no such column: NO_EXISTE"},
    {"tree, syntax error", nullptr, "SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS WHERE CODIGO = ORDER BY CODIGO",
     "CODIGO", true, "La consulta tiene un error de sintaxis.", "near \"ORDER\": syntax error"},
};

} // namespace

TEST_F(LookupFixture, AFailingQueryIsToldOnceInSpanishAndOpensNoWindowWhateverTheAnswer)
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
        if (c.tabla)
            db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO FUERA").arg(QLatin1String(c.tabla)));
        for (const auto& r : respuestas) {
            SCOPED_TRACE(std::string(c.nombre) + " / " + r.nombre);
            prompt.seen.clear();
            prompt.answers.clear();
            for (int a : r.respuestas)
                prompt.answers.enqueue(a);
            ventanas = 0;
            // Any window that opens is closed at once; none should.
            if (c.arbol)
                operarArbol([&](Lib_FrmCons3Tree& w) { w.CmdCancelar_Click(); });
            else
                operar([&](Lib_FrmCons3& w) { w.CmdCancelar_Click(); });
            g_Lib_ClsCons3()->ValorDevuelto = QStringLiteral("anterior");
            QString valor = QStringLiteral("no volvio");
            EXPECT_NO_THROW(valor = consultar(QLatin1String(c.sql), QLatin1String(c.campo), c.arbol));
            EXPECT_EQ(valor, "");
            EXPECT_EQ(ventanas, 0);
            // The operator was told in the data layer's box, in Spanish, and only there.
            EXPECT_EQ(prompt.count(QStringLiteral("msgbox")), r.cajas)
                << prompt.messages().join(QLatin1Char('|')).toStdString();
            for (const auto& caja : prompt.seen) {
                const QString esperado = QString::fromUtf8(c.dicho) + QStringLiteral(" (") + QLatin1String(c.motor);
                EXPECT_TRUE(caja.text.startsWith(QLatin1String("Ha ocurrido el Siguiente Error (")))
                    << caja.text.toStdString();
                EXPECT_TRUE(caja.text.contains(esperado, Qt::CaseInsensitive)) << caja.text.toStdString();
                EXPECT_TRUE(caja.text.endsWith(QLatin1Char(')'))) << caja.text.toStdString();
                if (c.tabla)
                    EXPECT_TRUE(caja.text.contains(QLatin1String(c.tabla), Qt::CaseInsensitive)) << caja.text.toStdString();
                // Named after the engine in use.
                EXPECT_EQ(caja.title, "SQLite - AbrirRecordset Aviso al operador!!! - 5 ");
            }
        }
        if (c.tabla)
            db.exec(QStringLiteral("ALTER TABLE FUERA RENAME TO %1").arg(QLatin1String(c.tabla)));
    }
}
