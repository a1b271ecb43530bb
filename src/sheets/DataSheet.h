#pragma once

#include <QString>

// What the main window needs of a data sheet child window (DataSheetWindow),
// found through the active child window. Test doubles implement it too.
class DataSheet {
public:
    virtual ~DataSheet() = default;
    // The table shown: "Package", "Sections", "DesignDetails", "DesignLevels",
    // "Initial", "Executed", "Outlets".
    virtual QString currentDataSheet() const = 0;
    // ID of the record of the first selected row; 0 when none.
    virtual qint32 currentSelectedRecord() = 0;
    // Edit commands by number: 1 copy, 2 cut, 3 paste, 4 save, 5 undo, 6 transform.
    virtual void handleMenuEvent(int menuEventNumber) = 0;
    virtual void lockColumns() = 0;
    virtual void freezeCol() = 0;
    virtual void refreshData() = 0;
    virtual void seekRecord(qint32 id) = 0;
    // Asks for confirmation and deletes the records of the selected rows.
    virtual void deleteRecord() = 0;
};
