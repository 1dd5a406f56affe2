/*
 * Holds one installed ConnectionDialog pointer in a function-local static, with a default that
 * always answers "cancelled" until the program installs its own. AccessDialog builds a fresh
 * frmAcceso for each question, copies the values in, runs it modally, and copies them back only
 * when the operator accepted. While the form is shown it is remembered, so that hide() can reach
 * it from a call made during the modal run.
 */
#include "data/ConnectionDialog.h"

#include "data/frmAcceso.h"

#include <QComboBox>
#include <QLineEdit>

#include <utility>

namespace data {

namespace {

// Until the program installs its dialog, the operator cannot be asked: cancelled.
class SinDialogo : public ConnectionDialog {
public:
    bool exec(ConnectionDialogValues&) override { return false; }
};

ConnectionDialog*& instalado()
{
    static ConnectionDialog* d = nullptr;
    return d;
}

} // namespace

ConnectionDialog& connectionDialog()
{
    // The default is built on first use and lives to program end; installing nullptr again makes
    // this fallback answer.
    static SinDialogo porDefecto;
    return instalado() ? *instalado() : porDefecto;
}

ConnectionDialog* setConnectionDialog(ConnectionDialog* d)
{
    return std::exchange(instalado(), d);
}

AccessDialog::AccessDialog(platform::ErrorHandler listErrors) : m_listErrors(std::move(listErrors)) {}

bool AccessDialog::exec(ConnectionDialogValues& values)
{
    frmAcceso f(m_listErrors);
    f.TxtDbName->setText(values.dbName);
    f.TxtServidor->setText(values.servidor);
    f.TxtUserId->setText(values.userId);
    f.TxtUserPassword->setText(values.userPassword);
    // values.plataforma is not used to preset the choice: the first platform is always selected at
    // the start.
    f.CboPlataformaDB->setCurrentIndex(0);
    // Cleared right after exec returns, so hide() after the dialog closed does nothing.
    m_form = &f;
    f.exec();
    m_form = nullptr;
    if (!f.Aceptar)
        return false;
    values.dbName = f.TxtDbName->text();
    values.servidor = f.servidorConPuerto();
    values.userId = f.TxtUserId->text();
    values.userPassword = f.TxtUserPassword->text();
    values.plataforma = f.CboPlataformaDB->currentIndex();
    return true;
}

void AccessDialog::hide()
{
    if (m_form)
        m_form->hide();
}

} // namespace data
