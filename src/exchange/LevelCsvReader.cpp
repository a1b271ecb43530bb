#include "exchange/LevelCsvReader.h"

#include "exchange/LevelFileText.h"
#include "quantity/LevelLimits.h"
#include "db/Single.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Fields = std::vector<std::string>;

// Splits the text into records of fields: quoted fields may hold separators,
// line breaks and "" for a quote. Counts lines so that every record knows
// the line it starts on. A record is held in memory whole, so its length
// and its number of fields are limited.
class CsvScanner {
public:
    enum class Record { Read, End, TooLong, TooManyFields };

    CsvScanner(LevelFileText& text, char separator) : m_text(text), m_separator(separator) {}

    // The next record into fields. *unclosed: a quoted field ran to the end
    // of the text.
    Record next(Fields& fields, int* startLine, bool* unclosed)
    {
        if (m_text.peek() < 0)
            return Record::End;
        fields.clear();
        *startLine = m_line;
        *unclosed = false;
        m_bytes = 0;
        for (;;) {
            if (fields.size() >= size_t(LevelCsvReader::kMaxFields))
                return Record::TooManyFields;
            fields.emplace_back();
            std::string& field = fields.back();
            if (m_text.peek() == '"')
                readQuoted(field, unclosed);
            appendUnquoted(field);
            if (m_bytes > LevelCsvReader::kMaxLineBytes)
                return Record::TooLong;
            const int c = take();
            if (c < 0)
                return Record::Read;
            if (c == m_separator) {
                if (m_text.peek() < 0) {
                    fields.emplace_back();
                    return fields.size() > size_t(LevelCsvReader::kMaxFields) ? Record::TooManyFields : Record::Read;
                }
                continue;
            }
            if (c == '\r' && m_text.peek() == '\n')
                take();
            ++m_line;
            return Record::Read;
        }
    }

private:
    int take()
    {
        ++m_bytes;
        return m_text.get();
    }

    void readQuoted(std::string& field, bool* unclosed)
    {
        take();
        while (m_bytes <= LevelCsvReader::kMaxLineBytes) {
            const int c = take();
            if (c < 0) {
                *unclosed = true;
                return;
            }
            if (c == '"') {
                if (m_text.peek() == '"') {
                    field += '"';
                    take();
                    continue;
                }
                return;
            }
            if (c == '\n')
                ++m_line;
            field += char(c);
        }
    }

    // Up to the separator or the end of the line; after a closing quote
    // this is what stood between the quote and the separator (spaces).
    void appendUnquoted(std::string& field)
    {
        for (int c = m_text.peek(); c >= 0 && c != m_separator && c != '\n' && c != '\r'; c = m_text.peek()) {
            if (m_bytes > LevelCsvReader::kMaxLineBytes)
                return;
            field += char(take());
        }
    }

    LevelFileText& m_text;
    char m_separator;
    int m_line = 1;
    qsizetype m_bytes = 0; // of the record being read
};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool blank(const Fields& fields)
{
    for (const std::string& f : fields) {
        if (!trimmed(f).empty())
            return false;
    }
    return true;
}

// The separator is the one the header line (the first line that is not
// blank) uses outside quotes: tab, else semicolon, else comma. Looks no
// further ahead than a line may be long.
char detectSeparator(LevelFileText& text)
{
    bool quoted = false, seen = false, tab = false, semicolon = false;
    for (qsizetype i = 0; i <= LevelCsvReader::kMaxLineBytes; ++i) {
        const int c = text.peek(i);
        if (c < 0)
            break;
        if (c == '"') {
            quoted = !quoted;
            seen = true;
        } else if (quoted) {
            continue;
        } else if (c == '\n' || c == '\r') {
            if (seen)
                break;
        } else {
            tab = tab || c == '\t';
            semicolon = semicolon || c == ';';
            seen = seen || (c != ' ' && c != '\t');
        }
    }
    return tab ? '\t' : semicolon ? ';' : ',';
}

enum class Number { Ok, Missing, NotANumber };

