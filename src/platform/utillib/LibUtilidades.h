#pragma once
// The suite's general helpers: value conversion, fixed-width codes, text
// clean-up, folder paths, the error box and the cipher of stored credentials.

#include "platform/ado/AdoError.h"
#include "platform/ado/Field.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>

class QObject;
class QWidget;

namespace platform {

class LibUtilidades {
public:
    // Text of a value; Null (or an invalid value) gives "". Dates read as
    // "dd/MM/yyyy" (with " HH:mm:ss" when they carry a time), booleans as "1"/"0".
    static QString ValorTexto(const QVariant& value);
    static QString ValorTexto(const Field& field) { return ValorTexto(field.Value()); }

    // The number the text begins with, "," or "." as decimal separator (when both
    // appear the last one is the decimal separator and the other groups thousands).
    // 0 when the text does not begin with a number, and 0 for the text of a date
    // or a time ("12/05/2024", "2024-05-12 10:00", "10:30").
    static double ValorNumerico(const QString& text);
    // The whole part of ValorNumerico (cut toward zero), held to the int range.
    static int ValorEntero(const QString& text);

    // The trimmed code right-aligned and blank-padded to width; a longer code is never cut.
    static QString FormatoCodigo(const QString& code, int width = 25);
    // The text cut to at most length characters; never padded.
    static QString AjustarLargo(const QString& text, int length);
    // The text without any occurrence of c1, c2 or c3 (empty ones are ignored).
    static QString QuitarCaracteres(const QString& text, const QString& c1, const QString& c2 = {},
                                    const QString& c3 = {});
    // Every occurrence of find replaced (letter case counts; an empty find changes nothing).
    static QString Reemplazar(const QString& text, const QString& find, const QString& replacement);
    static QString ReemplazarTexto(const QString& text, const QString& find, const QString& replacement)
    {
        return Reemplazar(text, find, replacement);
    }
    // The folder ending in exactly one "/" ("\" turned into "/"), so a file name can be
    // appended directly. An empty folder stays empty (a file name then stays relative).
    static QString NormalizarCarpeta(const QString& folder);
    // Number of blank-separated words.
    static int CantidadPalabras(const QString& text);
    // True for a member of a control array: an object carrying the int property "index".
    static bool EsArregloControles(const QObject* control);
    // True when value is one of the list's texts (trimmed, letter case ignored).
    static bool EstaEnLista(const QString& value, const QStringList& list);
    // Window set-up hook; nothing depends on it.
    static void PrepararFormulario(QWidget* form, int option = 0);

    // The error box: "Ha ocurrido el Siguiente Error (<number>) <description>" with the
    // given button set (default Abort/Retry/Ignore, critical), asked through prompt().
    // Returns the answer: 4 retry, 5 ignore, anything else leaves.
    int TratarError(const ErrorInfo& error, int buttons = 18, const QString& routine = {}) const;
    int TratarError(const std::exception& error, int buttons = 18, const QString& routine = {}) const;

    // Enciphers a text with libsodium's secretbox under the per-user key (see keyFilePath());
    // the result is base64 of nonce + ciphertext. Creates the key file on first use.
    // Throws an AdoError that esErrorDeClave() knows, with the operator's message,
    // when the key file is damaged (not a key of this program) or cannot be made.
    QString Encriptar(const QString& text) const;
    // The inverse of Encriptar; "" for a text that was not enciphered under this key.
    QString Desencriptar(const QString& text) const;

    // The key file: $SM_KEY_FILE, else "stockminmax.key" in the user's configuration folder.
    static QString keyFilePath();
    // True for the error Encriptar raises about the key file (not a database or file error).
    static bool esErrorDeClave(const ErrorInfo& error);

private:
    // ValorNumerico of a text that is more than blanks around a whole number.
    static double valorNumericoGeneral(const QString& text);
};

} // namespace platform
