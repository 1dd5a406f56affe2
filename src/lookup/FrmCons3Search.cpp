// The list window's search side: prefix search as the operator types, F5
// narrowing the query on the server, "&Nueva Busqueda", and the keys that
// move between the boxes and the list.

#include "lookup/Lib_FrmCons3.h"

#include "core/SqlWords.h"
#include "lookup/LookupQuery.h"
#include "platform/ui/VirtualKey.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QTreeWidget>

namespace {

// Focus colours of a search box (Windows numbers 16776960 and 16777215).
const QColor kCajaConFoco(0, 255, 255);
const QColor kCajaSinFoco(255, 255, 255);

// Only the edit field's background changes; caja must be editable, as lineEdit() is null
// otherwise.
void pintar(QComboBox* caja, const QColor& fondo)
{
    QPalette p = caja->lineEdit()->palette();
    p.setColor(QPalette::Base, fondo);
    caja->lineEdit()->setPalette(p);
}

int indiceDe(QObject* o)
{
    // Events of a box may arrive at its line edit, so a line edit is mapped to its parent combo
    // box; an object that is not a combo box with an index property gives -1.
    QObject* caja = qobject_cast<QLineEdit*>(o) ? o->parent() : o;
    const QVariant v = caja ? caja->property("index") : QVariant();
    return (qobject_cast<QComboBox*>(caja) && v.isValid()) ? v.toInt() : -1;
}

} // namespace

long Lib_FrmCons3::Busqueda(long Clave, const QString& QueValor) const
{
    // Clave is used directly as the tree column, anything below 1 meaning column 0; the result
    // counts rows from 1, with 0 meaning no match.
    const int columna = Clave < 1 ? 0 : static_cast<int>(Clave);
    const QString q = core::trimBlanks(QueValor);
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QString celda = core::trimBlanks(ListView1->topLevelItem(i)->text(columna));
        // A case-insensitive prefix test on trimmed text: ab finds the first row showing Abc, and
        // an empty search matches the first row.
        if (celda.left(q.size()).compare(q, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

void Lib_FrmCons3::CmbSearch_Change(int Index)
{
    if (Index < 0 || Index >= CmbSearch.size())
        return;
    const long r = Busqueda(Index, CmbSearch.at(Index)->currentText());
    // No match leaves the current row where it was.
    if (r == 0)
        return;
    QTreeWidgetItem* fila = ListView1->topLevelItem(static_cast<int>(r - 1));
    ListView1->setCurrentItem(fila);
    ListView1->scrollToItem(fila);
}

void Lib_FrmCons3::CmbSearch_KeyDown(int Index, int KeyCode, int Shift)
{
    if (Index < 0 || Index >= CmbSearch.size())
        return;
    switch (KeyCode) {
    case platform::vk::F5: {
        // F5 needs a field for the box; each press narrows the query the previous one left, until
        // Nueva Busqueda restores the initial one.
        if (Index >= m_camposCaja.size())
            return;
        QComboBox* caja = CmbSearch.at(Index);
        QString escrito;
        SQL = lookup::narrowLista(SQL, m_camposCaja.at(Index), caja->currentText(), CfgUsaConsultaLIKE, &escrito);
        if (!CfgUsaConsultaLIKE)
            caja->setEditText(escrito);
        caja->setEditText(QString());
        // m_sqlActual follows the narrowed query, and Form_Load reloads the list from SQL.
        m_sqlActual = SQL;
        Form_Load();
        caja->setFocus();
        return;
    }
    case platform::vk::Down:
    case platform::vk::Up:
    case platform::vk::Next:
    case platform::vk::Prior:
        // Moving keys send the focus to the list and select the first row when none is current.
        ListView1_KeyDown(KeyCode, 0);
        ListView1->setFocus();
        if (!ListView1->currentItem() && ListView1->topLevelItemCount() > 0)
            ListView1->setCurrentItem(ListView1->topLevelItem(0));
        return;
    default:
        Q_UNUSED(Shift);
        return;
    }
}

void Lib_FrmCons3::CmdNueva_Click()
{
    // Drops every F5 narrowing by reloading the query the window started with.
    SQL = m_sqlInicial;
    Form_Load();
    if (!CmbSearch.isEmpty())
        CmbSearch.at(0)->setFocus();
}

bool Lib_FrmCons3::eventFilter(QObject* watched, QEvent* event)
{
    // A box's keys reach the combo box or its line edit, as the platform delivers them.
    const int caja = indiceDe(watched);
    if (caja >= 0) {
        // Focus tracking records the last box entered in m_indiceBusqueda, the box
        // ListView1_KeyDown types into.
        if (event->type() == QEvent::FocusIn) {
            pintar(CmbSearch.at(caja), kCajaConFoco);
            m_indiceBusqueda = caja;
        } else if (event->type() == QEvent::FocusOut) {
            pintar(CmbSearch.at(caja), kCajaSinFoco);
        }
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* tecla = static_cast<QKeyEvent*>(event);
    int codigo = platform::vkFromKeyEvent(tecla);
    const int shift = platform::vkShift(tecla->modifiers());
    // F12 works wherever the focus is.
    if (codigo == platform::vk::F12) {
        Form_KeyDown(codigo, shift);
        // A zero code means Form_KeyDown handled F12; otherwise the key goes on as usual.
        if (codigo == 0)
            return true;
    }
    if (caja >= 0)
        return teclaDeCaja(codigo, [&] { CmbSearch_KeyDown(caja, codigo, shift); });
    if (watched == ListView1) {
        const bool moverse = codigo == platform::vk::Down || codigo == platform::vk::Up || codigo == platform::vk::Next
                             || codigo == platform::vk::Prior || codigo == platform::vk::Home || codigo == platform::vk::End
                             || codigo == platform::vk::Left || codigo == platform::vk::Right
                             || codigo == platform::vk::Tab || codigo == platform::vk::Escape
                             || (codigo == platform::vk::Space && CheckBoxes);
        // Navigation keys, Space in check mode and a zero code are left to the tree itself; every
        // other key goes to ListView1_KeyDown and is consumed.
        if (moverse || codigo == 0)
            return false;
        ListView1_KeyDown(codigo, shift, tecla->text());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
