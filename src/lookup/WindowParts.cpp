/*
 * Implements what both lookup windows share: the button row, the list or tree view, the search-box
 * setup, search-box keys, and cancelling. Subclasses call agregarBotones, agregarVista and
 * prepararCajaBusqueda while building, and pass search-box key presses from their eventFilter to
 * teclaDeCaja. The Cancel button, reject (Esc) and the close box all end in CmdCancelar_Click,
 * which clears the results and rejects.
 */
#include "lookup/WindowParts.h"

#include "core/ErrorHandler.h"
#include "platform/ui/VirtualKey.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace lookup {

void VentanaConsulta::agregarBotones(QWidget* padre, QBoxLayout* layout)
{
    auto boton = [padre](const char* texto, const char* nombre) {
        auto* p = new QPushButton(QString::fromUtf8(texto), padre);
        p->setObjectName(QString::fromLatin1(nombre));
        return p;
    };
    CmdAceptar = boton("&Aceptar", "CmdAceptar");
    CmdAceptar->setDefault(true);
    CmdCancelar = boton("&Cancelar", "CmdCancelar");
    CmdNueva = boton("&Nueva Busqueda", "CmdNueva");
    layout->addWidget(CmdAceptar);
    layout->addStretch(1);
    layout->addWidget(CmdCancelar);
    layout->addStretch(1);
    layout->addWidget(CmdNueva);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(CmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
}

QTreeWidget* VentanaConsulta::agregarVista(const char* nombre, QBoxLayout* layout)
{
    auto* vista = new QTreeWidget(this);
    vista->setObjectName(QString::fromLatin1(nombre));
    vista->setSelectionMode(QAbstractItemView::SingleSelection);
    // The window is the filter, so its subclass's eventFilter receives the view's keys.
    vista->installEventFilter(this);
    layout->addWidget(vista, 1);
    connect(vista, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar_Click(); });
    return vista;
}

void VentanaConsulta::prepararCajaBusqueda(QComboBox* caja)
{
    caja->setObjectName(QStringLiteral("CmbSearch"));
    caja->setEditable(true);
    caja->setInsertPolicy(QComboBox::NoInsert);
    caja->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    // The combo's line edit holds the focus while typing, so both it and the combo are watched.
    caja->lineEdit()->installEventFilter(this);
    caja->installEventFilter(this);
}

bool VentanaConsulta::teclaDeCaja(int codigo, const std::function<void()>& alaCaja)
{
    // Enter accepts from the box without the list needing focus; any key not handled here returns
    // false and goes on to the box.
    if (codigo == platform::vk::Return) {
        CmdAceptar_Click();
        return true;
    }
    if (codigo == platform::vk::F5 || codigo == platform::vk::Down || codigo == platform::vk::Up
        || codigo == platform::vk::Next || codigo == platform::vk::Prior) {
        alaCaja();
        return true;
    }
    return false;
}

void VentanaConsulta::CmdCancelar_Click()
{
    ValorDevuelto = QString();
    CmpsDevueltos.reset();
    Valores.reset();
    // done ends the modal loop; the result variables were cleared first, so a cancelled window
    // returns nothing.
    done(QDialog::Rejected);
}

void VentanaConsulta::reject() { CmdCancelar_Click(); }

void VentanaConsulta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The operator types at once: the window takes the keyboard, the search box the focus.
    activateWindow();
    raise();
    if (QWidget* caja = cajaInicial())
        caja->setFocus();
}

void VentanaConsulta::closeEvent(QCloseEvent* event)
{
    // The close box cancels, as Esc does.
    event->ignore();
    CmdCancelar_Click();
}

platform::ErrorHandler manejadorDeErrores()
{
    // The handler passes no extra value and forwards the routine name to the common error box.
    return [](const platform::ErrorInfo& e, const QString& rutina) { return ModGlobal_ManejarError(e, std::nullopt, rutina); };
}

} // namespace lookup
