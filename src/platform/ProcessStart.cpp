#include "platform/ProcessStart.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <cstring>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace platform {

namespace {

QString& keptText()
{
    static QString text;
    return text;
}

bool& kept()
{
    static bool value = false;
    return value;
}


bool keyAt(const QByteArray& text, qsizetype i)
{
    static const char key[] = "@password";
    const qsizetype n = sizeof key - 1;
    if (i + n > text.size())
        return false;
    for (qsizetype k = 0; k < n; ++k)
        if (QChar::toLower(uint(uchar(text[i + k]))) != uint(uchar(key[k])))
            return false;
    return true;
}

} // namespace

QString argumentText()
{
    if (kept())
        return keptText();
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
}

void keepArgumentText(int argc, char** argv)
{
    keptText() = argumentText();
    kept() = true;
    wipeArgumentPassword(argc, argv);
}

void wipeArgumentPassword(int argc, char** argv)
{
    // The joined text, and for each of its bytes the argument it lives in (0 for the
    // blank that joins two arguments).
    QByteArray joined;
    std::vector<int> places;
    for (int a = 1; a < argc && argv[a]; ++a) {
        if (a > 1) {
            joined += ' ';
            places.push_back(0);
        }
        const int n = static_cast<int>(std::strlen(argv[a]));
        joined.append(argv[a], n);
        places.insert(places.end(), static_cast<std::size_t>(n), a);
    }
    std::vector<bool> wipe(places.size(), false);
    bool any = false;
    constexpr qsizetype keyLength = 9;  // "@password"
    for (qsizetype i = 0; i < joined.size(); ++i) {
        if (!keyAt(joined, i))
            continue;
        qsizetype j = i + keyLength;
        // The key's "=" stays, so the text still reads as the suite's keys.
        while (j < joined.size() && (joined[j] == '=' || joined[j] == ' '))
            ++j;
        for (; j < joined.size() && joined[j] != ';'; ++j) {
            wipe[j] = true;
            any = true;
        }
        i = j - 1;
    }
    if (!any)
        return;
    // Each argument rewritten without its wiped bytes, in its own memory.
    for (int a = 1; a < argc && argv[a]; ++a) {
        const int n = static_cast<int>(std::strlen(argv[a]));
        QByteArray rest;
        for (std::size_t p = 0; p < places.size(); ++p)
            if (places[p] == a && !wipe[p])
                rest += joined[static_cast<qsizetype>(p)];
        if (rest.size() == n)
            continue;
        std::memcpy(argv[a], rest.constData(), static_cast<std::size_t>(rest.size()));
        std::memset(argv[a] + rest.size(), 0, static_cast<std::size_t>(n - rest.size()));
    }
}

bool disableCoreDumps()
{
    const rlimit none{0, 0};
    const bool noCore = setrlimit(RLIMIT_CORE, &none) == 0;
    // Also keeps a core handler that ignores the limit, and other processes of the same
    // user (a debugger attached to it), away from the memory.
    const bool notDumpable = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    return noCore && notDumpable;
}

bool installSpanishTranslations(QCoreApplication& app)
{
    auto* qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}

} // namespace platform
