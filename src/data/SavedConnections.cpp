#include "data/SavedConnections.h"

#include "data/FileLock.h"
#include "platform/ado/AdoError.h"
#include "platform/utillib/Globals.h"
#include "platform/utillib/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace bases {

namespace {

constexpr long errorAccesoArchivo = 75;  // "Path/File access error", as the suite numbered it
const QString prefijoIncrustado = QStringLiteral("sqlite:");

bool esFinDeLinea(QChar c) { return c == u'\r' || c == u'\n'; }

// Consumes one line end (CR LF, CR or LF) at i.
void saltarFinDeLinea(const QString& t, qsizetype& i)
{
    if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n')
        i += 2;
    else
        ++i;
}

[[noreturn]] void errorDeArchivo(const QString& ruta, const QString& detalle)
{
    throw platform::AdoError(errorAccesoArchivo,
                             QStringLiteral("No se pudo acceder al archivo %1: %2").arg(ruta, detalle),
                             QStringLiteral("BASES.TXT"));
}

QByteArray leerArchivo(const QString& ruta)
{
    // Without blocking: a pipe or a device by that name would hold the program in open()
    // or read() before its first window. Whatever is not a plain file is refused, as a
    // folder is.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        errorDeArchivo(ruta, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errorDeArchivo(ruta, QStringLiteral("no es un archivo común"));
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        errorDeArchivo(ruta, f.errorString());
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        errorDeArchivo(ruta, f.errorString());
    return bytes;
}

// One line's text: UTF-8, or Latin-1 when it is not valid UTF-8 (lines written on the
// suite's Windows stations). Each line by itself: one old line among new ones changes
// none of the others.
QString textoDeLinea(QByteArrayView linea)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(linea);
    return utf8.hasError() ? QString::fromLatin1(linea) : texto;
}

} // namespace

QStringList leerCampos(const QString& t)
{
    QStringList campos;
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n) {
        while (i < n && (t[i] == u' ' || t[i] == u'\t'))
            ++i;
        QString valor;
        if (i < n && t[i] == u'"') {
            // Quoted: everything up to the closing quote, commas included; a doubled quote
            // stands for one. A quote left open ends at the line's end. Whatever follows the
            // closing quote up to the field's end is not part of the value.
            ++i;
            while (i < n && !esFinDeLinea(t[i])) {
                if (t[i] == u'"') {
                    if (i + 1 < n && t[i + 1] == u'"') {
                        valor += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                valor += t[i++];
            }
            while (i < n && t[i] != u',' && !esFinDeLinea(t[i]))
                ++i;
        } else {
            const qsizetype inicio = i;
            while (i < n && t[i] != u',' && !esFinDeLinea(t[i]))
                ++i;
            valor = t.mid(inicio, i - inicio);
        }
        if (i < n) {
            if (t[i] == u',')
                ++i;
            else
                saltarFinDeLinea(t, i);
        }
        campos.append(valor);
    }
    return campos;
}

QList<SavedConnection> leerRegistros(const QByteArray& bytes, int* danadas)
{
    QList<SavedConnection> registros;
    int malas = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype inicio = i;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        const QByteArrayView linea(bytes.constData() + inicio, i - inicio);
        if (i < bytes.size())
            i += bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
        if (linea.size() > maxBytesLinea) {
            ++malas;
            continue;
        }
        const QString texto = textoDeLinea(linea);
        if (texto.trimmed().isEmpty())
            continue;
        // The line end closes the last field, an empty one included ("K,,,,").
        const QStringList campos = leerCampos(texto + u'\n');
        if (campos.size() != camposPorRegistro) {
            ++malas;
            continue;
        }
        registros.append({campos[0], campos[1], campos[2], campos[3], campos[4]});
    }
    if (danadas)
        *danadas = malas;
    return registros;
}

QByteArray lineaRegistro(const QStringList& campos)
{
    QString linea;
    for (qsizetype i = 0; i < campos.size(); ++i) {
        // One record is one line: a line break inside a value becomes a blank.
        QString v = QString(campos[i]).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        v = v.replace(u'\r', u' ').replace(u'\n', u' ').trimmed();
        if (v.contains(u',') || v.contains(u'"'))
            v = u'"' + v.replace(u'"', QStringLiteral("\"\"")) + u'"';
        if (i > 0)
            linea += u',';
        linea += v;
    }
    linea += QStringLiteral("\r\n");
    return linea.toUtf8();
}

