#include "grid/ColumnChoiceStore.h"

#include "data/DB_Dll.h"
#include "platform/ProcessStart.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Transaction.h"
#include "platform/Steps.h"
#include "platform/utillib/Globals.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

namespace grid {

namespace {
QString programaActual()
{
    const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return programa.isEmpty() ? QCoreApplication::applicationName() : programa;
}
} // namespace

ColumnChoiceStore::ColumnChoiceStore(DB_Dll* db)
    : ColumnChoiceStore(db, programaActual(), platform::argumentText())
{
}

ColumnChoiceStore::ColumnChoiceStore(DB_Dll* db, const QString& programName, const QString& commandLine)
    : m_db(db), m_key(configFormKey(programName, commandLine, db->gUsuario))
{
}

void ColumnChoiceStore::leer(QString& camposSel) const
{
    try {
        QString texto = leerCamposSql(m_key);
        platform::Recordset rs;
        if (m_db->AbrirRecordset(texto, rs, nullptr, platform::adOpenForwardOnly, platform::adLockReadOnly, -1, true) &&
            rs.State() == platform::adStateOpen && !rs.EOF()) {
            rs.MoveFirst();
            camposSel = camposSelDesdeValor(platform::LibUtilidades::ValorTexto(rs.value(QStringLiteral("Valor"))));
        }
        m_db->CierraRecordset(rs);
    } catch (const std::exception&) {
        // No stored choice can be read: the grid shows every column, as without one.
    }
}

void ColumnChoiceStore::grabar(const QString& camposSel) const
{
    // The old row goes and the new one comes as one: a failed insert keeps the old choice.
    // Where the engine refuses to begin a transaction the two statements still run, one
    // after the other.
    std::optional<platform::Transaction> tx;
    platform::skipOnError([&] { tx.emplace(*m_db->gCnn); });
    const bool ok = m_db->EjecutaConsultaSQL(borrarCamposSql(m_key)) &&
                    m_db->EjecutaConsultaSQL(grabarCamposSql(m_key, camposSel));
    // The statements' own failure was swallowed by the data layer, as every failure here
    // is; a commit the engine refuses leaves the guard's rollback.
    if (ok && tx)
        platform::skipOnError([&] { tx->commit(); });
}

} // namespace grid
