#include "TestRegistry.h"

#include "widgets/TitleStrip.h"
#include "app/ErrorListWindow.h"
#include "app/ProjectChooser.h"
#include "app/ProgressWindow.h"
#include "app/AboutWindow.h"
#include "core/ApplicationState.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The error list, progress, About and chooser windows and the title strip.
class ShellWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void errorListCollectsMessages();
    void errorListStartsEmptyAfterClose();
    void errorListWrapsAndNamesTheAcceptedRanges();
    void progressProperties();
    void progressIgnoresOutOfRange_data();
    void progressIgnoresOutOfRange();
    void titleStripThreshold_data();
    void titleStripThreshold();
    void titleStripMouse();
    void versionLabel();
    void splashClosesOnKeyAndClick();
    void chooserListsProjectFiles();
    void chooserBrowsesToAProjectAnywhere_data();
    void chooserBrowsesToAProjectAnywhere();
};

void ShellWindowsTest::errorListCollectsMessages()
{
    ApplicationState state;
    ErrorListWindow form(state);
    QVERIFY(!state.errorWindowOpen);
    form.showError(QStringLiteral("Chainage : 1.5>Design level cannot be a NUL value."));
    form.showError(QStringLiteral("Chainage 2: no ground levels"));
    QVERIFY(state.errorWindowOpen);
    QVERIFY(form.isVisible());
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(form.windowTitle(), QStringLiteral("Errors encountered"));
    QCOMPARE(form.text(), QStringLiteral("Chainage : 1.5>Design level cannot be a NUL value.\r\n"
                                         "Chainage 2: no ground levels"));
}

void ShellWindowsTest::errorListStartsEmptyAfterClose()
{
    ApplicationState state;
    ErrorListWindow form(state);
    form.showError(QStringLiteral("first"));
    form.findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    QVERIFY(!state.errorWindowOpen);
    QVERIFY(!form.isVisible());
    form.showError(QStringLiteral("second"));
    QVERIFY(form.isVisible());
    QCOMPARE(form.text(), QStringLiteral("second"));

    // The window's close box unloads it the same way.
    form.close();
    QVERIFY(!state.errorWindowOpen);
    form.displayMessage(QStringLiteral("third"));
    QCOMPARE(form.text(), QStringLiteral("third"));

    // And so does clearMessages(), which a good import calls.
    form.showError(QStringLiteral("fourth"));
    form.clearMessages();
    QVERIFY(!state.errorWindowOpen);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.text(), QString());
    form.showError(QStringLiteral("fifth"));
    QCOMPARE(form.text(), QStringLiteral("fifth"));
}

