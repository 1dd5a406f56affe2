// The list window's choosing side: Accept, Cancel, "&Marcar", the keys of the
// list (quantities, typing into the search box), the missing-article report
// (F12) and "N&uevo".

#include "lookup/Lib_FrmCons3.h"

#include "core/ErrorHandler.h"
#include "core/Launch.h"
#include "core/SqlWords.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "lookup/LookupQuery.h"
#include "lookup/WindowParts.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompt.h"
#include "platform/Steps.h"
#include "platform/ui/VirtualKey.h"
#include "platform/utillib/LibUtilidades.h"

#include <QComboBox>
#include <QDateTime>
#include <QLocale>
#include <QTreeWidget>

using platform::LibUtilidades;

namespace {

// Modes of cantidad, which takes them as a plain int: ask for a quantity, add one, or subtract
// one.
enum ModoCantidad { Preguntar, Sumar, Restar };

// Quantities are read and written in the workstation's own number form.
QLocale formatoLocal()
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}

double leerCantidad(const QString& texto)
{
    bool ok = false;
    const double n = formatoLocal().toDouble(core::trimBlanks(texto), &ok);
    // When the workstation's number form does not parse, ValorNumerico reads the original,
    // untrimmed text instead.
    return ok ? n : LibUtilidades::ValorNumerico(texto);
}

} // namespace

// Runs inside pasos; the window closes as accepted only when pasos.run returns true.
void Lib_FrmCons3::CmdAceptar_Click()
{
    platform::Steps pasos(QStringLiteral("CmdAceptar_Click"), lookup::manejadorDeErrores());
    const bool hecho = pasos.run([&] {
        // The window's list is made on demand so the appends below always have a target.
        if (!Valores)
            Valores = std::make_shared<QVariantList>();
        // Check mode returns the CampoDevuelto column of each checked row, in row order, and
        // leaves ValorDevuelto untouched; with no CampoDevuelto the first column's caption is
        // taken.
        if (CheckBoxes) {
            if (CampoDevuelto.isEmpty() && ListView1->columnCount() > 0)
                CampoDevuelto = ListView1->headerItem()->text(0);
            const int p = IndiceColumna(CampoDevuelto);
            for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
                QTreeWidgetItem* fila = ListView1->topLevelItem(i);
                if (fila->checkState(0) == Qt::Checked)
                    Valores->append(valorEnColumna(fila, p));
            }
            return;
        }
        QTreeWidgetItem* fila = ListView1->currentItem();
        if (!fila)
            return;  // no row: nothing is returned, and the window hides
        QString v;
        // Each name in CmpsDevueltos appends one entry to Valores, in the collection's order.
        if (CmpsDevueltos) {
            for (const QVariant& nombre : std::as_const(*CmpsDevueltos)) {
                const int p = IndiceColumna(nombre.toString());
                if (p > 0)
                    v = valorEnColumna(fila, p);
                Valores->append(v);
            }
        }
        // ValorDevuelto comes from CampoDevuelto's column; IndiceColumna counts from 1, so a p
        // above 0 is a column that was found.
        if (!core::trimBlanks(CampoDevuelto).isEmpty()) {
            const int p = IndiceColumna(CampoDevuelto);
            if (p > 0)
                v = valorEnColumna(fila, p);
        }
        ValorDevuelto = v;
    });
    if (hecho)
        done(QDialog::Accepted);
}

