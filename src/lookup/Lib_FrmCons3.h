#pragma once
// Lib_FrmCons3: the list lookup window. It lists the rows of one query with a
// search box over every column, lets the operator narrow the query (F5 in a
// box, "&Nueva Busqueda" back to the first query), and returns the chosen row
// or the checked rows. Made for the keyboard: typing searches, the arrows move
// into the list, Enter accepts, Esc and the close box cancel.
//
// The lookup service creates one for every lookup, sets the public members,
// calls Form_Load, shows it modally and reads the results back.
//
// Load and display live in Lib_FrmCons3.cpp, searching in FrmCons3Search.cpp,
// choosing and the actions in FrmCons3Choose.cpp.

#include "lookup/WindowParts.h"

#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace platform {
class Recordset;
} // namespace platform

class Lib_FrmCons3 : public lookup::VentanaConsulta {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // ---- public variables, in their declaration order (the two windows' own, from SQL
    // to UsaCantidades, are VentanaConsulta's and come between MuestraStock and ValoresDefault) ----
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;  // colours of the stock levels (Windows RGB numbers)
    QString MuestraStock;          // "SI": article rows in their stock colour
    QString ValoresDefault;        // "a|b": rows checked at load; "@10" widens the columns
    bool CfgUsaConsultaLIKE = false;  // F5 searches anywhere in the text (else a prefix, "*" as wildcard)
    bool GrabarCfg = false;        // save the column widths at unload
    bool UsarUDBC = false;         // read through the second lookup connection

    // ---- controls ----
    QLabel* Label1 = nullptr;
    QPushButton* CmdNuevo = nullptr;
    QPushButton* CmdTodos = nullptr;
    QWidget* picFields = nullptr;
    QList<QComboBox*> CmbSearch;
    QScrollBar* HScroll1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QWidget* Frame1 = nullptr;     // holds the row of buttons (CmdAceptar, CmdCancelar, CmdNueva)

    // ---- public methods ----
    // False when the query did not open (the database object has told the operator):
    // there is nothing to show.
    bool Form_Load();
    void CalcularAncho();
    void Leer(long& Cdesde, int& Cuantas);
    void Encolumnar();
    // Row (from 1, display order) whose column Clave (0: the row text) begins with QueValor; 0 when none.
    long Busqueda(long Clave, const QString& QueValor) const;
    // Column (from 1) whose caption equals Columna, case ignored; 0 when none.
    int IndiceColumna(const QString& Columna) const;

    // ---- handlers ----
    void CmdAceptar_Click() override;
    void CmdNueva_Click() override;
    void CmdNuevo_Click();
    void CmdTodos_Click();
    void CmbSearch_Change(int Index);
    void CmbSearch_KeyDown(int Index, int KeyCode, int Shift);
    void ListView1_KeyDown(int KeyCode, int Shift, const QString& texto = {});
    void Form_KeyDown(int& KeyCode, int Shift);
    // The window as a plain list of options under one column headed Titulo. With
    // checks every option carries a first flag character ("1" starts checked).
    void cargarOpciones(const QString& Titulo, const QStringList& items, bool checks);
    // The unload: saves the column widths when asked to, empties the list.
    void Form_Unload();
    // Unchecks every row (the service's request for a check-box lookup).
    void desmarcarTodo();

    // The view the query reads (the name after its first "from").
    const QString& vistaConsulta() const { return m_vistaConsulta; }
    const QString& sqlInicial() const { return m_sqlInicial; }
    int indiceBusqueda() const { return m_indiceBusqueda; }

    // Folder of "CONSULTASLEN.ZRK" (the program folder unless set).
    void setCarpetaAnchos(const QString& carpeta) { m_carpetaAnchos = carpeta; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QWidget* cajaInicial() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void construir();
    void encolumnar();
    // Lists the rows of the open query; false when the operator's answer ends the load.
    bool leerFilas();
    void enfocarCaja(int indice);
    void ordenDeTabulacion();
    void LeerAnchos();
    void GrabarAnchos();
    void disponer();
    void ordenarPor(int columna);
    QString valorEnColumna(QTreeWidgetItem* item, int columna) const;
    void cantidad(int modo);
    void informarFaltante();

    bool m_esConsultaArticulos = false;
    QString m_sqlActual;
    QString m_sqlInicial;
    QString m_vistaConsulta;
    QString m_carpetaAnchos;
    QStringList m_camposCaja;       // field name recorded by each search box
    int m_indiceBusqueda = 0;
    int m_columnaOrden = -1;
    bool m_ordenAscendente = true;
    bool m_cargando = false;
    platform::Recordset* m_rs = nullptr;
};
