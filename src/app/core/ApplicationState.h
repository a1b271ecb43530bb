#pragma once

#include "db/Database.h"

#include <QString>

// The one process-wide record: current package and section, the database
// path and connection, the user settings and a few flags. Core procedures
// take it by reference so that tests can use their own instance; the program
// uses instance().
class ApplicationState {
public:
    static ApplicationState& instance();

    QString strDatabasePath;          // "" when the chooser was cancelled
    qint32 lngPackageID = 0;          // 0 = none
    qint32 lngSectionID = 0;          // 0 = none
    qint32 lngDesignID = 0;
    QString strPackageName;
    QString strPackagePhase;
    QString strPackageDistrict;
    QString strSectionDescription;
    QString strSectionTitle;
    bool bnErrorWindowOpen = false;
    bool QuantityResyncNeeded = false;
    // State of the main window's "Executed Lvl" check box: executed levels
    // take part in areas, quantities, viewers and sheets.
    bool bnUseExecutedLevel = false;

    Database cnProject;

    // User settings, named by their keys (defaults are those of a first run).
    bool AutoSave = true;
    bool EnterRight = false;
    int MaxReadings = 15;
    int MinorScale = 20;
    int BranchScale = 8;
    bool QtyBifurcate = true;
    bool DisplayQtyXSection = true;
    bool FixedDatum = false;
    int FixedDatumVal = 0;
    int LSectionScale = 100;
    int MetersPerPage = 1000;
};
