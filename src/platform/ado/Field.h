#pragma once
// One column of a recordset's current row.

#include <QString>
#include <QVariant>

namespace platform {

// ADO DataTypeEnum numbers, the type codes the callers classify.
namespace adtype {
constexpr int Empty = 0, SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6, Date = 7,
              BSTR = 8, Boolean = 11, Variant = 12, Decimal = 14, TinyInt = 16, UnsignedTinyInt = 17,
              BigInt = 20, Binary = 128, Char = 129, WChar = 130, Numeric = 131, DBDate = 133,
              DBTime = 134, DBTimeStamp = 135, VarChar = 200, LongVarChar = 201, VarWChar = 202,
              LongVarWChar = 203, VarBinary = 204;
} // namespace adtype

class Recordset;

class Field {
public:
    Field() = default;
    Field(QString name, int type, int definedSize = 0) : m_name(std::move(name)), m_type(type), m_definedSize(definedSize) {}

    const QString& Name() const { return m_name; }
    int Type() const { return m_type; }          // adtype number, from the declared column type
    int DefinedSize() const { return m_definedSize; }
    // Null is an invalid/null QVariant; isNull() tells.
    const QVariant& Value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }
    // Assignment on an updatable recordset under AddNew or edit marks the field changed.
    void setValue(const QVariant& v) { m_value = v; m_changed = true; }

    // Used by the recordset when it moves.
    void load(const QVariant& v) { m_value = v; m_changed = false; }
    bool changed() const { return m_changed; }
    void setDefinedSize(int size) { m_definedSize = size; }

private:
    QString m_name;
    int m_type = adtype::Empty;
    int m_definedSize = 0;
    QVariant m_value;
    bool m_changed = false;
};

} // namespace platform
