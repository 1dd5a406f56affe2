/*
 * Converts database values and operator text to strings and numbers, pads and cleans texts and
 * folder paths, shows the error box through prompt(), and enciphers stored passwords with
 * libsodium's secretbox. ValorNumerico reads blanks around a whole number on its own and hands
 * anything else to valorNumericoGeneral, which first turns dates and times into 0. Encriptar and
 * Desencriptar share the per-user key file named by keyFilePath(): Encriptar may create it,
 * Desencriptar only reads it, and both zero the key on leaving through KeyWiper.
 */
#include "platform/utillib/LibUtilidades.h"

#include "platform/ado/Connection.h"

#include "platform/ui/Prompt.h"
#include "platform/Steps.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <stdexcept>

namespace platform {

namespace {

// Both patterns are anchored, so only a text that is wholly a date, a date with a time, or a time
// matches: "12/05" and "1.5.24" match and read as 0, while "3.14" (one dot) does not.
bool looksLikeDateOrTime(const QString& s)
{
    static const QRegularExpression date(QStringLiteral(
        "^(\\d{1,4}/\\d{1,2}(/\\d{1,4})?|\\d{1,4}-\\d{1,2}-\\d{1,4}|\\d{1,2}\\.\\d{1,2}\\.\\d{2,4})"
        "([ T]+\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?\\s*([aApP]\\.?\\s*[mM]\\.?)?)?$"));
    static const QRegularExpression time(
        QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?\\s*([aApP]\\.?\\s*[mM]\\.?)?$"));
    return date.match(s).hasMatch() || time.match(s).hasMatch();
}

// ---- the key of the cipher ----

constexpr size_t KeySize = crypto_secretbox_KEYBYTES;
// The error of a key that cannot be used: a file access error, told apart by its source.
constexpr long kErrorDeClave = 75;
// Travels with kErrorDeClave in the raised ErrorInfo, so esErrorDeClave can tell this error from
// others that carry the same number.
const QString kFuenteClave = QStringLiteral("stockminmax.clave");
using Key = std::array<unsigned char, KeySize>;

// Zeroes the key when the scope ends, whether by return or by throw.
struct KeyWiper {
    Key& key;
    ~KeyWiper() { sodium_memzero(key.data(), key.size()); }
};

void ensureSodium()
{
    // sodium_init returns 1 when it was already done, so only a negative result is a failure and
    // calling it on every use is allowed.
    if (sodium_init() < 0)
        throw std::runtime_error("No se pudo iniciar la biblioteca de cifrado.");
}

// True only for a regular file of exactly KeySize bytes that is read whole; on false, key may hold
// part of the file.
bool readKey(const QString& path, Key& key)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(KeySize);
    // Group and other permission bits are cleared on an otherwise usable key; a failing fchmod is
    // ignored and the key is still read.
    if (ok && (st.st_mode & 077) != 0)
        ::fchmod(fd, S_IRUSR | S_IWUSR);  // a key others can read protects nothing
    size_t got = 0;
    while (ok && got < KeySize) {
        const ssize_t n = ::read(fd, key.data() + got, KeySize - got);
        // An interrupted read is retried, a short read continues where it stopped, and end of file
        // before KeySize bytes fails.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            got += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok;
}

// Creates the key file with a fresh random key, readable by its owner only.
// The key is written whole to a temporary file first and then linked into place,
// so no reader ever sees a short key. False when the file exists already
// (another process may have created it meanwhile) or cannot be written.
bool createKey(const QString& path, Key& key)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    // mkstemp replaces the six X's with a unique suffix beside the key file, which keeps the later
    // link within one folder.
    QByteArray temp = native + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());  // created with mode 0600
    if (fd < 0)
        return false;
    randombytes_buf(key.data(), key.size());
    size_t done = 0;
    bool ok = true;
    while (ok && done < KeySize) {
        const ssize_t n = ::write(fd, key.data() + done, KeySize - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // fsync before link puts the key bytes on disk before the final name can be seen.
    ok = ok && ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    // link, unlike rename, fails when the key file already exists, so a key another process placed
    // first is never overwritten; the temporary name is removed either way, and the linked name
    // keeps the data.
    ok = ok && ::link(temp.constData(), native.constData()) == 0;
    ::unlink(temp.constData());
    return ok;
}

} // namespace

QString LibUtilidades::ValorTexto(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight is shown as a bare date, so a date stored as a date-time
        // reads like a QDate.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

double LibUtilidades::ValorNumerico(const QString& text)
{
    // Most values are blanks around a plain whole number ("   12", "-7"): read at
    // once, without the date test; a text that cannot begin a number is 0 at once.
    const auto digito = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text.at(i).isSpace())
        ++i;
    if (i == n)
        return 0.0;
    const QChar primero = text.at(i);
    // Only a digit, a sign or a separator can begin a number; "abc" or "$5" is 0 without further
    // work.
    if (!digito(primero) && primero != u'-' && primero != u'+' && primero != u'.' && primero != u',')
        return 0.0;
    const bool negativo = primero == u'-';
    qsizetype j = primero == u'-' || primero == u'+' ? i + 1 : i;
    const qsizetype inicio = j;
    double entero = 0;
    // At most 15 digits are summed, which keeps the whole number exact in a double; a longer run
    // stops with a digit next and goes to the general path.
    while (j < n && j - inicio < 15 && digito(text.at(j)))
        entero = entero * 10 + (text.at(j++).unicode() - u'0');
    qsizetype fin = j;
    while (fin < n && text.at(fin).isSpace())
        ++fin;
    // Taken only when digits were read and nothing but blanks follows: "  -7 " gives -7, while
    // "12.5", "1,000" and a lone "-" go to the general path.
    if (j > inicio && fin == n)
        return negativo ? -entero : entero;
    return valorNumericoGeneral(text);
}

double LibUtilidades::valorNumericoGeneral(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty() || looksLikeDateOrTime(s))
        return 0.0;

