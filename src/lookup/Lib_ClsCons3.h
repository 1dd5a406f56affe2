#pragma once
// Folder src/lookup: the lookup service (this header) and its list and tree windows.
//
// Lib_ClsCons3: the lookup service through which the program asks the
// operator to pick a value from a master table. One shared instance,
// g_Lib_ClsCons3(), created on first use: creating it reads its configuration
// keys on the main connection ("MostrarStockenConsultas", "Stk_Nivel1".."4",
// "UsaConsultaLike"), so the first use must come after that connection is open
// (the start-up makes it).
//
// Caller's order: set CampoDevuelto (and Checks / UsaCantidades when wanted),
// call ConsultaSearch, read ValorDevuelto (empty: nothing chosen), Valores,
// Cantidades.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

// An ordered list of values shared by reference (the service, its windows and
// the caller may hold the same one); a null pointer is "nothing".
using Coleccion = std::shared_ptr<QVariantList>;

class Lib_ClsCons3 {
public:
    Lib_ClsCons3();
    ~Lib_ClsCons3();
    Lib_ClsCons3(const Lib_ClsCons3&) = delete;
    Lib_ClsCons3& operator=(const Lib_ClsCons3&) = delete;

    // ---- Public variables, in their declaration order ----
    QVariant StkNivel1;              // stock-level colours handed to the list window (text, or 0 when empty)
    QVariant StkNivel2;
    QVariant StkNivel3;
    QVariant StkNivel4;
    QString MuestraStock;            // "MostrarStockenConsultas"; the list window shows stock colours on "SI"
    Coleccion CmpsDevueltos;         // created empty; no operation of the service uses it
    Coleccion Valores;               // result: values the last window returned
    Coleccion Cantidades;            // result: the list window's quantity collection (unset at creation)
    bool Checks = false;             // request: the next lookup works with check boxes
    QVariant ValorDevuelto;          // result: CampoDevuelto of the chosen row; empty when nothing chosen
    QString gConnString;             // connection text of the lookup windows
    QString gRutaMascaraConsultas;   // full path of the lookup-definition file "consultas.zrk"
    bool gUsarMascarasConsultas = false;  // resolve table names through that file
    bool UsaCantidades = false;      // request: the list window asks a quantity per item
    QString CampoDevuelto;           // request: the field whose value ValorDevuelto returns

    // ---- Operations ----
    // Builds the lookup query and shows the list window (the tree window when
    // TreeView), modally; afterwards ValorDevuelto holds the CampoDevuelto value
    // of the chosen row ("" when cancelled). SQL: a table or view name, or a full
    // SELECT. Where: an extra condition without the word WHERE; the caller's
    // variable receives it normalised. CampoBusqueda receives the search field
    // settled on. CmpsDevueltos: further fields returned in Valores; the caller's
    // collection is emptied and the variable reset. SQL, Where and
    // SentenciaOpcional are program-made SQL, never operator input.
    void ConsultaSearch(QString SQL, Coleccion& CmpsDevueltos, const QString& Clave, QString& CampoBusqueda,
                        QString& Where, const QString& SentenciaOpcional = {}, bool TreeView = false,
                        const QString& ValoresDefault = {});
    // A checked list of options; an option beginning with "1" starts checked (the
    // flag character is not shown). Valores receives the checked options.
    void CheckOpciones(const QString& Titulo, const Coleccion& CmpsDevueltos, const QStringList& Opc);
    // A list of options; the chosen one, "" when cancelled.
    QString MenuOpciones(const QString& Titulo, const QStringList& Opc);
    // The lines of a text file as options; the chosen line, "" when cancelled or
    // when the file is missing (the operator is told).
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QVariant& Separador = {});

    // The LIKE-search choice ("UsaConsultaLike" = "SI" at creation), handed to the list window.
    bool usaConsultaLike() const { return m_usaConsultaLike; }

private:
    QString opciones(const QString& Titulo, const QStringList& items, bool checks);

    bool m_usaConsultaLike = false;
};

// The shared instance, created on first use.
Lib_ClsCons3* g_Lib_ClsCons3();
bool hasLib_ClsCons3();
// Drops the shared instance; a later use creates a new one.
void releaseLib_ClsCons3();
