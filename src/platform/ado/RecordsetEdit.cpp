// Recordset's edit path: AddNew, Update (insert or update by key) and CancelUpdate.
#include "platform/ado/RecordsetImpl.h"

namespace platform {

void Recordset::AddNew()
{
    d->checkOpen();
    // A recordset that is not updatable throws NotSupported before any state changes.
    if (!d->updatable())
        throw AdoError(stateError(ErrNotSupported));
    d->finishEditBeforeMove();
    d->adding = true;
    // savedPos lets CancelUpdate return to the row that was current before the add.
    d->savedPos = d->pos;
    for (Field& f : d->fields)
        f.load(QVariant());
}

void Recordset::Update()
{
    d->checkOpen();
    Impl& m = *d;
    // With nothing pending, Update is a no-op rather than an error.
    if (!m.editPending())
        return;
    if (!m.updatable())
        throw AdoError(stateError(ErrNotSupported));
    m.resolveKeys();
    // An empty table after resolveKeys means the SELECT did not read a single table, so no
    // statement can be built.
    if (m.table.isEmpty()) {
        ErrorInfo e = stateError(ErrNotSupported);
        e.Description = QStringLiteral("El conjunto de registros lee más de una tabla y no puede modificarse.");
        throw AdoError(e);
    }
    const bool sqlite = m.sqlite;
    QStringList changedNames;
    QVariantList values;
    for (int i = 0; i < m.fields.size(); ++i) {
        const Field& f = m.fields[i];
        if (!f.changed())
            continue;
        // The server refuses text longer than the column; the embedded engine would keep it.
        const int declared = i < static_cast<int>(m.declSizes.size()) ? m.declSizes[static_cast<size_t>(i)] : 0;
        if (declared > 0 && !f.isNull() && f.Value().toString().size() > declared) {
            m.raise(ErrorInfo{ErrTruncation, adoerr::NativeTruncation,
                              QStringLiteral("String or binary data would be truncated (%1.%2 holds %3 characters).")
                                  .arg(m.table, f.Name())
                                  .arg(declared),
                              QStringLiteral("22001"), QStringLiteral("Microsoft OLE DB Provider for SQL Server")});
        }
        // Only changed fields are written, and names and values are appended in the same order as
        // the "?" marks.
        changedNames << quoteName(f.Name(), sqlite);
        values << f.Value();
    }
    const QString table = quoteName(m.table, sqlite);
    if (m.adding) {
        QString sql;
        if (changedNames.isEmpty()) {
            // With no field assigned, the row takes every column's default.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList marks;
            for (int i = 0; i < changedNames.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, changedNames.join(QStringLiteral(", ")),
                                                                      marks.join(QStringLiteral(", ")));
        }
        m.execBound(sql, values);
        QVariantList row;
        for (const Field& f : m.fields)
            row.append(f.Value());
        // The new row follows the rows read so far and becomes the current one.
        const long at = static_cast<long>(m.rows.size());
        m.rows.push_back(row);
        m.adding = false;
        m.pos = at;
        if (m.countCache >= 0)
            ++m.countCache;
        m.loadCurrent();
        return;
    }
    if (m.pos < 0 || m.pos >= static_cast<long>(m.rows.size()))
        throw AdoError(stateError(ErrNoCurrentRecord));
    const QVariantList& original = m.rows[static_cast<size_t>(m.pos)];
    QStringList sets;
    for (const QString& n : changedNames)
        sets << n + QStringLiteral(" = ?");
    QStringList where;
    QVariantList whereValues;
    // A NULL original value becomes "IS NULL", because "= NULL" matches no row.
    auto addCondition = [&](int i) {
        const QString col = quoteName(m.fields[i].Name(), sqlite);
        if (original.at(i).isNull()) {
            where << col + QStringLiteral(" IS NULL");
        } else {
            where << col + QStringLiteral(" = ?");
            whereValues << original.at(i);
        }
    };
    if (!m.keyColumns.isEmpty()) {
        // Key columns are matched to fields by name without regard to case; a key with no matching
        // field adds no condition.
        for (const QString& k : m.keyColumns) {
            for (int i = 0; i < m.fields.size(); ++i) {
                if (m.fields[i].Name().compare(k, Qt::CaseInsensitive) == 0)
                    addCondition(i);
            }
        }
    } else {
        // No key known: the row is found by every value it had.
        for (int i = 0; i < m.fields.size(); ++i) {
            const int t = m.fields[i].Type();
            // Binary and long text columns are left out of the WHERE built from all values.
            if (t == adtype::Binary || t == adtype::VarBinary || t == adtype::LongVarChar || t == adtype::LongVarWChar)
                continue;
            addCondition(i);
        }
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    // The SET values come first, then the WHERE values, in the same order as the marks.
    const long n = m.execBound(sql, values + whereValues);
    // Zero affected rows means no row still matched its original key or values, so ErrRowNotFound
    // is raised.
    if (n == 0) {
        m.raise(ErrorInfo{ErrRowNotFound, 0, QStringLiteral("No se encuentra la fila para modificarla: algún valor pudo cambiar desde que se leyó."),
                          QString(), QStringLiteral("Microsoft Cursor Engine")});
    }
    // The kept row takes the written values, so moving away and back shows them.
    QVariantList& row = m.rows[static_cast<size_t>(m.pos)];
    for (int i = 0; i < m.fields.size(); ++i)
        row[i] = m.fields[i].Value();
    m.loadCurrent();
}

void Recordset::CancelUpdate()
{
    d->checkOpen();
    // Only an add moves the position back; an edit on an existing row keeps pos.
    if (d->adding) {
        d->adding = false;
        d->pos = d->savedPos;
    }
    d->loadCurrent();
}

int Recordset::EditMode() const
{
    if (d->adding)
        return adEditAdd;
    return d->editPending() ? adEditInProgress : adEditNone;
}

} // namespace platform
