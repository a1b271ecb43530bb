#pragma once

#include "sheets/EditCommand.h"
#include "sheets/SheetKind.h"

#include <QList>
#include <QString>

// What the main window needs of a data sheet child window (DataSheetWindow),
// found through the active child window. Test doubles implement it too.
class DataSheet {
public:
    virtual ~DataSheet() = default;
    // The table shown: Package, Sections, DesignDetails, DesignLevels,
    // Initial, Executed or Outlets.
    virtual SheetKind sheetKind() const = 0;
    // ID of the record of the first selected row; 0 when none.
    virtual qint32 currentSelectedRecord() = 0;
    // The edit commands the sheet carries out now.
    virtual EditCommands enabledCommands() const { return allEditCommands(); }
    virtual void perform(EditCommand command) = 0;
    virtual void lockColumns() = 0;
    virtual void freezeCol() = 0;
    virtual void refreshData() = 0;
    virtual void seekRecord(qint32 id) = 0;
    // IDs of the records of the selected rows, in row order.
    virtual QList<qint32> selectedRecords() = 0;
    // Asks for confirmation and deletes the records of the selected rows;
    // consequence, when given, is a further line of the question saying what
    // goes with them. False when nothing was deleted.
    virtual bool deleteSelected(const QString& consequence) = 0;
};
