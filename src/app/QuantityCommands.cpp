#include "app/QuantityCommands.h"

#include "app/MainCommands.h"
#include "app/EarthworkFactorsDialog.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"
#include "app/OptionsDialog.h"
#include "app/ProgressWindow.h"
#include "app/QuantityExportDialog.h"
#include "core/ApplicationState.h"
#include "core/ErrorSink.h"
#include "core/ExportFolder.h"
#include "core/Prompt.h"
#include "db/DbError.h"
#include "print/QuantityReport.h"
#include "quantity/ProjectEngines.h"
#include "exchange/QuantitySheetExport.h"
#include "plot/MassHaulWindow.h"
#include "quantity/QuantitySummaryTable.h"
#include "sheets/QuantityReportWindow.h"

#include "db/DbError.h"
#include "quantity/VolumeMethod.h"

#include <QDir>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

const QString kExportTitle = QStringLiteral("Export Quantity Sheet");

// The quantity engine with the main window's progress window; none before a
// project is open.
QuantityEngine* quantityEngine(MainWindow& main)
{
    ProjectEngines* engines = main.document().engines();
    if (!engines)
        return nullptr;
    QuantityEngine& engine = engines->quantityEngine();
    engine.setProgressSink(&main.progress());
    return &engine;
}

// A double-click on a row header of the report goes to the main window
// after the click's own handling.
void connectDoubleClick(MainWindow& main, QuantityReportWindow* window)
{
    if (!window)
        return;
    QObject::connect(window, &QuantityReportWindow::rowHeaderDoubleClicked, &main, &MainWindow::chooseRow,
                     Qt::QueuedConnection);
}

void viewQuantity(MainWindow& main)
{
    if (!quantityEngine(main))
        return;
    VolumeMethod method = VolumeMethod::EndArea;
    try {
        method = VolumeMethods::read(main.document().database());
    } catch (const DbError& e) {
        main.errors().showError(e.descriptionWithFile());
        return;
    }
    connectDoubleClick(main,
                       QuantityReportWindow::showQuantitySummary(main.mdiArea(), main.document(), &main.progress(), method));
}

constexpr VolumeMethod kMethods[] = {VolumeMethod::EndArea, VolumeMethod::Prismoidal, VolumeMethod::Simpson};

void chooseVolumeMethod(MainWindow& main)
{
    QStringList titles;
    for (VolumeMethod method : kMethods)
        titles << VolumeMethods::title(method);
    int current = 0;
    try {
        current = int(std::find(std::begin(kMethods), std::end(kMethods), VolumeMethods::read(main.document().database()))
                      - std::begin(kMethods));
    } catch (const DbError& e) {
        main.errors().showError(e.descriptionWithFile());
        return;
    }
    bool chosen = false;
    const QString title = QInputDialog::getItem(&main, QStringLiteral("Volume Method"),
                                                QStringLiteral("Volumes of this project by:"), titles, current, false,
                                                &chosen);
    if (chosen)
        QuantityCommands::setVolumeMethod(main, kMethods[titles.indexOf(title)]);
}

void showAreaDetails(MainWindow& main, float chainage)
{
    if (quantityEngine(main))
        connectDoubleClick(main, QuantityReportWindow::showAreaDetails(main.mdiArea(), main.document(), chainage,
                                                                       main.document().session().useExecutedLevels(),
                                                                       main.errors()));
}

void chooseExportFile(MainWindow& main)
{
    const ProjectSession& session = main.document().session();
    const QString suggested = QuantityCommands::suggestedFileName(session);
    QuantityExportDialog dialog(ExportFolder::filePath(session.databasePath(), suggested), &main);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenPath().isEmpty())
        return;
    ExportFolder::remember(dialog.chosenPath());
    QuantityCommands::exportQuantitySheet(main, dialog.chosenPath(), dialog.withAreas());
}