void ShellWindowsTest::errorListWrapsAndNamesTheAcceptedRanges()
{
    ApplicationState state;
    ErrorListWindow form(state);
    form.showError(QStringLiteral("Chainage 2: no ground levels"));
    QVERIFY(!form.showsAcceptedRanges());
    const QString levelCheck = QStringLiteral("Chainage [0.040], Offset [0], Level [250]: Null, Negative, Zero Values or "
                                              "Values not in acceptable range in Initial Levels.");
    form.showError(levelCheck);
    form.showError(levelCheck);
    QVERIFY(form.showsAcceptedRanges());
    auto* ranges = form.findChild<QLabel*>(QStringLiteral("rangesLabel"));
    QCOMPARE(ranges->text(), QStringLiteral("Accepted by the level checks: levels from 50 to 200, offsets within \u00b1100."));
    // Once at the top, not once per message; the messages are as they came.
    QCOMPARE(form.text().count(QStringLiteral("Values not in acceptable range")), 2);
    QVERIFY(!form.text().contains(QStringLiteral("Accepted")));
    // Long messages wrap instead of needing a horizontal scroll bar.
    auto* box = form.findChild<QPlainTextEdit*>(QStringLiteral("textBox"));
    QCOMPARE(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    form.resize(360, 220);
    QCoreApplication::processEvents();
    QVERIFY(!box->horizontalScrollBar()->isVisible());
    QCOMPARE(form.size(), QSize(360, 220));
    form.close();
    form.showError(QStringLiteral("Chainage 3: no ground levels"));
    QVERIFY(!form.showsAcceptedRanges());
}

void ShellWindowsTest::progressProperties()
{
    ProgressWindow progress;
    progress.show();
    QCOMPARE(progress.caption(), QStringLiteral("Task Progress"));
    QCOMPARE(progress.maximum(), 100);
    progress.setProperties(QStringLiteral("Computing quantities..."), 40, true);
    QCOMPARE(progress.maximum(), 40);
    QVERIFY(progress.barVisible());
    // maximum 0 keeps the maximum; showBar False shows the caption alone.
    progress.setProperties(QStringLiteral("Deleting old chainages from Quantity..."), 0, false);
    QCOMPARE(progress.caption(), QStringLiteral("Deleting old chainages from Quantity..."));
    QCOMPARE(progress.maximum(), 40);
    QVERIFY(!progress.barVisible());
    QVERIFY(progress.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(progress.windowFlags() & Qt::FramelessWindowHint);
    // Centred on the screen.
    const QRect screen = progress.screen()->geometry();
    QVERIFY(qAbs(progress.frameGeometry().center().x() - screen.center().x()) <= 1);
    QVERIFY(qAbs(progress.frameGeometry().center().y() - screen.center().y()) <= 1);
}

void ShellWindowsTest::progressIgnoresOutOfRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside") << 7 << 7;
    QTest::newRow("the maximum") << 10 << 10;
    QTest::newRow("above the maximum") << 11 << 3;
    QTest::newRow("negative") << -1 << 3;
}

void ShellWindowsTest::progressIgnoresOutOfRange()
{
    QFETCH(int, value);
    QFETCH(int, expected);
    ProgressWindow progress;
    progress.setProperties(QStringLiteral("Task"), 10, true);
    progress.updateValue(3);
    progress.updateValue(value);
    QCOMPARE(progress.value(), expected);
}

void ShellWindowsTest::titleStripThreshold_data()
{
    QTest::addColumn<QPointF>("move");   // twips from the press point
    QTest::addColumn<QPoint>("shift");   // expected window movement, pixels
    QTest::newRow("20 right, 10 down: stays") << QPointF(20, 10) << QPoint(0, 0);
    QTest::newRow("30 right: stays") << QPointF(30, 0) << QPoint(0, 0);
    QTest::newRow("31 right: moves all of it") << QPointF(31, 0) << QPoint(2, 0);
    QTest::newRow("31 up: moves all of it") << QPointF(0, -31) << QPoint(0, -2);
    QTest::newRow("150 left, 45 down") << QPointF(-150, 45) << QPoint(-10, 3);
}

void ShellWindowsTest::titleStripThreshold()
{
    QFETCH(QPointF, move);
    QFETCH(QPoint, shift);
    QDialog dialog(nullptr, Qt::FramelessWindowHint);
    auto* strip = new TitleStrip(QStringLiteral(" Select DB"), &dialog);
    (new QVBoxLayout(&dialog))->addWidget(strip);
    dialog.move(200, 150);
    dialog.show();
    const QPoint start = dialog.pos();
    const QPointF press(300, 90);
    strip->press(press);
    strip->moveTo(press + move);
    QCOMPARE(dialog.pos() - start, shift);
    // Without a press nothing moves.
    strip->release();
    strip->moveTo(press + QPointF(600, 600));
    QCOMPARE(dialog.pos() - start, shift);
}

void ShellWindowsTest::titleStripMouse()
{
    QDialog dialog(nullptr, Qt::FramelessWindowHint);
    auto* strip = new TitleStrip(QStringLiteral("  Progress"), &dialog);
    (new QVBoxLayout(&dialog))->addWidget(strip);
    dialog.move(100, 100);
    dialog.show();
    const QPoint start = dialog.pos();
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, strip->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &event);
    };
    send(QEvent::MouseButtonPress, QPointF(20, 5), Qt::LeftButton);
    QVERIFY(strip->dragging());
    send(QEvent::MouseMove, QPointF(21, 6), Qt::LeftButton); // 15 twips: below the threshold
    QCOMPARE(dialog.pos(), start);
    send(QEvent::MouseMove, QPointF(30, 5), Qt::LeftButton);
    QCOMPARE(dialog.pos(), start + QPoint(10, 0));
    send(QEvent::MouseButtonRelease, QPointF(20, 5), Qt::NoButton);
    QVERIFY(!strip->dragging());
}

