#pragma once
// ColumnChoiceStore: the grid's chosen columns, kept per program, command line
// and user in TA_CONFIG_FORM (NOMBRE "@QVDBGRID"). The command line goes into
// the key without its "@Password" value.

#include "grid/GridSql.h"

#include <QString>

class DB_Dll;

namespace grid {

class ColumnChoiceStore {
public:
    // The key of this program: its name, its arguments and the database object's user.
    explicit ColumnChoiceStore(DB_Dll* db);
    ColumnChoiceStore(DB_Dll* db, const QString& programName, const QString& commandLine);

    const ConfigFormKey& key() const { return m_key; }
    // The stored choice into camposSel (left alone when there is none or it cannot be read).
    void leer(QString& camposSel) const;
    // Replaces the stored choice in one transaction, so a failed insert keeps the old one.
    void grabar(const QString& camposSel) const;

private:
    DB_Dll* m_db;
    ConfigFormKey m_key;
};

} // namespace grid
