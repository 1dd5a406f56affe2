#pragma once
#include <QString>

namespace platform {

// The report library's settings; it only keeps the program folder.
class LibReportes {
public:
    QString RutaAplicacion;
};

} // namespace platform
