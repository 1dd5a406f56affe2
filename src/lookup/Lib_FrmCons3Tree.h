#pragma once
// Lib_FrmCons3Tree: the tree lookup window. The article families (any query
// naming "v_ta_familias") hang under their parent family; any other query of
// code and description makes an automatic tree, each item under the item with
// the longest code that begins its own. A search box selects the first item
// whose code or description begins with the typed text; F5 there narrows the
// query by description. Keyboard: Down moves into the tree, Enter accepts,
// Space checks, Esc and the close box cancel.

#include "lookup/WindowParts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

class Lib_FrmCons3Tree : public lookup::VentanaConsulta {
    Q_OBJECT
public:
    // The family query: each family with, as "relative", the greatest shorter code before it.
    static const QString SqlFamilias;

    explicit Lib_FrmCons3Tree(QWidget* parent = nullptr);
    ~Lib_FrmCons3Tree() override;

    // The public variables are the two windows' (VentanaConsulta): SQL holds the code in
    // its first column and the description in its second; CampoDevuelto is "IDFAMILIA",
    // "IDPOSICION" or "CODIGO".

    // ---- controls ----
    QTreeWidget* TreeV = nullptr;
    QComboBox* CmbSearch = nullptr;

    // False when the query did not open (the database object has told the operator):
    // there is nothing to show.
    bool Form_Load();
    void ArmarTreeVFamilias();
    void CmdAceptar_Click() override;
    void CmdNueva_Click() override;
    void CmbSearch_Change();
    void CmbSearch_KeyDown(int KeyCode, int Shift);
    void TreeV_NodeCheck(QTreeWidgetItem* Node);

    // The node of a key ("A" the root, "A" & code the others); null when none.
    QTreeWidgetItem* nodo(const QString& clave) const { return m_nodos.value(clave.toUpper()); }
    // Nodes in the order they were added.
    const QList<QTreeWidgetItem*>& nodosEnOrden() const { return m_orden; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QWidget* cajaInicial() const override;

private:
    void ArmarTreeVAutomatico();
    void empezarArbol();
    // Reads the query's rows as code, description, parent code (third column when given).
    QList<QStringList> leerFilas(const QString& rutina, bool conPadre);
    // Adds a node under padre. `quien` names it for the operator (la familia "0101"), `dePadre`
    // the parent it hangs from; a missing parent (35601) or a key already in the tree (35602,
    // the tree control's numbers) fails with a text that names them.
    QTreeWidgetItem* agregar(QTreeWidgetItem* padre, const QString& clave, const QString& texto, const QString& quien,
                             const QString& dePadre);
    QString valorDeClave(const QString& clave) const;

    QString m_sqlBase;
    QString m_ordenSQL;
    QHash<QString, QTreeWidgetItem*> m_nodos;
    QList<QTreeWidgetItem*> m_orden;
    bool m_propagando = false;
    bool m_consultaAbierta = true;  // the last build's query opened
};
