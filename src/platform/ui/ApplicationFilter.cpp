/*
 * Installs itself as an event filter on the application when constructed and removes itself when
 * destroyed, so subclasses see every object's events.
 */
#include "platform/ui/ApplicationFilter.h"

#include <QCoreApplication>

namespace platform {

ApplicationFilter::ApplicationFilter(QCoreApplication& app) : m_app(app) { m_app.installEventFilter(this); }

ApplicationFilter::~ApplicationFilter() { m_app.removeEventFilter(this); }

} // namespace platform
