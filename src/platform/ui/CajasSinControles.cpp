/*
 * Keeps control characters out of line edits. The validator drops each Unicode Cc character and
 * keeps the cursor after the same character it followed. The filter installs itself on the
 * application when constructed and removes itself when destroyed. At each Polish event it gives
 * its single member validator to every line edit that has none, so one validator object is shared
 * by all such boxes.
 */
#include "platform/ui/CajasSinControles.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>

#include <algorithm>

namespace platform {

namespace {
bool esControl(QChar c) { return c.category() == QChar::Other_Control; }
} // namespace

bool TextoSinControles::tieneControles(const QString& texto)
{
    return std::any_of(texto.cbegin(), texto.cend(), esControl);
}

QValidator::State TextoSinControles::validate(QString& input, int& pos) const
{
    if (!tieneControles(input))
        return Acceptable;
    // The cursor stays after the same character it followed.
    int antes = 0;
    // Only control characters before the cursor shift it. Example: "ab\tc" with pos 4 has one
    // control character before the cursor, so the result is "abc" with pos 3.
    for (int i = 0; i < pos && i < input.size(); ++i)
        if (esControl(input.at(i)))
            ++antes;
    input.removeIf(esControl);
    pos = qMax(0, pos - antes);
    // Always Acceptable, so the edit is never refused, only cleaned.
    return Acceptable;
}

CajasSinControles::CajasSinControles(QCoreApplication& app) : m_app(app) { m_app.installEventFilter(this); }

CajasSinControles::~CajasSinControles() { m_app.removeEventFilter(this); }

bool CajasSinControles::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Polish) {
        auto* caja = qobject_cast<QLineEdit*>(watched);
        if (caja && !caja->validator())
            caja->setValidator(&m_validador);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
