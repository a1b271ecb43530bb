#include "CliResult.h"

#include "ProcessWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

CliResult run(QProcess& process, const QString& program, const QStringList& args)
{
    process.start(program, args);
    CliResult result;
    if (!waitUntilFinished(process))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return result;
}

} // namespace

QString cliPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/orvelta-cli");
}

bool cliBuilt()
{
    return QFile::exists(cliPath());
}

CliResult runProgram(const QString& program, const QStringList& args)
{
    QProcess process;
    return run(process, program, args);
}

CliResult runCli(const QStringList& args, const QString& locale)
{
    QProcess process;
    if (!locale.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
        process.setProcessEnvironment(env);
    }
    return run(process, cliPath(), args);
}

namespace {

// Debian's python3, which the readers' packages (python3-ezdxf,
// python3-openpyxl) are installed for, whatever other python3 the PATH
// finds first.
const QString kPython = QStringLiteral("/usr/bin/python3");

} // namespace

bool hasPythonModule(const QString& module)
{
    return runProgram(kPython, {QStringLiteral("-c"), QStringLiteral("import ") + module})
               .exitCode
           == 0;
}

CliResult runReader(const QString& script, const QStringList& args)
{
    return runProgram(kPython,
                      QStringList{QString::fromUtf8(ORVELTA_TEST_READERS) + u'/' + script} + args);
}
