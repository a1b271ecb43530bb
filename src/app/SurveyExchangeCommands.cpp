#include "app/SurveyExchangeCommands.h"

#include "app/ImportLandXmlDialog.h"
#include "app/ImportLevelsDialog.h"
#include "app/MainWindow.h"
#include "app/MenuCommand.h"
#include "app/ProgressWindow.h"
#include "core/ErrorSink.h"
#include "core/ExportFolder.h"
#include "core/Prompt.h"
#include "db/DbError.h"
#include "db/Single.h"
#include "exchange/LandXmlReader.h"
#include "exchange/LandXmlWriter.h"
#include "exchange/LevelCsvReader.h"
#include "quantity/LevelImporter.h"
#include "quantity/ProjectEngines.h"
#include "quantity/SectionChainages.h"
#include "sheets/DataSheet.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

const QString kImportTitle = QStringLiteral("Import Levels");
const QString kImportLandXmlTitle = QStringLiteral("Import LandXML");
const QString kExportTitle = QStringLiteral("Export LandXML");
// A file that is wrong throughout (the wrong separator, say) would otherwise
// put a line per row into the error list.
constexpr int kListedProblems = 200;

void reportProblems(ErrorSink& errors, const LevelImporter::Result& result, const QString& fileName)
{
    const int listed = std::min(int(result.problems.size()), kListedProblems);
    for (int i = 0; i < listed; ++i)
        errors.showError(result.problems[size_t(i)].message);
    if (result.problemCount() > listed)
        errors.showError(QStringLiteral("... and %1 more rows with problems.").arg(result.problemCount() - listed));
    errors.showError(QStringLiteral("Nothing was imported from %1.").arg(fileName));
}

// Asks the unit of chainages that lie far from the section's; none when
// the user cancels.
std::optional<ChainageUnit> askUnit(Prompt& prompts, const LevelImporter::UnitDoubt& doubt)
{
    const QString question =
        doubt.text() + QStringLiteral(" Are they metres? Yes divides them by 1000 into km; No imports them as km.");
    switch (prompts.message(question, kImportTitle, Prompt::Icon::Question, Prompt::Buttons::YesNoCancel)) {
    case Prompt::Answer::Yes: return ChainageUnit::Metres;
    case Prompt::Answer::No: return ChainageUnit::Kilometres;
    default: return std::nullopt;
    }
}

// "2121 rows imported into Initial Levels and 101 into Design Levels."
QString importedText(const LevelImporter::Written& written)
{
    QStringList parts;
    const std::pair<int, QString> tables[] = {{written.initial, levelTableCaption(LevelTable::Initial)},
                                              {written.executed, levelTableCaption(LevelTable::Executed)},
                                              {written.designLevels, QStringLiteral("Design Levels")}};
    for (const auto& [rows, caption] : tables) {
        if (rows > 0)
            parts << (parts.isEmpty() ? QStringLiteral("%1 rows imported into %2") : QStringLiteral("%1 into %2"))
                         .arg(rows)
                         .arg(caption);
    }
    QString text = parts.takeLast();
    if (!parts.isEmpty())
        text = parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + text;
    return text + u'.';
}

// A file name from the section's description, in the folder where exports start.
QString suggestedXmlPath(const ProjectSession& session)
{
    QString name = session.sectionDescription().trimmed();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 _.-]")), QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("Section %1").arg(session.sectionId());
    return ExportFolder::filePath(session.databasePath(), name + QStringLiteral(".xml"));
}

} // namespace

SurveyExchangeCommands::Dialogs SurveyExchangeCommands::standardDialogs()
{
    Dialogs dialogs;
    dialogs.chooseCsvFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, kImportTitle, QString(),
                                            QStringLiteral("Level files (*.csv *.txt);;All files (*)"));
    };
    dialogs.confirmImport = [](ImportLevelsDialog& preview) { return preview.exec() == QDialog::Accepted; };
    dialogs.chooseXmlFile = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, kExportTitle, suggested,
                                            QStringLiteral("LandXML files (*.xml);;All files (*)"));
    };
    dialogs.chooseLandXmlFile = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, kImportLandXmlTitle, QString(),
                                            QStringLiteral("LandXML files (*.xml);;All files (*)"));
    };
    dialogs.confirmLandXmlImport = [](ImportLandXmlDialog& preview) { return preview.exec() == QDialog::Accepted; };
    return dialogs;
}

void SurveyExchangeCommands::wire(MainWindow& main)
{
    main.setEntryHandler(MenuCommand::FileImportLevels, [&main] { importLevels(main, standardDialogs()); });
    main.setEntryHandler(MenuCommand::FileImportLandXml, [&main] { importLandXml(main, standardDialogs()); });
    main.setEntryHandler(MenuCommand::FileExportLandXml, [&main] { exportLandXml(main, standardDialogs()); });
}

