#pragma once
// Composing SQL text without touching the database: a condition over a list
// of values, and INSERT / UPDATE statements collected into a statement script
// that ModGlobal_GActualizarDatoScript runs in one transaction.
//
// Calling order for a script:
//   g_Sentencias() = {QString()};
//   ModGlobal_AgregarCampoValor("A", a, "'", true);     // first column
//   ModGlobal_AgregarCampoValor("B", b, "@", false);    // further columns
//   ModGlobal_ArmarSentenciaSQL(g_CamposValores(), g_Sentencias(), "T", false, cond, false);
//   ... ModGlobal_GActualizarDatoScript(g_Sentencias(), ...);

#include "platform/ado/EngineDriver.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct CampoValor {
    QString Campo;  // column name, put into the statement unchanged
    QString Valor;  // the value already written as an SQL literal
};

// The column list of the statement being built, and the statement script.
QList<CampoValor>& g_CamposValores();
QStringList& g_Sentencias();

// campo operador comilla valor comilla, joined by conector, for every value
// (blank values from the second on left out when omitirVacios), then
// "conector campo is null " when incluirNulos. "1=1" when the list is empty
// or incluirNulos is not a flag. An apostrophe inside a value is doubled
// when the values are quoted with "'".
QString ModGlobal_ArmarCondicionLista(const QString& campo, const QString& operador, const QStringList& valores,
                                      const QString& conector, const QString& comilla, const QVariant& incluirNulos,
                                      bool omitirVacios);

// Adds one column to g_CamposValores (nuevo: starts a new list). Every
// apostrophe is deleted from valor, the caller's variable included; "NULL" in
// any case gives the bare literal Null; otherwise DB_Dll::SQLValue(valor, tipo).
void ModGlobal_AgregarCampoValor(const QString& campo, QString& valor, const QString& tipo, bool nuevo);
void ModGlobal_AgregarCampoValor(const QString& campo, const QString& valor, const QString& tipo, bool nuevo);

// Builds the INSERT (or UPDATE) and appends it and one empty element to the
// script. condicion gains " WHERE " when it holds no "where". Without
// conservarCampos the column list is reset to one empty element.
// Throws std::invalid_argument for an UPDATE without a condition (it would
// otherwise be an update of every row) or an empty column list.
void ModGlobal_ArmarSentenciaSQL(QList<CampoValor>& campos, QStringList& sentencias, const QString& tabla,
                                 bool esActualizacion, QString& condicion, bool conservarCampos);

// On an Oracle connection: the one word LEN becomes LENGTH, a "TOP n *" select
// becomes a ROWNUM condition at the end. Any other connection: unchanged.
QString ModGlobal_AdaptarSQL(const QString& sentencia);
// Same, for the engine given (the main connection's otherwise).
QString ModGlobal_AdaptarSQL(const QString& sentencia, platform::Engine engine);
