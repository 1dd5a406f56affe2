#pragma once
// Validation of a confirmed level cell and its write to V_TA_SEFRINO with the
// level marks, and the read of the marks of a page: everything the sheet does
// with a cell's value, without a window. It works on the database object it is
// given; the window hands it the column, the row's keys, the text, the
// cell's colour and how to make the cell current, and paints what it answers.

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DB_Dll;

namespace platform {
class Connection;
struct TextMatrix;
} // namespace platform

namespace sheet {

// Colours of the level marks (Windows RGB numbers).
constexpr long ColorMarcado = 65535;      // yellow: the level was set here
constexpr long ColorSinMarca = 16777215;  // white

// A column as a write uses it: its header without blanks around it and what it stores,
// worked out once when the cell is confirmed, for the checks and the statements alike.
struct ColumnaEscrita {
    ColumnaEscrita(const QString& encabezado = {});
    ColumnaEscrita(const char* encabezado) : ColumnaEscrita(QString::fromUtf8(encabezado)) {}
    ColumnaEscrita(QLatin1String encabezado) : ColumnaEscrita(QString(encabezado)) {}

    QString nombre;
    bool nivel = false;   // MINIMO, MAXIMO, MINIMO_DDMM, MAXIMO_DDMM: a number
    bool diaMes = false;  // DDMM_DESDE, DDMM_HASTA: a day and month
    bool guardada() const { return nivel || diaMes; }
};

// A confirmed cell as the write-back needs it.
struct CeldaConfirmada {
    ColumnaEscrita columna;  // the column's header (the editor's DataField)
    QString deposito;   // the row's warehouse code, as the grid shows it
    QString articulo;   // the row's article code, as the grid shows it
    QString texto;      // what was typed
    // The mark the cell carries: "minvisto" on MINIMO, "maxvisto" on MAXIMO, "" elsewhere.
    QString campoMarca;
    long color = 0;     // the cell's back colour when it was confirmed
    // Makes the cell current before a box about it is shown; empty when it is
    // current already (a fill-down writes rows without moving the cursor to each).
    std::function<void()> hacerActual;
};

class SheetWriteBack {
public:
    explicit SheetWriteBack(DB_Dll& db) : m_db(db) {}

    // The year the day/month values are checked against (the computer's clock unless set).
    void setAnioActual(int year) { m_anioActual = year; }
    int anioActual() const;

    struct Validacion {
        bool aceptado = true;
        QString texto;  // the text as the cell must show it (a day/month is put in "DD/MM" form)
    };
    // Checks the text for its column; a refusal has been told to the operator.
    Validacion validar(const ColumnaEscrita& columna, const QString& texto) const;

    enum class Resultado {
        Escrito,     // stored (the mark switched where the column has one)
        SinDestino,  // the column is not one that is stored: told, nothing written, the cell may be left
        Fallido,     // not stored: told; `respuesta` says what the operator chose
    };
    struct Escritura {
        Resultado resultado = Resultado::Fallido;
        long color = 0;  // the cell's new colour when the mark switched, 0 otherwise
        int respuesta = 0;  // after a failure: Abort (3) or Ignore (5); Retry is answered here
    };
    // The value, the mark and the row when it is missing, as one unit: after a
    // failure the table holds the old state, never a mark without its value.
    // No events run here but those of a box: a caller that writes many cells
    // lets them run at its own pace.
    Escritura escribir(const CeldaConfirmada& celda);

    struct Marcas {
        bool minimo = false;
        bool maximo = false;
        bool conFila = false;  // the pair has a level row
    };

    // How a row is written. Automatica: on the embedded engine a row that exists
    // is written through statements kept prepared on the connection, its codes and
    // texts bound; a row that must be created, any other engine, or a read that
    // fails there goes through the data object's recordsets and texts (General),
    // which store the same rows and tell the operator what fails.
    enum class Via { Automatica, General };
    void setVia(Via via) { m_via = via; }

    // A grid row's warehouse and article, as the grid shows it.
    struct FilaClave {
        QString deposito;
        QString articulo;
    };
    // The marks of each row of a page, in the rows' order, read in one statement
    // by the page's warehouses and articles; a row without a level row,
    // or without a warehouse or article, has none. Nothing when the read failed
    // (the data layer told the operator).
    std::optional<QList<Marcas>> marcasDePagina(const QList<FilaClave>& filas);
    // The marks of each row of a page read with its level row's two mark columns
    // (minvisto, maxvisto; row 0 their names): nothing to read. The columns do not
    // tell whether a row has a level row, so conFila stays false.
    static QList<Marcas> marcasDeColumnas(const platform::TextMatrix& columnas);

private:
    bool escribirValorYMarca(const CeldaConfirmada& celda, const QString& valorSql, Escritura& out);
    bool escribirPreparado(platform::Connection& cnn, const CeldaConfirmada& celda, const QString& valorSql,
                           long& colorNuevo);

    DB_Dll& m_db;
    int m_anioActual = 0;
    Via m_via = Via::Automatica;
    // What the kept statements' way depends on, worked out once per connection text and user class.
    struct Contexto {
        QString conexion;
        bool esAdmin = false;
        bool valido = false;
        QString lectura;  // the row's read, after the user's rewriting (its columns' declared lengths)
        QString existe;   // whether the row is there, read from the table's key alone
    };
    Contexto m_contexto;
    const Contexto& contexto(platform::Connection& cnn);
};

} // namespace sheet
