/*
 * Writes and reads the fixed-width records of the lookup-definition file. toBytes lays out each
 * field with putField, padding or cutting it to its width, and fromBytes reads the fields back by
 * offset. The default definitions are appended after any whole records already in the file, and
 * the result replaces the file in one commit.
 */
#include "core/LookupFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace {

void putField(QByteArray& out, const QString& text, int width)
{
    // Characters outside Latin-1 don't fit in one byte and come out replaced. A field longer than
    // its width is cut, e.g. a 120-byte Titulo keeps 100.
    QByteArray bytes = text.toLatin1();
    if (bytes.size() > width)
        bytes.truncate(width);
    out += bytes;
    // e.g. "CLIENTES" in a 100-byte field is 8 bytes followed by 92 blanks.
    out += QByteArray(width - bytes.size(), ' ');
}

QString field(const QByteArray& record, int offset, int width)
{
    // mid() past the record's end gives fewer bytes or none, so a short record yields short or
    // empty fields.
    return QString::fromLatin1(record.mid(offset, width));
}

} // namespace

QByteArray MascaraConsulta::toBytes() const
{
    QByteArray out;
    out.reserve(LargoRegistro);
    putField(out, Titulo, LargoTitulo);
    putField(out, Vista, LargoVista);
    putField(out, ListaCampos, LargoListaCampos);
    putField(out, Condicion, LargoCondicion);
    out += "\r\n";
    return out;
}

MascaraConsulta MascaraConsulta::fromBytes(const QByteArray& record)
{
    MascaraConsulta m;
    m.Titulo = field(record, 0, LargoTitulo);
    m.Vista = field(record, LargoTitulo, LargoVista);
    m.ListaCampos = field(record, LargoTitulo + LargoVista, LargoListaCampos);
    m.Condicion = field(record, LargoTitulo + LargoVista + LargoListaCampos, LargoCondicion);
    return m;
}

QList<MascaraConsulta> ModGlobal_MascarasPorDefecto()
{
    auto m = [](const char* titulo, const char* vista, const char* campos) {
        MascaraConsulta r;
        r.Titulo = QString::fromLatin1(titulo);
        r.Vista = QString::fromLatin1(vista);
        r.ListaCampos = QString::fromLatin1(campos);
        return r;
    };
    return {
        m("ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"),
        m("CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"),
        m("PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"),
        m("CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"),
        m("VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"),
        m("TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"),
        m("MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"),
        m("CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"),
        m("TAREAS", "V_TA_Tareas  ", "|Descripcion|IdTarea| "),
        m("UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"),
        m("DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"),
    };
}

void ModGlobal_EscribirMascarasConsultas(const QString& ruta)
{
    // Records already in the file stay; the defaults go after its last whole record.
    QByteArray content;
    QFile existing(ruta);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            throw std::runtime_error("consultas.zrk: no se pudo leer " + ruta.toStdString());
        content = existing.readAll();
        existing.close();
        // A trailing partial record is dropped, e.g. 2500 bytes keep 2404, which is two whole
        // records.
        content.truncate(content.size() / MascaraConsulta::LargoRegistro * MascaraConsulta::LargoRegistro);
    }
    for (MascaraConsulta m : ModGlobal_MascarasPorDefecto()) {
        // Vista is written untrimmed, and the condition is always written empty.
        m.Titulo = m.Titulo.trimmed();
        m.ListaCampos = m.ListaCampos.trimmed();
        m.Condicion.clear();
        content += m.toBytes();
    }
    // QSaveFile writes to a temporary file and replaces ruta only on commit, so a failed write
    // leaves the old file as it was.
    QSaveFile out(ruta);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        throw std::runtime_error("consultas.zrk: no se pudo escribir " + ruta.toStdString());
}

bool ModGlobal_ExisteArchivo(const QString& ruta)
{
    QString path = ruta;
    path.remove(QLatin1Char('"'));
    // An empty path or a directory counts as missing.
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    QFile f(path);
    const bool ok = f.open(QIODevice::ReadOnly);
    f.close();
    return ok;
}
