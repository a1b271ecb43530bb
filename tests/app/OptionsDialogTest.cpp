#include "TestProject.h"
#include "TestRegistry.h"

#include "app/OptionsDialog.h"
#include "core/UserSettings.h"
#include "widgets/CloseLabel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

namespace {

const QRectF kGeometry(1500, 1200, 9000, 7000);

// The settings as a first run has them, and an empty settings store.
struct Fixture {
    Fixture()
    {
        TestEnvironment::configHome();
        QSettings(QStringLiteral("Orvelta"), QStringLiteral("Orvelta")).clear();
        settings.load();
    }
    std::unique_ptr<OptionsDialog> open()
    {
        return std::make_unique<OptionsDialog>(settings, prompt, [] { return kGeometry; });
    }
    static QString stored(const char* key)
    {
        QSettings store(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
        return store.value(QStringLiteral("Settings/") + QLatin1String(key)).toString();
    }
    UserSettings settings;
    ScriptedPrompt prompt;
};

} // namespace

class OptionsDialogTest : public QObject {
    Q_OBJECT
private slots:
    void firstRunValues();
    void captionsAndTitle();
    void wholeNumbersRoundHalfToEven_data();
    void wholeNumbersRoundHalfToEven();
    void applyStoresEverySetting();
    void cancelAfterApplyKeepsTheApplied();
    void numberOutOfRangeIsRefused_data();
    void numberOutOfRangeIsRefused();
    void tabsShowTheirFrameAlone();
    void autoSaveSwitchesAutoRefresh();
    void closeLabel();
    void dataOrderMoves();
};

void OptionsDialogTest::firstRunValues()
{
    Fixture f;
    auto d = f.open();
    QVERIFY(!d->rightOption->isChecked());
    QVERIFY(d->downOption->isChecked());
    QVERIFY(d->autoSaveBox->isChecked());
    QVERIFY(d->autoRefreshBox->isEnabled());
    QCOMPARE(d->minorScaleEdit->text(), QStringLiteral("20"));
    QCOMPARE(d->branchScaleEdit->text(), QStringLiteral("8"));
    QCOMPARE(d->verticalScaleEdit->text(), QStringLiteral("100"));
    QCOMPARE(d->metresPerPageEdit->text(), QStringLiteral("1000"));
    QVERIFY(d->variableDatumOption->isChecked());
    QCOMPARE(d->fixedDatumValueEdit->text(), QStringLiteral("0"));
    QVERIFY(d->bifurcateBox->isChecked());
    QVERIFY(d->displayQtyBox->isChecked());
    QVERIFY(d->tabButton(OptionsDialog::Tab::General)->isChecked());
}

void OptionsDialogTest::captionsAndTitle()
{
    Fixture f;
    auto d = f.open();
    QCOMPARE(d->windowTitle(), QStringLiteral("Options"));
    QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(d->findChild<QLabel*>(QStringLiteral("titleStrip"))->text(), QStringLiteral(" Options"));
    QCOMPARE(d->closeLabel->text(), QStringLiteral("X"));
    QStringList tabs, frames;
    for (int i = 0; i < OptionsDialog::kTabs; ++i) {
        tabs << d->tabButton(OptionsDialog::Tab(i))->text();
        frames << d->frame(OptionsDialog::Tab(i))->title();
    }
    QCOMPARE(tabs, (QStringList{QStringLiteral("General"), QStringLiteral("LSection"), QStringLiteral("XSection"), QStringLiteral("Quantity"), QStringLiteral("Data")}));
    QCOMPARE(frames, (QStringList{QStringLiteral(" General "), QStringLiteral(" L Section "), QStringLiteral(" X Section "), QStringLiteral("Quantity Calc"), QStringLiteral("Data")}));
    QCOMPARE(d->okButton->text(), QStringLiteral("&OK"));
    QVERIFY(d->okButton->isDefault());
    QCOMPARE(d->cancelButton->text(), QStringLiteral("&Cancel"));
    QCOMPARE(d->applyButton->text(), QStringLiteral("&Apply"));
}

void OptionsDialogTest::wholeNumbersRoundHalfToEven_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("12.5") << "12.5" << 12;
    QTest::newRow("13.5") << "13.5" << 14;
    QTest::newRow("-2.5") << "-2.5" << -2;
    QTest::newRow("leading number") << " 7 units" << 7;
    QTest::newRow("upper end") << "32767" << 32767;
    QTest::newRow("lower end") << "-32768" << -32768;
}

