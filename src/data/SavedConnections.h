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
// Reading follows the rules the suite's files were always read by: five
// fields per record taken in sequence over the whole file (a comma or a line
// end ends a field), blanks before a field and double quotes around it are not
// part of the value. A short line therefore takes its missing fields from the
// next one. Writing quotes a field that holds a comma, a quote or a line break
// (a quote inside is doubled), so such a value reads back whole and never
// shifts later records; old files, which hold no quotes, read as before.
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

// The fields of a file's text in order, by the reading rules above.
QStringList leerCampos(const QString& texto);
// The records of a file's bytes (UTF-8; a file that is not valid UTF-8 is read
// as Latin-1, as files written on the suite's Windows stations are). A last
// record cut short keeps its missing fields empty.
QList<SavedConnection> leerRegistros(const QByteArray& bytes);
// One record's line, CR LF included: each field without outer blanks, quoted
// when it holds a comma, a quote or a line break. UTF-8.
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

// The key of a database and server: "DB / SRV" upper-cased, blanks trimmed, the
// server cut before its first ":".
QString claveDe(const QString& base, const QString& servidor);

} // namespace bases

// Appends one record to the user's file: the password enciphered with the
// per-user cipher, "#" appended to the server when oracle is set. The file is
// replaced whole through a temporary file, so a failure leaves the old one as
// it was; an old Latin-1 file is rewritten in UTF-8. Throws (platform::AdoError 75 or
// the cipher's error) on failure.
void LBM_Common_AgregarBase(const QString& clave, const QString& base, const QString& usuario,
                            const QString& password, const QString& servidor, bool oracle);

} // namespace data
