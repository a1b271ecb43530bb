#include "TestProject.h"
#include "TestRegistry.h"

#include "app/Startup.h"
#include "app/HelpWindow.h"
#include "app/ProjectChooser.h"
#include "core/ApplicationState.h"
#include "quantity/ProjectEngines.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"
#include "widgets/Twips.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>

namespace {

// A chooser that answers from a list of paths ("" = Cancel) and counts how
// often it was shown.
struct ScriptedChooser {
    QStringList answers;
    int shown = 0;
    ProjectOpener::Chooser chooser()
    {
        return [this] {
            ++shown;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        };
    }
};

// The folders of a program run from its build folder.
ProgramFolders buildLayout(const QString& programFolder)
{
    return ProgramFolders::locate(programFolder, QString());
}

const QString kNoProfile = QStringLiteral("No design profile found in the database. DB not correctly installed.");

QString junkFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("notes.mdb"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(4096, 'x'));
    return path;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void startsOnChosenProject();
    void cancelEndsWithoutMessage();
    void missingProfileEndsProgram();
    void failedOpenOffersChooserAgain();
    void openCommandCancelKeepsEverything();
    void openCommandWrongFileKeepsCurrentDatabase();
    void openCommandResetsPackageAndSection();
    void openCommandClosesTheOldProjectsWindows();
    void openCommandKeepsTheProjectWhenAWindowStaysOpen();
    void exitEndsUnlessAWindowStaysOpen();
    void openCommandMissingProfileEnds();
    void installedFirstStartOpensTheSample();
    void openCommandBrowsesToAProjectAnywhere();
    void mainWindowGeometry_data();
    void mainWindowGeometry();
};

void StartupTest::startsOnChosenProject()
{
    TestProject project(true);
    QTemporaryDir folder;
    ApplicationState state;
    ScriptedPrompt prompt;
    RecordingErrorSink errors;
    ScriptedChooser chooser{{project.path()}};
    Startup startup(state, prompt, errors, chooser.chooser(), buildLayout(folder.path()));
    QVERIFY(startup.run());
    ProjectSession& session = startup.document().session();
    QVERIFY(session.database().isOpen());
    QCOMPARE(session.databasePath(), project.path());
    QCOMPARE(session.designId(), 1);
    QVERIFY(startup.mainWindow()->isVisible());
    QVERIFY(startup.mainWindow()->document().engines());
    QCOMPARE(startup.mainWindow()->document().engines()->designEngine().designProfile().size(), 7);
    QCOMPARE(startup.mainWindow()->windowTitle(), QStringLiteral("Orvelta"));
    QVERIFY(!startup.mainWindow()->sectionToolBar()->isVisible());
    QVERIFY(prompt.asked.isEmpty());
}

void StartupTest::cancelEndsWithoutMessage()
{
    ApplicationState state;
    ScriptedPrompt prompt;
    RecordingErrorSink errors;
    ScriptedChooser chooser{{}};
    Startup startup(state, prompt, errors, chooser.chooser(), buildLayout(QString()));
    QVERIFY(!startup.run());
    QCOMPARE(startup.exitCode(), 0);
    QVERIFY(!startup.mainWindow());
    QVERIFY(prompt.asked.isEmpty());
}

void StartupTest::missingProfileEndsProgram()
{
    TestProject project(true, QStringLiteral("DELETE FROM DesignExp WHERE DesignID=1"));
    ApplicationState state;
    ScriptedPrompt prompt;
    RecordingErrorSink errors;
    ScriptedChooser chooser{{project.path(), project.path()}};
    Startup startup(state, prompt, errors, chooser.chooser(), buildLayout(QString()));
    QVERIFY(!startup.run());
    QCOMPARE(startup.exitCode(), 1);
    QCOMPARE(prompt.asked, QStringList{kNoProfile});
    QCOMPARE(prompt.icons, QList<Prompt::Icon>{Prompt::Icon::Exclamation});
    // The program ends: no second chooser, no main window, no connection.
    QCOMPARE(chooser.shown, 1);
    QVERIFY(!startup.mainWindow());
    QVERIFY(!startup.document().session().database().isOpen());
}

