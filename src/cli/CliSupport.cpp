#include "cli/CliSupport.h"

#include "db/Credentials.h"
#include "db/DbError.h"
#include "document/ProjectDocument.h"

#include <QMap>
#include <QTextStream>

#include <cstdio>

void StderrErrorSink::showError(const QString& message)
{
    ++m_count;
    printError(message);
}

void printError(const QString& text)
{
    QByteArray line = (text + u'\n').toUtf8();
    line.replace('\0', "\\0");
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

void printLine(const QString& text)
{
    const QByteArray line = (text + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
}

int databaseFailure(const DbError& error)
{
    printError(error.descriptionWithFile());
    return kExitUsage;
}

int outputFailure(const QString& message)
{
    printError(message);
    return kExitUsage;
}

bool CliOptions::parse(const QStringList& args, const QStringList& valueOptions, const QStringList& flags,
                       QString* error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (!a.startsWith(QLatin1String("--"))) {
            m_positional << a;
            continue;
        }
        const QString name = a.mid(2);
        if (flags.contains(name)) {
            m_flags << name;
        } else if (valueOptions.contains(name)) {
            if (i + 1 >= args.size()) {
                *error = QStringLiteral("option %1 needs a value").arg(a);
                return false;
            }
            m_values.insert(name, args.at(++i));
        } else {
            *error = QStringLiteral("unknown option %1").arg(a);
            return false;
        }
    }
    return true;
}

bool CliOptions::intValue(const QString& name, int fallback, int* out, QString* error) const
{
    if (!m_values.contains(name)) {
        *out = fallback;
        return true;
    }
    bool ok = false;
    *out = m_values.value(name).toInt(&ok);
    if (!ok)
        *error = QStringLiteral("--%1 takes a whole number").arg(name);
    return ok;
}

bool CliOptions::doubleValue(const QString& name, double* out, QString* error) const
{
    bool ok = false;
    *out = m_values.value(name).toDouble(&ok);
    if (!ok)
        *error = QStringLiteral("--%1 takes a number").arg(name);
    return ok;
}

bool openProject(ProjectDocument& document, const QString& path, ErrorSink& errors)
{
    QString password, error;
    const bool opened = Credentials::databasePassword(&password, &error)
                        && document.openDatabase(path, password, errors, &error);
    Credentials::wipe(password);
    if (!opened)
        printError(error);
    return opened;
}
