#pragma once
// Reading program-made SQL texts without a parser: where a keyword stands at
// the query's own level, and the blank-only trim the suite's texts are
// compared with.

#include <QList>
#include <QString>

namespace core {

// The text without the blanks around it (blanks only, not tabs or line ends).
QString trimBlanks(const QString& s);

// Position of a keyword at the outer level of a query, from `from` on: outside
// parentheses, quoted literals ('...'), quoted names ("..." and [...]), and as
// a whole word (no letter, digit, "_" or "@" next to it). Letter case is
// ignored; the blanks inside a keyword ("order by") match any run of white
// space. -1 when there is none (or an unclosed quote hides the rest).
int posicionPalabra(const QString& sql, const QString& palabra, int from = 0);
// Every such position, in order.
QList<int> posicionesPalabra(const QString& sql, const QString& palabra);

} // namespace core