// A number as a spreadsheet writes it: optional sign, digits, one decimal
// point, optional exponent; nothing else (no grouping, no nan or inf), and
// within what a Single holds.
Number readNumber(std::string_view text, bool commaDecimal, double* out)
{
    text = trimmed(text);
    if (text.empty())
        return Number::Missing;
    std::string s(text);
    if (commaDecimal) {
        if (s.find('.') != std::string::npos && s.find(',') != std::string::npos)
            return Number::NotANumber;
        for (char& c : s) {
            if (c == ',')
                c = '.';
        }
    }
    const char* begin = s.data();
    const char* end = begin + s.size();
    if (*begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return Number::NotANumber;
    *out = value;
    return Number::Ok;
}

QString shown(std::string_view text)
{
    QString s = QString::fromUtf8(trimmed(text).data(), qsizetype(trimmed(text).size()));
    if (s.size() > 30)
        s = s.left(27) + QStringLiteral("...");
    return s;
}

// Stored values in messages: their Single text, as the level check writes them.
QString valueText(double value)
{
    return Single::text(value);
}

enum Column { ChainageColumn, OffsetColumn, LevelColumn, BankColumn, ColumnCount };
const char* const kColumnNames[ColumnCount] = {"Chainage", "Offset", "Level", "Bank"};

struct PointKey {
    quint64 chainage;
    quint64 offset;
    bool operator==(const PointKey&) const = default;
};

struct PointKeyHash {
    size_t operator()(const PointKey& k) const { return std::hash<quint64>()(k.chainage * 1000003u ^ k.offset); }
};

PointKey keyOf(double chainage, double offset)
{
    // +0 and -0 are the same offset.
    return {std::bit_cast<quint64>(chainage + 0.0), std::bit_cast<quint64>(offset + 0.0)};
}

// The reading of the rows below the header.
class RowChecker {
public:
    RowChecker(LevelCsv& csv, const std::array<int, ColumnCount>& columns)
        : m_csv(csv), m_columns(columns), m_commaDecimal(csv.separator == ';')
    {
    }

    void check(const Fields& fields, int line, bool unclosed)
    {
        ++m_csv.rowCount;
        if (int(m_csv.preview.size()) < LevelCsv::kPreviewRows)
            addPreview(fields, line);
        if (unclosed) {
            // The rest of the file has run into the open quote.
            m_csv.addRowProblem(line, QStringLiteral("Line %1: a quoted value is not closed.").arg(line));
            return;
        }
        QStringList problems;
        LevelCsvRow row;
        row.line = line;
        double value = 0;
        const bool hasChainage = read(fields, ChainageColumn, &value, problems);
        if (hasChainage)
            row.chainage = storedChainage(value);
        const bool hasOffset = read(fields, OffsetColumn, &value, problems);
        if (hasOffset) {
            row.offset = Single::fromFloat(float(value));
            if (const QString problem = LevelLimits::offsetProblem(row.offset); !problem.isNull())
                problems << problem;
        }
        const qsizetype before = problems.size();
        row.level = level(fields, LevelColumn, problems);
        if (m_csv.table == LevelTable::Executed) {
            row.bank = level(fields, BankColumn, problems);
            if (!row.level && !row.bank && problems.size() == before)
                problems << QStringLiteral("Level and Bank are both missing");
        }
        if (hasChainage && hasOffset)
            checkRepeat(row, problems);
        if (!problems.isEmpty())
            m_csv.addRowProblem(line, QStringLiteral("Line %1: %2.").arg(line).arg(problems.join(QStringLiteral("; "))));
        else
            addRow(row);
    }

private:
    void addRow(const LevelCsvRow& row)
    {
        m_csv.rows.push_back(row);
        if (!m_csv.chainages)
            m_csv.chainages = ChainageRange{row.chainage, row.chainage};
        m_csv.chainages->first = std::min(m_csv.chainages->first, row.chainage);
        m_csv.chainages->last = std::max(m_csv.chainages->last, row.chainage);
    }

    std::string_view field(const Fields& fields, Column column) const
    {
        const int index = m_columns[size_t(column)];
        return index >= 0 && index < int(fields.size()) ? std::string_view(fields[size_t(index)]) : std::string_view();
    }

    // The column's number; false (and the reason, unless an optional
    // column is simply empty) when there is none.
    bool read(const Fields& fields, Column column, double* value, QStringList& problems, bool optional = false) const
    {
        const QString name = QLatin1String(kColumnNames[column]);
        switch (readNumber(field(fields, column), m_commaDecimal, value)) {
        case Number::Ok:
            return true;
        case Number::Missing:
            if (!optional)
                problems << name + QStringLiteral(" is missing");
            return false;
        case Number::NotANumber:
            problems << QStringLiteral("%1 \"%2\" is not a number").arg(name, shown(field(fields, column)));
            return false;
        }
        return false;
    }

    // Level or Bank: required for Initial, either of the two for Executed.
    std::optional<double> level(const Fields& fields, Column column, QStringList& problems) const
    {
        if (m_columns[size_t(column)] < 0)
            return std::nullopt;
        double value = 0;
        if (!read(fields, column, &value, problems, m_csv.table == LevelTable::Executed))
            return std::nullopt;
        const double stored = Single::fromFloat(float(value));
        if (const QString problem = LevelLimits::levelProblem(QLatin1String(kColumnNames[column]), stored);
            !problem.isNull())
            problems << problem;
        return stored;
    }

    double storedChainage(double value) const
    {
        return Single::fromFloat(float(m_csv.unit == ChainageUnit::Metres ? value / 1000.0 : value));
    }

    void checkRepeat(const LevelCsvRow& row, QStringList& problems)
    {
        const auto [it, inserted] = m_seen.try_emplace(keyOf(row.chainage, row.offset), row.line);
        if (!inserted) {
            problems << QStringLiteral("chainage %1, offset %2 is already on line %3")
                            .arg(valueText(row.chainage), valueText(row.offset))
                            .arg(it->second);
        }
    }

    void addPreview(const Fields& fields, int line)
    {
        LevelCsvPreviewRow p;
        p.line = line;
        p.chainage = shown(field(fields, ChainageColumn));
        p.offset = shown(field(fields, OffsetColumn));
        p.level = shown(field(fields, LevelColumn));
        p.bank = shown(field(fields, BankColumn));
        double value = 0;
        if (readNumber(field(fields, ChainageColumn), m_commaDecimal, &value) == Number::Ok)
            p.chainageKm = storedChainage(value);
        m_csv.preview.push_back(p);
    }

    LevelCsv& m_csv;
    std::array<int, ColumnCount> m_columns;
    bool m_commaDecimal;
    std::unordered_map<PointKey, int, PointKeyHash> m_seen;
};

// Finds the columns by name in the header; false with the reasons in
// csv.problems when a required one is missing or a name is repeated.
bool mapColumns(const Fields& header, int line, LevelCsv& csv, std::array<int, ColumnCount>& columns)
{
    columns.fill(-1);
    const int used = csv.table == LevelTable::Executed ? ColumnCount : BankColumn;
    for (int i = 0; i < int(header.size()); ++i) {
        const QString name = QString::fromUtf8(trimmed(header[size_t(i)]).data(),
                                               qsizetype(trimmed(header[size_t(i)]).size()));
        for (int c = 0; c < used; ++c) {
            if (name.compare(QLatin1String(kColumnNames[c]), Qt::CaseInsensitive) != 0)
                continue;
            if (columns[size_t(c)] >= 0) {
                csv.problems.push_back({line, QStringLiteral("Line %1: the header names the column %2 twice.")
                                                  .arg(line)
                                                  .arg(QLatin1String(kColumnNames[c]))});
            }
            columns[size_t(c)] = i;
        }
    }
    for (int c = 0; c < BankColumn; ++c) {
        if (columns[size_t(c)] < 0) {
            csv.problems.push_back({line, QStringLiteral("Line %1: the header has no column named %2.")
                                              .arg(line)
                                              .arg(QLatin1String(kColumnNames[c]))});
        }
    }
    return csv.problems.empty();
}

// Reports a record past the limits; the rest of the file is not read.
void refuseRecord(CsvScanner::Record record, int line, LevelCsv& csv)
{
    const QString text = record == CsvScanner::Record::TooLong
                             ? QStringLiteral("Line %1: the line is longer than %2 bytes; the file is read no further.")
                                   .arg(line)
                                   .arg(LevelCsvReader::kMaxLineBytes)
                             : QStringLiteral("Line %1: the line has more than %2 fields; the file is read no further.")
                                   .arg(line)
                                   .arg(LevelCsvReader::kMaxFields);
    csv.problems.push_back({line, text});
}

} // namespace

