/*
 * Shows a query's codes as a tree under one root and returns the chosen node or the checked ones.
 * Form_Load picks one of two builds. The family build replaces SQL with SqlFamilias and puts each
 * family under the parent the query names. The automatic build hangs each code under the longest
 * code already added that begins it. Both read rows through leerFilas and add nodes through
 * agregar, which keeps m_nodos (keyed upper-case) and m_orden (insertion order). Typing selects a
 * matching node, F5 narrows the query and rebuilds, checking a node checks its descendants, and
 * accepting turns node keys back into codes or values.
 */
#include "lookup/Lib_FrmCons3Tree.h"

#include "core/ErrorHandler.h"
#include "core/SqlWords.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "lookup/LookupQuery.h"
#include "lookup/WindowParts.h"
#include "platform/ado/Recordset.h"
#include "platform/Steps.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/VirtualKey.h"
#include "platform/utillib/LibUtilidades.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::LibUtilidades;

// Each family's "relative" column is the highest code below it that is shorter once trimmed. With
// codes 01, 0101 and 0102, both longer codes get 01, and 01 gets none, so it hangs from the root.
// Ordering by IdFamilia lists 01 before its children.
const QString Lib_FrmCons3Tree::SqlFamilias =
    QStringLiteral("SELECT     TOP 100 PERCENT IdFamilia, Descripcion, ")
    + QStringLiteral("(SELECT     TOP 1 idfamilia FROM @Admin_v_ta_familias a  ")
    + QStringLiteral(" Where a.IdFamilia < b.IdFamilia And (Len(LTrim(RTrim(a.IdFamilia))) < Len(LTrim(RTrim(b.IdFamilia)))) ")
    + QStringLiteral(" ORDER BY idfamilia DESC) AS [relative] FROM dbo.V_TA_FAMILIAS b Where IdFamilia<>'' ORDER BY IdFamilia");

namespace {

// Every node key starts with this letter: the root is "A" and code 01 is "A01". Accepting drops
// the first character again.
const QString kRaiz = QStringLiteral("A");
const QString kTextoRaiz = QStringLiteral("Consulta...");
// Checking reaches at most six levels below the node that was checked.
constexpr int kNivelesMarcados = 6;
// The tree control's numbers for a parent it does not hold and for a key it holds already.
constexpr long kElementoNoEncontrado = 35601;
constexpr long kClaveRepetida = 35602;

// Names a family in the error texts agregar raises.
QString familia(const QString& codigo) { return QStringLiteral("la familia \"%1\"").arg(codigo); }

} // namespace

Lib_FrmCons3Tree::Lib_FrmCons3Tree(QWidget* parent) : VentanaConsulta(parent)
{
    setObjectName(QStringLiteral("Lib_FrmCons3Tree"));
    setWindowTitle(kTextoRaiz);
    auto* raiz = new QVBoxLayout(this);
    CmbSearch = new QComboBox(this);
    prepararCajaBusqueda(CmbSearch);
    raiz->addWidget(CmbSearch);
    TreeV = agregarVista("TreeV", raiz);
    TreeV->setHeaderHidden(true);
    TreeV->setRootIsDecorated(true);
    auto* abajo = new QHBoxLayout;
    agregarBotones(this, abajo);
    raiz->addLayout(abajo);
    resize(460, 520);

    // itemChanged fires on each check change; empezarArbol and agregar block it while they set the
    // starting states.
    connect(TreeV, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n, int) { TreeV_NodeCheck(n); });
    connect(CmbSearch, &QComboBox::editTextChanged, this, [this] { CmbSearch_Change(); });
}

Lib_FrmCons3Tree::~Lib_FrmCons3Tree() = default;

