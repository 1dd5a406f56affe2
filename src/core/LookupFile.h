#pragma once
// "consultas.zrk": the lookup-definition file. A plain sequence of fixed
// 1202-byte records, one byte per character (Windows-1252/Latin-1), each
// field left-aligned and blank-padded:
//   Titulo 0-99, Vista 100-199, ListaCampos 200-699 ("|A|B|"),
//   Condicion 700-1199, CR LF at 1200-1201.
// Written here with the default definitions, read by the lookup service.

#include <QByteArray>
#include <QList>
#include <QString>

struct MascaraConsulta {
    static constexpr int LargoTitulo = 100;
    static constexpr int LargoVista = 100;
    static constexpr int LargoListaCampos = 500;
    static constexpr int LargoCondicion = 500;
    static constexpr int LargoRegistro = 1202;

    QString Titulo;
    QString Vista;
    QString ListaCampos;
    QString Condicion;

    // The record's 1202 bytes; longer texts are cut to their field.
    QByteArray toBytes() const;
    // Reads one record (fields as stored, padding included); a short buffer
    // gives the fields it holds.
    static MascaraConsulta fromBytes(const QByteArray& record);
};

// The eleven default definitions, in the order they are written.
QList<MascaraConsulta> ModGlobal_MascarasPorDefecto();

// Appends the default definitions to the file at ruta, after its last whole
// record (a new file holds 13222 bytes). The file is replaced atomically.
// Throws std::runtime_error when it cannot be written.
void ModGlobal_EscribirMascarasConsultas(const QString& ruta);

// True when the file (double quotes removed from the path) can be opened for reading.
bool ModGlobal_ExisteArchivo(const QString& ruta);
