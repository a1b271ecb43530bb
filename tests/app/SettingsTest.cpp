#include "TestRegistry.h"

#include "app/core/ApplicationState.h"
#include "app/core/Settings.h"

#include <QSettings>
#include <QTest>

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void firstRunDefaults();
    void roundTripInTextForms();
    void convertsStoredText_data();
    void convertsStoredText();
};


void SettingsTest::init()
{
    QSettings s(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
    s.clear();
    s.sync();
}

void SettingsTest::firstRunDefaults()
{
    ApplicationState state;
    state.AutoSave = false;
    state.MinorScale = 1;
    const QRectF geometry = Settings::LoadSettings(state);
    QCOMPARE(geometry, QRectF(1000, 1000, 6500, 6500));
    QCOMPARE(state.AutoSave, true);
    QCOMPARE(state.EnterRight, false);
    QCOMPARE(state.MaxReadings, 15);
    QCOMPARE(state.MinorScale, 20);
    QCOMPARE(state.BranchScale, 8);
    QCOMPARE(state.QtyBifurcate, true);
    QCOMPARE(state.DisplayQtyXSection, true);
    QCOMPARE(state.FixedDatum, false);
    QCOMPARE(state.FixedDatumVal, 0);
    QCOMPARE(state.LSectionScale, 100);
    QCOMPARE(state.MetersPerPage, 1000);
}

void SettingsTest::roundTripInTextForms()
{
    ApplicationState saved;
    saved.AutoSave = false;
    saved.EnterRight = true;
    saved.MinorScale = -12;
    saved.FixedDatum = true;
    saved.FixedDatumVal = 95;
    saved.MetersPerPage = 250;
    Settings::SaveSettings(saved, QRectF(120.5, 240, 9000, 7000.25));

    QSettings s(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
    s.beginGroup(QStringLiteral("Settings"));
    QCOMPARE(s.value(QStringLiteral("AutoSave")).toString(), QStringLiteral("False"));
    QCOMPARE(s.value(QStringLiteral("EnterRight")).toString(), QStringLiteral("True"));
    QCOMPARE(s.value(QStringLiteral("MinorScale")).toString(), QStringLiteral("-12"));
    QCOMPARE(s.value(QStringLiteral("MainLeft")).toString(), QStringLiteral("120.5"));
    QCOMPARE(s.childKeys().size(), 15);

    ApplicationState loaded;
    QCOMPARE(Settings::LoadSettings(loaded), QRectF(120.5, 240, 9000, 7000.25));
    QCOMPARE(loaded.AutoSave, false);
    QCOMPARE(loaded.EnterRight, true);
    QCOMPARE(loaded.MinorScale, -12);
    QCOMPARE(loaded.FixedDatum, true);
    QCOMPARE(loaded.FixedDatumVal, 95);
    QCOMPARE(loaded.MetersPerPage, 250);
    QCOMPARE(loaded.BranchScale, 8);
}

void SettingsTest::convertsStoredText_data()
{
    QTest::addColumn<QString>("autoSave");
    QTest::addColumn<QString>("minorScale");
    QTest::addColumn<bool>("expectedAutoSave");
    QTest::addColumn<int>("expectedMinorScale");
    QTest::newRow("words") << "False" << "30" << false << 30;
    QTest::newRow("number as boolean") << "-1" << "30" << true << 30;
    QTest::newRow("zero is False") << "0" << "30" << false << 30;
    // Values edited by hand that do not convert keep the defaults.
    QTest::newRow("unreadable") << "maybe" << "lots" << true << 20;
    QTest::newRow("out of 16-bit range") << "True" << "40000" << true << 20;
}

void SettingsTest::convertsStoredText()
{
    QFETCH(QString, autoSave);
    QFETCH(QString, minorScale);
    QFETCH(bool, expectedAutoSave);
    QFETCH(int, expectedMinorScale);
    {
        QSettings s(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
        s.beginGroup(QStringLiteral("Settings"));
        s.setValue(QStringLiteral("AutoSave"), autoSave);
        s.setValue(QStringLiteral("MinorScale"), minorScale);
    }
    ApplicationState state;
    Settings::LoadSettings(state);
    QCOMPARE(state.AutoSave, expectedAutoSave);
    QCOMPARE(state.MinorScale, expectedMinorScale);
}

ORVELTA_TEST(SettingsTest)
#include "SettingsTest.moc"