QString archivoUsuario()
{
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (carpeta.isEmpty())
        carpeta = QDir::homePath() + QStringLiteral("/.local/share");
    return carpeta + QStringLiteral("/stockminmax/BASES.TXT");
}

QString archivoPrograma()
{
    return platform::g_LibUtilidades().NormalizarCarpeta(platform::programFolder()) + QStringLiteral("BASES.TXT");
}

QStringList archivosExistentes()
{
    QStringList rutas;
    for (const QString& r : {archivoPrograma(), archivoUsuario()}) {
        const QFileInfo fi(r);
        if (!fi.exists())
            continue;
        const QString canonica = fi.canonicalFilePath();
        bool repetida = false;
        for (const QString& otra : rutas)
            repetida = repetida || QFileInfo(otra).canonicalFilePath() == canonica;
        if (!repetida)
            rutas.append(r);
    }
    return rutas;
}

QList<SavedConnection> leerTodos(QStringList* conLineasDanadas)
{
    QList<SavedConnection> todos;
    for (const QString& ruta : archivosExistentes()) {
        int danadas = 0;
        todos += leerRegistros(leerArchivo(ruta), &danadas);
        if (danadas > 0 && conLineasDanadas)
            conLineasDanadas->append(ruta);
    }
    return todos;
}

bool esMotorIncrustado(const QString& servidor)
{
    return servidor.trimmed().startsWith(prefijoIncrustado, Qt::CaseInsensitive);
}

QString servidorRegistrado(const QString& servidor)
{
    const QString s = servidor.trimmed();
    if (!esMotorIncrustado(s))
        return s;
    const QString carpeta = s.mid(prefijoIncrustado.size()).trimmed();
    return prefijoIncrustado
           + QDir::cleanPath(QDir::current().absoluteFilePath(carpeta.isEmpty() ? QStringLiteral(".") : carpeta));
}

QString claveDe(const QString& base, const QString& servidor)
{
    QString s = servidorRegistrado(servidor);
    if (esMotorIncrustado(s)) {
        // The folder names the database as a server's name does; two folders are two databases.
        s = prefijoIncrustado.toUpper() + s.mid(prefijoIncrustado.size());
    } else {
        s = s.toUpper();
        const qsizetype dosPuntos = s.indexOf(u':');
        if (dosPuntos >= 0)
            s = s.left(dosPuntos);
    }
    return base.toUpper().trimmed() + QStringLiteral(" / ") + s;
}

} // namespace bases

bool LBM_Common_AgregarBase(const QString& clave, const QString& base, const QString& usuario,
                            const QString& password, const QString& servidor, bool oracle)
{
    const QString ruta = bases::archivoUsuario();
    const QString cifrada = platform::g_LibUtilidades().Encriptar(password);
    const QString srv = oracle ? servidor.trimmed() + u'#' : servidor;
    const QByteArray linea = bases::lineaRegistro({clave, base, usuario, cifrada, srv});

    if (linea.size() > bases::maxBytesLinea)
        bases::errorDeArchivo(ruta, QStringLiteral("el registro no cabe en una línea del archivo"));
    if (!QDir().mkpath(QFileInfo(ruta).absolutePath()))
        bases::errorDeArchivo(ruta, QStringLiteral("no se pudo crear la carpeta"));
    // Another program may be registering at the same moment: the file is read and replaced
    // under one lock, so neither record is lost.
    FileLock candado(ruta + QStringLiteral(".lock"));
    if (!candado.tryLock(bases::esperaCandadoMs))
        bases::errorDeArchivo(ruta, candado.errorString());
    // Checked under the lock: two programs registering one connection at once store it once.
    for (const SavedConnection& r : bases::leerTodos())
        if (r.clave.trimmed() == clave.trimmed())
            return false;

    // The lines already there keep their bytes, whatever their encoding: each line is read in
    // its own.
    QByteArray anterior;
    if (QFileInfo::exists(ruta))
        anterior = bases::leerArchivo(ruta);
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        bases::errorDeArchivo(ruta, f.errorString());
    // A file whose last line lost its line end must not glue the new record to it.
    if (!anterior.isEmpty() && !anterior.endsWith('\n') && !anterior.endsWith('\r'))
        anterior += "\r\n";
    // The file holds enciphered passwords: the owner alone reads it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(anterior);
    f.write(linea);
    if (!f.commit())
        bases::errorDeArchivo(ruta, f.errorString());
    return true;
}

} // namespace data
