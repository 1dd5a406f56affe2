#pragma once
// Reading program-made SQL texts without a parser: where a keyword stands at
// the query's own level, the items of a list, and the blank-only trim the
// suite's texts are compared with.

#include <QList>
#include <QString>
#include <QStringList>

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
// The text cut at every outer-level `separador` (outside parentheses, quoted
// literals and quoted names), each part without white space around it: the
// items of a select list. Past an unclosed quote nothing more is cut.
QStringList partesExternas(const QString& sql, QChar separador);

} // namespace core
