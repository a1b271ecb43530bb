#include "sheets/RecordCommands.h"

#include "sheets/DataSheet.h"
#include "core/Prompt.h"
#include "db/DbError.h"
#include "db/OwnedRows.h"
#include "db/NumberFormat.h"
#include "db/Single.h"
#include "document/ProjectDocument.h"

#include "sheets/LeadingNumber.h"
#include "sheets/DataSheetWindow.h"

#include <QDate>

#include <cmath>
#include <exception>
#include <optional>

namespace {

// A typed value the command cannot use: the command ends with a message that
// names the value and what is accepted.
void refuse(Prompt& prompt, const QString& title, const QString& answer, const QString& accepted)
{
    prompt.message(QStringLiteral("\"%1\" cannot be used: %2 The command ends; nothing was added.").arg(answer, accepted),
                   title, Prompt::Icon::Exclamation, Prompt::Buttons::Ok);
}

// The count typed into the first prompt, rounded to a 16-bit integer with
// halves to the even neighbour. No count when the prompt was cancelled or
// the answer is no count of records (which has been said).
std::optional<int> askCount(Prompt& prompt, const QString& title)
{
    const QString answer = prompt.input(QStringLiteral("Number of records to add ?"), title, QStringLiteral("1"));
    if (answer.isEmpty())
        return std::nullopt;
    const std::optional<double> number = leadingNumberOf(answer);
    int n = 0;
    if (!number || !NumberFormat::toInteger16(*number, &n) || n < 1) {
        refuse(prompt, title, answer, QStringLiteral("the number of records to add is a whole number from 1 to 32767."));
        return std::nullopt;
    }
    return n;
}

// The chainage of the new level rows as a Single; none when the prompt was
// cancelled or the answer is no chainage (which has been said).
std::optional<double> askChainage(Prompt& prompt, const QString& title)
{
    const QString answer = prompt.input(QStringLiteral("Chainage ?"), title, QStringLiteral("0"));
    if (answer.isEmpty())
        return std::nullopt;
    const std::optional<double> number = leadingNumberOf(answer);
    // A chainage no Single can hold is an overflow.
    if (!number || !std::isfinite(float(Single::fromDouble(*number)))) {
        refuse(prompt, title, answer, QStringLiteral("the chainage is a number of kilometres, such as 1.5."));
        return std::nullopt;
    }
    return Single::fromDouble(*number);
}

// The window that writes, as the document names it to the others.
const QObject* sourceOf(const DataSheet* sheet)
{
    return dynamic_cast<const QObject*>(sheet);
}

void addPackageOrSection(DataSheet* sheet, ProjectDocument& document, SheetKind kind)
{
    // A package's phase is the current year; a section belongs to the
    // current package.
    const qint32 id = kind == SheetKind::Package
                          ? document.addPackage(QDate::currentDate().year(), sourceOf(sheet))
                          : document.addSection(document.session().packageId(), sourceOf(sheet));
    sheet->refreshData();
    sheet->seekRecord(id);
}

} // namespace

bool RecordCommands::addRecords(DataSheet* sheet, ProjectDocument& document, Prompt& prompt)
{
    if (!sheet)
        return false;
    const SheetKind kind = sheet->sheetKind();
    const qint32 section = document.session().sectionId();
    bool inserting = false;
    try {
        // The sheet is requeried after the insert: values still being typed
        // are stored first, and a refused one stops the command.
        if (auto* grid = dynamic_cast<DataSheetWindow*>(sheet); grid && !grid->saveBeforeAdd())
            return false;
        switch (kind) {
        case SheetKind::Package:
        case SheetKind::Sections:
            addPackageOrSection(sheet, document, kind);
            return true;
        case SheetKind::Initial:
        case SheetKind::Executed: {
            const QString title = QStringLiteral("Add Initial Data");
            const std::optional<int> n = askCount(prompt, title);
            if (!n)
                return false;
            const std::optional<double> c = askChainage(prompt, title);
            if (!c)
                return false;
            inserting = true;
            document.addRecords(sheetName(kind), section, *c, *n, sourceOf(sheet));
            sheet->refreshData();
            return true;
        }
        case SheetKind::DesignDetails:
        case SheetKind::DesignLevels:
        case SheetKind::Outlets: {
            const std::optional<int> n = askCount(prompt, QStringLiteral("Add Data"));
            if (!n)
                return false;
            inserting = true;
            document.addRecords(sheetName(kind), section, std::nullopt, *n, sourceOf(sheet));
            sheet->refreshData();
            return true;
        }
        default:
            break;
        }
    } catch (const DbError&) {
        // Ends silently; the rows already inserted stay, and are shown.
        if (inserting)
            sheet->refreshData();
        return inserting;
    }
    return false;
}

namespace {

// Packages and sections own the rows that go with them: the question says
// how many, so that a whole survey does not go unnoticed.
bool deleteOwners(DataSheet* sheet, ProjectDocument& document, DeletedRows owners)
{
    const QString consequence = ownedRows(document.database(), owners, sheet->selectedRecords()).describe();
    const bool deleted = sheet->deleteSelected(consequence);
    // Runs whether or not the user confirmed; with nothing deleted it finds
    // no orphans.
    document.cleanOrphans(owners, sourceOf(sheet));
    return deleted;
}

} // namespace

bool RecordCommands::deleteRecords(DataSheet* sheet, ProjectDocument& document, Prompt&)
{
    if (!sheet)
        return false;
    try {
        switch (sheet->sheetKind()) {
        case SheetKind::DesignDetails:
        case SheetKind::DesignLevels:
        case SheetKind::Executed:
        case SheetKind::Outlets:
            return sheet->deleteSelected(QString());
        case SheetKind::Initial: {
            const bool deleted = sheet->deleteSelected(QString());
            // DesignQty rows of vanished chainages go before the next quantity work.
            document.session().setQuantityResyncNeeded(true);
            return deleted;
        }
        case SheetKind::Package:
            return deleteOwners(sheet, document, DeletedRows::Packages);
        case SheetKind::Sections:
            return deleteOwners(sheet, document, DeletedRows::Sections);
        default:
            break;
        }
    } catch (const DbError&) {
        // Ends silently.
    }
    return false;
}

bool RecordCommands::initialSet(DataSheet* activeSheet, const ProjectDocument& document, Prompt& prompt,
                                const std::function<void()>& orderInitialLevels)
{
    if (document.session().sectionId() <= 0)
        return false;
    if (prompt.message(QStringLiteral("Initial levels will be checked and offset and chainage will be filled "
                                      "correctly. Do you want to continue?"),
                       QStringLiteral("Set Initial Levels"), Prompt::Icon::Question, Prompt::Buttons::YesNo)
        != Prompt::Answer::Yes)
        return false;
    bool ordering = false;
    try {
        if (auto* grid = dynamic_cast<DataSheetWindow*>(activeSheet); grid && !grid->saveBeforeAdd())
            return false;
        ordering = true;
        if (orderInitialLevels)
            orderInitialLevels();
    } catch (const std::exception&) {
        // Failures of the section toolbar are ignored; what the ordering
        // wrote before it failed is shown.
    }
    if (ordering && activeSheet)
        activeSheet->refreshData();
    return ordering;
}
