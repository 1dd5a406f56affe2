#pragma once
// A button's or a check box's Alt+letter acts when its key is handled. Qt
// answers a mnemonic with an animated click that ends 100 ms later, so keys
// typed right behind it (typed ahead of a busy window, they are handled in one
// go) act before it: Alt+M, Tab, Space on "Ejecutar" loaded the sheet with
// "Muestra Stock" still clear, and the box was ticked in the middle of the
// load; an Enter typed after Alt+P still moved the old way. Here the click is
// made at once, with the focus where Qt's own would put it.

#include "platform/ui/ApplicationFilter.h"

namespace platform {

// Installed on the application for its whole life. A mnemonic two buttons
// share is left to Qt (the focus moves from one to the next, nothing clicks).
class MnemonicFilter : public ApplicationFilter {
public:
    using ApplicationFilter::ApplicationFilter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace platform
