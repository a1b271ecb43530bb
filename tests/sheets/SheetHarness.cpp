#include "SheetHarness.h"

#include "sheets/frmDataGrid.h"
#include "sheets/modGridStyles.h"

#include <QDir>
#include <QTest>

SheetHarness::SheetHarness(bool sample, const QString& fixtureSql)
    : project(sample, fixtureSql)
{
    QString error;
    if (!state.cnProject.open(project.path(), TestEnvironment::password(), &error))
        qFatal("cannot open the test project: %s", qPrintable(error));
    state.lngPackageID = 1;
    state.lngSectionID = 1;
    state.AutoSave = true;
    state.EnterRight = false;
    area.resize(900, 700);
    area.show();
    if (!QTest::qWaitForWindowExposed(&area))
        qWarning("the child-window area was not exposed");
}

SheetHarness::~SheetHarness()
{
    // Sheets left open are closed without their prompt.
    prompt.answers.clear();
    for (int i = 0; i < 8; ++i)
        prompt.answers << Prompt::Answer::No;
    area.closeAllSubWindows();
}

frmDataGrid* SheetHarness::open(const QString& sheet)
{
    frmDataGrid* w = modGridStyles::NewSheet(&area, state, prompt, errors);
    bool ok = false;
    if (sheet == QLatin1String("Package"))
        ok = modGridStyles::ShowPackageSheet(w);
    else if (sheet == QLatin1String("Sections"))
        ok = modGridStyles::ShowSectionsSheet(w);
    else if (sheet == QLatin1String("DesignDetails"))
        ok = modGridStyles::ShowDesignDetailsSheet(w);
    else if (sheet == QLatin1String("DesignLevels"))
        ok = modGridStyles::ShowDesignLevelsSheet(w);
    else if (sheet == QLatin1String("Outlets"))
        ok = modGridStyles::ShowOutletsSheet(w);
    else
        ok = modGridStyles::ShowLevelSheet(w, sheet);
    if (!ok)
        return nullptr;
    w->subWindow()->resize(500, 400);
    QCoreApplication::processEvents();
    return w;
}

void SheetHarness::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void SheetHarness::snapshot(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("ORVELTA_SHEETS_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}