// Asks before any existing file is replaced; false when the user says no.
bool mayReplace(Prompt& prompt, const QStringList& paths)
{
    for (const QString& path : paths) {
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        const Prompt::Answer answer = prompt.message(
            QStringLiteral("The file %1 already exists. Do you want to replace it?").arg(QDir::toNativeSeparators(path)),
            kExportTitle, Prompt::Icon::Question, Prompt::Buttons::YesNo);
        if (answer != Prompt::Answer::Yes)
            return false;
    }
    return true;
}

// "Print Quantity": asks whether the area calculations follow the rows,
// runs the quantities into the report and opens it in the page window.
void printQuantity(MainWindow& main)
{
    ProjectDocument& document = main.document();
    if (!quantityEngine(main))
        return;
    const ProjectSession& session = document.session();
    const QString title = QStringLiteral("Print Quantity");
    const bool withAreas = main.prompts().message(QStringLiteral("Print the area calculation of each chainage after "
                                                                 "its row?"),
                                                  title, Prompt::Icon::Question, Prompt::Buttons::YesNo)
                           == Prompt::Answer::Yes;
    std::unique_ptr<QuantityReport> report;
    try {
        report = std::make_unique<QuantityReport>(
            QuantityReport::readHeading(session.database(), session.sectionId(), session.useExecutedLevels()),
            withAreas);
    } catch (const DbError& e) {
        main.errors().showError(e.descriptionWithFile());
        return;
    }
    if (!report->fill(document)) {
        main.prompts().exclamation(QStringLiteral("The quantity run stopped (the error list says why); there is no "
                                                  "report to print."),
                                   title);
        return;
    }
    MainCommands::showPageWindow(main, std::move(report),
                                 QStringLiteral("Quantity Report - ") + session.sectionDescription());
}

// The diagram and the other views of its section show the same stretch
// of chainages: the document passes on what the user scrolled or zoomed
// each to (the diagram in metres, the document in km).
void followChainageRanges(ProjectDocument& document, MassHaulWindow* window, qint32 section)
{
    QObject::connect(window, &MassHaulWindow::visibleRangeChanged, &document,
                     [&document, window, section](double from, double to) {
                         document.showChainageRange(section, from / 1000, to / 1000, window);
                     });
    QObject::connect(&document, &ProjectDocument::chainageRangeShown, window,
                     [window, section](qint32 shownSection, double from, double to, const QObject* source) {
                         if (shownSection == section && source != window)
                             window->showRange(from * 1000, to * 1000);
                     });
}

void showOptions(MainWindow& main, ApplicationState& state)
{
    OptionsDialog dialog(state.settings, main.prompts(), [&main] { return main.geometryTwips(); }, &main);
    dialog.exec();
}

void editEarthworkFactors(MainWindow& main)
{
    EarthworkFactors factors;
    try {
        factors = EarthworkFactors::read(main.document().database(), main.document().session().designId());
    } catch (const DbError& e) {
        main.errors().showError(e.descriptionWithFile());
        return;
    }
    EarthworkFactorsDialog dialog(factors, &main);
    if (dialog.exec() == QDialog::Accepted)
        QuantityCommands::setEarthworkFactors(main, dialog.factors());
}

} // namespace

MassHaulWindow* QuantityCommands::showMassHaul(MainWindow& main)
{
    if (!quantityEngine(main))
        return nullptr;
    const ProjectSession& session = main.document().session();
    VolumeMethod method = VolumeMethod::EndArea;
    EarthworkFactors factors;
    try {
        method = VolumeMethods::read(main.document().database());
        factors = EarthworkFactors::read(main.document().database(), main.document().session().designId());
    } catch (const DbError& e) {
        main.errors().showError(e.descriptionWithFile());
        return nullptr;
    }
    QuantitySummaryTable summary;
    if (!main.document().runQuantities(&summary, std::nullopt, method) || !summary.complete())
        return nullptr;
    auto* window = new MassHaulWindow({session.sectionDescription(), VolumeMethods::title(method),
                                       factors.cutBulking, factors.fillShrinkage, summary.rows()});
    followChainageRanges(main.document(), window, session.sectionId());
    QMdiSubWindow* child = main.mdiArea()->addSubWindow(window);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWindowTitle(window->windowTitle());
    child->show();
    main.mdiArea()->setActiveSubWindow(child);
    return window;
}

