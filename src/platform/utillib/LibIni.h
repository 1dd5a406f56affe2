#pragma once
// Reads values of the suite's INI files, as the Windows profile functions did:
// section and key names without regard to case, values trimmed (and a pair of
// surrounding quotes removed), lines starting with ";" are comments, the first
// match wins. Written by hand: QSettings changes keys and values it reads.

#include <QString>

namespace platform {

class LibIni {
public:
    // The key's value, else defaultValue (missing file, section or key).
    // A file name without folder is looked for in the program folder
    // (programFolder()); the file name's letter case is ignored in any case.
    QString LeerValor(const QString& file, const QString& section, const QString& key,
                      const QString& defaultValue = {}) const;

    // The existing file the name stands for, or "" when there is none.
    static QString locateFile(const QString& file);
};

} // namespace platform
