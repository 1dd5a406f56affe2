#pragma once
// What a value of a query becomes in a cell of the exported workbook: a
// number, a text or a date, with its number format. Pure functions, so the
// rules are checked as tables of cases.
//
//  - A value that reads as a number other than 0: an integer field (ADO type 3)
//    gives the plain number, a numeric or currency field (131, 6) the number
//    shown "#,##0.00", any other field the value as text shown "@" (so "00123"
//    keeps its zeros).
//  - Otherwise a date, or a text that reads as one: the date shown
//    "dd/mm/yyyy"; when it also holds a time (its text holds ":") the date and
//    time shown "dd/mm/yyyy hh:mm:ss", except in the field "FhUltimoCosto",
//    which keeps the date alone; a time with no date is the time "hh:mm:ss".
//    A date field's value at midnight is the date alone, given as a date or as
//    its text.
//  - Otherwise the trimmed text, with no format; a null value is an empty cell.
//  A number that becomes text is written in plain digits.

#include "grid/XlsxHoja.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace grid::excel {

struct Celda {
    enum Tipo { Vacia, Numero, Texto, Fecha } tipo = Vacia;
    double numero = 0;
    QString texto;
    QDateTime fecha;
    FormatoNumero formato = FormatoNumero::Ninguno;
};

Celda clasificar(const QVariant& valor, int tipoCampo, const QString& nombreCampo);

// A text read as a date and/or time: "yyyy-mm-dd", "yyyy/mm/dd", "dd/mm/yyyy",
// "dd-mm-yyyy", "dd.mm.yyyy" (two-digit years too), each with an optional
// " hh:mm[:ss[.fff]]" (or "T"), or a time alone. False when it is none of them.
bool leerFecha(const QString& texto, QDateTime& fecha, bool& conFecha, bool& conHora);

// Letters of sheet column indice + 1: "A" for 0 .. "AZ" for 51; "" from 52 on.
QString LetraColumna(int indice);

// Column width in characters for a field's defined size (at least 500 / 90).
double anchoCampo(int definedSize);

// The characters a cell shows, for fitting its column to its contents.
int caracteresVisibles(const Celda& celda);
// The characters a number cell shows in that format.
int caracteresNumero(double valor, FormatoNumero formato);
// Column width, in characters, that shows a text of that many characters.
double anchoAjustado(double caracteres);

} // namespace grid::excel
