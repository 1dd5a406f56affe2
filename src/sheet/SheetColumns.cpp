// The sheet's columns, found by their headers.

#include "sheet/Frm_V_TA_Sefrino.h"

#include "grid/MsFlexGrid.h"

// Scans the headers left to right and returns the index of the first one equal to the name without
// regard to case (so of two matching headers the leftmost wins); -1 when none matches or there is
// no grid.
int Frm_V_TA_Sefrino::ColId(const QString& ColumnName) const
{
    if (!Grilla)
        return -1;
    for (int i = 0; i < Grilla->Cols(); ++i)
        if (ColumnName.compare(Grilla->TextArray(i), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A column not found stays -1, which editing and marking treat as absent; it is called on each
// page load, as the columns can move there.
void Frm_V_TA_Sefrino::hallarColumnas()
{
    m_col.deposito = ColId(QStringLiteral("deposito"));
    m_col.articulo = ColId(QStringLiteral("idarticulo"));
    m_col.minimo = ColId(QStringLiteral("MINIMO"));
    m_col.maximo = ColId(QStringLiteral("MAXIMO"));
    m_col.ddmmDesde = ColId(QStringLiteral("DDMM_DESDE"));
    m_col.ddmmHasta = ColId(QStringLiteral("DDMM_HASTA"));
    m_col.minimoDdmm = ColId(QStringLiteral("MINIMO_DDMM"));
    m_col.maximoDdmm = ColId(QStringLiteral("MAXIMO_DDMM"));
}
