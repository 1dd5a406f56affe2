// Builds the embedded suite databases:
//   make-demo-db demo <folder> <dbName>
//   make-demo-db synthetic <file> <articles> <warehouses>
#include "DemoDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

static int usage()
{
    std::fprintf(stderr, "usage: make-demo-db demo <folder> <dbName>\n"
                         "       make-demo-db synthetic <file> <articles> <warehouses>\n");
    // Exit code 2 means bad arguments, as opposed to 1 when the build itself fails.
    return 2;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name, so args[0] is the subcommand.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    QString error;
    QElapsedTimer timer;
    timer.start();
    bool ok = false;
    // A subcommand with the wrong number of arguments falls through to usage.
    if (args[0] == QLatin1String("demo") && args.size() == 3) {
        ok = demodb::createDemo(args[1], args[2], &error);
    } else if (args[0] == QLatin1String("synthetic") && args.size() == 4) {
        bool okA = false, okW = false;
        const int articles = args[2].toInt(&okA);
        const int warehouses = args[3].toInt(&okW);
        // Non-numeric counts are rejected here rather than passed to the builder as zero.
        if (!okA || !okW)
            return usage();
        ok = demodb::createSynthetic(args[1], articles, warehouses, &error);
    } else {
        return usage();
    }
    if (!ok) {
        std::fprintf(stderr, "make-demo-db: %s\n", qPrintable(error));
        return 1;
    }
    // The time covers the whole build, including removing and recreating the files.
    std::printf("make-demo-db: %s done in %lld ms\n", qPrintable(args[0]), static_cast<long long>(timer.elapsed()));
    return 0;
}
