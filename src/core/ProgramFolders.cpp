#include "core/ProgramFolders.h"

#include "db/Credentials.h"
#include "db/SampleProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool hasHelp(const QString& folder)
{
    return QFileInfo(QDir(folder).filePath(QStringLiteral("help"))).isDir();
}

} // namespace

ProgramFolders ProgramFolders::locate(const QString& programFolder, const QString& userData)
{
    // ORVELTA_SHARED_FROM_PROGRAM: the shared folder relative to the
    // installed program's folder ("../share/orvelta"), from the install
    // directories of the build.
    const QString installedShared =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(ORVELTA_SHARED_FROM_PROGRAM)));
    if (!hasHelp(programFolder) && hasHelp(installedShared))
        return {installedShared, QDir(userData).filePath(QStringLiteral("Data")), true};
    return {programFolder, QDir(programFolder).filePath(QStringLiteral("Data")), false};
}

ProgramFolders ProgramFolders::ofThisProgram()
{
    // GenericDataLocation honours XDG_DATA_HOME (default ~/.local/share).
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + QStringLiteral("/Orvelta");
    return locate(QCoreApplication::applicationDirPath(), userData);
}

bool ProgramFolders::prepareProjects(QString* error) const
{
    if (!installed)
        return true;
    if (!QDir().mkpath(projects)) {
        *error = QStringLiteral("The folder \"%1\" for the project databases cannot be made.")
                     .arg(QDir::toNativeSeparators(projects));
        return false;
    }
    if (!QDir(projects).entryList({QStringLiteral("*.mdb")}, QDir::Files).isEmpty())
        return true;
    QString password;
    if (!Credentials::databasePassword(&password, error))
        return false;
    const bool made = SampleProject::createFile(QDir(projects).filePath(QStringLiteral("Sample.mdb")), password, true,
                                                SampleProject::Options{}, error);
    Credentials::wipe(password);
    return made;
}
