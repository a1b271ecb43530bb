#pragma once

#include <QString>
#include <stdexcept>

// A failure reported by the database engine (or by the layer above it), with
// the engine's own description. Thrown by Database, Statement and Recordset;
// each procedure catches it and reports or ignores it as its behaviour says.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};