void OptionsDialogTest::wholeNumbersRoundHalfToEven()
{
    QFETCH(QString, typed);
    QFETCH(int, stored);
    Fixture f;
    auto d = f.open();
    d->minorScaleEdit->setText(typed);
    QTest::mouseClick(d->okButton, Qt::LeftButton);
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(f.settings.minorScale, stored);
    QCOMPARE(Fixture::stored("MinorScale"), QString::number(stored));
    QVERIFY(f.prompt.asked.isEmpty());
}

void OptionsDialogTest::applyStoresEverySetting()
{
    Fixture f;
    {
        auto d = f.open();
        d->show();
        d->rightOption->setChecked(true);
        d->autoSaveBox->setChecked(false);
        d->branchScaleEdit->setText(QStringLiteral("9"));
        d->bifurcateBox->setChecked(false);
        d->displayQtyBox->setChecked(false);
        d->fixedDatumOption->setChecked(true);
        d->fixedDatumValueEdit->setText(QStringLiteral("95"));
        d->verticalScaleEdit->setText(QStringLiteral("200"));
        d->metresPerPageEdit->setText(QStringLiteral("500"));
        QTest::mouseClick(d->applyButton, Qt::LeftButton);
        // Apply keeps the dialog open.
        QVERIFY(d->isVisible());
    }
    QVERIFY(f.settings.enterRight);
    QVERIFY(!f.settings.autoSave);
    QCOMPARE(f.settings.branchScale, 9);
    QVERIFY(!f.settings.qtyBifurcate);
    QVERIFY(!f.settings.displayQtyXSection);
    QVERIFY(f.settings.fixedDatum);
    QCOMPARE(f.settings.fixedDatumVal, 95);
    QCOMPARE(f.settings.lSectionScale, 200);
    QCOMPARE(f.settings.metersPerPage, 500);
    QCOMPARE(Fixture::stored("EnterRight"), QStringLiteral("True"));
    QCOMPARE(Fixture::stored("AutoSave"), QStringLiteral("False"));
    QCOMPARE(Fixture::stored("MetersPerPage"), QStringLiteral("500"));
    // The main window's geometry goes with them.
    QCOMPARE(Fixture::stored("MainWidth"), QStringLiteral("9000"));

    // Opened again, the dialog shows what was stored.
    UserSettings reloaded;
    reloaded.load();
    OptionsDialog again(reloaded, f.prompt, [] { return kGeometry; });
    QVERIFY(again.rightOption->isChecked());
    QVERIFY(!again.autoSaveBox->isChecked());
    QVERIFY(!again.autoRefreshBox->isEnabled());
    QVERIFY(again.fixedDatumOption->isChecked());
    QCOMPARE(again.fixedDatumValueEdit->text(), QStringLiteral("95"));
    QCOMPARE(again.metresPerPageEdit->text(), QStringLiteral("500"));
}

void OptionsDialogTest::cancelAfterApplyKeepsTheApplied()
{
    Fixture f;
    auto d = f.open();
    d->minorScaleEdit->setText(QStringLiteral("30"));
    QTest::mouseClick(d->applyButton, Qt::LeftButton);
    d->minorScaleEdit->setText(QStringLiteral("40"));
    QTest::mouseClick(d->cancelButton, Qt::LeftButton);
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QCOMPARE(f.settings.minorScale, 30);
    QCOMPARE(Fixture::stored("MinorScale"), QStringLiteral("30"));
}

void OptionsDialogTest::numberOutOfRangeIsRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tab");
    const int lSection = int(OptionsDialog::Tab::LSection);
    const int xSection = int(OptionsDialog::Tab::XSection);
    QTest::newRow("minor scale") << "minorScaleEdit" << "40000" << "Minor Scale (units)" << xSection;
    QTest::newRow("just above") << "branchScaleEdit" << "32767.5" << "Branch Scale (units)" << xSection;
    QTest::newRow("below") << "fixedDatumValueEdit" << "-32769" << "Fixed Datum Line (Value)" << lSection;
    QTest::newRow("exponent") << "metresPerPageEdit" << "1E10" << "Metres per page" << lSection;
    QTest::newRow("not a number") << "minorScaleEdit" << "abc" << "Minor Scale (units)" << xSection;
    QTest::newRow("empty") << "metresPerPageEdit" << "" << "Metres per page" << lSection;
}

