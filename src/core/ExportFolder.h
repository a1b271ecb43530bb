#pragma once

#include <QString>

// The folder in which the save dialogs of the exports start: the folder of
// the last file exported in this run, else the open project's folder, else
// the home folder. A folder that no longer exists is passed over, so that a
// dialog never starts in a folder that is not there.
namespace ExportFolder {

QString start(const QString& projectPath);
// fileName in start(projectPath).
QString filePath(const QString& projectPath, const QString& fileName);
// Keeps the folder of a file just chosen for an export; "" keeps the last.
void remember(const QString& chosenPath);

} // namespace ExportFolder