// Inverts each row's mark rather than marking all: checked, unchecked, checked becomes unchecked,
// checked, unchecked. Does nothing outside check mode.
void Lib_FrmCons3::CmdTodos_Click()
{
    if (!CheckBoxes)
        return;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = ListView1->topLevelItem(i);
        fila->setCheckState(0, fila->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

// Unchecks every row; the service calls it on a new window before showing it.
void Lib_FrmCons3::desmarcarTodo()
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        ListView1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void Lib_FrmCons3::ListView1_KeyDown(int KeyCode, int Shift, const QString& texto)
{
    platform::Steps pasos(QStringLiteral("ListView1_KeyDown"), lookup::manejadorDeErrores());
    pasos.run([&] {
        if (KeyCode == platform::vk::Return) {
            CmdAceptar_Click();
        } else if (KeyCode == platform::vk::Insert && Shift == 1 && UsaCantidades) {
            cantidad(Preguntar);
        } else if (KeyCode == platform::vk::Insert && Shift == 0 && UsaCantidades) {
            cantidad(Sumar);
        } else if (KeyCode == platform::vk::Delete && Shift == 0 && UsaCantidades) {
            cantidad(Restar);
        } else if (KeyCode == platform::vk::Back || (!texto.isEmpty() && texto.at(0).isPrint())) {
            // Typing in the list types into the last search box, by the key's own text.
            QComboBox* caja = CmbSearch.value(m_indiceBusqueda);
            // With no box recorded yet by eventFilter's focus tracking, or an index past the
            // boxes, the key is ignored.
            if (!caja)
                return;
            QString t = caja->currentText();
            if (KeyCode == platform::vk::Back)
                t.chop(1);
            else
                t += texto;
            caja->setEditText(t);
            // The box takes focus so the following keys go straight to it.
            caja->setFocus();
        }
    });
}

// The quantity of the selected row, in the column captioned "Cantidad".
void Lib_FrmCons3::cantidad(int modo)
{
    QTreeWidgetItem* fila = ListView1->currentItem();
    if (!fila)
        return;
    int c = IndiceColumna(QStringLiteral("Cantidad"));
    // A caption of **Cantidad** is accepted when Cantidad is absent.
    if (c == 0)
        c = IndiceColumna(QStringLiteral("**Cantidad**"));
    // IndiceColumna counts from 1 and gives 0 when absent; anything below 2 is refused, a Cantidad
    // in the first column included, and the error goes to the caller's Steps handler.
    if (c < 2)
        throw std::runtime_error("La consulta no tiene una columna Cantidad");
    const int columna = c - 1;
    const QLocale l = formatoLocal();
    const double n = leerCantidad(fila->text(columna));
    // Marks change only in check mode; the quantity is written either way.
    auto marcar = [&](bool si) {
        if (CheckBoxes)
            fila->setCheckState(0, si ? Qt::Checked : Qt::Unchecked);
    };
    // What the cell shows is what Accept hands back, not the value of the load.
    auto escribir = [&](double x, int decimales) {
        const QString texto = l.toString(x, 'f', decimales);
        fila->setText(columna, texto);
        fila->setData(columna, Qt::UserRole, texto);
    };
    if (modo == Preguntar) {
        // The box starts with the cell's current text.
        const QString respuesta = platform::prompt().InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                                              QStringLiteral("Carga de Datos"), fila->text(columna));
        if (core::trimBlanks(respuesta).isEmpty())
            return;  // cancelled: the quantity stays
        // Any quantity but 0 checks the row, a negative one (a return) too.
        const double x = leerCantidad(respuesta);
        // A typed quantity is shown with two decimals in the workstation's form, for example 3 as
        // 3.00 where the point is the decimal mark.
        escribir(x, 2);
        marcar(x != 0);
    } else if (modo == Sumar) {
        // Plus one, shown with one decimal: 2 becomes 3.0, and the row is checked.
        escribir(n + 1, 1);
        marcar(true);
    } else {
        const double x = n - 1;
        escribir(x, 1);
        // At zero or below the row is unchecked and the cell reset to zero with two decimals: 1
        // becomes 0.00, and 0.5 becomes 0.00 rather than -0.5; above zero the mark stays as it
        // was.
        if (x <= 0) {
            marcar(false);
            escribir(0.0, 2);
        }
    }
}

void Lib_FrmCons3::Form_KeyDown(int& KeyCode, int /*Shift*/)
{
    if (KeyCode != platform::vk::F12 || !m_esConsultaArticulos)
        return;
    // Zeroing the code tells eventFilter the key is used up; other keys, or F12 outside an article
    // lookup, keep their code.
    KeyCode = 0;
    informarFaltante();
}

// F12: reports the selected article as missing from stock (V_MV_FALTANTES).
void Lib_FrmCons3::informarFaltante()
{
    QTreeWidgetItem* fila = ListView1->currentItem();
    if (!fila)
        return;
    // The id and description come from the row's columns of those names.
    const QString id = valorEnColumna(fila, IndiceColumna(QStringLiteral("idarticulo")));
    const QString descripcion = valorEnColumna(fila, IndiceColumna(QStringLiteral("Descripcion")));
    const int r = platform::prompt().MsgBox(QStringLiteral("Desea informar el articulo ") + core::trimBlanks(id) + QLatin1Char(' ')
                                                + core::trimBlanks(descripcion) + QStringLiteral("\r\ncomo un faltante de stock?"),
                                            platform::msgstyle::YesNo + platform::msgstyle::Question,
                                            QStringLiteral("Atención!"));
    // Only a Yes answer records the report.
    if (r != platform::vbYes)
        return;
    // The values are bound, not written into the statement: a description may hold apostrophes and inch marks.
    DB_Dll* db = g_DB_Dll();
    try {
        platform::Recordset rs;
        // The WHERE 1 = 0 query opens an empty, updatable recordset over the view's columns, used
        // only to add one row.
        rs.Open(QStringLiteral("SELECT FechaHora, IdArticulo, Descripcion, Usuario FROM V_MV_FALTANTES WHERE 1 = 0"),
                *db->gCnn, platform::adOpenKeyset, platform::adLockOptimistic);
        rs.AddNew();
        rs.Fields(QStringLiteral("FechaHora")).setValue(QDateTime::currentDateTime());
        rs.Fields(QStringLiteral("IdArticulo")).setValue(LibUtilidades::FormatoCodigo(id, 25));
        rs.Fields(QStringLiteral("Descripcion")).setValue(core::trimBlanks(descripcion));
        rs.Fields(QStringLiteral("Usuario")).setValue(db->gUsuario);
        rs.Update();
        rs.Close();
    } catch (const std::exception& e) {
        platform::prompt().MsgBox(QStringLiteral("No se pudo informar el faltante de stock:\r\n")
                                      + QString::fromStdString(e.what()),
                                  platform::msgstyle::Critical, QStringLiteral("Atención!"));
    }
}

void Lib_FrmCons3::CmdNuevo_Click()
{
    // The program that adds records for the lookup's view is started through the menu launcher,
    // named with a SHELL: prefix and given that program's parameter.
    const lookup::ProgramaAlta alta = lookup::programaDeAlta(m_vistaConsulta);
    QString parametro = alta.parametro;
    qint64 id = 0;
    ModGlobal_MenuExes(QStringLiteral("SHELL:") + alta.programa, parametro, id);
}
