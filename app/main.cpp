#include "sheet/Frm_V_TA_Sefrino.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window is the start-up object: building it runs the start-up with this
    // process's command line. Without a connection the start-up ends the process.
    auto* ventana = new Frm_V_TA_Sefrino;
    if (!ventana->cargado()) {
        delete ventana;
        return 0;
    }
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->show();
    return app.exec();
}
