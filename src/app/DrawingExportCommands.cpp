#include "app/DrawingExportCommands.h"

#include "app/DrawingExportDialog.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"
#include "app/ProgressWindow.h"
#include "core/ExportFolder.h"
#include "core/ProjectSession.h"
#include "core/ErrorSink.h"
#include "core/Prompt.h"
#include "db/DbError.h"
#include "exchange/CrossSectionDxf.h"
#include "exchange/LongSectionDxf.h"
#include "print/LongSectionSheets.h"
#include "quantity/ProjectEngines.h"
#include "quantity/QuantityEngine.h"

#include <QApplication>
#include <QDir>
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

// The long section is one read of the section, too short for the progress
// window.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Writes the drawing; tells the user where it went, or why it did not.
template <typename Drawing, typename Write>
void report(MainWindow& main, Drawing& drawing, const Write& write, const QString& path, const QString& what)
{
    QString error;
    bool written = false;
    try {
        written = write(&error);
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
    main.prompts().information(QStringLiteral("%1 drawn in %2.").arg(what, QDir::toNativeSeparators(path)), kTitle);
}

} // namespace

DrawingExportCommands::ChooseFile DrawingExportCommands::standardChooser()
{
    return [](QWidget* owner, const QString& suggested) {
        DrawingExportDialog dialog(suggested, owner);
        if (dialog.exec() != QDialog::Accepted)
            return Choice{};
        return Choice{dialog.chosenPath(), dialog.longSection()};
    };
}

void DrawingExportCommands::wire(MainWindow& main, const UserSettings& settings)
{
    main.setEntryHandler(MenuCommand::OutputExportDxf,
                         [&main, &settings] { exportDxf(main, settings, standardChooser()); });
}

void DrawingExportCommands::exportDxf(MainWindow& main, const UserSettings& settings, const ChooseFile& choose)
{
    ProjectEngines* engines = main.document().engines();
    if (main.document().session().sectionId() <= 0 || !engines)
        return;
    const Choice choice = choose(&main, suggestedPath(main.document().session()));
    const QString& path = choice.path;
    if (path.isEmpty())
        return;
    ExportFolder::remember(path);
    if (choice.longSection) {
        // At the scales and datum of the longitudinal-section sheets.
        const LongSectionSheets::Options options = LongSectionSheets::options(settings);
        const bool executed = main.document().session().useExecutedLevels();
        LongSectionDxf drawing(main.document(), [&](const LongSectionSeries& series) {
            const auto [horizontal, vertical] = LongSectionSheets::scales(series, options, executed);
            return LongSectionDxf::Scales{horizontal, vertical};
        });
        if (options.fixedDatum)
            drawing.setFixedDatum(options.fixedDatumValue);
        const auto write = [&](QString* error) {
            const WaitCursor waiting;
            return drawing.write(path, error);
        };
        report(main, drawing, write, path, QStringLiteral("The longitudinal section was"));
        return;
    }
    // The drawing's cross-sections come from a quantity run, which shows its
    // progress in the main window's progress window.
    engines->quantityEngine().setProgressSink(&main.progress());
    CrossSectionDxf drawing(main.document());
    report(main, drawing, [&](QString* error) { return drawing.write(path, main.progress(), error); }, path,
           QStringLiteral("The cross-sections were"));
}