void SurveyExchangeCommands::importLevels(MainWindow& main, const Dialogs& dialogs)
{
    ProjectDocument& document = main.document();
    ProjectEngines* engines = document.engines();
    if (document.session().sectionId() <= 0 || !engines)
        return;
    const QString path = dialogs.chooseCsvFile(&main);
    if (path.isEmpty())
        return;
    {
        QFile file;
        QString error;
        if (!LevelCsvReader::open(file, path, &error)) {
            main.prompts().exclamation(QStringLiteral("%1 cannot be read: %2").arg(path, error), kImportTitle);
            return;
        }
    }
    const QString fileName = QFileInfo(path).fileName();
    // The table of the active sheet, when it shows executed levels.
    const DataSheet* active = main.activeDataSheet();
    const LevelTable table =
        active && active->sheetKind() == SheetKind::Executed ? LevelTable::Executed : LevelTable::Initial;
    ImportLevelsDialog preview(path, table, &main);
    preview.setCheck([&document](const LevelCsv& levels) { return document.checkLevels(levels); });
    if (!dialogs.confirmImport(preview))
        return;
    const LevelCsv& levels = preview.levels();

    engines->quantityEngine().setProgressSink(&main.progress());
    LevelImporter::Result result;
    try {
        // Values typed into an open sheet of the table stay that sheet's,
        // unsaved: the sheets read their rows again with their edits kept on
        // the rows of their records, and only each sheet's own save stores
        // them.
        result = document.importLevels(levels);
        if (result.unitDoubt) {
            const std::optional<ChainageUnit> unit = askUnit(main.prompts(), *result.unitDoubt);
            if (!unit)
                return;
            preview.setChainageUnit(*unit);
            result = document.importLevels(levels);
        }
    } catch (const DbError& e) {
        main.errors().showError(e.description());
        main.errors().showError(QStringLiteral("Nothing was imported from %1.").arg(fileName));
        return;
    }
    if (result.rowsWritten == 0) {
        reportProblems(main.errors(), result, fileName);
        return;
    }
    // The problems an earlier import listed are past.
    main.errors().clearMessages();
    main.prompts().information(importedText(result.written), kImportTitle);
}

void SurveyExchangeCommands::importLandXml(MainWindow& main, const Dialogs& dialogs)
{
    ProjectDocument& document = main.document();
    const qint32 section = document.session().sectionId();
    ProjectEngines* engines = document.engines();
    if (section <= 0 || !engines)
        return;
    const QString path = dialogs.chooseLandXmlFile(&main);
    if (path.isEmpty())
        return;
    {
        QFile file;
        QString error;
        if (!LandXmlReader::open(file, path, &error)) {
            main.prompts().exclamation(QStringLiteral("%1 cannot be read: %2").arg(path, error), kImportLandXmlTitle);
            return;
        }
    }
    const QString fileName = QFileInfo(path).fileName();
    LandXmlReader::Options options;
    try {
        // The profile is sampled at the section's chainages too.
        for (const float chainage : SectionChainages::read(document.database(), section))
            options.sectionChainages.push_back(Single::fromFloat(chainage));
    } catch (const DbError& e) {
        main.errors().showError(e.description());
        return;
    }
    ImportLandXmlDialog preview(path, options, &main);
    if (!dialogs.confirmLandXmlImport(preview))
        return;

    engines->quantityEngine().setProgressSink(&main.progress());
    LevelImporter::Result result;
    try {
        result = document.importLevels(preview.levels().levels);
    } catch (const DbError& e) {
        main.errors().showError(e.description());
        main.errors().showError(QStringLiteral("Nothing was imported from %1.").arg(fileName));
        return;
    }
    if (result.rowsWritten == 0) {
        reportProblems(main.errors(), result, fileName);
        return;
    }
    main.errors().clearMessages();
    main.prompts().information(importedText(result.written), kImportLandXmlTitle);
}

void SurveyExchangeCommands::exportLandXml(MainWindow& main, const Dialogs& dialogs)
{
    ProjectDocument& document = main.document();
    if (document.session().sectionId() <= 0 || !document.engines())
        return;
    const QString path = dialogs.chooseXmlFile(&main, suggestedXmlPath(document.session()));
    if (path.isEmpty())
        return;
    ExportFolder::remember(path);
    LandXmlWriter writer(document);
    QString error;
    bool written = false;
    try {
        written = writer.write(path, main.progress(), &error);
    } catch (const DbError& e) {
        error = e.description();
    }
    if (!written) {
        main.errors().showError(error);
        return;
    }
    QString text = QStringLiteral("The cross-sections were written to %1.").arg(QDir::toNativeSeparators(path));
    const QString note = writer.withoutExecutedLevelsMessage();
    if (!note.isEmpty())
        text += QStringLiteral("\n\n") + note;
    main.prompts().information(text, kExportTitle);
}
