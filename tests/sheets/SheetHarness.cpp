#include "SheetHarness.h"

#include "sheets/DataSheetWindow.h"
#include "sheets/SheetLayouts.h"

#include <QDir>
#include <QStringList>
#include <QTest>

SheetHarness::SheetHarness(bool sample, const QString& fixtureSql)
    : project(sample, fixtureSql)
{
    QString error;
    if (!document.openDatabase(project.path(), TestEnvironment::password(), errors, &error))
        qFatal("cannot open the test project: %s", qPrintable(error));
    session.setPackageId(1);
    session.setSectionId(1);
    state.settings.autoSave = true;
    state.settings.enterRight = false;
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

QString SheetHarness::levelRows(int n)
{
    QString sql = QStringLiteral("INSERT INTO Package (ID, [Name]) VALUES (1, 'P');"
                                 "INSERT INTO Sections (ID, PackageID, Description) VALUES (1, 1, 'S');");
    // One statement: one commit for the whole fixture.
    QStringList values;
    for (int i = 0; i < n; ++i)
        values << QStringLiteral("(1, %1, %2, %3)").arg(i / 5 * 0.02).arg(i % 5 * 5 - 10).arg(100 + i);
    if (n > 0)
        sql += QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES ") + values.join(u',')
            + u';';
    return sql;
}

DataSheetWindow* SheetHarness::open(const QString& sheet)
{
    DataSheetWindow* w = SheetLayouts::newSheet(&area, state, document, prompt, errors);
    bool ok = false;
    if (sheet == QLatin1String("Package"))
        ok = SheetLayouts::showPackageSheet(w);
    else if (sheet == QLatin1String("Sections"))
        ok = SheetLayouts::showSectionsSheet(w);
    else if (sheet == QLatin1String("DesignDetails"))
        ok = SheetLayouts::showDesignDetailsSheet(w);
    else if (sheet == QLatin1String("DesignLevels"))
        ok = SheetLayouts::showDesignLevelsSheet(w);
    else if (sheet == QLatin1String("Outlets"))
        ok = SheetLayouts::showOutletsSheet(w);
    else
        ok = SheetLayouts::showLevelSheet(w, sheet == QLatin1String("Executed") ? SheetKind::Executed : SheetKind::Initial);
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
