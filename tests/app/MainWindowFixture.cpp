#include "MainWindowFixture.h"

#include "app/MainCommands.h"
#include "design/DesignEngine.h"
#include "quantity/ProjectEngines.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMdiArea>

#include <optional>

MainWindowFixture::MainWindowFixture(const Setup& setup) : project(true, setup.projectSql)
{
    if (setup.readOnly) {
        project.db().close();
        QFile::setPermissions(project.path(), QFileDevice::ReadOwner);
    }
    QString error;
    if (!session.database().open(project.path(), TestEnvironment::password(), &error))
        qFatal("cannot open the test project: %s", qPrintable(error));
    opener = std::make_unique<ProjectOpener>(document, prompt, errors, [] { return QString(); });
    main = std::make_unique<MainWindow>(state, document, prompt, errors, *opener, folder.path());
    startEngines(setup.engines);
    if (setup.wired)
        MainCommands::wire(*main, state);
    main->resize(setup.size);
    main->show();
}

MainWindowFixture::~MainWindowFixture()
{
    main->mdiArea()->closeAllSubWindows();
    settle();
}

void MainWindowFixture::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void MainWindowFixture::startEngines(Engines engines)
{
    if (engines == Engines::None)
        return;
    document.setEngines(std::make_unique<ProjectEngines>(session.database(), session.engineContext(), errors));
    if (engines == Engines::Loaded) {
        if (const std::optional<QString> failure = main->document().engines()->designEngine().loadDesignProfile())
            qFatal("design profile not loaded: %s", qPrintable(*failure));
    }
}
