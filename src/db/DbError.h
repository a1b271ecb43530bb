#pragma once

#include <QString>
#include <stdexcept>

// A failure reported by the database engine (or by the layer above it), with
// the engine's own description. Thrown by Database, Statement and Recordset;
// each procedure catches it and reports or ignores it as its behaviour says.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description, bool locked = false, const QString& file = QString())
        : std::runtime_error(description.toStdString()), m_description(description), m_locked(locked), m_file(file)
    {
    }
    const QString& description() const { return m_description; }
    // The description naming the project file, for messages read away from
    // the open project (the error list of a quantity run, orvelta-cli).
    QString descriptionWithFile() const
    {
        return m_file.isEmpty() || m_description.contains(m_file)
                   ? m_description
                   : m_description + QStringLiteral(" (in \"") + m_file + QStringLiteral("\")");
    }
    // The file was locked by another program for longer than the wait.
    bool locked() const { return m_locked; }

private:
    QString m_description;
    bool m_locked = false;
    QString m_file;
};
