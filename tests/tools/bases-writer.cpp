// Appends records to the saved-connections file, as a program's "Registrar"
// does, once a line arrives on its standard input: several of these started
// together and then released at once stand for several programs registering at
// the same moment.
//
//   bases-writer <writer name> <records>
//
// Record i is the connection "<writer name>_i" on server "srv": writers given
// one name register the same connections. The folders come from the
// environment (XDG_DATA_HOME, SM_KEY_FILE, ...). Exit status 0 when every
// record was written or found saved already.

#include "data/SavedConnections.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const QString nombre = args[1];
    const int registros = args[2].toInt();
    // The go: blocks until the test writes a line (or closes the pipe).
    char linea[16];
    if (!std::fgets(linea, sizeof linea, stdin))
        return 3;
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