void ShellWindowsTest::versionLabel()
{
    AboutWindow splash;
    QCOMPARE(splash.versionLabelText(), QStringLiteral("Version 1.9.2"));
    QCOMPARE(AboutWindow::versionText(2, 0, 15), QStringLiteral("Version 2.0.15"));
    const QLabel* picture = splash.findChild<QLabel*>(QStringLiteral("picture"));
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().size(), QSize(500, 280));
    QCOMPARE(splash.size(), QSize(500, 280));
}

void ShellWindowsTest::splashClosesOnKeyAndClick()
{
    AboutWindow splash;
    splash.show();
    QTest::keyClick(&splash, Qt::Key_A);
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.result(), int(QDialog::Accepted));

    AboutWindow clicked;
    clicked.show();
    QTest::mouseClick(&clicked, Qt::LeftButton, Qt::NoModifier, QPoint(250, 140));
    QVERIFY(!clicked.isVisible());

    // A modifier alone does not close it.
    AboutWindow shift;
    shift.show();
    QTest::keyClick(&shift, Qt::Key_Shift);
    QVERIFY(shift.isVisible());
}

void ShellWindowsTest::chooserListsProjectFiles()
{
    QTemporaryDir program;
    QDir(program.path()).mkpath(QStringLiteral("Data"));
    // Beside the projects: a note, a journal and what a killed upgrade leaves.
    for (const char* name : {"Sample.mdb", "canal-b.mdb", "notes.txt", "canal-b.mdb-journal", "Sample.mdb.upgrading",
                             "Sample.mdb.upgrading-journal"}) {
        QFile file(program.filePath(QStringLiteral("Data/") + QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    ProjectChooser chooser(program.filePath(QStringLiteral("Data")));
    // It says which folder it lists.
    QCOMPARE(chooser.findChild<QLabel*>(QStringLiteral("folderLabel"))->text(),
             QStringLiteral("Project databases in ") + QDir::toNativeSeparators(program.filePath(QStringLiteral("Data"))));
    QStringList names;
    for (int i = 0; i < chooser.fileList()->count(); ++i)
        names << chooser.fileList()->item(i)->text();
    QCOMPARE(names, (QStringList{u"canal-b.mdb"_s, u"Sample.mdb"_s}));

    chooser.fileList()->setCurrentRow(1);
    chooser.select();
    QCOMPARE(chooser.chosenPath(), QDir(program.path()).filePath(QStringLiteral("Data/Sample.mdb")));
    QCOMPARE(chooser.result(), int(QDialog::Accepted));

    ProjectChooser again(program.filePath(QStringLiteral("Data")));
    again.show();
    QTest::keyClick(&again, Qt::Key_Escape);
    QCOMPARE(again.chosenPath(), QString());
    QCOMPARE(again.result(), int(QDialog::Rejected));
}

void ShellWindowsTest::chooserBrowsesToAProjectAnywhere_data()
{
    QTest::addColumn<QString>("answer"); // what the file dialog returns ("" = Cancel)
    QTest::addColumn<bool>("accepted");
    QTest::newRow("file outside the folder") << u"/srv/jobs/canal-c.mdb"_s << true;
    QTest::newRow("dialog cancelled") << QString() << false;
}

void ShellWindowsTest::chooserBrowsesToAProjectAnywhere()
{
    QFETCH(QString, answer);
    QFETCH(bool, accepted);
    QTemporaryDir projects;
    QStringList asked;
    QList<QWidget*> parents;
    ProjectChooser chooser(projects.path(), [&](QWidget* parent, const QString& folder) {
        asked << folder;
        parents << parent;
        return answer;
    });
    chooser.show();
    chooser.findChild<QPushButton*>(u"browseButton"_s)->click();
    // The dialog stands over the chooser and starts in the folder it lists.
    QCOMPARE(asked, QStringList{projects.path()});
    QCOMPARE(parents, QList<QWidget*>{&chooser});
    QCOMPARE(chooser.isVisible(), !accepted);
    QCOMPARE(chooser.result(), accepted ? int(QDialog::Accepted) : 0);
    QCOMPARE(chooser.chosenPath(), accepted ? answer : QString());
}

ORVELTA_TEST(ShellWindowsTest)
#include "ShellWindowsTest.moc"
