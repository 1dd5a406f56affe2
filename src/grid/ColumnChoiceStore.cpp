#include "grid/ColumnChoiceStore.h"

#include "data/DB_Dll.h"
#include "platform/ProcessStart.h"
#include "platform/ado/Recordset.h"
#include "platform/utillib/Globals.h"

#include <QCoreApplication>
#include <QFileInfo>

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
    bool enTransaccion = false;
    try {
        m_db->gCnn->BeginTrans();
        enTransaccion = true;
    } catch (const std::exception&) {
        // Without a transaction the two statements still run, one after the other.
    }
    const bool ok = m_db->EjecutaConsultaSQL(borrarCamposSql(m_key)) &&
                    m_db->EjecutaConsultaSQL(grabarCamposSql(m_key, camposSel));
    if (!enTransaccion)
        return;
    try {
        if (ok)
            m_db->gCnn->CommitTrans();
        else
            m_db->gCnn->RollbackTrans();
    } catch (const std::exception&) {
        // The statements' own failure was reported; an end that fails leaves the engine's rollback.
    }
}

} // namespace grid