// Valores starts empty on each load. The result is whether the query opened, as leerFilas recorded
// it.
bool Lib_FrmCons3Tree::Form_Load()
{
    Valores = std::make_shared<QVariantList>();
    if (SQL.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
    CmbSearch->setFocus();
    return m_consultaAbierta;
}

// Signals are blocked so that setting the root's check state does not reach TreeV_NodeCheck.
void Lib_FrmCons3Tree::empezarArbol()
{
    const QSignalBlocker quieto(TreeV);
    TreeV->clear();
    m_nodos.clear();
    m_orden.clear();
    auto* r = new QTreeWidgetItem(TreeV, QStringList{kTextoRaiz});
    if (CheckBoxes)
        r->setCheckState(0, Qt::Unchecked);
    r->setData(0, Qt::UserRole, kRaiz);
    m_nodos.insert(kRaiz, r);
    m_orden.append(r);
    r->setExpanded(true);
    TreeV->setCurrentItem(r);
}

QTreeWidgetItem* Lib_FrmCons3Tree::agregar(QTreeWidgetItem* padre, const QString& clave, const QString& texto,
                                           const QString& quien, const QString& dePadre)
{
    // A missing parent and a repeated key are thrown as database errors with the tree control's
    // numbers. They end this call, and the calling build's Steps handler deals with them.
    if (!padre)
        throw platform::AdoError(kElementoNoEncontrado,
                                 QStringLiteral("No se puede mostrar %1: su nivel superior, %2, no está en el árbol.").arg(quien, dePadre),
                                 platform::programSource());
    // Keys are indexed upper-case, so "a01" and "A01" count as the same node.
    if (m_nodos.contains(clave.toUpper()))
        throw platform::AdoError(kClaveRepetida,
                                 quien.left(1).toUpper() + quien.mid(1) + QStringLiteral(" aparece más de una vez en la consulta."),
                                 platform::programSource());
    const QSignalBlocker quieto(TreeV);
    auto* n = new QTreeWidgetItem(padre, QStringList{texto});
    if (CheckBoxes)
        n->setCheckState(0, Qt::Unchecked);
    n->setData(0, Qt::UserRole, clave);
    m_nodos.insert(clave.toUpper(), n);
    // m_orden keeps insertion order. Search, the automatic build and accept all walk it in that
    // order.
    m_orden.append(n);
    return n;
}

QList<QStringList> Lib_FrmCons3Tree::leerFilas(const QString& rutina, bool conPadre)
{
    // Each row holds the code and the description (empty without a second field). With conPadre it
    // adds the parent code and "1" when the parent is missing or null, "0" otherwise.
    QList<QStringList> filas;
    platform::Steps pasos(rutina, lookup::manejadorDeErrores());
    DB_Dll* db = g_DB_Dll();
    platform::Recordset rs;
    // A query that does not open has been reported by the database object: the tree stays
    // empty, with no second box about the rows it could not read.
    bool abierta = false;
    // m_consultaAbierta records whether the query opened, for Form_Load to return.
    m_consultaAbierta = pasos.run([&] { QString texto = SQL; abierta = db->AbrirRecordset(texto, rs); }) && abierta;
    if (!m_consultaAbierta)
        return filas;
    // Retry goes on reading from the row that failed; Ignore keeps the rows read.
    pasos.run([&] {
        while (!rs.EOF()) {
            QStringList fila{LibUtilidades::ValorTexto(rs.Fields(0)),
                             rs.fieldCount() > 1 ? LibUtilidades::ValorTexto(rs.Fields(1)) : QString()};
            if (conPadre) {
                const bool sinPadre = rs.fieldCount() < 3 || rs.Fields(2).isNull();
                fila << (sinPadre ? QString() : LibUtilidades::ValorTexto(rs.Fields(2))) << QString::number(sinPadre);
            }
            filas.append(fila);
            rs.MoveNext();
        }
    });
    // The recordset is closed whenever it is still open, after a full read or a stopped one.
    if (rs.State() != platform::adStateClosed)
        db->CierraRecordset(rs);
    return filas;
}

void Lib_FrmCons3Tree::ArmarTreeVFamilias()
{
    empezarArbol();
    // The family query replaces whatever family query the caller gave.
    SQL = SqlFamilias;
    const QList<QStringList> filas = leerFilas(QStringLiteral("ArmarTreeVFamilias"), true);
    platform::Steps pasos(QStringLiteral("ArmarTreeVFamilias"), lookup::manejadorDeErrores());
    for (const QStringList& f : filas) {
        // A family with no parent hangs from the root; Ignore skips a row whose parent is missing.
        const bool sinPadre = f.at(3) == QLatin1String("1");
        // A step whose handler answer is to stop ends the build, and the nodes added so far stay.
        if (!pasos.run([&] {
                agregar(sinPadre ? nodo(kRaiz) : nodo(kRaiz + f.at(2)), kRaiz + f.at(0), f.at(0) + QStringLiteral(" - ") + f.at(1),
                        familia(f.at(0)), sinPadre ? kTextoRaiz : familia(f.at(2)));
            }))
            break;
    }
}

void Lib_FrmCons3Tree::ArmarTreeVAutomatico()
{
    empezarArbol();
    const QList<QStringList> filas = leerFilas(QStringLiteral("ArmarTreeVAutomatico"), false);
    platform::Steps pasos(QStringLiteral("ArmarTreeVAutomatico"), lookup::manejadorDeErrores());
    for (const QStringList& f : filas) {
        const QString clave = kRaiz + f.at(0);
        // The parent is the longest key already in the tree that begins this key and is shorter,
        // compared without case. Example: codes 1, 10 and 101 give A1 under the root, A10 under A1
        // and A101 under A10. A code listed before its prefix goes under a shorter one or the
        // root.
        QTreeWidgetItem* padre = nodo(kRaiz);
        int largo = kRaiz.size();
        for (QTreeWidgetItem* n : std::as_const(m_orden)) {
            const QString k = n->data(0, Qt::UserRole).toString();
            if (k.size() > largo && clave.startsWith(k, Qt::CaseInsensitive) && k.size() < clave.size()) {
                padre = n;
                largo = k.size();
            }
        }
        if (!pasos.run([&] {
                agregar(padre, clave, f.at(0) + QStringLiteral(" - ") + f.at(1),
                        QStringLiteral("el código \"%1\"").arg(f.at(0)), padre->text(0));
            }))
            break;
    }
}

void Lib_FrmCons3Tree::CmbSearch_Change()
{
    // Each node's text is split at its first "-", code before and description after; a text
    // without one, like the root's, is all description. The first node in insertion order whose
    // code or description starts with the typed text, case ignored, becomes current. Empty text
    // matches the root.
    const QString buscado = CmbSearch->currentText();
    for (QTreeWidgetItem* n : std::as_const(m_orden)) {
        const QString texto = n->text(0);
        const int guion = texto.indexOf(QLatin1Char('-'));
        const QString codigo = guion < 0 ? QString() : core::trimBlanks(texto.left(guion));
        const QString descripcion = core::trimBlanks(guion < 0 ? texto : texto.mid(guion + 1));
        if (codigo.startsWith(buscado, Qt::CaseInsensitive) || descripcion.startsWith(buscado, Qt::CaseInsensitive)) {
            TreeV->setCurrentItem(n);
            TreeV->scrollToItem(n);
            return;
        }
    }
}

void Lib_FrmCons3Tree::CmbSearch_KeyDown(int KeyCode, int /*Shift*/)
{
    if (KeyCode == platform::vk::F5) {
        // F5 narrows SQL by the typed text, keeps the order part lookup::separarOrden finds,
        // clears the box and rebuilds the tree through Form_Load.
        SQL = lookup::narrowArbol(SQL, CmbSearch->currentText());
        const lookup::PartesConsulta partes = lookup::separarOrden(SQL);
        m_ordenSQL = partes.orden;
        CmbSearch->setEditText(QString());
        m_sqlBase = SQL;
        Form_Load();
    } else if (KeyCode == platform::vk::Down || KeyCode == platform::vk::Up || KeyCode == platform::vk::Next
               || KeyCode == platform::vk::Prior) {
        // Arrow and page keys move the focus into the tree.
        TreeV->setFocus();
    }
}

void Lib_FrmCons3Tree::TreeV_NodeCheck(QTreeWidgetItem* Node)
{
    // m_propagando stops the re-entry caused by the children's own itemChanged signals. Nothing is
    // done without check boxes.
    if (m_propagando || !Node || !CheckBoxes)
        return;
    m_propagando = true;
    const Qt::CheckState estado = Node->checkState(0);
    QList<QTreeWidgetItem*> nivel{Node};
    // Breadth first, one level per pass; nodes more than six levels below keep their state.
    for (int profundidad = 0; profundidad < kNivelesMarcados && !nivel.isEmpty(); ++profundidad) {
        QList<QTreeWidgetItem*> siguiente;
        for (QTreeWidgetItem* n : std::as_const(nivel)) {
            for (int i = 0; i < n->childCount(); ++i) {
                n->child(i)->setCheckState(0, estado);
                siguiente.append(n->child(i));
            }
        }
        nivel = siguiente;
    }
    m_propagando = false;
}

// The CampoDevuelto value of the row a node's code names; "" when no row has it.
QString Lib_FrmCons3Tree::valorDeClave(const QString& clave) const
{
    if (clave.isEmpty())
        return {};  // the root names no row
    QString tabla;
    // The table follows CampoDevuelto: IDFAMILIA uses the families view, IDPOSICION uses
    // MA_POSICIONES, and anything else uses TA_CCOSTO. A CODIGO not found there is looked up again
    // in MA_CUENTAS.
    QString campo = CampoDevuelto.toUpper();
    if (campo == QLatin1String("IDFAMILIA"))
        tabla = QStringLiteral("@admin_V_TA_FAMILIAS");
    else if (campo == QLatin1String("IDPOSICION"))
        tabla = QStringLiteral("MA_POSICIONES");
    else
        tabla = QStringLiteral("TA_CCOSTO");
    platform::Recordset rs;
    DB_Dll* db = g_DB_Dll();
    bool hallado = db->ExisteEnTabla(tabla, clave, campo, &rs, 8);
    if (!hallado && campo == QLatin1String("CODIGO")) {
        db->CierraRecordset(rs);
        tabla = QStringLiteral("MA_CUENTAS");
        hallado = db->ExisteEnTabla(tabla, clave, campo, &rs, 8);
    }
    // The recordset is closed after the value is read, found or not.
    const QString v = hallado ? LibUtilidades::ValorTexto(rs.Fields(CampoDevuelto)) : QString();
    db->CierraRecordset(rs);
    return v;
}

void Lib_FrmCons3Tree::CmdAceptar_Click()
{
    const QString campo = CampoDevuelto.toUpper();
    const bool conocido = campo == QLatin1String("IDFAMILIA") || campo == QLatin1String("IDPOSICION")
                          || campo == QLatin1String("CODIGO");
    // Without check boxes a current node is required. With them, accept goes on even with nothing
    // checked and gives an empty list.
    if (!CheckBoxes && !TreeV->currentItem())
        return;  // nothing chosen: the window stays open
    platform::Steps pasos(QStringLiteral("CmdAceptar_Click"), lookup::manejadorDeErrores());
    const bool hecho = pasos.run([&] {
        if (!Valores)
            Valores = std::make_shared<QVariantList>();
        if (CheckBoxes) {
            // Checked nodes are read in insertion order, and their keys lose the leading "A".
            for (QTreeWidgetItem* n : std::as_const(m_orden)) {
                if (n->checkState(0) != Qt::Checked)
                    continue;
                const QString clave = n->data(0, Qt::UserRole).toString().mid(1);
                if (campo == QLatin1String("IDFAMILIA") || campo == QLatin1String("CODIGO"))
                    Valores->append(core::trimBlanks(clave));
                else if (campo == QLatin1String("IDPOSICION")) {
                    // Only a node that is a position gives a value.
                    const QString v = valorDeClave(clave);
                    if (!v.isEmpty())
                        Valores->append(v);
                }
            }
            return;
        }
        // Without check boxes, only IDFAMILIA, IDPOSICION and CODIGO look up ValorDevuelto. Any
        // other field accepts with it unchanged.
        if (conocido)
            ValorDevuelto = valorDeClave(TreeV->currentItem()->data(0, Qt::UserRole).toString().mid(1));
    });
    // The window closes as accepted only when the step was not stopped.
    if (hecho)
        done(QDialog::Accepted);
}

void Lib_FrmCons3Tree::CmdNueva_Click()
{
    // Rebuilds the tree with the current SQL; the family build reads SqlFamilias again.
    if (SQL.contains(QLatin1String("v_ta_familias"), Qt::CaseInsensitive))
        ArmarTreeVFamilias();
    else
        ArmarTreeVAutomatico();
}

QWidget* Lib_FrmCons3Tree::cajaInicial() const { return CmbSearch; }

bool Lib_FrmCons3Tree::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled here; other events go to the dialog.
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* tecla = static_cast<QKeyEvent*>(event);
    const int codigo = platform::vkFromKeyEvent(tecla);
    // Keys in the search box, on its edit line or on the box itself, go through teclaDeCaja with
    // CmbSearch_KeyDown, and a key it handles is consumed.
    if (watched == CmbSearch->lineEdit() || watched == CmbSearch) {
        if (teclaDeCaja(codigo, [&] { CmbSearch_KeyDown(codigo, platform::vkShift(tecla->modifiers())); }))
            return true;
    } else if (watched == TreeV && codigo == platform::vk::Return) {
        CmdAceptar_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
