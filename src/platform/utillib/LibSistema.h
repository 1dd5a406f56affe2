#pragma once
// What the suite asks of the workstation: its name, the operator's login name,
// a temporary folder, and opening a document with its associated program.

#include <QString>

#include <functional>

namespace platform {

class LibSistema {
public:
    // The station's host name.
    QString NombreEquipo() const;
    // The login name of the operator on this station ($USER, else the account's name).
    QString NombreUsuarioSistema() const;
    // The operator's own temporary folder, created (mode 0700) when missing:
    // $XDG_CACHE_HOME/stockminmax, usually ~/.cache/stockminmax; no trailing separator.
    // Never the station's shared temporary folder.
    QString CarpetaTemporal() const;
    // Opens the file with its associated program, through prompt().OpenDocument, without
    // waiting for it; onFinished learns, later, whether it opened (false: the desktop has
    // no program for it, or no opener). Window, operation, parameters, folder and show
    // mode are accepted as the callers pass them and have no effect here.
    void AbrirDocumento(qintptr window, const QString& operation, const QString& file,
                        const QString& parameters = {}, const QString& folder = {}, int showMode = 1,
                        std::function<void(bool opened)> onFinished = {}) const;
};

} // namespace platform
