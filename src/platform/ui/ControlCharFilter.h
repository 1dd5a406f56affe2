#pragma once
// Control characters never enter a text box of the program. A NUL, a tab, a
// line break or any other control character (pasted, or put there by code) is
// left out of what the box holds: typed ones Qt already drops. Every typed text
// that ends up in SQL (the sheet's filters, the grid's search, the lookups'
// searches) or in a connection text (the connection dialog) starts in a box,
// and a NUL there would cut the statement it is written into.

#include "platform/ui/ApplicationFilter.h"

#include <QValidator>

namespace platform {

// The box's text without its control characters (Unicode category Cc); always
// acceptable, so nothing the operator typed besides them is lost.
class ControlCharValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    static bool hasControlChars(const QString& text);
};

// Installed on the application for its whole life: each line edit (combo boxes'
// and dialogs' ones included) that has no validator of its own gets
// ControlCharValidator when it is first polished, that is before it is shown.
class ControlCharFilter : public ApplicationFilter {
public:
    using ApplicationFilter::ApplicationFilter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ControlCharValidator m_validator;
};

} // namespace platform