void StartupTest::failedOpenOffersChooserAgain()
{
    TestProject project(true);
    QTemporaryDir dir;
    const QString junk = junkFile(dir);
    const QByteArray before = [&] {
        QFile f(junk);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ApplicationState state;
    ScriptedPrompt prompt;
    RecordingErrorSink errors;
    // "&Select" with nothing selected gives the folder itself.
    ScriptedChooser chooser{{junk, dir.path() + u'/', project.path()}};
    Startup startup(state, prompt, errors, chooser.chooser(), buildLayout(QString()));
    QVERIFY(startup.run());
    QCOMPARE(chooser.shown, 3);
    QCOMPARE(prompt.asked.size(), 2);
    QCOMPARE(prompt.icons, (QList<Prompt::Icon>{Prompt::Icon::Information, Prompt::Icon::Information}));
    for (const QString& message : prompt.asked)
        QVERIFY2(!message.isEmpty(), "the failure is described");
    QCOMPARE(startup.document().session().database().path(), project.path());
    QFile after(junk);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);

    // Cancel after a failure ends the program quietly.
    ApplicationState state2;
    ScriptedPrompt prompt2;
    ScriptedChooser chooser2{{junk}};
    Startup startup2(state2, prompt2, errors, chooser2.chooser(), buildLayout(QString()));
    QVERIFY(!startup2.run());
    QCOMPARE(startup2.exitCode(), 0);
    QCOMPARE(chooser2.shown, 2);
    QCOMPARE(prompt2.asked.size(), 1);
}

namespace {

// A running program on the sample project, ready for the open command.
struct Running {
    explicit Running(const QString& first) : chooser{{first}}
    {
        startup = std::make_unique<Startup>(state, prompt, errors, chooser.chooser(), buildLayout(folder.path()));
        if (!startup->run())
            qFatal("start-up failed");
        startup->mainWindow()->setEndProgram([this](int code) { endCodes << code; });
        session().setPackageId(1);
        session().setSectionId(1);
        session().setPackageName(QStringLiteral("Demo Package"));
        startup->mainWindow()->setWindowTitle(QStringLiteral("Orvelta - Demo Package - Main Canal"));
        startup->mainWindow()->setStatusPanel(1, QStringLiteral("Cut 12 cum"));
        startup->mainWindow()->updateMenus();
    }
    MainWindow& main() { return *startup->mainWindow(); }
    ProjectSession& session() { return startup->document().session(); }

    QTemporaryDir folder;
    ApplicationState state;
    ScriptedPrompt prompt;
    RecordingErrorSink errors;
    ScriptedChooser chooser;
    std::unique_ptr<Startup> startup;
    QList<int> endCodes;
};

} // namespace

void StartupTest::openCommandCancelKeepsEverything()
{
    TestProject project(true);
    Running run(project.path());
    run.chooser.answers = {QString()};
    run.main().action(MenuCommand::FileOpen)->trigger();
    QCOMPARE(run.chooser.shown, 2);
    QVERIFY(run.session().database().isOpen());
    QCOMPARE(run.session().databasePath(), project.path());
    QCOMPARE(run.session().packageId(), 1);
    QCOMPARE(run.session().sectionId(), 1);
    QVERIFY(run.main().sectionToolBar()->isVisible());
    QVERIFY(run.prompt.asked.isEmpty());
}

void StartupTest::openCommandWrongFileKeepsCurrentDatabase()
{
    TestProject project(true);
    QTemporaryDir dir;
    Running run(project.path());
    ProjectEngines* engines = run.main().document().engines();
    run.chooser.answers = {junkFile(dir)};
    run.main().openDatabaseCommand();
    QCOMPARE(run.prompt.asked.size(), 1);
    QCOMPARE(run.prompt.icons.first(), Prompt::Icon::Information);
    QVERIFY(run.session().database().isOpen());
    QCOMPARE(run.session().database().path(), project.path());
    QCOMPARE(run.session().databasePath(), project.path());
    QCOMPARE(run.main().document().engines(), engines);
    QCOMPARE(run.session().sectionId(), 1);
    QVERIFY(run.endCodes.isEmpty());
}

