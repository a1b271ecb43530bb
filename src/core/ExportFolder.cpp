#include "core/ExportFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString& lastFolder()
{
    static QString folder;
    return folder;
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString ExportFolder::start(const QString& projectPath)
{
    if (isFolder(lastFolder()))
        return lastFolder();
    const QString projectFolder = projectPath.isEmpty() ? QString() : QFileInfo(projectPath).absolutePath();
    if (isFolder(projectFolder))
        return projectFolder;
    return QDir::homePath();
}

QString ExportFolder::filePath(const QString& projectPath, const QString& fileName)
{
    return QDir(start(projectPath)).filePath(fileName);
}

void ExportFolder::remember(const QString& chosenPath)
{
    if (!chosenPath.isEmpty())
        lastFolder() = QFileInfo(chosenPath).absolutePath();
}
