/*
 * Saves and restores a window's control states and position in TA_CONFIG_FORM. Both directions
 * walk the same control list from collectControls, derive each row key with setControlKey and cut
 * key texts with keyLiteral in the same way, so a saved row is found again on restore. Saving
 * deletes the window's old rows and inserts new ones through Saver, inside a transaction when one
 * can be begun. Restoring reads rows with lookUp and applies the first value of each key. One
 * Working value is reused from control to control, and each control overwrites its fields.
 */
#include "core/Layout.h"

#include "platform/Steps.h"

#include "core/Globals.h"
#include "core/Numbers.h"
#include "data/DB_Dll.h"
#include "data/DbTexts.h"
#include "data/Globals.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Transaction.h"
#include "platform/utillib/LibUtilidades.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>

#include <optional>

using platform::LibUtilidades;

namespace {

QString typeNameOf(QWidget* w)
{
    // The paged grid is recognised by class name through inherits(), before the other tests. An
    // unlisted widget gives an empty name, which collectControls treats as a container.
    if (w->inherits("QvDbGrid"))
        return QStringLiteral("QVDBGRID");
    if (qobject_cast<QLineEdit*>(w))
        return QStringLiteral("TEXTBOX");
    if (qobject_cast<QCheckBox*>(w))
        return QStringLiteral("CHECKBOX");
    if (qobject_cast<QRadioButton*>(w))
        return QStringLiteral("OPTIONBUTTON");
    if (qobject_cast<QComboBox*>(w))
        return QStringLiteral("COMBOBOX");
    return {};
}

// The window's controls in creation order. The inner parts of compound
// widgets (a combo box's editor, the grid's cells, our own user controls)
// are not controls of the window.
void collectControls(QWidget* parent, QList<QWidget*>& out)
{
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Top-level windows among the children, such as dialogs parented to this window, are left
        // out together with their controls.
        if (!w || w->isWindow())
            continue;
        const QString type = typeNameOf(w);
        if (!type.isEmpty()) {
            // A known control without an objectName can't be keyed and is skipped, and a known
            // control is never descended into.
            if (!w->objectName().isEmpty())
                out.append(w);
            continue;
        }
        // Spin boxes and item views may hold inner line edits or editors, which would otherwise be
        // taken for TEXTBOX controls.
        if (qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w))
            continue;
        // A class name that doesn't start with Q marks a custom user control, whose inner parts
        // are left alone. Qt containers such as frames and group boxes are searched.
        if (!QString::fromLatin1(w->metaObject()->className()).startsWith(QLatin1Char('Q')))
            continue;
        collectControls(w, out);
    }
}

// The paged grid is reached through its own meta-object: properties
// "PageSize" and "CamposSel", and its inner grid "MSFlexGrid1" with property
// "Cols" and the invokable ColWidth(int) / setColWidth(int, int), in twips.
QObject* innerGrid(QWidget* grid)
{
    return grid->findChild<QObject*>(QStringLiteral("MSFlexGrid1"));
}

QString gridPageSize(QWidget* g)
{
    return g->property("PageSize").toString();
}

void setGridPageSize(QWidget* g, const QString& v)
{
    g->setProperty("PageSize", static_cast<int>(core::leadingNumber(v)));
}

QString gridCamposSel(QWidget* g)
{
    return g->property("CamposSel").toString();
}

void setGridCamposSel(QWidget* g, const QString& v)
{
    g->setProperty("CamposSel", v);
}

int gridColumnCount(QWidget* g)
{
    QObject* inner = innerGrid(g);
    // Without the inner grid the count is 0, so no ColWidth rows are saved.
    return inner ? inner->property("Cols").toInt() : 0;
}

int gridColumnWidth(QWidget* g, int col)
{
    // Stays 0 when the inner grid is missing or the call fails, since invokeMethod leaves the
    // return slot untouched then.
    int width = 0;
    if (QObject* inner = innerGrid(g))
        QMetaObject::invokeMethod(inner, "ColWidth", Qt::DirectConnection, Q_RETURN_ARG(int, width), Q_ARG(int, col));
    return width;
}

