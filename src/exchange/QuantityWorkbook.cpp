#include "exchange/QuantityWorkbook.h"

#include "quantity/AreaDetailsGrid.h"
#include "quantity/CrossSection.h"
#include "quantity/MassHaul.h"
#include "quantity/QuantitySummaryRow.h"

#include <xlsxwriter.h>

#include <charconv>
#include <optional>

namespace {

constexpr auto kPlain = ReportNumber::Style::Plain;
constexpr double kColumnWidth = 14;
constexpr double kLabelWidth = 16;

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

// The decimals that a plain number text shows: "12.340" has 3.
int decimalsOf(const QString& text)
{
    const qsizetype point = text.indexOf(u'.');
    return point < 0 ? 0 : int(text.size() - point - 1);
}

// The value of a plain number text as the sheets' cells hold them (digits,
// a "." and a leading "-": "-12.340"); none for any other text. Read by
// std::from_chars, which gives the value strtod gives, several times faster
// than QString::toDouble, for every cell of every chainage.
std::optional<double> plainNumber(const QString& text)
{
    char bytes[64];
    const qsizetype size = text.size();
    if (size == 0 || size > qsizetype(sizeof bytes))
        return std::nullopt;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (!((c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && i == 0)))
            return std::nullopt;
        bytes[i] = char(c);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(bytes, bytes + size, value, std::chars_format::fixed);
    if (error != std::errc() || end != bytes + size)
        return std::nullopt;
    return value;
}

} // namespace

QuantityWorkbook::QuantityWorkbook(const QString& fileName, bool withAreas, const Heading& heading)
    : m_heading(heading)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_book = workbook_new_opt(utf8(fileName).constData(), &options);
    if (!m_book) {
        m_firstError = LXW_ERROR_MEMORY_MALLOC_FAILED;
        return;
    }
    m_bold = workbook_add_format(m_book);
    format_set_bold(m_bold);
    m_date = workbook_add_format(m_book);
    format_set_num_format(m_date, "yyyy-mm-dd");

    m_quantities = workbook_add_worksheet(m_book, "Quantities");
    keep(worksheet_set_column(m_quantities, 0, 0, kLabelWidth, nullptr));
    keep(worksheet_set_column(m_quantities, 1, QuantitySummaryRow::kColumns - 1, kColumnWidth, nullptr));
    m_summaryRow = writeHeading(m_quantities);
    const QStringList titles = QuantitySummaryRow::titles();
    for (int column = 0; column < titles.size(); ++column)
        writeText(m_quantities, m_summaryRow, column, titles[column], m_bold);
    ++m_summaryRow;
    // Everything above the first chainage stays in view.
    worksheet_freeze_panes(m_quantities, lxw_row_t(m_summaryRow), 0);

    if (withAreas) {
        m_areas = workbook_add_worksheet(m_book, "Areas");
        keep(worksheet_set_column(m_areas, 0, 0, kLabelWidth, nullptr));
        keep(worksheet_set_column(m_areas, 1, 18, kColumnWidth, nullptr));
        m_areaRow = writeHeading(m_areas);
    }
}

QuantityWorkbook::~QuantityWorkbook()
{
    // A workbook that was not closed is dropped: closing frees it, and the
    // caller throws its file away.
    if (m_book)
        workbook_close(m_book);
}

int QuantityWorkbook::writeHeading(lxw_worksheet* sheet)
{
    const std::pair<const char*, QString> lines[] = {
        {"Package", m_heading.package},
        {"Section", m_heading.section},
        {"Design", m_heading.design},
        {"Method", m_heading.method},
    };
    int row = 0;
    for (const auto& [label, value] : lines) {
        writeText(sheet, row, 0, QString::fromLatin1(label), m_bold);
        writeText(sheet, row, 1, value, nullptr);
        ++row;
    }
    writeText(sheet, row, 0, QStringLiteral("Date"), m_bold);
    lxw_datetime date{m_heading.date.year(), m_heading.date.month(), m_heading.date.day(), 0, 0, 0};
    keep(worksheet_write_datetime(sheet, lxw_row_t(row), 1, &date, m_date));
    return row + 2; // an empty row after the heading
}

