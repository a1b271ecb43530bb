#pragma once

#include <QString>

// Where the program finds its help pages (help/) and design-model pictures
// (Models/), and where it keeps the project databases.
//
// Run from its build folder, all of them sit beside the program: help/,
// Models/ and Data/. Installed, the program is <prefix>/bin/orvelta, the
// shared files are in <prefix>/share/orvelta, and the projects are kept in
// the user's data folder (~/.local/share/Orvelta/Data). The installation is
// recognised by the help/ of its shared folder, found from the program's own
// folder, when the program's folder holds none: so a build folder is never
// taken for an installation, and a package unpacked anywhere finds its own
// files.
struct ProgramFolders {
    QString shared;    // holds help/ and Models/
    QString projects;  // the project databases (*.mdb)
    bool installed = false;

    // userData: the user's data folder of Orvelta ($XDG_DATA_HOME/Orvelta).
    static ProgramFolders locate(const QString& programFolder, const QString& userData);
    // The folders of the running program for the user running it.
    static ProgramFolders ofThisProgram();

    // Installed, makes the projects folder when it is missing and, while it
    // holds no project database, puts the sample project Sample.mdb into
    // it, so that the chooser offers it on the first start. From the build
    // folder it does nothing (scripts/run makes the sample there). false
    // with *error when the folder or the sample cannot be made (the
    // credentials file missing, say).
    bool prepareProjects(QString* error) const;
};
