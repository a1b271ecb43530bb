#pragma once

#include "sheets/DataSheet.h"

#include <QList>
#include <QWidget>

// A data sheet stand-in for the main window's tests: reports the table it
// was given and the selected record, and records every command it receives.
class FakeDataSheet : public QWidget, public DataSheet {
public:
    FakeDataSheet(SheetKind table, qint32 selectedRecord) : m_table(table), m_selected(selectedRecord)
    {
        setWindowTitle(sheetName(table));
    }
    SheetKind sheetKind() const override { return m_table; }
    qint32 currentSelectedRecord() override { return m_selected; }
    void perform(EditCommand command) override { commands << command; }
    void lockColumns() override { calls << QStringLiteral("LockColumns"); }
    void freezeCol() override { calls << QStringLiteral("FreezeCol"); }
    void refreshData() override { calls << QStringLiteral("RefreshData"); }
    void seekRecord(qint32) override {}
    QList<qint32> selectedRecords() override { return {m_selected}; }
    bool deleteSelected(const QString&) override { return false; }

    QList<EditCommand> commands;
    QStringList calls;

private:
    SheetKind m_table;
    qint32 m_selected;
};
