#pragma once

#include "quantity/VolumeMethod.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace MassHaul {
struct Ordinate;
}
struct QuantitySummaryRow;

class ProgressSink;
class ProjectDocument;

// Writes the quantity summary of the current section to a CSV file, and on
// request the area calculation of every chainage to a second one; or both
// as the sheets of one Excel workbook (QuantityWorkbook), with the
// mass-haul ordinates of the same run. The cells
// are those of the quantity windows, with "." as the decimal point and no
// grouping; each file starts with a line naming package, section and date,
// and the volume method when it is not average end area (whose files keep
// the form they have always had).
//
// Both files come from one full quantity run of the document (the area block of a chainage
// is taken right after the run has computed it). Each is written to a
// temporary file beside its target and renamed over it only when the run
// and every write succeeded, so a target holds either its old content or
// the complete new one.
class QuantitySheetExport {
public:
    enum class Result { Written, RunStopped, WriteFailed };

    explicit QuantitySheetExport(ProjectDocument& document);

    void setProgressSink(ProgressSink* progress) { m_progress = progress; }
    void setDate(const QDate& date) { m_date = date; }
    // The volume method of the run; without one the project's
    // (VolumeMethods::read), read when the run starts.
    void setVolumeMethod(VolumeMethod method) { m_method = method; }

    // areasPath "" writes the summary only. On WriteFailed *error names the
    // file and the reason (or why the project's volume method could not be
    // read); on RunStopped the run has reported its messages.
    Result write(const QString& summaryPath, const QString& areasPath, QString* error);
    // The same run as an Excel workbook, its area calculation on the sheet
    // "Areas" when withAreas. The workbook is made in a temporary folder
    // and copied into place through OutputFile, with the same refusals and
    // the same all-or-nothing replacement as the CSV files.
    Result writeWorkbook(const QString& path, bool withAreas, QString* error);

    // Whether a path names an Excel workbook (".xlsx").
    static bool isWorkbookPath(const QString& path);

    // The area calculation file beside a summary file: "x.csv" -> "x-areas.csv".
    static QString areasPathFor(const QString& summaryPath);
    // Why a file cannot be written there (a folder, a read-only file, a
    // folder that does not exist); "" when it can.
    static QString refusal(const QString& path);

private:
    QString designName() const;
    // The method set, or the project's. Throws DbError.
    VolumeMethod volumeMethod() const;
    // The ordinates of the mass-haul diagram of the run's summary, by the
    // design's earthwork factors, on the line 0 (orvelta-cli masshaul's
    // defaults). Throws DbError.
    std::vector<MassHaul::Ordinate> massHaulOrdinates(const std::vector<QuantitySummaryRow>& rows) const;

    ProjectDocument& m_document;
    ProgressSink* m_progress = nullptr;
    QDate m_date = QDate::currentDate();
    std::optional<VolumeMethod> m_method;
};
