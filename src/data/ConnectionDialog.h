#pragma once
// The connection dialog as the database object asks it: shown modally with the
// current values, it answers whether the operator accepted and with which values.
// The program installs its dialog; without one the answer is "cancelled".

#include "platform/Steps.h"

#include <QPointer>
#include <QString>
#include <QWidget>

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
// Installs d (not owned); nullptr restores the default. Returns what was installed
// before (nullptr for the default), so that a caller can put it back.
ConnectionDialog* setConnectionDialog(ConnectionDialog* d);

// The program's dialog: each question loads a new frmAcceso, presets it, shows it
// modally and reads it back. The program installs one at start; errors while the
// dialog fills its list of saved connections go to listErrors (the program's common
// error box) with the routine "FormLoad", to the utility library's box when none is given.
class AccessDialog : public ConnectionDialog {
public:
    explicit AccessDialog(platform::ErrorHandler listErrors = {});
    bool exec(ConnectionDialogValues& values) override;
    void hide() override;

private:
    platform::ErrorHandler m_listErrors;
    QPointer<QWidget> m_form;  // the dialog while it is shown
};

} // namespace data
