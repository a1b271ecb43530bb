#include "app/RecordCommands.h"

#include "app/DataSheet.h"
#include "app/core/ApplicationState.h"
#include "app/core/Prompt.h"
#include "db/CleanOrphans.h"
#include "db/DbError.h"
#include "db/Database.h"
#include "db/GetNextID.h"
#include "db/NumberFormat.h"
#include "db/Statement.h"

#include "sheets/LeadingNumber.h"
#include "sheets/frmDataGrid.h"

#include <QDate>

#include <cmath>
#include <exception>

namespace {

// The count typed into the first prompt, rounded to a 16-bit integer with
// halves to the even neighbour; false for a count that does not fit.
bool askCount(Prompt& prompt, const QString& title, int* n)
{
    const QString answer = prompt.input(QStringLiteral("Number of records to add ?"), title, QStringLiteral("1"));
    return NumberFormat::ToInteger16(LeadingNumber(answer), n);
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

void RecordCommands::Add(DataSheet* sheet, ApplicationState& state, Prompt& prompt)
{
    if (!sheet)
        return;
    const QString s = sheet->strCurrentDataSheet();
    const Database& db = state.cnProject;
    try {
        // The sheet is requeried after the insert: values still being typed
        // are stored first, and a refused one stops the command.
        if (auto* grid = dynamic_cast<frmDataGrid*>(sheet); grid && !grid->SaveBeforeAdd())
            return;
        if (s == QLatin1String("Package")) {
            const qint32 id = GetNextID(db, QStringLiteral("Package"));
            db.execute(QStringLiteral("INSERT INTO Package (ID, PHASE) VALUES (") + NumberFormat::LongText(id)
                       + QStringLiteral(", ") + QString::number(QDate::currentDate().year()) + QStringLiteral(")"));
            sheet->RefreshData();
            sheet->SeekRecord(id);
        } else if (s == QLatin1String("Sections")) {
            const qint32 id = GetNextID(db, QStringLiteral("Sections"));
            db.execute(QStringLiteral("INSERT INTO Sections (ID, PackageID) VALUES (") + NumberFormat::LongText(id)
                       + QStringLiteral(", ") + NumberFormat::LongText(state.lngPackageID) + QStringLiteral(")"));
            sheet->RefreshData();
            sheet->SeekRecord(id);
        } else if (s == QLatin1String("Initial") || s == QLatin1String("Executed")) {
            const QString title = QStringLiteral("Add Initial Data");
            int n = 0;
            if (!askCount(prompt, title, &n))
                return;
            const double c = NumberFormat::ToSingle(
                LeadingNumber(prompt.input(QStringLiteral("Chainage ?"), title, QStringLiteral("0"))));
            // A chainage no Single can hold is an overflow: the command ends.
            if (!std::isfinite(float(c)))
                return;
            // s is one of the two fixed names tested above.
            const QString sql = QStringLiteral("INSERT INTO ") + s + QStringLiteral(" ([SectionID], Chainage) VALUES (")
                + NumberFormat::LongText(state.lngSectionID) + QStringLiteral(",") + NumberFormat::SingleText(c)
                + QStringLiteral(")");
            insertRows(db, sql, n);
            sheet->RefreshData();
        } else if (s == QLatin1String("DesignDetails") || s == QLatin1String("DesignLevels")
                   || s == QLatin1String("Outlets")) {
            int n = 0;
            if (!askCount(prompt, QStringLiteral("Add Data"), &n))
                return;
            const QString sql = QStringLiteral("INSERT INTO ") + s + QStringLiteral(" ([SectionID]) VALUES (")
                + NumberFormat::LongText(state.lngSectionID) + QStringLiteral(")");
            insertRows(db, sql, n);
            sheet->RefreshData();
        }
    } catch (const DbError&) {
        // Ends silently; the rows already inserted stay.
    }
}

void RecordCommands::Delete(DataSheet* sheet, ApplicationState& state, Prompt&)
{
    if (!sheet)
        return;
    const QString s = sheet->strCurrentDataSheet();
    try {
        if (s == QLatin1String("DesignDetails") || s == QLatin1String("DesignLevels")
            || s == QLatin1String("Executed") || s == QLatin1String("Outlets")) {
            sheet->DeleteRecord();
        } else if (s == QLatin1String("Initial")) {
            sheet->DeleteRecord();
            // DesignQty rows of vanished chainages go before the next quantity work.
            state.QuantityResyncNeeded = true;
        } else if (s == QLatin1String("Package")) {
            sheet->DeleteRecord();
            CleanOrphans(state.cnProject, DeletedRows::Packages);
        } else if (s == QLatin1String("Sections")) {
            sheet->DeleteRecord();
            CleanOrphans(state.cnProject, DeletedRows::Sections);
        }
    } catch (const DbError&) {
        // Ends silently.
    }
}

void RecordCommands::InitialSet(DataSheet* activeSheet, ApplicationState& state, Prompt& prompt,
                                const std::function<void()>& orderInitialLevels)
{
    if (state.lngSectionID <= 0)
        return;
    if (prompt.message(QStringLiteral("Initial levels will be checked and offset and chainage will be filled "
                                      "correctly. Do you want to continue?"),
                       QStringLiteral("Set Initial Levels"), Prompt::Icon::Question, Prompt::Buttons::YesNo)
        != Prompt::Answer::Yes)
        return;
    try {
        if (auto* grid = dynamic_cast<frmDataGrid*>(activeSheet); grid && !grid->SaveBeforeAdd())
            return;
        if (orderInitialLevels)
            orderInitialLevels();
        if (activeSheet)
            activeSheet->RefreshData();
    } catch (const std::exception&) {
        // Failures of the section toolbar are ignored.
    }
}
