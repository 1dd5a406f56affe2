#pragma once
// Starting another program of the suite with this run's connection on its
// command line (through prompt().StartProgram: an argument list, no shell).

#include <QString>
#include <QStringList>

// programa: "SHELL:<name>" (prefix in any case) or a plain name, both taken
// from the program folder, or a path (holding "\" or "/") whose first six
// characters are dropped. parametro loses everything up to its first blank.
// idProceso receives the started program's process id; when none, the box
// "Opcion no Implementada!" is shown.
void ModGlobal_MenuExes(const QString& programa, QString& parametro, qint64& idProceso);

namespace core {

struct ProgramaSuite {
    QString program;      // executable path
    QStringList arguments;
};

// The executable and arguments for programa (argumentText as one argument).
ProgramaSuite resolverPrograma(const QString& programa, const QString& carpeta, const QString& argumentText);

} // namespace core
