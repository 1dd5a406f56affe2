#include "data/ConnectionDialog.h"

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
    static SinDialogo porDefecto;
    return instalado() ? *instalado() : porDefecto;
}

void setConnectionDialog(ConnectionDialog* d) { instalado() = d; }

} // namespace data
