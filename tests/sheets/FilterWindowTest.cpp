#include "SheetHarness.h"
#include "SheetInput.h"
#include "TestRegistry.h"

#include "sheets/FilterWindow.h"
#include "sheets/DataSheetWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const char* kPackages =
    "INSERT INTO Package (ID, [Name], Phase, District) VALUES"
    " (1, 'Main Canal', '2025', 'North'), (2, 'Canal''s branch', '2026', 'North'),"
    " (3, 'Ring Road', '2026', 'North'), (4, 'East Canal', '2026', 'South'), (5, '50% done', '2026', 'South'),"
    " (6, '50 done', '2026', 'South');";

void term(FilterWindow* f, const QString& field, const QString& condition, const QString& value)
{
    f->fieldBox()->setCurrentText(field);
    f->conditionBox()->setCurrentText(condition);
    f->valueEdit()->setText(value);
}

QStringList names(GridControl* g)
{
    QStringList out;
    for (int r = 0; r < g->rows(); ++r)
        out << g->text(r, 0);
    return out;
}

} // namespace

// The filter window on a real Package sheet.
class FilterWindowTest : public QObject {
    Q_OBJECT
private slots:
    void fieldsAndButtons();
    void likeMatchesWildcardsAsThemselves_data();
    void likeMatchesWildcardsAsThemselves();
    void filters_data();
    void filters();
    void aSecondConditionNeedsAndOrOrFirst();
    void refusedFilterIsExplainedAndChangesNothing();
    void opensBelowTheMenusAndToolbars();
    void closesWhenTheSheetCloses();
    void staysOpenWhileTheUserWorksInIt();
};

void FilterWindowTest::fieldsAndButtons()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    QVERIFY(h.open(QStringLiteral("Package")));
    FilterWindow f(&h.area);
    QCOMPARE(f.fieldBox()->count(), 3);
    QCOMPARE(f.fieldBox()->itemText(0), QStringLiteral("Name"));
    QCOMPARE(f.fieldBox()->itemText(2), QStringLiteral("District"));
    QCOMPARE(f.conditionBox()->count(), 7);
    QVERIFY(!f.andButton()->isEnabled() && !f.orButton()->isEnabled() && !f.executeButton()->isEnabled());
    term(&f, QStringLiteral("Name"), QStringLiteral("LIKE"), QStringLiteral("   "));
    QVERIFY(!f.executeButton()->isEnabled());
    f.valueEdit()->setText(QString());
    QVERIFY(!f.andButton()->isEnabled());
    f.conditionBox()->setCurrentText(QStringLiteral("="));
    QVERIFY(f.andButton()->isEnabled() && f.orButton()->isEnabled() && f.executeButton()->isEnabled());
    QTest::mouseClick(f.orButton(), Qt::LeftButton);
    QCOMPARE(f.searchTextLabel()->text(), QStringLiteral("[Name] = '' OR "));
    QCOMPARE(f.fieldBox()->currentIndex(), -1);
    QCOMPARE(f.conditionBox()->currentIndex(), -1);
    QVERIFY(!f.executeButton()->isEnabled());
}

void FilterWindowTest::likeMatchesWildcardsAsThemselves_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("underscore") << "a_b" << QStringList{QStringLiteral("a_b")};
    QTest::newRow("backslash") << "a\\b" << QStringList{QStringLiteral("a\\b")};
    QTest::newRow("backslash before an underscore") << "\\_" << QStringList{QStringLiteral("x\\_y")};
}

void FilterWindowTest::likeMatchesWildcardsAsThemselves()
{
    QFETCH(QString, value);
    QFETCH(QStringList, rows);
    // Names in which _ and \ would match other characters if they were not
    // escaped: axb for a_b, ab or a\\b for a\b.
    SheetHarness h(false, QStringLiteral("INSERT INTO Package (ID, [Name], Phase, District) VALUES"
                                         " (1, 'a_b', '2026', 'N'), (2, 'axb', '2026', 'N'), (3, 'a\\b', '2026', 'N'),"
                                         " (4, 'ab', '2026', 'N'), (5, 'a\\\\b', '2026', 'N'), (6, 'x\\_y', '2026', 'N'),"
                                         " (7, 'x\\zy', '2026', 'N');"));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    FilterWindow f(&h.area);
    term(&f, QStringLiteral("Name"), QStringLiteral("LIKE"), value);
    QTest::mouseClick(f.executeButton(), Qt::LeftButton);
    QVERIFY2(h.prompt.asked.isEmpty(), qPrintable(h.prompt.asked.join(u'|')));
    QCOMPARE(names(w->grid()), rows);
}

