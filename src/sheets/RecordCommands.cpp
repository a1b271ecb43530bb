#include "sheets/RecordCommands.h"

#include "sheets/DataSheet.h"
#include "core/ApplicationState.h"
#include "core/Prompt.h"
#include "db/CleanOrphans.h"
#include "db/OwnedRows.h"
#include "db/RecordInsertion.h"
#include "db/DbError.h"
#include "db/Database.h"
#include "db/GetNextID.h"
#include "db/NumberFormat.h"
#include "db/Single.h"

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

void addPackageOrSection(DataSheet* sheet, const Database& db, SheetKind kind, qint32 packageId)
{
    const QString table = sheetName(kind);
    const qint32 id = nextId(db, table);
    // A package's phase is the current year; a section belongs to the
    // current package.
    if (kind == SheetKind::Package)
        RecordInsertion::addPackage(db, id, QDate::currentDate().year());
    else
        RecordInsertion::addSection(db, id, packageId);
    sheet->refreshData();
    sheet->seekRecord(id);
}

} // namespace

bool RecordCommands::addRecords(DataSheet* sheet, ApplicationState& state, Prompt& prompt)
{
    if (!sheet)
        return false;
    const SheetKind kind = sheet->sheetKind();
    const Database& db = state.session.database();
    bool inserting = false;
    try {
        // The sheet is requeried after the insert: values still being typed
        // are stored first, and a refused one stops the command.
        if (auto* grid = dynamic_cast<DataSheetWindow*>(sheet); grid && !grid->saveBeforeAdd())
            return false;
        switch (kind) {
        case SheetKind::Package:
        case SheetKind::Sections:
            addPackageOrSection(sheet, db, kind, state.session.packageId());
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
            RecordInsertion::addSectionRows(db, sheetName(kind), state.session.sectionId(), *c, *n);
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
            RecordInsertion::addSectionRows(db, sheetName(kind), state.session.sectionId(), std::nullopt, *n);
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
bool deleteOwners(DataSheet* sheet, const Database& db, DeletedRows owners)
{
    const QString consequence = ownedRows(db, owners, sheet->selectedRecords()).describe();
    const bool deleted = sheet->deleteSelected(consequence);
    // Runs whether or not the user confirmed; with nothing deleted it finds
    // no orphans.
    cleanOrphans(db, owners);
    return deleted;
}

} // namespace

bool RecordCommands::deleteRecords(DataSheet* sheet, ApplicationState& state, Prompt&)
{
    if (!sheet)
        return false;
    const Database& db = state.session.database();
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
            state.session.setQuantityResyncNeeded(true);
            return deleted;
        }
        case SheetKind::Package:
            return deleteOwners(sheet, db, DeletedRows::Packages);
        case SheetKind::Sections:
            return deleteOwners(sheet, db, DeletedRows::Sections);
        default:
            break;
        }
    } catch (const DbError&) {
        // Ends silently.
    }
    return false;
}

bool RecordCommands::affectedByDeletion(SheetKind deleted, SheetKind shown)
{
    switch (deleted) {
    case SheetKind::Package:
        return true;
    case SheetKind::Sections:
        return shown != SheetKind::Package;
    default:
        return shown == deleted;
    }
}

bool RecordCommands::initialSet(DataSheet* activeSheet, ApplicationState& state, Prompt& prompt,
                                const std::function<void()>& orderInitialLevels)
{
    if (state.session.sectionId() <= 0)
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