QString QuantityCommands::suggestedFileName(const ProjectSession& session)
{
    QString name = session.sectionDescription().trimmed();
    // Characters that a file name cannot hold on some system become "_".
    for (QChar& ch : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(ch) || ch.unicode() < 32)
            ch = u'_';
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("Quantities"));
    return name + QStringLiteral(".csv");
}

void QuantityCommands::exportQuantitySheet(MainWindow& main, const QString& path, bool withAreas)
{
    if (!quantityEngine(main))
        return;
    Prompt& prompt = main.prompts();
    const bool workbook = QuantitySheetExport::isWorkbookPath(path);
    // A workbook holds the area calculation on a sheet of its own.
    const QString areasPath = withAreas && !workbook ? QuantitySheetExport::areasPathFor(path) : QString();
    for (const QString& target : {path, areasPath}) {
        const QString why = target.isEmpty() ? QString() : QuantitySheetExport::refusal(target);
        if (!why.isEmpty()) {
            prompt.exclamation(why + QStringLiteral(" Nothing was exported."), kExportTitle);
            return;
        }
    }
    if (!mayReplace(prompt, {path, areasPath}))
        return;

    QuantitySheetExport exporter(main.document());
    exporter.setProgressSink(&main.progress());
    QString error;
    const QuantitySheetExport::Result result =
        workbook ? exporter.writeWorkbook(path, withAreas, &error) : exporter.write(path, areasPath, &error);
    switch (result) {
    case QuantitySheetExport::Result::Written:
        prompt.information(!areasPath.isEmpty() ? QStringLiteral("The quantity sheet was written to %1 and the area calculation "
                                                      "to %2.")
                                           .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(areasPath))
                                     : QStringLiteral("The quantity sheet was written to %1.")
                                           .arg(QDir::toNativeSeparators(path)),
                           kExportTitle);
        break;
    case QuantitySheetExport::Result::WriteFailed:
        prompt.exclamation(error, kExportTitle);
        break;
    case QuantitySheetExport::Result::RunStopped:
        prompt.exclamation(QStringLiteral("The quantity run stopped (the error list says why); nothing was exported."),
                           kExportTitle);
        break;
    }
}

void QuantityCommands::setVolumeMethod(MainWindow& main, VolumeMethod method)
{
    try {
        main.document().setVolumeMethod(method);
    } catch (const DbError& e) {
        main.prompts().exclamation(e.description(), QStringLiteral("Volume Method"));
    }
}

void QuantityCommands::setEarthworkFactors(MainWindow& main, const EarthworkFactors& factors)
{
    try {
        main.document().setEarthworkFactors(factors);
    } catch (const DbError& e) {
        main.prompts().exclamation(e.description(), QStringLiteral("Earthwork Factors"));
    }
}

void QuantityCommands::wire(MainWindow& main, ApplicationState& state)
{
    main.setEntryHandler(MenuCommand::OutputMassHaul, [&main] { showMassHaul(main); });
    main.setEntryHandler(MenuCommand::OutputEarthworkFactors, [&main] { editEarthworkFactors(main); });
    main.setEntryHandler(MenuCommand::OutputViewQty, [&main] { viewQuantity(main); });
    main.setEntryHandler(MenuCommand::OutputVolumeMethod, [&main] { chooseVolumeMethod(main); });
    main.setAreaDetailsHandler([&main](float chainage) { showAreaDetails(main, chainage); });
    main.setEntryHandler(MenuCommand::OutputQuantity, [&main] { chooseExportFile(main); });
    main.setEntryHandler(MenuCommand::OutputQtyPrint, [&main] { printQuantity(main); });
    main.setEntryHandler(MenuCommand::ToolsOptions, [&main, &state] { showOptions(main, state); });
}
