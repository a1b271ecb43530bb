#include "app/QuantityCommands.h"

#include "app/EarthworkFactorsDialog.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"
#include "app/OptionsDialog.h"
#include "app/ProgressWindow.h"
#include "app/QuantityExportDialog.h"
#include "core/ApplicationState.h"
#include "core/ErrorSink.h"
#include "core/Prompt.h"
#include "quantity/ProjectEngines.h"
#include "exchange/QuantitySheetExport.h"
#include "plot/MassHaulWindow.h"
#include "quantity/QuantitySummaryTable.h"
#include "quantity/VolumeMethodRun.h"
#include "sheets/QuantityReportWindow.h"

#include "db/DbError.h"
#include "quantity/VolumeMethod.h"

#include <QDir>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>

namespace {

const QString kExportTitle = QStringLiteral("Export Quantity Sheet");

// The quantity engine with the main window's progress window.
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

void viewQuantity(MainWindow& main, ApplicationState& state)
{
    QuantityEngine* engine = quantityEngine(main);
    if (!engine)
        return;
    VolumeMethod method = VolumeMethod::EndArea;
    try {
        method = VolumeMethods::read(state.session.database());
    } catch (const DbError& e) {
        main.errors().showError(e.descriptionWithFile());
        return;
    }
    connectDoubleClick(main,
                       QuantityReportWindow::showQuantitySummary(main.mdiArea(), *engine, &main.progress(), method));
}

constexpr VolumeMethod kMethods[] = {VolumeMethod::EndArea, VolumeMethod::Prismoidal, VolumeMethod::Simpson};

void chooseVolumeMethod(MainWindow& main, ApplicationState& state)
{
    QStringList titles;
    for (VolumeMethod method : kMethods)
        titles << VolumeMethods::title(method);
    int current = 0;
    try {
        current = int(std::find(std::begin(kMethods), std::end(kMethods), VolumeMethods::read(state.session.database()))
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

void showAreaDetails(MainWindow& main, ApplicationState& state, float chainage)
{
    if (QuantityEngine* engine = quantityEngine(main))
        connectDoubleClick(main, QuantityReportWindow::showAreaDetails(main.mdiArea(), *engine, chainage,
                                                                       state.session.useExecutedLevels(),
                                                                       main.errors()));
}

void chooseExportFile(MainWindow& main, ApplicationState& state)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QuantityExportDialog dialog(QDir(folder).filePath(QuantityCommands::suggestedFileName(state)), &main);
    if (dialog.exec() != QDialog::Accepted || dialog.chosenPath().isEmpty())
        return;
    QuantityCommands::exportQuantitySheet(main, state, dialog.chosenPath(), dialog.withAreas());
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

void showOptions(MainWindow& main, ApplicationState& state)
{
    OptionsDialog dialog(state.settings, main.prompts(), [&main] { return main.geometryTwips(); }, &main);
    dialog.exec();
}

void editEarthworkFactors(MainWindow& main, ApplicationState& state)
{
    EarthworkFactors factors;
    try {
        factors = EarthworkFactors::read(state.session.database(), state.session.designId());
    } catch (const DbError& e) {
        main.errors().showError(e.descriptionWithFile());
        return;
    }
    EarthworkFactorsDialog dialog(factors, &main);
    if (dialog.exec() == QDialog::Accepted)
        QuantityCommands::setEarthworkFactors(main, dialog.factors());
}

} // namespace

MassHaulWindow* QuantityCommands::showMassHaul(MainWindow& main, ApplicationState& state)
{
    QuantityEngine* engine = quantityEngine(main);
    if (!engine)
        return nullptr;
    VolumeMethod method = VolumeMethod::EndArea;
    EarthworkFactors factors;
    try {
        method = VolumeMethods::read(state.session.database());
        factors = EarthworkFactors::read(state.session.database(), state.session.designId());
    } catch (const DbError& e) {
        main.errors().showError(e.descriptionWithFile());
        return nullptr;
    }
    QuantitySummaryTable summary;
    if (!VolumeMethodRun(*engine, method).run(&summary) || !summary.complete())
        return nullptr;
    auto* window = new MassHaulWindow({state.session.sectionDescription(), VolumeMethods::title(method),
                                       factors.cutBulking, factors.fillShrinkage, summary.rows()});
    QMdiSubWindow* child = main.mdiArea()->addSubWindow(window);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->setWindowTitle(window->windowTitle());
    child->show();
    main.mdiArea()->setActiveSubWindow(child);
    return window;
}

QString QuantityCommands::suggestedFileName(const ApplicationState& state)
{
    QString name = state.session.sectionDescription().trimmed();
    // Characters that a file name cannot hold on some system become "_".
    for (QChar& ch : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(ch) || ch.unicode() < 32)
            ch = u'_';
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("Quantities"));
    return name + QStringLiteral(".csv");
}

void QuantityCommands::exportQuantitySheet(MainWindow& main, ApplicationState& state, const QString& path,
                                           bool withAreas)
{
    QuantityEngine* engine = quantityEngine(main);
    if (!engine)
        return;
    Prompt& prompt = main.prompts();
    const QString areasPath = withAreas ? QuantitySheetExport::areasPathFor(path) : QString();
    for (const QString& target : {path, areasPath}) {
        const QString why = target.isEmpty() ? QString() : QuantitySheetExport::refusal(target);
        if (!why.isEmpty()) {
            prompt.exclamation(why + QStringLiteral(" Nothing was exported."), kExportTitle);
            return;
        }
    }
    if (!mayReplace(prompt, {path, areasPath}))
        return;

    QuantitySheetExport exporter(*engine, state.session);
    exporter.setProgressSink(&main.progress());
    QString error;
    switch (exporter.write(path, areasPath, &error)) {
    case QuantitySheetExport::Result::Written:
        prompt.information(withAreas ? QStringLiteral("The quantity sheet was written to %1 and the area calculation "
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
    main.setEntryHandler(MenuCommand::OutputMassHaul, [&main, &state] { showMassHaul(main, state); });
    main.setEntryHandler(MenuCommand::OutputEarthworkFactors, [&main, &state] { editEarthworkFactors(main, state); });
    main.setEntryHandler(MenuCommand::OutputViewQty, [&main, &state] { viewQuantity(main, state); });
    main.setEntryHandler(MenuCommand::OutputVolumeMethod, [&main, &state] { chooseVolumeMethod(main, state); });
    main.setAreaDetailsHandler([&main, &state](float chainage) { showAreaDetails(main, state, chainage); });
    main.setEntryHandler(MenuCommand::OutputQuantity, [&main, &state] { chooseExportFile(main, state); });
    main.setEntryHandler(MenuCommand::ToolsOptions, [&main, &state] { showOptions(main, state); });
}
