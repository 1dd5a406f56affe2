#pragma once
// The saved-connections file "BASES.TXT": one record per saved connection,
// five comma-separated fields, each line ended by CR LF:
//
//   key, database, user, password (enciphered), server
//
// The key is the upper-cased database, " / " and the upper-cased server
// without its ":port"; the server field is the server as typed (a ":port" may
// end it, a final "#" marks an Oracle server).
//
// The key of an embedded database ("sqlite:<folder>") keeps its folder: two
// databases of one name in two folders are two connections.
//
// Fields 3 and 4 hold the database name (the second time enciphered): the
// connection test logs in with it, and no typed user or password is kept.
// Nothing reads them back, so old files that hold other values there read as
// before.
//
// Reading follows the rules the suite's files were always read by: five
// fields per record taken in sequence over the whole file (a comma or a line
// end ends a field), blanks before a field and double quotes around it are not
// part of the value. A short line therefore takes its missing fields from the
// next one. A quoted field ends at its closing quote or at the line's end,
// whichever comes first; a quote left open ends its record there too (the
// missing fields empty), so a damaged line never hides or shifts later records.
// Writing quotes a field that holds a comma or a quote (a quote inside is
// doubled), so such a value reads back whole and never shifts later records; a
// line break inside a value is written as a blank. Old files, which hold no
// quotes, read as before.
//
// Where the file lives: the user's data folder
// ($XDG_DATA_HOME/stockminmax/BASES.TXT, usually ~/.local/share/stockminmax/),
// because the program folder is often not writable. A file left in the program
// folder is still read, before the user's one. New records go to the user's file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace data {

struct SavedConnection {
    QString clave;     // field 1
    QString base;      // field 2
    QString usuario;   // field 3
    QString password;  // field 4, enciphered
    QString servidor;  // field 5
};

namespace bases {

constexpr int camposPorRegistro = 5;

// The fields of a file's text in order, by the reading rules above, porRegistro
// fields to a record (0: no records, a quote left open only ends its field).
QStringList leerCampos(const QString& texto, int porRegistro = camposPorRegistro);
// The records of a file's bytes (UTF-8; a file that is not valid UTF-8 is read
// as Latin-1, as files written on the suite's Windows stations are). A last
// record cut short keeps its missing fields empty.
QList<SavedConnection> leerRegistros(const QByteArray& bytes);
// One record's line, CR LF included: each field without outer blanks and line
// breaks, quoted when it holds a comma or a quote. UTF-8.
QByteArray lineaRegistro(const QStringList& campos);

// The user's file (where records are written).
QString archivoUsuario();
// The file in the program folder (read only).
QString archivoPrograma();
// The files to read, in order: those of archivoPrograma() and archivoUsuario() that
// exist (the same file once when both name it).
QStringList archivosExistentes();

// Every record of the existing files, in reading order. Throws platform::AdoError
// (75, "Path/File access error") when an existing file cannot be read.
QList<SavedConnection> leerTodos();

// Whether a server names the embedded engine ("sqlite:<folder>", any case).
bool esMotorIncrustado(const QString& servidor);
// The key of a database and server: "DB / SRV" upper-cased, blanks trimmed, the
// server cut before its first ":". An embedded engine's server keeps its folder,
// as typed: "DB / SQLITE:<folder>".
QString claveDe(const QString& base, const QString& servidor);

// How long a writer waits for another one to finish with the file.
constexpr int esperaCandadoMs = 10000;

} // namespace bases

// Appends one record to the user's file: the password enciphered with the
// per-user cipher, "#" appended to the server when oracle is set. The file is
// read and replaced whole through a temporary file under a lock file beside it
// (BASES.TXT.lock), so a failure leaves the old one as it was and two programs
// writing at once both keep their records; an old Latin-1 file is rewritten in
// UTF-8. Throws (platform::AdoError 75 or the cipher's error) on failure.
void LBM_Common_AgregarBase(const QString& clave, const QString& base, const QString& usuario,
                            const QString& password, const QString& servidor, bool oracle);

} // namespace data
