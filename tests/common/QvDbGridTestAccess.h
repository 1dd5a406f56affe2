#pragma once
// The tests' one way into the grid control beyond what a host uses: the state a
// count, a search or a page read left behind, which the control shows a host only
// through its pages, and a click on one of its buttons by object name (the page
// buttons, "CmdCancel", "cmdColumnas"), as the operator's click runs it.

#include "grid/QvDbGrid.h"

#include <QAbstractButton>

class QvDbGridTestAccess {
public:
    static long cantidadRegistros(const QvDbGrid& g) { return g.m_CantidadRegistros; }
    // The text the rows were last counted on (the query, or the count with the search).
    static QString textoContado(const QvDbGrid& g) { return g.m_TextoContado; }
    static QString filtroBusqueda(const QvDbGrid& g) { return g.m_query.filtroBusqueda; }
    // The query state the page and count texts are built from.
    static const grid::GridQuery& query(const QvDbGrid& g) { return g.m_query; }
    // The last page query text, as built.
    static QString ultimaConsulta(const QvDbGrid& g) { return g.m_UltimaConsulta; }
    static bool cancelarCarga(const QvDbGrid& g) { return g.m_CancelarCarga; }
    static int anchoTexto(const QvDbGrid& g, int n) { return g.anchoTexto(n); }

    static void click(QvDbGrid& g, const char* name)
    {
        auto* b = g.findChild<QAbstractButton*>(QString::fromLatin1(name));
        if (!b)
            qFatal("The grid has no button %s", name);
        b->click();
    }
};
