#pragma once

#include "app/DataSheet.h"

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
    QString strCurrentDataSheet() const override { return m_table; }
    qint32 CurrentSelectedRecord() override { return m_selected; }
    void HandleMenuEvent(int iMenuEvtNo) override { menuEvents << iMenuEvtNo; }
    void LockColumns() override { calls << QStringLiteral("LockColumns"); }
    void FreezeCol() override { calls << QStringLiteral("FreezeCol"); }
    void RefreshData() override { calls << QStringLiteral("RefreshData"); }
    void SeekRecord(qint32) override {}
    void DeleteRecord() override {}

    QList<int> menuEvents;
    QStringList calls;

private:
    QString m_table;
    qint32 m_selected;
};
