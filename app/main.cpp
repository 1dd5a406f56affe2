#include "core/ErrorHandler.h"
#include "core/EventGuard.h"
#include "data/ConnectionDialog.h"
#include "platform/ProcessStart.h"
#include "platform/ui/ControlCharFilter.h"
#include "platform/ui/MnemonicFilter.h"
#include "sheet/Frm_V_TA_Sefrino.h"
#include "startup/Startup.h"

#include <QPointer>

int main(int argc, char** argv)
{
    // An error that escapes an event handler is answered in the common error box
    // instead of ending the process.
    core::GuardedApplication app(argc, argv);
    const platform::ControlCharFilter cajas(app);
    // Alt+letter on a button or a check box acts before the keys typed after it.
    const platform::MnemonicFilter atajos(app);
    // Before anything reads the argument text or a window opens: the password leaves the
    // argument memory (ps), no core file can hold it, and Qt's own dialogs speak Spanish.
    platform::keepArgumentText(argc, argv);
    platform::disableCoreDumps();
    platform::installSpanishTranslations(app);
    // The connection dialog the start-up opens when the argument text names no
    // server or user; its list errors go to the common error box.
    data::AccessDialog dialogo([](const platform::ErrorInfo& e, const QString& rutina) {
        return ModGlobal_ManejarError(e, std::nullopt, rutina);
    });
    data::setConnectionDialog(&dialogo);
    // The window is the start-up object: building it runs the start-up with this
    // process's command line. Without a connection the start-up ends the process.
    QPointer<Frm_V_TA_Sefrino> ventana = new Frm_V_TA_Sefrino;
    if (!ventana->cargado()) {
        delete ventana;
        startup::releaseSharedObjects();
        data::setConnectionDialog(nullptr);
        return startup::kSalidaSinConexion;
    }
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->show();
    const int codigo = app.exec();
    // The window (and its grid's recordsets) goes first, then what the shutdown
    // left to the end of the process, while Qt's SQL module is still there.
    delete ventana;
    startup::releaseSharedObjects();
    data::setConnectionDialog(nullptr);
    return codigo;
}
