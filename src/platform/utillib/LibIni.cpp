/*
 * Finds an INI file and scans it line by line for the first key under a matching section, ignoring
 * letter case. LeerValor calls locateFile first, turns the bytes into text with decode and strips
 * quotes with unquote; it returns the default whenever the file cannot be found or opened.
 */
#include "platform/utillib/LibIni.h"

#include "platform/utillib/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace platform {

namespace {

QString decode(const QByteArray& bytes)
{
    // The whole file is decoded as UTF-8 in one pass; any invalid sequence makes the whole text be
    // read again as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);  // files written on the Windows stations
    // A leading byte-order mark would otherwise remain the first character of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString unquote(const QString& value)
{
    // Only a matching pair is removed: "a" in double quotes gives a, two single quotes give an
    // empty value, and a single quote closed by a double quote stays as it is.
    if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"')) ||
                              (value.startsWith(u'\'') && value.endsWith(u'\''))))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString LibIni::locateFile(const QString& file)
{
    QString name = file.trimmed();
    name.replace(u'\\', u'/');
    if (name.isEmpty())
        return {};
    QString folder;
    // With no slash the name is looked for in programFolder(); "/x.ini" keeps the root as its
    // folder, and "datos/App.ini" uses the folder datos relative to the working folder.
    const qsizetype slash = name.lastIndexOf(u'/');
    if (slash < 0) {
        folder = programFolder();
    } else {
        folder = slash == 0 ? QStringLiteral("/") : name.left(slash);
        name = name.mid(slash + 1);
    }
    const QDir dir(folder);
    // The exact name is tried first; only then is the folder listed, and the first entry that
    // differs only in letter case is taken.
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

QString LibIni::LeerValor(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue) const
{
    const QString path = locateFile(file);
    if (path.isEmpty())
        return defaultValue;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return defaultValue;
    const QString text = decode(f.readAll());

    const QString wantedSection = section.trimmed();
    const QString wantedKey = key.trimmed();
    bool inSection = false;
    // Lines are split on '\n' alone; trimming drops the '\r' that Windows line ends leave behind.
    for (QStringView raw : QStringView(text).split(u'\n')) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QStringView name = close > 0 ? line.mid(1, close - 1) : line.mid(1);
            // Each header resets inSection, so lines before the first header are never read and a
            // section named twice is searched in both places.
            inSection = name.trimmed().compare(wantedSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        // The key ends at the first '=', so a value may hold more '='; "k=" gives "" rather than
        // defaultValue.
        if (line.left(eq).trimmed().compare(wantedKey, Qt::CaseInsensitive) == 0)
            return unquote(line.mid(eq + 1).trimmed().toString());
    }
    return defaultValue;
}

} // namespace platform
