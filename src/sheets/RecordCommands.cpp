#include "sheets/RecordCommands.h"

#include "sheets/DataSheet.h"
#include "core/ApplicationState.h"
#include "core/Prompt.h"
#include "db/CleanOrphans.h"
#include "db/DbError.h"
#include "db/Database.h"
#include "db/GetNextID.h"
#include "db/NumberFormat.h"
#include "db/Statement.h"

#include "sheets/LeadingNumber.h"
#include "sheets/DataSheetWindow.h"

#include <QDate>

#include <cmath>
#include <exception>

namespace {

// The count typed into the first prompt, rounded to a 16-bit integer with
// halves to the even neighbour; false for a count that does not fit.
bool askCount(Prompt& prompt, const QString& title, int* n)
{
    const QString answer = prompt.input(QStringLiteral("Number of records to add ?"), title, QStringLiteral("1"));
    return NumberFormat::toInteger16(leadingNumber(answer), n);
}

// Runs the INSERT n times: one prepared statement and one commit for the
// batch (up to 32767 rows) instead of one of each per row. Rows inserted
// before a refused one stay, as they would with a commit per row.
void insertRows(const Database& db, const QString& sql, int n)
{
    if (n < 1)
        return;
    Statement st = db.prepare(sql);
    db.begin();
    std::exception_ptr refusal;
    try {
        for (; n >= 1; --n) {
            st.run();
            st.reset();
        }
    } catch (const DbError&) {
        refusal = std::current_exception();
    }
    try {
        db.commit();
    } catch (const DbError&) {
        // A failed commit may leave the transaction open; later writes of
        // the sheets must not end up inside it.
        try {
            db.rollback();
        } catch (const DbError&) {
            // The engine had already rolled back.
        }
        throw;
    }
    if (refusal)
        std::rethrow_exception(refusal);
}

} // namespace

void RecordCommands::addRecords(DataSheet* sheet, ApplicationState& state, Prompt& prompt)
{
    if (!sheet)
        return;
    const QString s = sheet->currentDataSheet();
    const Database& db = state.session.database();
    try {
        // The sheet is requeried after the insert: values still being typed
        // are stored first, and a refused one stops the command.
        if (auto* grid = dynamic_cast<DataSheetWindow*>(sheet); grid && !grid->saveBeforeAdd())
            return;
        if (s == QLatin1String("Package")) {
            const qint32 id = nextId(db, QStringLiteral("Package"));
            db.execute(QStringLiteral("INSERT INTO Package (ID, PHASE) VALUES (") + NumberFormat::longText(id)
                       + QStringLiteral(", ") + QString::number(QDate::currentDate().year()) + QStringLiteral(")"));
            sheet->refreshData();
            sheet->seekRecord(id);
        } else if (s == QLatin1String("Sections")) {
            const qint32 id = nextId(db, QStringLiteral("Sections"));
            db.execute(QStringLiteral("INSERT INTO Sections (ID, PackageID) VALUES (") + NumberFormat::longText(id)
                       + QStringLiteral(", ") + NumberFormat::longText(state.session.packageId()) + QStringLiteral(")"));
            sheet->refreshData();
            sheet->seekRecord(id);
        } else if (s == QLatin1String("Initial") || s == QLatin1String("Executed")) {
            const QString title = QStringLiteral("Add Initial Data");
            int n = 0;
            if (!askCount(prompt, title, &n))
                return;
            const double c = NumberFormat::toSingle(
                leadingNumber(prompt.input(QStringLiteral("Chainage ?"), title, QStringLiteral("0"))));
            // A chainage no Single can hold is an overflow: the command ends.
            if (!std::isfinite(float(c)))
                return;
            // s is one of the two fixed names tested above.
            const QString sql = QStringLiteral("INSERT INTO ") + s + QStringLiteral(" ([SectionID], Chainage) VALUES (")
                + NumberFormat::longText(state.session.sectionId()) + QStringLiteral(",") + NumberFormat::singleText(c)
                + QStringLiteral(")");
            insertRows(db, sql, n);
            sheet->refreshData();
        } else if (s == QLatin1String("DesignDetails") || s == QLatin1String("DesignLevels")
                   || s == QLatin1String("Outlets")) {
            int n = 0;
            if (!askCount(prompt, QStringLiteral("Add Data"), &n))
                return;
            const QString sql = QStringLiteral("INSERT INTO ") + s + QStringLiteral(" ([SectionID]) VALUES (")
                + NumberFormat::longText(state.session.sectionId()) + QStringLiteral(")");
            insertRows(db, sql, n);
            sheet->refreshData();
        }
    } catch (const DbError&) {
        // Ends silently; the rows already inserted stay.
    }
}

void RecordCommands::deleteRecords(DataSheet* sheet, ApplicationState& state, Prompt&)
{
    if (!sheet)
        return;
    const QString s = sheet->currentDataSheet();
    try {
        if (s == QLatin1String("DesignDetails") || s == QLatin1String("DesignLevels")
            || s == QLatin1String("Executed") || s == QLatin1String("Outlets")) {
            sheet->deleteRecord();
        } else if (s == QLatin1String("Initial")) {
            sheet->deleteRecord();
            // DesignQty rows of vanished chainages go before the next quantity work.
            state.session.setQuantityResyncNeeded(true);
        } else if (s == QLatin1String("Package")) {
            sheet->deleteRecord();
            cleanOrphans(state.session.database(), DeletedRows::Packages);
        } else if (s == QLatin1String("Sections")) {
            sheet->deleteRecord();
            cleanOrphans(state.session.database(), DeletedRows::Sections);
        }
    } catch (const DbError&) {
        // Ends silently.
    }
}

void RecordCommands::initialSet(DataSheet* activeSheet, ApplicationState& state, Prompt& prompt,
                                const std::function<void()>& orderInitialLevels)
{
    if (state.session.sectionId() <= 0)
        return;
    if (prompt.message(QStringLiteral("Initial levels will be checked and offset and chainage will be filled "
                                      "correctly. Do you want to continue?"),
                       QStringLiteral("Set Initial Levels"), Prompt::Icon::Question, Prompt::Buttons::YesNo)
        != Prompt::Answer::Yes)
        return;
    try {
        if (auto* grid = dynamic_cast<DataSheetWindow*>(activeSheet); grid && !grid->saveBeforeAdd())
            return;
        if (orderInitialLevels)
            orderInitialLevels();
        if (activeSheet)
            activeSheet->refreshData();
    } catch (const std::exception&) {
        // Failures of the section toolbar are ignored.
    }
}
