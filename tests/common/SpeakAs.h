#pragma once
// Another engine's SQL over the embedded engine's file: the data layer's
// Oracle paths (scripts run statement by statement, reads rewritten into
// Oracle's dialect) run where no Oracle server is at hand. The program itself
// never changes a connection's engine after Open decided it.

#include "platform/ado/Connection.h"

namespace platform {

struct ConnectionTestAccess {
    static void speakAs(Connection& cnn, Engine engine) { cnn.m_driver = EngineDriver::create(engine, cnn); }
};

} // namespace platform
