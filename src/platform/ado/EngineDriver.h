#pragma once
// What each engine does its own way, one class per engine (the connection picks
// one when it opens): starting, ending and nesting transactions (an outermost
// write transaction begins as a writer where the engine tells readers from
// writers), and the id of the row last inserted.

#include "platform/ado/AdoError.h"

#include <QString>

#include <memory>

namespace platform {

class Connection;
enum class Engine;

class EngineDriver {
public:
    explicit EngineDriver(Connection& cnn) : m_cnn(cnn) {}
    virtual ~EngineDriver() = default;
    EngineDriver(const EngineDriver&) = delete;
    EngineDriver& operator=(const EngineDriver&) = delete;

    // The driver of an engine, for this connection.
    static std::unique_ptr<EngineDriver> create(Engine engine, Connection& cnn);

    // level: the nesting level the call opens (begin) or ends (commit, rollback); 1 is
    // the outermost transaction, deeper levels are savepoints. Failures throw AdoError.
    virtual void begin(int level) = 0;
    virtual void commit(int level) = 0;
    virtual void rollback(int level) = 0;
    // The id the engine gave the row last inserted on this connection; 0 when it tells none.
    virtual qint64 lastInsertedId() = 0;

protected:
    Connection& connection() { return m_cnn; }
    // The embedded engine's statement run directly on its handle.
    void execDirect(const QString& sql);
    void applyBusyTimeout();

private:
    Connection& m_cnn;
};

} // namespace platform
