#include "exchange/QuantitySheetExport.h"

#include "core/OutputFile.h"
#include "core/ProgressSink.h"
#include "core/ProjectSession.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "document/ProjectDocument.h"
#include "exchange/QuantityWorkbook.h"
#include "quantity/AreaDetailsGrid.h"
#include "quantity/CrossSection.h"
#include "quantity/EarthworkFactors.h"
#include "quantity/MassHaul.h"
#include "quantity/QuantityRunListener.h"
#include "quantity/QuantitySummaryRow.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr auto kPlain = ReportNumber::Style::Plain;
const QString kNothing = QStringLiteral(" Nothing was exported; the files already there are unchanged.");

// A cell as a spreadsheet reads it back (quoted when it holds a comma, a
// quote or a line break). A typed name that a spreadsheet would take for a
// formula gets a leading apostrophe, so that opening the file runs nothing.
QString csvCell(const QString& text, bool typedText)
{
    QString cell = text;
    if (typedText && !cell.isEmpty() && QStringLiteral("=+-@\t\r").contains(cell.at(0)))
        cell.prepend(u'\'');
    if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r'))
        cell = u'"' + cell.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return cell;
}

QString csvLine(const QStringList& cells)
{
    QStringList out;
    out.reserve(cells.size());
    for (const QString& cell : cells)
        out << csvCell(cell, false);
    return out.join(u',') + QStringLiteral("\r\n");
}

// One output file: its temporary twin stays until commit.
class CsvFile {
public:
    explicit CsvFile(const QString& path) : m_file(path) {}
    bool open() { return m_file.open(); }
    // A failed write is kept; commit then refuses.
    void write(const QString& line) { m_file.device().write(line.toUtf8()); }
    // Everything written so far reaches the temporary file; false when
    // the disk refused some of it.
    bool flush() { return m_file.flush(); }
    bool commit() { return m_file.commit(); }
    void cancel() { m_file.cancel(); }
    QString failure() const { return m_file.errorText(); }

private:
    OutputFile m_file;
};

// Receives the run: each summary row goes to the summary file and, with an
// area file, each chainage's area calculation as the run computes it. The
// rows come in the same chainage order, after the level check has passed;
// when it does not pass, both files are dropped.
class ExportListener : public QuantityRunListener {
public:
    ExportListener(CsvFile& summary, CsvFile* areas, bool executed, ProgressSink* progress)
        : m_summary(summary), m_areas(areas), m_executed(executed), m_progress(progress)
    {
    }
    void summaryRow(int, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                    float fillVolume) override
    {
        const QuantitySummaryRow row{chainage, cutArea, fillArea, hasVolumes, cutVolume, fillVolume};
        m_summary.write(csvLine(row.cells(kPlain)));
    }
    void areasComputed(const CrossSection& section) override
    {
        if (m_areas)
            writeAreaBlock(section);
    }
    void summaryTotals(int, float totalCutVolume, float totalFillVolume) override
    {
        m_summary.write(csvLine(QuantitySummaryRow::totalsCells(totalCutVolume, totalFillVolume, kPlain)));
        m_complete = true;
    }
    void progressCaption(const QString& caption) override
    {
        if (m_progress)
            m_progress->setProperties(caption, 0, true);
    }
    bool complete() const { return m_complete; }

private:
    void writeAreaBlock(const CrossSection& section)
    {
        const AreaDetailsGrid grid(section, m_executed);
        if (m_blocks++ > 0)
            m_areas->write(QStringLiteral("\r\n"));
        m_areas->write(csvLine({QStringLiteral("Chainage"), ReportNumber::text(section.chainage, 3, kPlain)}));
        QStringList cells;
        for (int col = 0; col < grid.columnCount(); ++col)
            cells << AreaDetailsGrid::title(col);
        m_areas->write(csvLine(cells));
        for (int row = 0; row < grid.rowCount(); ++row) {
            cells.clear();
            for (int col = 0; col < grid.columnCount(); ++col)
                cells << grid.text(row, col, kPlain);
            m_areas->write(csvLine(cells));
        }
    }

    CsvFile& m_summary;
    CsvFile* m_areas;
    bool m_executed;
    ProgressSink* m_progress;
    int m_blocks = 0;
    bool m_complete = false;
};

// Receives the run for a workbook, as ExportListener does for the CSV files.
class WorkbookListener : public QuantityRunListener {
public:
    WorkbookListener(QuantityWorkbook& book, bool executed, ProgressSink* progress)
        : m_book(book), m_executed(executed), m_progress(progress)
    {
    }
    void summaryRow(int, float chainage, float cutArea, float fillArea, bool hasVolumes, float cutVolume,
                    float fillVolume) override
    {
        m_rows.push_back({chainage, cutArea, fillArea, hasVolumes, cutVolume, fillVolume});
        m_book.summaryRow(m_rows.back());
    }
    void areasComputed(const CrossSection& section) override { m_book.areaBlock(section, m_executed); }
    void summaryTotals(int, float totalCutVolume, float totalFillVolume) override
    {
        m_book.totals(totalCutVolume, totalFillVolume);
        m_complete = true;
    }
    void progressCaption(const QString& caption) override
    {
        if (m_progress)
            m_progress->setProperties(caption, 0, true);
    }
    bool complete() const { return m_complete; }
    // The summary, for the mass-haul diagram.
    const std::vector<QuantitySummaryRow>& rows() const { return m_rows; }

private:
    QuantityWorkbook& m_book;
    std::vector<QuantitySummaryRow> m_rows;
    bool m_executed;
    ProgressSink* m_progress;
    bool m_complete = false;
};

} // namespace

QuantitySheetExport::QuantitySheetExport(ProjectDocument& document) : m_document(document) {}