void FilterWindowTest::filters_data()
{
    QTest::addColumn<QStringList>("terms"); // field, condition, value, button ...
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("District and LIKE")
        << QStringList{u"District"_s, u"="_s, u"North"_s, u"AND"_s, u"Name"_s, u"LIKE"_s, u"Canal"_s, u"Done"_s}
        << QStringLiteral("[District] = 'North' AND [Name] LIKE '%Canal%'")
        << QStringList{QStringLiteral("Canal's branch"), QStringLiteral("Main Canal")};
    QTest::newRow("a quote in the value") << QStringList{u"Name"_s, u"="_s, u"Canal's branch"_s, u"Done"_s}
                                          << QStringLiteral("[Name] = 'Canal''s branch'")
                                          << QStringList{QStringLiteral("Canal's branch")};
    QTest::newRow("OR and a number as text")
        << QStringList{u"Phase"_s, u"<"_s, u"2026"_s, u"OR"_s, u"District"_s, u"="_s, u"South"_s, u"Done"_s}
        << QStringLiteral("[Phase] < '2026' OR [District] = 'South'")
        << QStringList{QStringLiteral("Main Canal"), QStringLiteral("50 done"), QStringLiteral("50% done"),
                       QStringLiteral("East Canal")};
    QTest::newRow("a percent sign is matched as itself")
        << QStringList{u"Name"_s, u"LIKE"_s, u"50%"_s, u"Done"_s} << QStringLiteral("[Name] LIKE '%50\\%%' ESCAPE '\\'")
        << QStringList{QStringLiteral("50% done")};
    QTest::newRow("a value that tries to end the literal")
        << QStringList{u"Name"_s, u"="_s, u"x' OR '1'='1"_s, u"Done"_s} << QStringLiteral("[Name] = 'x'' OR ''1''=''1'")
        << QStringList{};
}

void FilterWindowTest::filters()
{
    QFETCH(QStringList, terms);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    FilterWindow f(&h.area);
    for (int i = 0; i + 3 < terms.size() + 1; i += 4) {
        term(&f, terms.at(i), terms.at(i + 1), terms.at(i + 2));
        const QString button = terms.at(i + 3);
        QPushButton* b = button == QLatin1String("AND") ? f.andButton() : button == QLatin1String("OR") ? f.orButton() : f.executeButton();
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QCOMPARE(f.searchTextLabel()->text(), text);
    QVERIFY2(h.prompt.asked.isEmpty(), qPrintable(h.prompt.asked.join(u'|')));
    QCOMPARE(names(w->grid()), rows);
    QTest::mouseClick(f.clearButton(), Qt::LeftButton);
    QCOMPARE(f.searchTextLabel()->text(), QString());
    QCOMPARE(w->grid()->rows(), 6);
}

void FilterWindowTest::aSecondConditionNeedsAndOrOrFirst()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    FilterWindow f(&h.area);
    term(&f, QStringLiteral("District"), QStringLiteral("="), QStringLiteral("South"));
    QTest::mouseClick(f.executeButton(), Qt::LeftButton);
    QCOMPARE(w->grid()->rows(), 3);
    // A second complete condition: Done stays off until AND or OR joins it.
    term(&f, QStringLiteral("Name"), QStringLiteral("="), QStringLiteral("East Canal"));
    QVERIFY(!f.executeButton()->isEnabled());
    QTest::mouseClick(f.executeButton(), Qt::LeftButton);
    QCOMPARE(f.searchTextLabel()->text(), QStringLiteral("[District] = 'South'"));
    QVERIFY(f.andButton()->isEnabled() && f.orButton()->isEnabled());
    QTest::mouseClick(f.andButton(), Qt::LeftButton);
    QCOMPARE(f.searchTextLabel()->text(), QStringLiteral("[District] = 'South' AND "));
    // The condition typed before stays, and Done now completes it.
    QVERIFY(f.executeButton()->isEnabled());
    QTest::mouseClick(f.executeButton(), Qt::LeftButton);
    QCOMPARE(f.searchTextLabel()->text(), QStringLiteral("[District] = 'South' AND [Name] = 'East Canal'"));
    QVERIFY2(h.prompt.asked.isEmpty(), qPrintable(h.prompt.asked.join(u'|')));
    QCOMPARE(names(w->grid()), QStringList{QStringLiteral("East Canal")});
    // Without a term, AND only joins: it is on, Done is off.
    QVERIFY(f.andButton()->isEnabled());
    QVERIFY(!f.executeButton()->isEnabled());
}