void StartupTest::openCommandResetsPackageAndSection()
{
    TestProject first(true);
    TestProject second(true);
    Running run(first.path());
    run.chooser.answers = {second.path()};
    run.main().openDatabaseCommand();
    QVERIFY(run.prompt.asked.isEmpty());
    QCOMPARE(run.session().database().path(), second.path());
    QCOMPARE(run.session().packageId(), 0);
    QCOMPARE(run.session().sectionId(), 0);
    QCOMPARE(run.session().designId(), 1);
    QVERIFY(!run.main().sectionToolBar()->isVisible());
    // No package or section of the new project is current: the caption
    // names none, and the volumes of the old section are gone.
    QCOMPARE(run.main().windowTitle(), QStringLiteral("Orvelta"));
    for (int panel = 1; panel <= 3; ++panel)
        QVERIFY(run.main().statusPanel(panel).isEmpty());
}

namespace {

// A child window whose close is refused, as a sheet does when its save fails.
class StubbornWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

} // namespace

void StartupTest::openCommandClosesTheOldProjectsWindows()
{
    TestProject first(true);
    TestProject second(true);
    Running run(first.path());
    run.main().action(MenuCommand::DataPackage)->trigger();
    QCOMPARE(run.main().mdiArea()->subWindowList().size(), 1);
    run.chooser.answers = {second.path()};
    run.main().openDatabaseCommand();
    QVERIFY(run.main().mdiArea()->subWindowList().isEmpty());
    QCOMPARE(run.session().database().path(), second.path());
}

void StartupTest::openCommandKeepsTheProjectWhenAWindowStaysOpen()
{
    TestProject first(true);
    TestProject second(true);
    Running run(first.path());
    QMdiSubWindow* child = run.main().mdiArea()->addSubWindow(new StubbornWindow);
    child->show();
    run.chooser.answers = {second.path()};
    run.main().openDatabaseCommand();
    QCOMPARE(run.main().mdiArea()->subWindowList().size(), 1);
    QCOMPARE(run.session().database().path(), first.path());
    QCOMPARE(run.session().databasePath(), first.path());
    QCOMPARE(run.session().sectionId(), 1);
}

void StartupTest::exitEndsUnlessAWindowStaysOpen()
{
    TestProject project(true);
    Running run(project.path());
    QMdiSubWindow* child = run.main().mdiArea()->addSubWindow(new StubbornWindow);
    child->show();
    run.main().action(MenuCommand::FileExit)->trigger();
    QVERIFY(run.endCodes.isEmpty());
    QVERIFY(run.main().isVisible());

    // The sheet gives in (its save went through): Exit now ends the program.
    QWidget* stubborn = child->widget();
    child->setWidget(new QWidget);
    delete stubborn;
    run.main().action(MenuCommand::FileExit)->trigger();
    QCOMPARE(run.endCodes, QList<int>{0});
}

void StartupTest::openCommandMissingProfileEnds()
{
    TestProject first(true);
    TestProject broken(true, QStringLiteral("UPDATE DesignExp SET [Value]=NULL WHERE Serial=2"));
    Running run(first.path());
    run.chooser.answers = {broken.path()};
    run.main().openDatabaseCommand();
    QCOMPARE(run.prompt.asked,
             QStringList{QStringLiteral("LoadDesignProfile: design profile row 2 (Serial 2) has a Null LCR, Offset or "
                                        "Value. Database is probably corrupt.")});
    QCOMPARE(run.endCodes, QList<int>{1});
    QVERIFY(!run.session().database().isOpen());
}

