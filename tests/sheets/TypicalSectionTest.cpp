#include "SheetHarness.h"
#include "TestRegistry.h"

#include "sheets/GridControl.h"
#include "sheets/WheelScroller.h"
#include "sheets/DataSheetWindow.h"
#include "sheets/TypicalSectionWindow.h"
#include "sheets/SheetLayouts.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A 40 x 30 picture.
const char* kSmallGif =
    "47494638396128001e00f00000ff000000000021f90400000000002c0000000028001e00000221848fa9cbed0fa39cb4da8bb3debcfb0f86e2"
    "4896e689a6eacab6ee0bc7f24c7305003b";

// A program folder whose Models/ holds the given pictures.
class ProgramFolder {
public:
    void addSmall(const QString& name)
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("Models")));
        QFile f(m_dir.filePath(QStringLiteral("Models/") + name + QStringLiteral(".gif")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromHex(kSmallGif));
    }
    void addShipped(const QString& name)
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("Models")));
        QVERIFY(QFile::copy(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../resources/models/Canal.gif"),
                            m_dir.filePath(QStringLiteral("Models/") + name + QStringLiteral(".gif"))));
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace

// The typical-section window: its picture, its error texts, the scroll bars and the wheel.
class TypicalSectionTest : public QObject {
    Q_OBJECT
private slots:
    void loadProblemsShownInTheWindow_data();
    void loadProblemsShownInTheWindow();
    void smallPictureDoesNotScroll();
    void largePictureScrollsAndTheWheelPans();
    void designProfileValuesOpensSheetAndPicture();
};

void TypicalSectionTest::loadProblemsShownInTheWindow_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("message");
    QTest::newRow("no DesignList row 1") << QStringLiteral("INSERT INTO DesignList (ID, [Name]) VALUES (2, 'Road')")
                                         << QStringLiteral("No image name associated with database");
    QTest::newRow("missing picture") << QStringLiteral("INSERT INTO DesignList (ID, [Name]) VALUES (1, 'Weir')")
                                     << QStringLiteral("Models/Weir.gif");
    // A name that would lead out of Models (here back into it, to a picture
    // that exists) is refused, not followed.
    QTest::newRow("name with a path") << QStringLiteral("INSERT INTO DesignList (ID, [Name]) VALUES (1, '../Models/Canal')")
                                      << QStringLiteral("is not the name of a picture in Models");
}

void TypicalSectionTest::loadProblemsShownInTheWindow()
{
    QFETCH(QString, fixture);
    QFETCH(QString, message);
    SheetHarness h(false, fixture);
    ProgramFolder folder;
    folder.addSmall(QStringLiteral("Canal"));
    TypicalSectionWindow w(h.document.database(), folder.path());
    w.show();
    QVERIFY(!w.errorLabel()->isHidden());
    QVERIFY2(w.errorLabel()->text().contains(message), qPrintable(w.errorLabel()->text()));
    QVERIFY(w.picture()->pixmap().isNull());
    QVERIFY(h.prompt.asked.isEmpty());
    SheetHarness::snapshot(&w, QStringLiteral("sheets-typical-error-") + QString::fromLatin1(QTest::currentDataTag()).left(7));
}

void TypicalSectionTest::smallPictureDoesNotScroll()
{
    SheetHarness h(false, QStringLiteral("INSERT INTO DesignList (ID, [Name]) VALUES (1, 'Canal')"));
    ProgramFolder folder;
    folder.addSmall(QStringLiteral("Canal"));
    TypicalSectionWindow w(h.document.database(), folder.path());
    w.resize(300, 200);
    w.show();
    QVERIFY(w.errorLabel()->isHidden());
    QCOMPARE(w.picture()->size(), QSize(40, 30));
    QCOMPARE(w.horizontalBar()->maximum(), 0);
    QCOMPARE(w.verticalBar()->maximum(), 0);
    w.scrollByWheel(-120);
    QCOMPARE(w.horizontalBar()->value(), 0);
    QCOMPARE(w.picture()->pos(), QPoint(0, 0));
}

void TypicalSectionTest::largePictureScrollsAndTheWheelPans()
{
    SheetHarness h(false, QStringLiteral("INSERT INTO DesignList (ID, [Name]) VALUES (1, 'Canal')"));
    ProgramFolder folder;
    folder.addShipped(QStringLiteral("Canal"));
    TypicalSectionWindow w(h.document.database(), folder.path());
    w.resize(300, 200);
    w.show();
    const QSize picture = w.picture()->size();
    QVERIFY(picture.width() > 300 && picture.height() > 200);
    const int bar = TypicalSectionWindow::kBar;
    QCOMPARE(w.horizontalBar()->maximum(), picture.width() - (300 - bar));
    QCOMPARE(w.verticalBar()->maximum(), picture.height() - (200 - bar));
    QCOMPARE(w.horizontalBar()->geometry(), QRect(0, 200 - bar, 300 - bar, bar));
    QCOMPARE(w.verticalBar()->geometry(), QRect(300 - bar, 0, bar, 200 - bar));
    w.verticalBar()->setValue(30);
    QCOMPARE(w.picture()->y(), -30);
    // The wheel pans sideways only, one step a notch, within the bar's range.
    const int step = w.horizontalBar()->singleStep();
    w.scrollByWheel(-120);
    QCOMPARE(w.horizontalBar()->value(), step);
    QCOMPARE(w.picture()->pos(), QPoint(-step, -30));
    w.scrollByWheel(120);
    w.scrollByWheel(120);
    QCOMPARE(w.horizontalBar()->value(), 0);
    for (int i = 0; i < 100; ++i)
        w.scrollByWheel(-120);
    QCOMPARE(w.horizontalBar()->value(), w.horizontalBar()->maximum());
    QCOMPARE(w.verticalBar()->value(), 30);
}

void TypicalSectionTest::designProfileValuesOpensSheetAndPicture()
{
    SheetHarness h(true);
    QVERIFY(SheetLayouts::showDesignProfileValues(&h.area, h.state, h.document, h.prompt, h.errors));
    SheetHarness::settle();
    const QList<QMdiSubWindow*> windows = h.area.subWindowList();
    QCOMPARE(windows.size(), 2);
    auto* sheet = qobject_cast<DataSheetWindow*>(windows.at(0)->widget());
    QVERIFY(sheet);
    QCOMPARE(sheetName(sheet->sheetKind()), QStringLiteral("DesignDetails"));
    QCOMPARE(sheet->grid()->text(-1, 1), QStringLiteral("BW"));
    QCOMPARE(sheet->grid()->text(0, 1), QStringLiteral("6"));
    QCOMPARE(sheet->grid()->colWidth(3), 70);
    QVERIFY(qobject_cast<TypicalSectionWindow*>(windows.at(1)->widget()));
    SheetHarness::snapshot(&h.area, QStringLiteral("sheets-design-profile-values"));
    // Tiled one above the other, each the full width.
    QCOMPARE(windows.at(0)->width(), h.area.viewport()->width());
    QCOMPARE(windows.at(1)->y(), windows.at(0)->height());
    // The picture window takes the wheel while it is active.
    h.area.setActiveSubWindow(windows.at(1));
    SheetHarness::settle();
    QCOMPARE(WheelScroller::hookedWindow(), windows.at(1)->widget());
    h.area.setActiveSubWindow(windows.at(0));
    SheetHarness::settle();
    QCOMPARE(WheelScroller::hookedWindow(), sheet);
}

ORVELTA_TEST(TypicalSectionTest)
#include "TypicalSectionTest.moc"
