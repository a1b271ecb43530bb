#include "SheetHarness.h"
#include "SheetInput.h"
#include "TestRegistry.h"

#include "sheets/RecordCommands.h"
#include "sheets/FilterWindow.h"
#include "sheets/TransformDialog.h"
#include "sheets/DataSheetWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace SheetInput;

namespace {

void snapshot(QWidget* w, const QString& name)
{
    SheetHarness::snapshot(w, name);
}

} // namespace

// A working session on the sample project, from choosing the package to
// reopening the sheet after saving.
class EngineerSessionTest : public QObject {
    Q_OBJECT
private slots:
    void pasteTransformUndoFilterSaveReopen();
};

void EngineerSessionTest::pasteTransformUndoFilterSaveReopen()
{
    SheetHarness h(true);
    h.session.setPackageId(0);
    h.session.setSectionId(0);
    h.state.settings.autoSave = false;
    h.area.resize(1000, 700);

    // Choose the package and the section by their rows.
    DataSheetWindow* packages = h.open(QStringLiteral("Package"));
    QVERIFY(packages);
    clickRowHeader(packages->grid(), 0);
    snapshot(&h.area, QStringLiteral("sheets-package"));
    h.session.setPackageId(packages->currentSelectedRecord());
    QCOMPARE(h.session.packageId(), 1);
    packages->subWindow()->close();
    DataSheetWindow* sections = h.open(QStringLiteral("Sections"));
    QVERIFY(sections);
    QCOMPARE(sections->grid()->text(0, 0), QStringLiteral("Main Canal"));
    clickRowHeader(sections->grid(), 0);
    h.session.setSectionId(sections->currentSelectedRecord());
    QCOMPARE(h.session.sectionId(), 1);
    sections->subWindow()->close();

    DataSheetWindow* w = h.open(QStringLiteral("Initial"));
    QVERIFY(w);
    w->subWindow()->resize(520, 600);
    GridControl* g = w->grid();
    QCOMPARE(g->rows(), 101 * 21);
    // A block copied from a spreadsheet: line feeds, a trailing one.
    QGuiApplication::clipboard()->setText(QStringLiteral("0\t-30\t98.5\n0\t-27\t98.75\n0\t-24\t99\n"));
    clickCell(g, 0, 0);
    w->perform(EditCommand::Paste);
    QCOMPARE(g->text(1, 1), QStringLiteral("-27"));
    QCOMPARE(g->text(2, 2), QStringLiteral("99"));
    // Raise the three levels by half a metre.
    clickCell(g, 0, 2);
    clickCell(g, 2, 2, Qt::ShiftModifier);
    snapshot(&h.area, QStringLiteral("sheets-initial-block"));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TransformDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->transformationBox()->setCurrentIndex(1);
        dialog->valueEdit()->setText(QStringLiteral("0.5"));
        snapshot(dialog, QStringLiteral("sheets-transform"));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    w->perform(EditCommand::Transform);
    QCOMPARE(g->text(0, 2), QStringLiteral("99"));
    QCOMPARE(g->text(1, 2), QStringLiteral("99.25"));
    // Undo the transform, then do it the other way: type a value.
    w->perform(EditCommand::Undo);
    QCOMPARE(g->text(1, 2), QStringLiteral("98.75"));
    clickCell(g, 3, 2);
    type(g, QStringLiteral("100.125"));
    key(g, Qt::Key_Return);
    QCOMPARE(g->currentRow(), 4);

    // Filter on the chainage, look, clear.
    auto& filter = *new FilterWindow(&h.area);
    filter.fieldBox()->setCurrentText(QStringLiteral("Offset"));
    filter.conditionBox()->setCurrentText(QStringLiteral("<"));
    filter.valueEdit()->setText(QStringLiteral("-20"));
    QTest::mouseClick(filter.andButton(), Qt::LeftButton);
    filter.fieldBox()->setCurrentText(QStringLiteral("Chainage"));
    filter.conditionBox()->setCurrentText(QStringLiteral("="));
    filter.valueEdit()->setText(QStringLiteral("0"));
    QTest::mouseClick(filter.executeButton(), Qt::LeftButton);
    QVERIFY2(h.prompt.asked.isEmpty(), qPrintable(h.prompt.asked.join(u'|')));
    // The pending edits were stored before the rows were filtered.
    QVERIFY(!w->dirty());
    QCOMPARE(g->rows(), 4);
    filter.show();
    snapshot(&filter, QStringLiteral("sheets-filter"));
    snapshot(&h.area, QStringLiteral("sheets-initial-filtered"));
    QTest::mouseClick(filter.clearButton(), Qt::LeftButton);
    QCOMPARE(g->rows(), 101 * 21);

    // Add three points at 2.02 and give them values.
    h.prompt.inputs = QStringList{QStringLiteral("3"), QStringLiteral("2.02")};
    RecordCommands::addRecords(w, h.document, h.prompt);
    QCOMPARE(g->rows(), 101 * 21 + 3);
    clickCell(g, g->rows() - 3, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("-5\t100\r\n0\t100.5\r\n5\t101"));
    w->perform(EditCommand::Paste);
    w->perform(EditCommand::Save);
    QVERIFY(!w->dirty());
    snapshot(&h.area, QStringLiteral("sheets-initial-added"));
    // Closing the sheet closes the filter window too.
    QVERIFY(FilterWindow::instance());
    w->subWindow()->close();
    SheetHarness::settle();
    QVERIFY(!FilterWindow::instance());
    QCOMPARE(h.prompt.asked.size(), 2);

    // Everything is in the project when the sheet opens again.
    DataSheetWindow* again = h.open(QStringLiteral("Initial"));
    QVERIFY(again);
    GridControl* a = again->grid();
    QCOMPARE(a->text(0, 1) + u' ' + a->text(0, 2), QStringLiteral("-30 98.5"));
    QCOMPARE(a->text(1, 1) + u' ' + a->text(1, 2), QStringLiteral("-27 98.75"));
    QCOMPARE(a->text(3, 2), QStringLiteral("100.125"));
    QCOMPARE(a->text(a->rows() - 1, 0) + u' ' + a->text(a->rows() - 1, 1) + u' ' + a->text(a->rows() - 1, 2),
             QStringLiteral("2.02 5 101"));
    QCOMPARE(h.project.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Initial WHERE Chainage=2.02")).toInt(), 3);
}

ORVELTA_TEST(EngineerSessionTest)
#include "EngineerSessionTest.moc"