QString QuantitySheetExport::areasPathFor(const QString& summaryPath)
{
    const QFileInfo info(summaryPath);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("csv") : info.suffix();
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-areas.") + suffix);
}

QString QuantitySheetExport::refusal(const QString& path)
{
    return OutputFile::refusal(path);
}

QuantitySheetExport::Result QuantitySheetExport::write(const QString& summaryPath, const QString& areasPath,
                                                       QString* error)
{
    for (const QString& path : {summaryPath, areasPath}) {
        if (path.isEmpty())
            continue;
        const QString why = refusal(path);
        if (!why.isEmpty()) {
            *error = why + kNothing;
            return Result::WriteFailed;
        }
    }
    VolumeMethod method = VolumeMethod::EndArea;
    try {
        method = volumeMethod();
    } catch (const DbError& e) {
        *error = e.descriptionWithFile() + kNothing;
        return Result::WriteFailed;
    }
    CsvFile summary(summaryPath);
    std::unique_ptr<CsvFile> areas;
    if (!areasPath.isEmpty())
        areas = std::make_unique<CsvFile>(areasPath);
    for (CsvFile* file : {&summary, areas.get()}) {
        if (file && !file->open()) {
            *error = file->failure() + kNothing;
            return Result::WriteFailed;
        }
    }

    const ProjectSession& session = m_document.session();
    QStringList headingCells{QStringLiteral("Package"), csvCell(session.packageName(), true),
                             QStringLiteral("Section"), csvCell(session.sectionDescription(), true),
                             QStringLiteral("Date"), m_date.toString(Qt::ISODate)};
    if (method != VolumeMethod::EndArea)
        headingCells << QStringLiteral("Method") << csvCell(VolumeMethods::title(method), false);
    const QString heading = headingCells.join(u',') + QStringLiteral("\r\n");
    summary.write(heading);
    summary.write(csvLine(QuantitySummaryRow::titles()));
    if (areas)
        areas->write(heading);

    ExportListener listener(summary, areas.get(), session.useExecutedLevels(), m_progress);
    if (!m_document.runQuantities(&listener, std::nullopt, method) || !listener.complete()) {
        summary.cancel();
        if (areas)
            areas->cancel();
        return Result::RunStopped;
    }
    // Both files are complete on the disk before either replaces its
    // target, so that a full disk leaves both targets as they were.
    for (CsvFile* file : {&summary, areas.get()}) {
        if (file && !file->flush()) {
            *error = file->failure() + kNothing;
            summary.cancel();
            if (areas)
                areas->cancel();
            return Result::WriteFailed;
        }
    }
    if (areas && !areas->commit()) {
        *error = areas->failure() + kNothing;
        summary.cancel();
        return Result::WriteFailed;
    }
    if (!summary.commit()) {
        *error = summary.failure();
        if (areas)
            *error += QStringLiteral(" The area calculation was written to %1.")
                          .arg(QDir::toNativeSeparators(areasPath));
        return Result::WriteFailed;
    }
    return Result::Written;
}

bool QuantitySheetExport::isWorkbookPath(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
}

VolumeMethod QuantitySheetExport::volumeMethod() const
{
    return m_method ? *m_method : VolumeMethods::read(m_document.database());
}

std::vector<MassHaul::Ordinate> QuantitySheetExport::massHaulOrdinates(const std::vector<QuantitySummaryRow>& rows) const
{
    MassHaul::Parameters parameters;
    parameters.cutFactor =
        EarthworkFactors::read(m_document.database(), m_document.session().designId()).cutFactor();
    return MassHaul::compute(rows, parameters).ordinates;
}

QString QuantitySheetExport::designName() const
{
    Statement st = m_document.database().prepare(QStringLiteral("SELECT [Name] FROM DesignList WHERE ID=?"));
    st.bind(1, qint64(m_document.session().designId()));
    return st.step() && !st.isNull(0) ? st.columnText(0) : QString();
}

QuantitySheetExport::Result QuantitySheetExport::writeWorkbook(const QString& path, bool withAreas, QString* error)
{
    OutputFile target(path);
    QTemporaryDir folder;
    if (!target.open()) {
        *error = target.errorText() + kNothing;
        return Result::WriteFailed;
    }
    if (!folder.isValid()) {
        target.fail(QStringLiteral("no temporary folder for the workbook: ") + folder.errorString());
        *error = target.errorText() + kNothing;
        return Result::WriteFailed;
    }
    VolumeMethod method = VolumeMethod::EndArea;
    QuantityWorkbook::Heading heading{m_document.session().packageName(), m_document.session().sectionDescription(),
                                      QString(), QString(), m_date};
    try {
        method = volumeMethod();
        heading.design = designName();
    } catch (const DbError& e) {
        target.cancel();
        *error = e.descriptionWithFile() + kNothing;
        return Result::WriteFailed;
    }
    heading.method = VolumeMethods::title(method);
    const QString made = folder.filePath(QStringLiteral("quantities.xlsx"));
    QuantityWorkbook book(made, withAreas, heading);
    WorkbookListener listener(book, m_document.session().useExecutedLevels(), m_progress);
    if (!m_document.runQuantities(&listener, std::nullopt, method) || !listener.complete()) {
        target.cancel();
        return Result::RunStopped;
    }
    book.massHaul(massHaulOrdinates(listener.rows()));
    QString why;
    if (!book.close(&why)) {
        target.fail(why);
        *error = target.errorText() + kNothing;
        return Result::WriteFailed;
    }
    if (!target.commitCopyOf(made)) {
        *error = target.errorText() + kNothing;
        return Result::WriteFailed;
    }
    return Result::Written;
}