void FilterWindowTest::refusedFilterIsExplainedAndChangesNothing()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    QVERIFY(w->filterData(QStringLiteral("[District] = 'South'")));
    QCOMPARE(w->grid()->rows(), 3);
    QVERIFY(!w->filterData(QStringLiteral("[District] = 'South'[Name] = 'East Canal'")));
    QCOMPARE(h.prompt.asked.size(), 1);
    const QString message = h.prompt.asked.value(0);
    QVERIFY2(message.startsWith(QStringLiteral("The sheet cannot be filtered by [District] = 'South'[Name] = "
                                               "'East Canal' : the database does not accept it as a condition (")),
             qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("). The sheet keeps its previous filter.")), qPrintable(message));
    QCOMPARE(h.prompt.icons.value(0), Prompt::Icon::Exclamation);
    // The sheet is not filtered by the refused text.
    QCOMPARE(w->grid()->rows(), 3);
    QCOMPARE(w->recordset().filter(), QStringLiteral("[District] = 'South'"));
    // Edits go to the visible rows.
    w->grid()->gotoCell(0, 1);
    w->grid()->setText(0, 1, QStringLiteral("1999"));
    QVERIFY(w->saveAllRows());
    QCOMPARE(h.scalar(QStringLiteral("SELECT [Name] FROM Package WHERE Phase='1999'")).toString(), QStringLiteral("50 done"));
}

void FilterWindowTest::opensBelowTheMenusAndToolbars()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    auto* f = new FilterWindow(&h.area);
    f->show();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    const QRect area(h.area.viewport()->mapToGlobal(QPoint(0, 0)), h.area.viewport()->size());
    QVERIFY2(area.contains(f->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                 .arg(f->x()).arg(f->y()).arg(f->width()).arg(f->height())));
    f->close();
}

void FilterWindowTest::closesWhenTheSheetCloses()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    DataSheetWindow* other = h.open(QStringLiteral("Package"));
    QVERIFY(other);
    auto* f = new FilterWindow(&h.area);
    QSignalSpy unloaded(f, &FilterWindow::unloaded);
    f->show();
    QCOMPARE(FilterWindow::instance(), f);
    // Another sheet becoming active closes it.
    h.area.setActiveSubWindow(w->subWindow());
    SheetHarness::settle();
    QCOMPARE(unloaded.size(), 1);
    QVERIFY(!FilterWindow::instance());
    f = new FilterWindow(&h.area);
    f->show();
    w->subWindow()->close();
    SheetHarness::settle();
    QVERIFY(!FilterWindow::instance());
}

void FilterWindowTest::staysOpenWhileTheUserWorksInIt()
{
    SheetHarness h(false, QString::fromLatin1(kPackages));
    DataSheetWindow* w = h.open(QStringLiteral("Package"));
    QVERIFY(w);
    h.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.area));
    auto* f = new FilterWindow(&h.area);
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    SheetHarness::settle();
    QCOMPARE(FilterWindow::instance(), f);
    term(f, QStringLiteral("District"), QStringLiteral("="), QStringLiteral("South"));
    QTest::mouseClick(f->executeButton(), Qt::LeftButton);
    QCOMPARE(w->grid()->rows(), 3);
    // Back in the main window the sheet is still the active one.
    h.area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.area));
    SheetHarness::settle();
    QCOMPARE(FilterWindow::instance(), f);
    f->close();
}

ORVELTA_TEST(FilterWindowTest)
#include "FilterWindowTest.moc"