void OptionsDialogTest::numberOutOfRangeIsRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(int, tab);
    Fixture f;
    auto d = f.open();
    d->show();
    // A valid change before the bad one is not applied either.
    d->rightOption->setChecked(true);
    d->verticalScaleEdit->setText(QStringLiteral("250"));
    auto* edit = d->findChild<QLineEdit*>(field);
    edit->setText(typed);
    // The refusal shows the field even when another tab is open.
    QTest::mouseClick(d->tabButton(OptionsDialog::Tab::Quantity), Qt::LeftButton);
    QTest::mouseClick(d->okButton, Qt::LeftButton);
    QCOMPARE(f.prompt.asked.size(), 1);
    QVERIFY2(f.prompt.asked.first().startsWith(name + QStringLiteral(": ")), qPrintable(f.prompt.asked.first()));
    QVERIFY(f.prompt.asked.first().contains(QStringLiteral("-32768 to 32767")));
    QCOMPARE(f.prompt.icons.first(), Prompt::Icon::Exclamation);
    QVERIFY(d->result() != int(QDialog::Accepted));
    QVERIFY(!f.settings.enterRight);
    QCOMPARE(f.settings.lSectionScale, 100);
    QCOMPARE(Fixture::stored("LSectionScale"), QString());
    QVERIFY(d->frame(OptionsDialog::Tab(tab))->isVisible());
    QVERIFY(d->tabButton(OptionsDialog::Tab(tab))->isChecked());
    QVERIFY(!d->frame(OptionsDialog::Tab::Quantity)->isVisible());
    QCOMPARE(d->focusWidget(), edit);
    QCOMPARE(edit->text(), typed);
}

void OptionsDialogTest::tabsShowTheirFrameAlone()
{
    Fixture f;
    auto d = f.open();
    d->show();
    for (int chosen = OptionsDialog::kTabs - 1; chosen >= 0; --chosen) {
        QTest::mouseClick(d->tabButton(OptionsDialog::Tab(chosen)), Qt::LeftButton);
        for (int i = 0; i < OptionsDialog::kTabs; ++i)
            QCOMPARE(d->frame(OptionsDialog::Tab(i))->isVisible(), i == chosen);
    }
}

void OptionsDialogTest::autoSaveSwitchesAutoRefresh()
{
    Fixture f;
    auto d = f.open();
    d->show();
    // A click on the box itself, at its left end.
    const QPoint box(8, d->autoSaveBox->height() / 2);
    QTest::mouseClick(d->autoSaveBox, Qt::LeftButton, Qt::NoModifier, box);
    QVERIFY(!d->autoSaveBox->isChecked());
    QVERIFY(!d->autoRefreshBox->isEnabled());
    QTest::mouseClick(d->autoSaveBox, Qt::LeftButton, Qt::NoModifier, box);
    QVERIFY(d->autoRefreshBox->isEnabled());
}

void OptionsDialogTest::closeLabel()
{
    Fixture f;
    auto d = f.open();
    d->show();
    d->minorScaleEdit->setText(QStringLiteral("33"));
    CloseLabel* label = d->closeLabel;
    const QPoint centre = label->rect().center();
    QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(label->background(), QColor(190, 190, 190));
    QVERIFY(d->isVisible());
    QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(label->background(), QColor(255, 255, 255));
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QCOMPARE(f.settings.minorScale, 20);
}

void OptionsDialogTest::dataOrderMoves()
{
    Fixture f;
    auto d = f.open();
    d->orderList->setCurrentRow(0);
    QTest::mouseClick(d->downButton, Qt::LeftButton);
    QCOMPARE(d->orderList->item(1)->text(), QStringLiteral("Left"));
    QTest::mouseClick(d->downButton, Qt::LeftButton);
    QTest::mouseClick(d->downButton, Qt::LeftButton);
    QCOMPARE(d->orderList->item(2)->text(), QStringLiteral("Left"));
    QTest::mouseClick(d->upButton, Qt::LeftButton);
    QCOMPARE(d->orderList->item(1)->text(), QStringLiteral("Left"));
    // Nothing of the Data tab is kept for the next opening.
    QTest::mouseClick(d->okButton, Qt::LeftButton);
    auto next = f.open();
    QCOMPARE(next->orderList->item(0)->text(), QStringLiteral("Left"));
}

ORVELTA_TEST(OptionsDialogTest)
#include "OptionsDialogTest.moc"