bool LevelCsvReader::open(QFile& file, const QString& path, QString* error)
{
    // Opened without blocking (a named pipe without a writer would block a
    // plain open for ever); what was opened is then checked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *error = S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder, not a file")
                                       : QStringLiteral("it is not a regular file");
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *error = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

LevelCsv LevelCsvReader::read(const QByteArray& data, LevelTable table, ChainageUnit unit)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, table, unit);
}

LevelCsv LevelCsvReader::read(QIODevice& device, LevelTable table, ChainageUnit unit)
{
    LevelCsv csv;
    csv.table = table;
    csv.unit = unit;
    LevelFileText text(device);
    csv.separator = detectSeparator(text);

    CsvScanner scanner(text, csv.separator);
    Fields fields;
    fields.reserve(8);
    int line = 0;
    bool unclosed = false;
    CsvScanner::Record record = CsvScanner::Record::End;
    while ((record = scanner.next(fields, &line, &unclosed)) == CsvScanner::Record::Read && blank(fields)) {
    }
    if (record == CsvScanner::Record::End) {
        csv.problems.push_back({0, QStringLiteral("The file is empty.")});
        return csv;
    }
    if (record != CsvScanner::Record::Read) {
        refuseRecord(record, line, csv);
        return csv;
    }
    std::array<int, ColumnCount> columns{};
    if (!mapColumns(fields, line, csv, columns))
        return csv;

    RowChecker checker(csv, columns);
    while ((record = scanner.next(fields, &line, &unclosed)) == CsvScanner::Record::Read) {
        if (!unclosed && blank(fields))
            continue;
        checker.check(fields, line, unclosed);
    }
    if (record != CsvScanner::Record::End) {
        refuseRecord(record, line, csv);
        return csv;
    }
    if (!text.readError().isEmpty())
        csv.problems.push_back({line, QStringLiteral("The file could not be read to its end: %1").arg(text.readError())});
    else if (csv.rowCount == 0)
        csv.problems.push_back({line, QStringLiteral("The file holds no rows below its header.")});
    return csv;
}
