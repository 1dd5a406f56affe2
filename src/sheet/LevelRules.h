#pragma once
// The rules of the sheet's editable columns, without a window: which columns
// the operator may edit, the lookup key of each column, and how a typed level
// or day/month is read.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace sheet {

// Whether a name (of a column or a control) is the given one: spaces around it
// ignored, letters without regard to case.
bool mismoNombre(QStringView nombre, QLatin1String buscado);

// The six editable columns (the level and the day/month ones), compared without regard to case.
bool esNombreEditable(const QString& columna);
// The four level columns written as numbers ("MINIMO", "MAXIMO", "MINIMO_DDMM", "MAXIMO_DDMM").
bool esColumnaNivel(const QString& columna);
// Those four names, as the sheet's views call them.
QStringList columnasNivel();
// The two day/month columns ("DDMM_DESDE", "DDMM_HASTA").
bool esColumnaDiaMes(const QString& columna);

// The lookup key of a column by its header ("" when it has none).
QString tagDeColumna(const QString& encabezado);

// The level columns are DECIMAL(18,4): 14 whole digits and 4 decimals.
constexpr int kEnterosNivel = 14;
constexpr int kDecimalesNivel = 4;
// Every engine hands a level back as a double, which holds 15 significant
// digits: a level of more would come back as another number.
constexpr int kDigitosNivel = 15;

// The level a text stands for, as the table stores it: rounded to the
// column's decimals (or to `decimales`), half away from zero, and written in
// the C form the statements take ("-12.5", "10"). One reading decides both
// whether the text is a level and which one: every character is read with its
// meaning or the text is refused. Read are outer blanks, one sign ("-", the
// minus sign U+2212, "+", the locale's own signs) that may stand apart from
// the digits, ASCII digits and the locale's own, the locale's decimal
// separator and an exponent ("1,5E-3"); a text in the C form ("12.5") is also
// read, as a "." may be the first key typed. Group separators are refused (so
// that "12.00" never reads as 1200), as is any other character (other dashes,
// full-width or other scripts' digits, blanks inside the number). An exponent
// moves the decimal point over the typed digits ("1.234565e1" rounds as
// 12.34565 does). Nothing for an empty or non-numeric text, a number with more
// whole digits than the column holds, or more significant digits than
// kDigitosNivel.
std::optional<QString> nivelDecimal(const QString& texto, const QLocale& locale = QLocale(),
                                    int decimales = kDecimalesNivel);

// What a stored cell shows: the value the table holds once the text is stored,
// as the grid's page read shows it: rounded to the decimals the grid shows of
// the column (`decimalesGrilla`, -1: all it holds), the locale's separator
// ("2.00005" -> "2.0001", or "2" with 2 decimals; "1e5" -> "100000"; a blank
// level -> "0"); a day/month as it is stored (trimmed), any other text as it is.
QString textoGuardado(const QString& columna, const QString& texto, int decimalesGrilla = -1);

// The text through the picture "##/##": an all-digit text gets "/" before its
// last two digits, leading zeros dropped ("1503" -> "15/03", "0503" -> "5/03");
// any other text is returned trimmed and unchanged.
QString formatoDiaMes(const QString& texto);
// True when "<texto>/<year>" is a real day/month/year date.
bool esDiaMesValido(const QString& texto, int year);

} // namespace sheet
