#pragma once
// What the program settles about its own process as it starts, before any
// window: the argument text is kept and its password wiped from the process's
// argument memory (where every user of the station could read it, through ps,
// for as long as the program runs); core dumps are off, so no password or data
// in memory lands in a file; Qt's own dialogs speak Spanish.
//
//   QApplication app(argc, argv);
//   platform::keepArgumentText(argc, argv);
//   platform::disableCoreDumps();
//   platform::installSpanishTranslations(app);

#include <QString>

class QCoreApplication;

namespace platform {

// The process's argument text: the arguments after the program's name, joined
// by one blank, as they were when keepArgumentText ran (before any wiping);
// without that call, as Qt gives them now.
QString argumentText();

// Keeps argumentText() and then wipes the password in argv[1..argc-1]
// (wipeArgumentPassword). argc and argv as QApplication left them.
void keepArgumentText(int argc, char** argv);

// Removes the value of every "@Password" key (any letter case; the value runs,
// after the "=" that follows the key, to the next ";" or the end of the text,
// across arguments as the joined text has it) from the arguments
// argv[1..argc-1], in place: what follows it in the
// same argument moves up and the bytes freed at the argument's end become NULs,
// so each argument keeps its place and size. argv[0] is left alone.
void wipeArgumentPassword(int argc, char** argv);

// No core file for this process, whatever the shell's limit; and no other
// process of the same user may read its memory. False when the system refused.
bool disableCoreDumps();

// Loads Qt's Spanish translations (Debian package qt6-translations-l10n) into
// app: the file dialogs, input boxes and button texts Qt draws itself. False
// when they are not installed; the program then runs with Qt's English texts.
bool installSpanishTranslations(QCoreApplication& app);

} // namespace platform