void setGridColumnWidth(QWidget* g, int col, int width)
{
    if (QObject* inner = innerGrid(g))
        QMetaObject::invokeMethod(inner, "setColWidth", Qt::DirectConnection, Q_ARG(int, col), Q_ARG(int, width));
}

bool isArrayMember(QWidget* w)
{
    return LibUtilidades::EsArregloControles(w);
}

int checkValueOf(QCheckBox* c)
{
    switch (c->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void setCheckValue(QCheckBox* c, int value)
{
    // Any value other than 1 or 2, e.g. 5, unchecks the box.
    c->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

bool textBoxNotStored(QLineEdit* e, const QString& dataField)
{
    if (e->echoMode() != QLineEdit::Normal)
        return true;  // a password never goes to the table
    // Only member 0 of the "Txtfields" control array is tested further; any other normal text box
    // is stored.
    if (e->objectName().compare(QLatin1String("Txtfields"), Qt::CaseInsensitive) != 0 || !isArrayMember(e) ||
        e->property("index").toInt() != 0)
        return false;
    // That member is not stored when its DataField is Codigo or Cuenta, or its first two letters
    // are in the "ID" list, e.g. "IDCliente" gives "ID".
    return LibUtilidades::EstaEnLista(dataField, {QStringLiteral("Codigo"), QStringLiteral("Cuenta")}) ||
           LibUtilidades::EstaEnLista(dataField.left(2), {QStringLiteral("ID")});
}

bool parseBool(const QString& text)
{
    // The words are matched without regard to case after trimming. Other text counts by its
    // leading number, with nonzero meaning true, e.g. "-1" is true.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("verdadero"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("falso"), Qt::CaseInsensitive) == 0)
        return false;
    return core::leadingNumber(t) != 0;
}

// The working key values, carried from one control to the next.
struct Working {
    // tipo and nombre fill TIPOOBJETO and NOMBRE; propiedad, dataField and valor fill PROPIEDAD,
    // DATAFIELD and VALOR.
    QString tipo, nombre, propiedad, dataField, valor;
};

struct Keys {
    QString formulario, usuario;
};

// The DATAFIELD and PROPIEDAD a control's rows go under, the same for saving and
// restoring (the grid names its property per row).
void setControlKey(QWidget* c, const QString& type, Working& w)
{
    // For an unknown type only dataField is cleared, so propiedad and valor keep the previous
    // control's values.
    w.tipo = type;
    w.nombre = c->objectName();
    // A member of a control array is told apart by its index.
    auto indexOr = [c](const QString& single) {
        // e.g. a check box array member with index 3 is keyed "3" instead of its DataField.
        return isArrayMember(c) ? QString::number(c->property("index").toInt()) : single;
    };
    if (type == QLatin1String("TEXTBOX")) {
        w.dataField = c->property("DataField").toString();
        w.propiedad = QStringLiteral("Text");
    } else if (type == QLatin1String("CHECKBOX")) {
        w.dataField = indexOr(c->property("DataField").toString());
        w.propiedad = QStringLiteral("Value");
    } else if (type == QLatin1String("OPTIONBUTTON")) {
        w.dataField = indexOr(c->objectName());
        w.propiedad = QStringLiteral("Value");
    } else if (type == QLatin1String("COMBOBOX")) {
        w.dataField = c->property("DataField").toString();
        w.propiedad = QStringLiteral("ListIndex");
    } else {
        w.dataField.clear();
    }
}

// A key value as stored: cut to its column's width, apostrophes doubled.
QString keyLiteral(const QString& v, int width)
{
    // Writing and lookup use the same widths, so cut keys still match, e.g. a 120-character form
    // name is compared on its first 100.
    return dbtexts::comillas(LibUtilidades::AjustarLargo(v, width));
}

Keys keysFor(QWidget* frm, const QString& sufijo)
{
    Keys k;
    k.formulario = frm->objectName() + sufijo;
    // A suffix with "@" stores the rows under an empty user, e.g. sufijo "@A" on window FrmX gives
    // FORMULARIO "FrmX@A" and USUARIO "".
    k.usuario = sufijo.contains(QLatin1Char('@')) ? QString() : settings().g_UsuarioLogeado;
    return k;
}

// A statement of the save that fails stops it, so that the rows stored before come back.
void runOrThrow(const QString& sql)
{
    DB_Dll* db = g_DB_Dll();
    // The throw leaves the save before its later statements and before the commit.
    if (!db->EjecutaConsultaSQL(sql))
        throw platform::AdoError(db->gUltimoError);
}

class Saver {
public:
    Saver(const Keys& k, const QString& nombreControl) : m_keys(k), m_nombreControl(nombreControl) {}

    void write(const Working& w)
    {
        // When nombreControl is given, a row is written only if it matches the control's type name
        // or its name, ignoring case. For example, "COMBOBOX" writes every combo box.
        if (!m_nombreControl.isEmpty() && m_nombreControl.compare(w.tipo, Qt::CaseInsensitive) != 0 &&
            m_nombreControl.compare(w.nombre, Qt::CaseInsensitive) != 0)
            return;
        const auto& fit = keyLiteral;
        // VALOR is the one field that is not cut to a width.
        const QString sql =
            QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO,USUARIO,TIPOOBJETO,NOMBRE,PROPIEDAD,DATAFIELD,VALOR) VALUES ('") +
            fit(m_keys.formulario, 100) + QStringLiteral("','") + fit(m_keys.usuario, 50) + QStringLiteral("','") +
            fit(w.tipo, 50) + QStringLiteral("','") + fit(w.nombre, 50) + QStringLiteral("','") + fit(w.propiedad, 50) +
            QStringLiteral("','") + fit(w.dataField, 50) + QStringLiteral("','") + dbtexts::comillas(w.valor) + QStringLiteral("')");
        runOrThrow(sql);
    }

private:
    Keys m_keys;
    QString m_nombreControl;
};

// The stored values of one key, in insertion order.
QStringList lookUp(const Keys& k, const Working& w)
{
    const auto& fit = keyLiteral;
    const QString sql = QStringLiteral("SELECT * FROM TA_CONFIG_FORM  with(nolock)  WHERE FORMULARIO = '") +
                        fit(k.formulario, 100) + QStringLiteral("' AND USUARIO = '") + fit(k.usuario, 50) +
                        QStringLiteral("' AND TIPOOBJETO = '") + fit(w.tipo, 50) + QStringLiteral("' AND NOMBRE='") +
                        fit(w.nombre, 50) + QStringLiteral("' AND DATAFIELD='") + fit(w.dataField, 50) +
                        QStringLiteral("' AND PROPIEDAD='") + fit(w.propiedad, 50) + QStringLiteral("' order by id");
    QStringList values;
    DB_Dll* db = g_DB_Dll();
    platform::Recordset rs;
    // A query that cannot be opened gives an empty list, which the callers treat as no stored row.
    if (!db->AbrirRecordset(sql, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true))
        return values;
    while (!rs.EOF()) {
        values << LibUtilidades::ValorTexto(rs.Fields(QStringLiteral("VALOR")));
        rs.MoveNext();
    }
    db->CierraRecordset(rs);
    return values;
}

} // namespace

void ModGlobal_AjustarControl(QWidget*, const QString&) {}

void ModGlobal_GuardarConfiguracionFormulario(QWidget* frm, const QString& sufijo, const QString& nombreControl)
{
    if (!frm)
        return;
    DB_Dll* db = g_DB_Dll();
    // With no open connection nothing is saved and no error is shown.
    if (!db->gOpenFlag)
        return;
    const Keys keys = keysFor(frm, sufijo);
    platform::Connection& cnn = *db->gCnn;
    // The old rows go and the new ones come in one transaction: a failure
    // half-way keeps the layout stored before. Where the engine refuses to
    // begin one, the rows are written one by one, as before.
    std::optional<platform::Transaction> tx;
    // skipOnError lets a refused begin pass and leaves tx empty, so the statements below run
    // without a transaction.
    platform::skipOnError([&] { tx.emplace(cnn); });
    try {
        QString sql = QStringLiteral("DELETE TA_CONFIG_FORM WHERE FORMULARIO = '") + dbtexts::comillas(keys.formulario) +
                      QStringLiteral("' AND USUARIO= '") + dbtexts::comillas(keys.usuario) + QStringLiteral("'");
        // When nombreControl is given, only rows whose NOMBRE is that name are deleted, so the
        // rows of other controls stay.
        if (!nombreControl.isEmpty())
            sql += QStringLiteral(" and Nombre = '") + dbtexts::comillas(nombreControl) + QStringLiteral("'");
        runOrThrow(sql);

        Saver saver(keys, nombreControl);
        Working w;
        QList<QWidget*> controls;
        collectControls(frm, controls);
        for (QWidget* c : controls) {
            const QString type = typeNameOf(c);
            setControlKey(c, type, w);
            if (type == QLatin1String("TEXTBOX")) {
                auto* e = static_cast<QLineEdit*>(c);
                if (textBoxNotStored(e, w.dataField))
                    continue;
                w.valor = e->text();
                saver.write(w);
            } else if (type == QLatin1String("CHECKBOX")) {
                w.valor = QString::number(checkValueOf(static_cast<QCheckBox*>(c)));
                saver.write(w);
            } else if (type == QLatin1String("OPTIONBUTTON")) {
                // Stored as the words "True" and "False", which parseBool reads back.
                w.valor = static_cast<QRadioButton*>(c)->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
                saver.write(w);
            } else if (type == QLatin1String("COMBOBOX")) {
                // currentIndex is -1 when nothing is selected, and the restore accepts -1.
                w.valor = QString::number(static_cast<QComboBox*>(c)->currentIndex());
                saver.write(w);
            } else if (type == QLatin1String("QVDBGRID")) {
                // setControlKey clears dataField for the grid and sets no propiedad, so each of
                // its properties is named here under the same key.
                w.propiedad = QStringLiteral("PageSize");
                w.valor = gridPageSize(c);
                saver.write(w);
                w.propiedad = QStringLiteral("CamposSel");
                w.valor = gridCamposSel(c);
                saver.write(w);
                const int cols = gridColumnCount(c);
                w.propiedad = QStringLiteral("ColWidth");
                for (int i = 0; i < cols; ++i) {
                    // The last column is always stored as width 0, e.g. with 4 columns the rows
                    // hold the widths of columns 0, 1 and 2, then "0".
                    w.valor = i == cols - 1 ? QStringLiteral("0") : QString::number(gridColumnWidth(c, i));
                    saver.write(w);
                }
            }
        }
        // The position rows use the window's name as both type and name.
        if (sufijo.isEmpty()) {
            w.tipo = frm->objectName();
            w.nombre = frm->objectName();
            const QRect g = frm->geometry();
            // Top and Left come from x() and y(), which include the window frame, while Width and
            // Height come from geometry(), which excludes it. The restore matches this with move()
            // and resize().
            const std::pair<const char*, int> rows[] = {
                {"Top", frm->y()}, {"Left", frm->x()}, {"Width", g.width()}, {"Height", g.height()}};
            for (const auto& [prop, value] : rows) {
                w.propiedad = QString::fromLatin1(prop);
                w.valor = QString::number(value);
                saver.write(w);
            }
        }
        // Without a transaction each statement is already final, so there is nothing to commit.
        if (tx)
            tx->commit();
    } catch (const std::exception&) {
        // Saving a layout never troubles the operator: the guard rolls back, and
        // the layout stored before stays.
    }
}

void ModGlobal_CargarConfiguracionFormulario(QWidget* frm, const QString& sufijo, const QString& nombreControl)
{
    if (!frm)
        return;
    // The hook runs before the connection check, so it runs even when nothing is restored.
    ModGlobal_AjustarControl(frm, sufijo);
    if (!g_DB_Dll()->gOpenFlag)
        return;
    const Keys keys = keysFor(frm, sufijo);
    Working w;
    int counter = 0;  // column position, not reset between controls
    auto applyWidths = [&](QWidget* grid, const QStringList& widths) {
        for (const QString& v : widths) {
            ++counter;
            // Each stored width goes to the next column position, converted by
            // core::leadingNumber.
            setGridColumnWidth(grid, counter - 1, static_cast<int>(core::leadingNumber(v)));
        }
        // After a non-empty list, the column at the last position used is set to width 0, which
        // matches the 0 stored for the last column.
        if (!widths.isEmpty())
            setGridColumnWidth(grid, counter - 1, 0);
    };

    QList<QWidget*> controls;
    collectControls(frm, controls);
    for (QWidget* c : controls) {
        try {
            const QString type = typeNameOf(c);
            setControlKey(c, type, w);
            // Unlike the save, which also accepts a type name, only the control's own name selects
            // it here.
            const bool wanted = nombreControl.isEmpty() || nombreControl.compare(c->objectName(), Qt::CaseInsensitive) == 0;
            if (!wanted)
                continue;
            if (type == QLatin1String("TEXTBOX")) {
                auto* e = static_cast<QLineEdit*>(c);
                // Password fields are never restored, as they are never saved.
                if (e->echoMode() != QLineEdit::Normal)
                    continue;
                const QStringList v = lookUp(keys, w);
                // The first stored row wins, with surrounding blanks trimmed.
                if (!v.isEmpty())
                    e->setText(v.first().trimmed());
            } else if (type == QLatin1String("CHECKBOX")) {
                const QStringList v = lookUp(keys, w);
                if (!v.isEmpty())
                    setCheckValue(static_cast<QCheckBox*>(c), static_cast<int>(core::leadingNumber(v.first())));
            } else if (type == QLatin1String("OPTIONBUTTON")) {
                const QStringList v = lookUp(keys, w);
                if (!v.isEmpty())
                    static_cast<QRadioButton*>(c)->setChecked(parseBool(v.first()));
            } else if (type == QLatin1String("COMBOBOX")) {
                const QStringList v = lookUp(keys, w);
                if (!v.isEmpty() && c->objectName().compare(QLatin1String("CboPlantilla"), Qt::CaseInsensitive) != 0) {
                    auto* combo = static_cast<QComboBox*>(c);
                    const int index = static_cast<int>(core::leadingNumber(v.first()));
                    // An index outside -1..count-1, e.g. 7 in a five-entry list, leaves the
                    // selection as it is; -1 clears it.
                    if (index >= -1 && index < combo->count())
                        combo->setCurrentIndex(index);
                }
            } else if (type == QLatin1String("QVDBGRID")) {
                w.propiedad = QStringLiteral("PageSize");
                QStringList v = lookUp(keys, w);
                // A missing row keeps the grid's current page size and chosen fields.
                if (!v.isEmpty())
                    setGridPageSize(c, v.first().trimmed());
                w.propiedad = QStringLiteral("CamposSel");
                v = lookUp(keys, w);
                if (!v.isEmpty())
                    setGridCamposSel(c, v.first().trimmed());
                w.propiedad = QStringLiteral("ColWidth");
                applyWidths(c, lookUp(keys, w));
            }
        } catch (const std::exception&) {
            // This control keeps its state; the next one is restored.
        }
    }

    if (!sufijo.isEmpty())
        return;
    try {
        w.tipo = frm->objectName();
        w.nombre = frm->objectName();
        // A lookup that finds no row returns nullopt, so that dimension keeps the window's current
        // value.
        auto value = [&](const char* prop) -> std::optional<int> {
            w.propiedad = QString::fromLatin1(prop);
            const QStringList v = lookUp(keys, w);
            if (v.isEmpty())
                return std::nullopt;
            return static_cast<int>(core::leadingNumber(v.first()));
        };
        int top = frm->y(), left = frm->x(), width = frm->width(), height = frm->height();
        if (auto v = value("Top"))
            top = *v;
        if (auto v = value("Left"))
            left = *v;
        if (auto v = value("Width"))
            width = *v;
        if (auto v = value("Height"))
            height = *v;
        QScreen* screen = frm->screen() ? frm->screen() : QGuiApplication::primaryScreen();
        // With no screen found, the stored values are applied unchecked.
        if (screen) {
            const QRect s = screen->geometry();
            // A position outside the screen's extent falls back to 0, e.g. Left 2500 on a
            // 1920-wide screen becomes 0. A width beyond the screen is capped, while the height is
            // not checked.
            if (left < 0 || left > s.width())
                left = 0;
            if (top < 0 || top > s.height())
                top = 0;
            if (width > s.width())
                width = s.width();
        }
        frm->move(left, top);
        frm->resize(width, height);
    } catch (const std::exception&) {
        // A window position that cannot be read leaves the window where it is.
    }
}

