#pragma once

#include <QString>

// What the main window needs of a data sheet child window (frmDataGrid),
// found through the active child window. Test doubles implement it too.
class DataSheet {
public:
    virtual ~DataSheet() = default;
    // The table shown: "Package", "Sections", "DesignDetails", "DesignLevels",
    // "Initial", "Executed", "Outlets".
    virtual QString strCurrentDataSheet() const = 0;
    // ID of the record of the first selected row; 0 when none.
    virtual qint32 CurrentSelectedRecord() = 0;
    // Edit commands by number: 1 copy, 2 cut, 3 paste, 4 save, 5 undo, 6 transform.
    virtual void HandleMenuEvent(int iMenuEvtNo) = 0;
    virtual void LockColumns() = 0;
    virtual void FreezeCol() = 0;
    virtual void RefreshData() = 0;
    virtual void SeekRecord(qint32 id) = 0;
    // Asks for confirmation and deletes the records of the selected rows.
    virtual void DeleteRecord() = 0;
};