    qsizetype i = 0;
    bool negative = false;
    if (s.at(0) == u'-' || s.at(0) == u'+') {
        negative = s.at(0) == u'-';
        ++i;
    }
    qsizetype end = i;
    qsizetype lastDot = -1, lastComma = -1;
    // The run takes digits and both separators in any order and stops at the first other
    // character, noting the last position of each separator: "12abc" gives the run "12".
    while (end < s.size()) {
        const QChar c = s.at(end);
        if (c == u'.')
            lastDot = end;
        else if (c == u',')
            lastComma = end;
        else if (!(c >= u'0' && c <= u'9'))
            break;
        ++end;
    }
    QString run = s.mid(i, end - i);
    QChar decimal = u'.';
    if (lastDot >= 0 && lastComma >= 0) {
        // "1.234,56" or "1,234.56": the last separator is the decimal one.
        decimal = lastDot > lastComma ? u'.' : u',';
        run.remove(decimal == u'.' ? u',' : u'.');
    } else if (lastComma >= 0) {
        // Commas alone are a decimal comma, so "1,234" reads as 1.234, not 1234.
        decimal = u',';
    }
    // A second decimal separator ends the number.
    const qsizetype first = run.indexOf(decimal);
    // Only the part before a second decimal separator counts, and the first one becomes '.':
    // "1,5,7" gives 1.5 and "1.2.3" gives 1.2.
    if (first >= 0) {
        const qsizetype second = run.indexOf(decimal, first + 1);
        if (second >= 0)
            run.truncate(second);
        run[first] = u'.';
    }
    bool anyDigit = false;
    for (QChar c : run)
        anyDigit = anyDigit || c.isDigit();
    if (!anyDigit)
        return 0.0;
    if (run.endsWith(u'.'))
        run.chop(1);
    if (run.startsWith(u'.'))
        run.prepend(u'0');
    bool ok = false;
    const double v = run.toDouble(&ok);
    if (!ok)
        return 0.0;
    // The sign applies to the parsed value; "+-5" ends the run at '-' and gives 0.
    return negative ? -v : v;
}

int LibUtilidades::ValorEntero(const QString& text)
{
    // The value is cut toward zero before the range check: "-7.9" gives -7, and "3000000000" gives
    // INT_MAX instead of an overflowing cast.
    const double v = std::trunc(ValorNumerico(text));
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

QString LibUtilidades::FormatoCodigo(const QString& code, int width)
{
    const QString trimmed = code.trimmed();
    // "  AB " with width 5 gives "   AB".
    if (trimmed.size() >= width)
        return trimmed;
    return QString(width - trimmed.size(), u' ') + trimmed;
}

QString LibUtilidades::AjustarLargo(const QString& text, int length)
{
    // QString::left returns the whole string for a negative count, so a length of 0 or less is
    // answered with "" here.
    if (length <= 0)
        return {};
    return text.left(length);
}

QString LibUtilidades::QuitarCaracteres(const QString& text, const QString& c1, const QString& c2, const QString& c3)
{
    QString out = text;
    // The removals run in the order c1, c2, c3 on the already reduced text, so one removal can
    // join pieces that a later one takes: "a-b" with c1 "-" and c2 "ab" gives "".
    for (const QString* c : {&c1, &c2, &c3})
        if (!c->isEmpty())
            out.remove(*c);
    return out;
}

QString LibUtilidades::Reemplazar(const QString& text, const QString& find, const QString& replacement)
{
    if (find.isEmpty())
        return text;
    QString out = text;
    return out.replace(find, replacement);
}

QString LibUtilidades::NormalizarCarpeta(const QString& folder)
{
    QString out = folder.trimmed();
    if (out.isEmpty())
        return out;
    out.replace(u'\\', u'/');
    // Trailing slashes are stripped before exactly one is added, so "C:\datos\\" gives "C:/datos/"
    // and "/" stays "/".
    while (out.endsWith(u'/'))
        out.chop(1);
    return out + u'/';
}

int LibUtilidades::CantidadPalabras(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // SkipEmptyParts drops the empty pieces that leading or trailing blanks leave, so "  a  b "
    // counts 2 and a blank text counts 0.
    return static_cast<int>(text.split(blanks, Qt::SkipEmptyParts).size());
}

bool LibUtilidades::EsArregloControles(const QObject* control)
{
    if (!control)
        return false;
    const QVariant index = control->property("index");
    bool ok = false;
    // The property must exist and convert to an int: a missing "index", or one holding "abc",
    // gives false, while the text "3" gives true.
    if (index.isValid())
        index.toInt(&ok);
    return ok;
}

bool LibUtilidades::EstaEnLista(const QString& value, const QStringList& list)
{
    const QString v = value.trimmed();
    for (const QString& item : list)
        if (item.trimmed().compare(v, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void LibUtilidades::PrepararFormulario(QWidget* form, int option)
{
    // Windows here take their look from the application; nothing to adjust.
    Q_UNUSED(form);
    Q_UNUSED(option);
}

int LibUtilidades::TratarError(const ErrorInfo& error, int buttons, const QString& routine) const
{
    // The description is passed through redactConnectionString before it is shown; with the
    // routine "Carga" the box is titled "Carga - Aviso al operador".
    const QString text = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(error.Number) +
                         QStringLiteral(") ") + redactConnectionString(error.Description).trimmed();
    const QString r = routine.trimmed();
    const QString title = r.isEmpty() ? QStringLiteral("Aviso al operador")
                                      : r + QStringLiteral(" - Aviso al operador");
    return prompt().MsgBox(text, buttons, title);
}

int LibUtilidades::TratarError(const std::exception& error, int buttons, const QString& routine) const
{
    return TratarError(errorInfoOf(error), buttons, routine);
}

QString LibUtilidades::keyFilePath()
{
    // A non-empty SM_KEY_FILE is used as given; createKey creates its folder when the key is first
    // made.
    const QString fromEnv = qEnvironmentVariable("SM_KEY_FILE");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.config/stockminmax");
    return folder + QStringLiteral("/stockminmax.key");
}

bool LibUtilidades::esErrorDeClave(const ErrorInfo& error)
{
    // Both the number and the source must match, so another error that happens to carry the same
    // number is not taken for a key error.
    return error.Number == kErrorDeClave && error.Source == kFuenteClave;
}

QString LibUtilidades::Encriptar(const QString& text) const
{
    ensureSodium();
    const QString path = keyFilePath();
    Key key{};
    KeyWiper wipe{key};
    // Read first, then create when there is no key, then read again: creating fails when another
    // process linked its key first, and the second read picks that key up. The error is raised
    // only when all three fail.
    if (!readKey(path, key) && !createKey(path, key) && !readKey(path, key)) {
        // A file that is there and is no key is never replaced: the passwords
        // already stored under the old key would no longer open.
        const QString texto =
            QFileInfo::exists(path)
                ? QStringLiteral("El archivo de la clave de cifrado está dañado: %1\r\n"
                                 "No se puede cifrar la contraseña. Restaure el archivo desde una copia "
                                 "o comuniquese con su proveedor de sistemas.")
                : QStringLiteral("No se pudo crear el archivo de la clave de cifrado: %1\r\n"
                                 "No se puede cifrar la contraseña. Verifique los permisos de la carpeta.");
        throw AdoError(ErrorInfo{kErrorDeClave, 0, texto.arg(QDir::toNativeSeparators(path)), QString(),
                                 kFuenteClave});
    }

    const QByteArray plain = text.toUtf8();
    // The box is the nonce followed by the MAC and ciphertext that crypto_secretbox_easy writes; a
    // 10-byte password gives NONCEBYTES + MACBYTES + 10 bytes.
    QByteArray box(static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(),
                   Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A fresh random nonce on each call makes two encryptions of the same password differ;
    // Desencriptar reads it back from the front of the box.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, key.data());
    // Base64 is pure ASCII, so the Latin-1 conversion keeps it byte for byte.
    return QString::fromLatin1(box.toBase64());
}

QString LibUtilidades::Desencriptar(const QString& text) const
{
    // Unlike Encriptar this never throws: every failure, including the library's, gives "".
    if (sodium_init() < 0)
        return {};
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // AbortOnBase64DecodingErrors makes any character outside base64 fail the decode instead of
    // being skipped.
    if (!decoded)
        return {};
    const QByteArray& box = *decoded;
    constexpr qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // A box shorter than the nonce plus the MAC holds no ciphertext; an enciphered "" is exactly
    // that size and opens to "".
    if (box.size() < overhead)
        return {};
    Key key{};
    KeyWiper wipe{key};
    // The key is only read here, never created.
    if (!readKey(keyFilePath(), key))
        return {};
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    QByteArray plain(box.size() - overhead, Qt::Uninitialized);
    // The length given is the MAC plus the ciphertext; a wrong key or any changed byte fails
    // authentication and gives "".
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   key.data()) != 0)
        return {};
    return QString::fromUtf8(plain);
}

} // namespace platform
