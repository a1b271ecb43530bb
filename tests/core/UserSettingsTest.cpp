#include "TestRegistry.h"

#include "core/ApplicationState.h"
#include "core/UserSettings.h"

#include <QSettings>
#include <QTest>

class UserSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void firstRunDefaults();
    void roundTripInTextForms();
    void convertsStoredText_data();
    void convertsStoredText();
};


void UserSettingsTest::init()
{
    QSettings s(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
    s.clear();
    s.sync();
}

void UserSettingsTest::firstRunDefaults()
{
    ApplicationState state;
    state.settings.autoSave = false;
    state.settings.minorScale = 1;
    const QRectF geometry = state.settings.load();
    QCOMPARE(geometry, QRectF(1000, 1000, 6500, 6500));
    QCOMPARE(state.settings.autoSave, true);
    QCOMPARE(state.settings.enterRight, false);
    QCOMPARE(state.settings.maxReadings, 15);
    QCOMPARE(state.settings.minorScale, 20);
    QCOMPARE(state.settings.branchScale, 8);
    QCOMPARE(state.settings.qtyBifurcate, true);
    QCOMPARE(state.settings.displayQtyXSection, true);
    QCOMPARE(state.settings.fixedDatum, false);
    QCOMPARE(state.settings.fixedDatumVal, 0);
    QCOMPARE(state.settings.lSectionScale, 100);
    QCOMPARE(state.settings.metersPerPage, 1000);
}

void UserSettingsTest::roundTripInTextForms()
{
    ApplicationState saved;
    saved.settings.autoSave = false;
    saved.settings.enterRight = true;
    saved.settings.minorScale = -12;
    saved.settings.fixedDatum = true;
    saved.settings.fixedDatumVal = 95;
    saved.settings.metersPerPage = 250;
    saved.settings.save(QRectF(120.5, 240, 9000, 7000.25));

    QSettings s(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
    s.beginGroup(QStringLiteral("Settings"));
    QCOMPARE(s.value(QStringLiteral("AutoSave")).toString(), QStringLiteral("False"));
    QCOMPARE(s.value(QStringLiteral("EnterRight")).toString(), QStringLiteral("True"));
    QCOMPARE(s.value(QStringLiteral("MinorScale")).toString(), QStringLiteral("-12"));
    QCOMPARE(s.value(QStringLiteral("MainLeft")).toString(), QStringLiteral("120.5"));
    QCOMPARE(s.childKeys().size(), 15);

    ApplicationState loaded;
    QCOMPARE(loaded.settings.load(), QRectF(120.5, 240, 9000, 7000.25));
    QCOMPARE(loaded.settings.autoSave, false);
    QCOMPARE(loaded.settings.enterRight, true);
    QCOMPARE(loaded.settings.minorScale, -12);
    QCOMPARE(loaded.settings.fixedDatum, true);
    QCOMPARE(loaded.settings.fixedDatumVal, 95);
    QCOMPARE(loaded.settings.metersPerPage, 250);
    QCOMPARE(loaded.settings.branchScale, 8);
}

void UserSettingsTest::convertsStoredText_data()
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

void UserSettingsTest::convertsStoredText()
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
    state.settings.load();
    QCOMPARE(state.settings.autoSave, expectedAutoSave);
    QCOMPARE(state.settings.minorScale, expectedMinorScale);
}

ORVELTA_TEST(UserSettingsTest)
#include "UserSettingsTest.moc"
