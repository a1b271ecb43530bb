#include "app/DrawingExportCommands.h"

#include "app/MainWindow.h"
#include "app/MenuCommand.h"
#include "app/ProgressWindow.h"
#include "core/ExportFolder.h"
#include "core/ProjectSession.h"
#include "core/ErrorSink.h"
#include "core/Prompt.h"
#include "db/DbError.h"
#include "exchange/CrossSectionDxf.h"
#include "quantity/ProjectEngines.h"
#include "quantity/QuantityEngine.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kTitle = QStringLiteral("Export DXF");

// A file name from the section's description, in the folder where exports
// start.
QString suggestedPath(const ProjectSession& session)
{
    QString name = session.sectionDescription().trimmed();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _.-]")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("Section %1").arg(session.sectionId());
    return ExportFolder::filePath(session.databasePath(), name + QStringLiteral(".dxf"));
}

} // namespace

DrawingExportCommands::ChooseFile DrawingExportCommands::standardChooser()
{
    return [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, kTitle, suggested,
                                            QStringLiteral("DXF drawings (*.dxf);;All files (*)"));
    };
}

void DrawingExportCommands::wire(MainWindow& main)
{
    main.setEntryHandler(MenuCommand::OutputExportDxf,
                         [&main] { exportDxf(main, standardChooser()); });
}

void DrawingExportCommands::exportDxf(MainWindow& main, const ChooseFile& choose)
{
    ProjectEngines* engines = main.document().engines();
    if (main.document().session().sectionId() <= 0 || !engines)
        return;
    const QString path = choose(&main, suggestedPath(main.document().session()));
    if (path.isEmpty())
        return;
    ExportFolder::remember(path);
    // The drawing's cross-sections come from a quantity run, which shows its
    // progress in the main window's progress window.
    QuantityEngine& quantity = engines->quantityEngine();
    quantity.setProgressSink(&main.progress());
    CrossSectionDxf drawing(main.document());
    QString error;
    bool written = false;
    try {
        written = drawing.write(path, main.progress(), &error);
    } catch (const DbError& e) {
        error = e.description();
    }
    if (!written) {
        // A refused file is the user's to fix at once; a problem of the
        // section's data goes to the error list with the level check's.
        if (drawing.outputFailed())
            main.prompts().exclamation(error, kTitle);
        else
            main.errors().showError(error);
        return;
    }
    main.prompts().information(
        QStringLiteral("The cross-sections were drawn in %1.").arg(QDir::toNativeSeparators(path)), kTitle);
}
