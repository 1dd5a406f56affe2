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
// The key and the server field of an embedded database ("sqlite:<folder>")
// keep its folder made absolute: two databases of one name in two folders are
// two connections, and an entry opens the database it was registered with.
// Older entries with a relative folder read as they are.
//
// Fields 3 and 4 hold the database name (the second time enciphered): the
// connection test logs in with it, and no typed user or password is kept.
// Nothing reads them back, so old files that hold other values there read as
// before.
//
// Reading: one record per line; within a line a comma or the line end ends a
// field, blanks before a field and double quotes around it are not part of the
// value. A quoted field ends at its closing quote or at the line's end. A line
// that does not hold exactly five fields, or is longer than maxBytesLinea, is
// damaged: it is skipped, and hides or shifts nothing after it. Blank lines are
// passed over. Each line is read in its own encoding: UTF-8 where it is valid,
// Latin-1 (as the suite's Windows stations wrote) otherwise.
// Writing quotes a field that holds a comma or a quote (a quote inside is
// doubled), so such a value reads back whole and never shifts later records; a
// line break inside a value is written as a blank. Old files, which hold no
// quotes, read as before.
//
// Only a plain file is read: a folder, a pipe or a device by that name is an
// error of the file, told at once (never waited on).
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
// No record comes near this many bytes; a line of megabytes would take the list seconds
// to paint.
constexpr qsizetype maxBytesLinea = 8192;

// The fields of a text in order, by the reading rules above.
QStringList leerCampos(const QString& texto);
// The records of a file's bytes, one per line, each line in its own encoding.
// danadas, when given, receives the number of damaged lines skipped.
QList<SavedConnection> leerRegistros(const QByteArray& bytes, int* danadas = nullptr);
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

// Every record of the existing files, in reading order; conLineasDanadas, when
// given, receives the files that hold a damaged line. Throws platform::AdoError
// (75, "Path/File access error") when an existing file cannot be read or is not
// a plain file.
QList<SavedConnection> leerTodos(QStringList* conLineasDanadas = nullptr);

// Whether a server names the embedded engine ("sqlite:<folder>", any case).
bool esMotorIncrustado(const QString& servidor);
// The server as it is saved: blanks trimmed; an embedded engine's folder made
// absolute (against the working folder), so the entry opens the same database
// from wherever the program is started.
QString servidorRegistrado(const QString& servidor);
// The key of a database and server: "DB / SRV" upper-cased, blanks trimmed, the
// server cut before its first ":". An embedded engine's server keeps its folder,
// made absolute, in its own case: "DB / SQLITE:/<folder>".
QString claveDe(const QString& base, const QString& servidor);

// How long a writer waits for another one to finish with the file.
constexpr int esperaCandadoMs = 10000;

} // namespace bases

// Appends one record to the user's file: the password enciphered with the
// per-user cipher, "#" appended to the server when oracle is set. The file is
// replaced whole through a temporary file under a lock file beside it
// (BASES.TXT.lock, FileLock.h), so a failure leaves the old one as it was and two
// programs writing at once both keep their records; the lines already there keep
// their bytes (an old Latin-1 line stays Latin-1), the new one is UTF-8. A key
// already saved (in either file) is not written again: checked under the same
// lock, the result is false then. Throws (platform::AdoError 75 or the cipher's
// error) on failure, a record longer than maxBytesLinea included.
bool LBM_Common_AgregarBase(const QString& clave, const QString& base, const QString& usuario,
                            const QString& password, const QString& servidor, bool oracle);

} // namespace data