void QuantityWorkbook::summaryRow(const QuantitySummaryRow& row)
{
    const QStringList cells = row.cells(kPlain);
    for (int column = 0; column < cells.size(); ++column)
        writeCell(m_quantities, m_summaryRow, column, cells[column]);
    ++m_summaryRow;
}

void QuantityWorkbook::totals(float totalCutVolume, float totalFillVolume)
{
    const QStringList cells = QuantitySummaryRow::totalsCells(totalCutVolume, totalFillVolume, kPlain);
    writeText(m_quantities, m_summaryRow, 0, QStringLiteral("Total"), m_bold);
    for (int column = 1; column < cells.size(); ++column)
        writeCell(m_quantities, m_summaryRow, column, cells[column], true);
    ++m_summaryRow;
}

void QuantityWorkbook::areaBlock(const CrossSection& section, bool executed)
{
    if (!m_areas)
        return;
    if (m_areaBlocks++ > 0)
        ++m_areaRow;
    writeText(m_areas, m_areaRow, 0, QStringLiteral("Chainage"), m_bold);
    writeCell(m_areas, m_areaRow, 1, ReportNumber::text(section.chainage, 3, kPlain), true);
    ++m_areaRow;
    const AreaDetailsGrid grid(section, executed);
    for (int column = 0; column < grid.columnCount(); ++column)
        writeText(m_areas, m_areaRow, column, AreaDetailsGrid::title(column), m_bold);
    ++m_areaRow;
    for (int row = 0; row < grid.rowCount(); ++row, ++m_areaRow) {
        for (int column = 0; column < grid.columnCount(); ++column)
            writeCell(m_areas, m_areaRow, column, grid.text(row, column, kPlain));
    }
}

void QuantityWorkbook::massHaul(const std::vector<MassHaul::Ordinate>& ordinates)
{
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, "Mass haul");
    if (!sheet) {
        keep(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    const QStringList titles = MassHaul::ordinateTitles();
    keep(worksheet_set_column(sheet, 0, lxw_col_t(titles.size() - 1), kColumnWidth, nullptr));
    for (int column = 0; column < titles.size(); ++column)
        writeText(sheet, 0, column, titles[column], m_bold);
    worksheet_freeze_panes(sheet, 1, 0);
    int row = 1;
    for (const MassHaul::Ordinate& ordinate : ordinates) {
        const QStringList cells = MassHaul::ordinateCells(ordinate);
        for (int column = 0; column < cells.size(); ++column)
            writeCell(sheet, row, column, cells[column]);
        ++row;
    }
}

void QuantityWorkbook::writeCell(lxw_worksheet* sheet, int row, int column, const QString& text, bool bold)
{
    if (text.isEmpty())
        return;
    const std::optional<double> value = plainNumber(text);
    if (!value) {
        writeText(sheet, row, column, text, bold ? m_bold : nullptr);
        return;
    }
    keep(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), *value,
                                numberFormat(decimalsOf(text), bold)));
}

void QuantityWorkbook::writeText(lxw_worksheet* sheet, int row, int column, const QString& text,
                                 lxw_format* format)
{
    if (text.isEmpty())
        return;
    keep(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), utf8(text).constData(), format));
}

lxw_format* QuantityWorkbook::numberFormat(int decimals, bool bold)
{
    const int key = decimals + (bold ? 100 : 0);
    if (lxw_format* format = m_numberFormats.value(key))
        return format;
    lxw_format* format = workbook_add_format(m_book);
    const QByteArray pattern = decimals == 0 ? QByteArray("0") : "0." + QByteArray(decimals, '0');
    format_set_num_format(format, pattern.constData());
    if (bold)
        format_set_bold(format);
    m_numberFormats.insert(key, format);
    return format;
}

void QuantityWorkbook::keep(int result)
{
    if (m_firstError == LXW_NO_ERROR)
        m_firstError = result;
}

bool QuantityWorkbook::close(QString* error)
{
    if (!m_book) {
        *error = QString::fromUtf8(lxw_strerror(lxw_error(m_firstError)));
        return false;
    }
    const lxw_error closed = workbook_close(m_book);
    m_book = nullptr;
    keep(closed);
    if (m_firstError != LXW_NO_ERROR) {
        *error = QString::fromUtf8(lxw_strerror(lxw_error(m_firstError)));
        return false;
    }
    return true;
}
