#include "platform/ado/Transaction.h"

#include <exception>

namespace platform {

Transaction::Transaction(Connection& cnn) : m_cnn(&cnn)
{
    m_cnn->BeginTrans();
}

Transaction::Transaction(Transaction&& other) noexcept : m_cnn(other.m_cnn), m_active(other.m_active)
{
    other.m_active = false;
}

Transaction::~Transaction()
{
    if (!m_active || !m_cnn->inTransaction())
        return;
    try {
        m_cnn->RollbackTrans();
    } catch (const std::exception&) {
        // Swallowed on purpose. The guard is left because something else failed (or the
        // caller returned early), and that failure is what the caller reports: throwing a
        // second one from here, during unwinding, would end the program. Nothing stays
        // applied either way: an engine that cannot roll back has lost the transaction
        // with its connection. The refusal stays in the connection's Errors() list.
    }
}

Transaction Transaction::adoptOpen(Connection& cnn) { return Transaction(cnn, Adopt{}); }

void Transaction::commit()
{
    if (!m_active)
        return;
    m_cnn->CommitTrans();
    m_active = false;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_cnn->RollbackTrans();
}

} // namespace platform
