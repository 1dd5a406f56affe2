#pragma once
// The suite's database in embedded form: schema, demo data, synthetic sets.
// Files are "<folder>/<name>.sqlite", as the database layer opens them for
// a server written "sqlite:<folder>".

#include <QString>

namespace demodb {

// Name of the auxiliary database, a setting whose default is the suite's own name.
QString auxiliaryDatabaseName();

// Creates (replacing) an empty main database with every table and view.
bool createSchema(const QString& file, QString* error = nullptr);
// Creates (replacing) the auxiliary database with its TA_CONFIGURACION.
bool createAuxiliarySchema(const QString& file, QString* error = nullptr);
// Schema plus the demo business data, and the auxiliary database beside it.
bool createDemo(const QString& folder, const QString& dbName, QString* error = nullptr);
// Schema plus articles x warehouses synthetic sheet rows (benchmarks); the
// auxiliary database is created beside it when it is missing.
bool createSynthetic(const QString& file, int articles, int warehouses, QString* error = nullptr);

} // namespace demodb
