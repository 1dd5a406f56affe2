/*
 * Implements the control-character validator and the application-wide filter that hands it, at
 * Polish time, to each line edit without a validator; all such boxes share the one member
 * validator.
 */
#include "platform/ui/ControlCharFilter.h"

#include <QEvent>
#include <QLineEdit>

#include <algorithm>

namespace platform {

namespace {
bool isControlChar(QChar c) { return c.category() == QChar::Other_Control; }
} // namespace

bool ControlCharValidator::hasControlChars(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), isControlChar);
}

QValidator::State ControlCharValidator::validate(QString& input, int& pos) const
{
    if (!hasControlChars(input))
        return Acceptable;
    // The cursor stays after the same character it followed.
    int before = 0;
    // Example: "a", NUL, "b" with pos 3 leaves "ab" with pos 2.
    for (int i = 0; i < pos && i < input.size(); ++i)
        if (isControlChar(input.at(i)))
            ++before;
    input.removeIf(isControlChar);
    pos = qMax(0, pos - before);
    return Acceptable;
}

bool ControlCharFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        // A box with a validator of its own keeps it, and control characters are not removed
        // there.
        if (box && !box->validator())
            box->setValidator(&m_validator);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