void StartupTest::installedFirstStartOpensTheSample()
{
    // An installation unpacked into a folder of its own, and a user whose
    // data folder is still empty.
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/bin")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("usr/share/orvelta/help")));
    QFile index(root.filePath(QStringLiteral("usr/share/orvelta/help/index.html")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("<html><body>Contents</body></html>");
    index.close();
    const ProgramFolders folders =
        ProgramFolders::locate(root.filePath(QStringLiteral("usr/bin")), root.filePath(QStringLiteral("user")));

    ApplicationState state;
    ScriptedPrompt prompt;
    RecordingErrorSink errors;
    QStringList listed;
    int shown = 0;
    Startup startup(state, prompt, errors, [&] {
        // Shown again only after a failed open: then it is cancelled.
        ProjectChooser chooser(folders.projects);
        for (int i = 0; i < chooser.fileList()->count(); ++i)
            listed << chooser.fileList()->item(i)->text();
        if (++shown == 1)
            chooser.select();
        else
            chooser.cancel();
        return chooser.chosenPath();
    }, folders);
    QVERIFY(startup.run());
    QCOMPARE(listed, QStringList{QStringLiteral("Sample.mdb")});
    QCOMPARE(startup.document().session().database().path(), root.filePath(QStringLiteral("user/Data/Sample.mdb")));
    QVERIFY(prompt.asked.isEmpty());

    // Help comes from the shared folder.
    startup.mainWindow()->helpContents();
    QVERIFY2(prompt.asked.isEmpty(), qPrintable(prompt.asked.join(u'\n')));
    QVERIFY(startup.mainWindow()->helpWindow()->isVisible());
}

void StartupTest::openCommandBrowsesToAProjectAnywhere()
{
    // Both projects lie outside the folder the chooser lists.
    TestProject first(true);
    TestProject second(true);
    QTemporaryDir projects;
    ApplicationState state;
    ScriptedPrompt prompt;
    RecordingErrorSink errors;
    QStringList answers{first.path(), second.path()};
    Startup startup(state, prompt, errors, [&] {
        // Cancelled once the answers run out, as after a failed open.
        ProjectChooser chooser(projects.path(),
                               [&](QWidget*, const QString&) { return answers.isEmpty() ? QString() : answers.takeFirst(); });
        chooser.findChild<QPushButton*>(QStringLiteral("browseButton"))->click();
        return chooser.chosenPath();
    }, buildLayout(projects.path()));
    QVERIFY(startup.run());
    QCOMPARE(startup.document().session().database().path(), first.path());

    startup.mainWindow()->action(MenuCommand::FileOpen)->trigger();
    QVERIFY(answers.isEmpty());
    QVERIFY(prompt.asked.isEmpty());
    QCOMPARE(startup.document().session().database().path(), second.path());
    QVERIFY(startup.mainWindow()->document().engines());
}

ORVELTA_TEST(StartupTest)
#include "StartupTest.moc"

void StartupTest::mainWindowGeometry_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("first start") << false;
    QTest::newRow("stored geometry") << true;
}

void StartupTest::mainWindowGeometry()
{
    QFETCH(bool, stored);
    TestEnvironment::configHome();
    QSettings store(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
    store.clear();
    if (stored) {
        // 1500 twips = 100 px on a 96-dpi screen.
        store.setValue(QStringLiteral("Settings/MainLeft"), QStringLiteral("1500"));
        store.setValue(QStringLiteral("Settings/MainTop"), QStringLiteral("750"));
        store.setValue(QStringLiteral("Settings/MainWidth"), QStringLiteral("7500"));
        store.setValue(QStringLiteral("Settings/MainHeight"), QStringLiteral("6000"));
    }
    store.sync();
    TestProject project(true);
    QTemporaryDir folder;
    ApplicationState state;
    ScriptedPrompt prompt;
    RecordingErrorSink errors;
    ScriptedChooser chooser{{project.path()}};
    Startup startup(state, prompt, errors, chooser.chooser(), buildLayout(folder.path()));
    QVERIFY(startup.run());
    MainWindow* main = startup.mainWindow();
    const QRect available = main->screen()->availableGeometry();
    const QRect expected = stored ? Twips::toPixels(QRectF(1500, 750, 7500, 6000))
                                  : QRect(QPoint(), available.size() * 0.8);
    QCOMPARE(main->size(), expected.size());
    if (stored)
        QCOMPARE(main->pos(), expected.topLeft());
    else // centred, give or take the window frame
        QVERIFY((main->geometry().center() - available.center()).manhattanLength() <= 8);
    store.clear();
}
