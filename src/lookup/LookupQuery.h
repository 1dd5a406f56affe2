#pragma once
// The texts the lookup service and its windows build: the lookup query from a
// SELECT, from a lookup definition or from a table's own columns, and the
// narrowing conditions the search boxes add. No window and no database here.
//
// The SQL, Where and SentenciaOpcional a caller hands in are program-made SQL
// fragments (constants of the calling window, the definition file kept by the
// installation); only texts typed by the operator are turned into literals.

#include "core/LookupFile.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace lookup {

// ---- keywords ----------------------------------------------------------------
// True when the keyword stands at the query's own level (core::posicionPalabra).
bool contienePalabra(const QString& sql, const QString& palabra);
// The text between apostrophes with every apostrophe doubled.
QString literalSql(const QString& texto);

// ---- the lookup query --------------------------------------------------------
// " (" & where & ") " when the trimmed text is longer than one character and
// the text does not begin with "("; otherwise unchanged.
QString normalizarWhere(const QString& where);
// The row limit from the "TopConsArt" text: its leading number, halves to
// even; 1000 when that is 0.
int limiteFilas(const QString& topConsArt);

struct ConsultaArmada {
    QString sql;            // the query the window opens
    QString campoBusqueda;  // search and order field settled on
    QString where;          // the caller's condition as it ends up
    bool faltaConfigurar = false;  // the definition names no search field: nothing to show
};

// A full SELECT: the article view becomes "VT_MA_ARTICULOS"; a condition goes
// before the query's GROUP BY / ORDER BY, joined with AND to a WHERE it has.
ConsultaArmada armarDesdeSelect(const QString& sql, const QString& where);
// A lookup definition of "consultas.zrk" (where already normalised).
ConsultaArmada armarDesdeDefinicion(const MascaraConsulta& registro, const QString& campoBusqueda,
                                    const QString& where, int top);
// The table's own columns in their order (columnas is not read for
// V_TA_DEPOSITO, whose list is fixed). With no search field the query has no
// ORDER BY.
ConsultaArmada armarDesdeTabla(const QString& tabla, const QStringList& columnas, const QString& campoBusqueda,
                               const QString& where, int top);
// True when the table branch needs the table's columns from the database.
bool necesitaColumnas(const QString& tabla);

// The first record of the file whose view (characters 0 and 255 removed,
// trimmed) equals the trimmed name, letter case ignored; none when the file
// is missing or holds no such record.
std::optional<MascaraConsulta> buscarDefinicion(const QString& ruta, const QString& nombre);

// ---- the windows' own texts ----------------------------------------------------
// The name after the first "from" of the query; "" when it has none.
QString vistaDeConsulta(const QString& sql);

struct PartesConsulta {
    QString cabeza;  // up to the GROUP BY / ORDER BY
    QString orden;   // from there to the end
};
PartesConsulta separarOrden(const QString& sql);

// The query narrowed by the text typed in a search box over `campo` (F5):
// the condition goes before the tail, joined with " and " to a WHERE the query
// has, else with " where ". With LIKE on every blank of the text becomes "%"
// and the text is searched anywhere; off, "*" becomes "%" and the text is a
// prefix (textoEscrito receives that text, which the box shows).
QString narrowLista(const QString& sql, const QString& campo, const QString& texto, bool like,
                    QString* textoEscrito = nullptr);
// The tree window's narrowing: on the description, anywhere.
QString narrowArbol(const QString& sql, const QString& texto);

// Stock level 1..4 of an article row from its order point and stock.
int nivelStock(double puntoPedido, double stock);
// Whole values of "a|b|c" (trimmed, letter case ignored); "@10" is the
// column-widening switch, not a value.
bool valorPorDefecto(const QString& valoresDefault, const QString& valor);

// The maintenance program "N&uevo" starts for a view, and its parameter.
struct ProgramaAlta {
    QString programa;
    QString parametro;
};
ProgramaAlta programaDeAlta(const QString& vistaConsulta);

} // namespace lookup
