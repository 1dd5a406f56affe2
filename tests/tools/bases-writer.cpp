// Appends records to the saved-connections file, as a program's "Registrar"
// does, once a start file appears: several of these at once stand for several
// programs registering at the same moment.
//
//   bases-writer <start file> <writer name> <records>
//
// The folders come from the environment (XDG_DATA_HOME, SM_KEY_FILE, ...).
// Exit status 0 when every record was written.

#include "data/SavedConnections.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    const QString inicio = args[1];
    const QString nombre = args[2];
    const int registros = args[3].toInt();
    for (int espera = 0; !QFileInfo::exists(inicio); ++espera) {
        if (espera > 60000)
            return 3;
        QThread::msleep(1);
    }
    try {
        for (int i = 0; i < registros; ++i) {
            const QString base = nombre + QStringLiteral("_") + QString::number(i);
            data::LBM_Common_AgregarBase(data::bases::claveDe(base, QStringLiteral("srv")), base, base, base,
                                         QStringLiteral("srv"), false);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
