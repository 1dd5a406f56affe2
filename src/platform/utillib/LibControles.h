#pragma once
// Key handling shared by the suite's data-entry windows.

#include <QList>
#include <QString>

#include <type_traits>

class QObject;
class QWidget;

namespace platform {

class LibControles {
public:
    // VB key code of Enter, as the key handlers pass it (KeyAscii and KeyCode alike).
    static constexpr int vbKeyReturn = 13;

    // True for a key that confirms a field: Enter only. Takes the VB key code the
    // program's key handlers use (13), and Qt::Key_Return / Qt::Key_Enter as well.
    // Other keys (arrows, Escape, Tab) keep their own meaning in the handlers.
    static bool EsTeclaAvance(int key);
    // Moves the focus to the next control of the focused window's tab order
    // (visible and enabled ones only).
    static void ProcesarTeclaAvance(int key);
    // The decimal separator of the current locale, as a one-character text.
    static QString SeparadorDecimal();

    // The "index" of the array member whose key (its property "clave") equals key,
    // trimmed and without regard to case; a member without "index" counts by its
    // position in the list. -1 when no member holds the key.
    static int IndiceControl(const QString& key, const QList<QObject*>& array);
    template <typename T>
        requires std::is_base_of_v<QObject, T>
    static int IndiceControl(const QString& key, const QList<T*>& array)
    {
        QList<QObject*> objects;
        objects.reserve(array.size());
        for (T* member : array)
            objects.append(member);
        return IndiceControl(key, objects);
    }
};

} // namespace platform
