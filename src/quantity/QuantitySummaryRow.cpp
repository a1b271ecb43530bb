#include "quantity/QuantitySummaryRow.h"

#include <array>

QStringList QuantitySummaryRow::titles()
{
    return {QStringLiteral("Chainage"), QStringLiteral("Cut Area"), QStringLiteral("Fill Area"),
            QStringLiteral("Cut Volume"), QStringLiteral("Fill Volume")};
}

QStringList QuantitySummaryRow::cells(ReportNumber::Style style) const
{
    using ReportNumber::text;
    QStringList row{text(chainage, 3, style), text(cutArea, 3, style), text(fillArea, 3, style), QString(),
                    QString()};
    if (hasVolumes) {
        row[3] = text(cutVolume, 3, style);
        row[4] = text(fillVolume, 3, style);
    }
    return row;
}

char* QuantitySummaryRow::csvEndingAt(char* end) const
{
    // Written backwards, a cell at a time.
    const float values[kColumns] = {chainage, cutArea, fillArea, cutVolume, fillVolume};
    char* first = end;
    for (int column = kColumns; column-- > 0;) {
        if (column < 3 || hasVolumes) {
            first = ReportNumber::plainTextEndingAt(first, values[column], 3);
            if (!first)
                return nullptr;
        }
        if (column > 0)
            *--first = ',';
    }
    return first;
}

void QuantitySummaryRow::appendCsv(QByteArray& line) const
{
    std::array<char, kMaxFastCsv> buffer;
    char* const end = buffer.data() + buffer.size();
    if (const char* first = csvEndingAt(end))
        line.append(first, end - first);
    else
        appendCells(line);
}

void QuantitySummaryRow::appendCells(QByteArray& line) const
{
    ReportNumber::appendPlainText(line, chainage, 3);
    line.append(',');
    ReportNumber::appendPlainText(line, cutArea, 3);
    line.append(',');
    ReportNumber::appendPlainText(line, fillArea, 3);
    line.append(',');
    if (hasVolumes)
        ReportNumber::appendPlainText(line, cutVolume, 3);
    line.append(',');
    if (hasVolumes)
        ReportNumber::appendPlainText(line, fillVolume, 3);
}

QStringList QuantitySummaryRow::totalsCells(float totalCutVolume, float totalFillVolume, ReportNumber::Style style)
{
    return {QString(), QString(), QString(), ReportNumber::text(totalCutVolume, 2, style),
            ReportNumber::text(totalFillVolume, 2, style)};
}
