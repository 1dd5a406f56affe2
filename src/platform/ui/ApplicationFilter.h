#pragma once
// An event filter that watches every object of the application from its
// construction to its destruction.

#include <QObject>

class QCoreApplication;

namespace platform {

class ApplicationFilter : public QObject {
public:
    explicit ApplicationFilter(QCoreApplication& app);
    ~ApplicationFilter() override;
    ApplicationFilter(const ApplicationFilter&) = delete;
    ApplicationFilter& operator=(const ApplicationFilter&) = delete;

private:
    QCoreApplication& m_app;
};

} // namespace platform
