#pragma once
// A fresh embedded database per test: a temporary folder holding the main
// database (schema, optionally the demo data) and the auxiliary database.

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3_stmt;

class TestDb {
public:
    enum Content { SchemaOnly, Demo };
    explicit TestDb(Content content = SchemaOnly, const QString& dbName = QStringLiteral("GESTION"));
    ~TestDb();

    QString folder() const;          // the temporary folder
    QString server() const;          // "sqlite:<folder>"
    QString dbName() const;
    QString file() const;            // main database file
    QString auxFile() const;         // auxiliary database file
    // "PROVIDER=SQLOLEDB;Server=sqlite:<folder>;Database =<db>;UId=<user>;Pwd=<pwd>;"
    QString connString(const QString& user = QStringLiteral("admin"), const QString& pwd = QStringLiteral("admin")) const;

    // Direct access that bypasses the program's layers (fixtures and checks).
    void exec(const QString& sql, const QString& file = {}) const;   // throws std::runtime_error
    QVariant scalar(const QString& sql, const QString& file = {}) const;  // first column of first row, Null if none
    QList<QVariantList> rows(const QString& sql, const QString& file = {}) const;
    // The same with the statement's parameters bound by `bind` before it runs.
    QList<QVariantList> rows(const QString& sql, const QString& file,
                             const std::function<void(sqlite3_stmt*)>& bind) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dbName;
};

// The application's prompt replaced by a scripted one, for the test's lifetime,
// lives in platform/ui/ScriptedPrompt.h.
