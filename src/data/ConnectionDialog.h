#pragma once
// The connection dialog as the database object asks it: shown modally with the
// current values, it answers whether the operator accepted and with which values.
// The program installs its dialog; without one the answer is "cancelled".

#include <QString>

namespace data {

struct ConnectionDialogValues {
    QString dbName;        // TxtDbName
    QString servidor;      // TxtServidor
    QString userId;        // TxtUserId
    QString userPassword;  // TxtUserPassword
    int plataforma = 0;    // selected index of CboPlataformaDB (0 SQL Server, >0 Oracle)
};

class ConnectionDialog {
public:
    virtual ~ConnectionDialog() = default;
    // Shows the dialog modally, prefilled with values (plataforma 0). True when accepted;
    // values then holds what the operator entered.
    virtual bool exec(ConnectionDialogValues& values) = 0;
    // Hides the dialog if it is still shown (before a retry after a connection error).
    virtual void hide() {}
};

// The installed dialog; a "cancelled" answer when none is installed.
ConnectionDialog& connectionDialog();
// Installs d (not owned); nullptr restores the default.
void setConnectionDialog(ConnectionDialog* d);

} // namespace data
