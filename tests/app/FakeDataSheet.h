#pragma once

#include "sheets/DataSheet.h"

#include <QList>
#include <QWidget>

// A data sheet stand-in for the main window's tests: reports the table it
// was given and the selected record, and records every command it receives.
class FakeDataSheet : public QWidget, public DataSheet {
public:
    FakeDataSheet(const QString& table, qint32 selectedRecord) : m_table(table), m_selected(selectedRecord)
    {
        setWindowTitle(table);
    }
    QString currentDataSheet() const override { return m_table; }
    qint32 currentSelectedRecord() override { return m_selected; }
    void handleMenuEvent(int menuEventNumber) override { menuEvents << menuEventNumber; }
    void lockColumns() override { calls << QStringLiteral("LockColumns"); }
    void freezeCol() override { calls << QStringLiteral("FreezeCol"); }
    void refreshData() override { calls << QStringLiteral("RefreshData"); }
    void seekRecord(qint32) override {}
    void deleteRecord() override {}

    QList<int> menuEvents;
    QStringList calls;

private:
    QString m_table;
    qint32 m_selected;
};
