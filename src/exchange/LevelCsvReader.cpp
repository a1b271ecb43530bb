#include "exchange/LevelCsvReader.h"

#include "exchange/LevelFileText.h"
#include "exchange/RepeatedPoints.h"
#include "quantity/LevelLimits.h"
#include "db/Single.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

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
    // of the text. A comment line (its first character other than a blank
    // is "#") is passed over whole, quotes and all, as a record without
    // fields.
    Record next(Fields& fields, int* startLine, bool* unclosed)
    {
        if (m_text.peek() < 0)
            return Record::End;
        fields.clear();
        *startLine = m_line;
        *unclosed = false;
        m_bytes = 0;
        if (atComment())
            return skipLine();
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

    bool atComment()
    {
        qsizetype i = 0;
        while (m_text.peek(i) == ' ' || m_text.peek(i) == '\t')
            ++i;
        return m_text.peek(i) == '#';
    }

    Record skipLine()
    {
        for (int c = take(); c >= 0 && c != '\n'; c = take()) {
            if (m_bytes > LevelCsvReader::kMaxLineBytes)
                return Record::TooLong;
        }
        ++m_line;
        return Record::Read;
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
// blank or a comment) uses outside quotes: tab, else semicolon, else comma.
// Looks no further ahead than a line may be long.
char detectSeparator(LevelFileText& text)
{
    bool quoted = false, seen = false, tab = false, semicolon = false, comment = false;
    for (qsizetype i = 0; i <= LevelCsvReader::kMaxLineBytes; ++i) {
        const int c = text.peek(i);
        if (c < 0)
            break;
        if (comment) {
            comment = c != '\n';
        } else if (c == '"') {
            quoted = !quoted;
            seen = true;
        } else if (quoted) {
            continue;
        } else if (c == '\n' || c == '\r') {
            if (seen)
                break;
        } else if (!seen && c == '#') {
            comment = true;
        } else {
            tab = tab || c == '\t';
            semicolon = semicolon || c == ';';
            seen = seen || (c != ' ' && c != '\t');
        }
    }
    return tab ? '\t' : semicolon ? ';' : ',';
}

// Grouped: a number written with a thousands separator ("1,020.5").
enum class Number { Ok, Missing, NotANumber, Grouped };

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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number of digits at the start of text.
size_t digitsAt(std::string_view text)
{
    size_t n = 0;
    while (n < text.size() && isDigit(text[n]))
        ++n;
    return n;
}

// Whether text is a number written with a thousands separator as a
// spreadsheet shows it: "1,020.5", "1.020,5" (decimal comma), "1 020",
// "1'020": one to three digits, then groups of three after one and the
// same separator, then the decimals. Such a number is refused with its own
// message, since reading it either way could be wrong.
bool grouped(std::string_view text, bool commaDecimal)
{
    text = trimmed(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    const size_t lead = digitsAt(text);
    if (lead < 1 || lead > 3)
        return false;
    text.remove_prefix(lead);
    const char decimal = commaDecimal ? ',' : '.';
    char separator = 0;
    int groups = 0;
    while (!text.empty() && text.front() != decimal) {
        const char c = text.front();
        if ((c != ',' && c != '.' && c != ' ' && c != '\'') || (separator && c != separator))
            return false;
        separator = c;
        text.remove_prefix(1);
        if (digitsAt(text) < 3 || (text.size() > 3 && isDigit(text[3])))
            return false;
        text.remove_prefix(3);
        ++groups;
    }
    if (groups == 0)
        return false;
    if (text.empty())
        return true;
    text.remove_prefix(1);
    return !text.empty() && digitsAt(text) == text.size();
}

Number notANumber(std::string_view text, bool commaDecimal)
{
    return grouped(text, commaDecimal) ? Number::Grouped : Number::NotANumber;
}

// A station as road and canal drawings write it, km + metres: "5+000",
// "5+000.00", "0+020.5" (three digits of metres, decimals as the file
// writes them). *km: the station in km.
bool readStation(std::string_view text, bool commaDecimal, double* km)
{
    text = trimmed(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const size_t plus = text.find('+');
    if (plus == std::string_view::npos || plus == 0 || digitsAt(text) != plus)
        return false;
    const std::string_view metres = text.substr(plus + 1);
    if (digitsAt(metres) != 3 || (metres.size() > 3 && metres[3] != '.' && !(commaDecimal && metres[3] == ',')))
        return false;
    if (metres.size() > 3 && (metres.size() == 4 || digitsAt(metres.substr(4)) != metres.size() - 4))
        return false;
    double whole = 0, part = 0;
    if (readNumber(text.substr(0, plus), false, &whole) != Number::Ok
        || readNumber(metres, commaDecimal, &part) != Number::Ok)
        return false;
    const double value = (whole * 1000.0 + part) / 1000.0;
    if (std::fabs(value) > FLT_MAX)
        return false;
    *km = negative ? -value : value;
    return true;
}

// An offset written with its side, "L10" / "R10" or "10L" / "10R" (any
// case): left is negative. The number itself has no sign.
bool readSidedOffset(std::string_view text, bool commaDecimal, double* offset)
{
    text = trimmed(text);
    if (text.size() < 2)
        return false;
    const auto side = [](char c) { return c == 'L' || c == 'l' ? -1 : c == 'R' || c == 'r' ? 1 : 0; };
    int sign = side(text.front());
    if (sign != 0) {
        text.remove_prefix(1);
    } else {
        sign = side(text.back());
        text.remove_suffix(1);
    }
    text = trimmed(text);
    if (sign == 0 || text.empty() || text.front() == '+' || text.front() == '-')
        return false;
    double value = 0;
    if (readNumber(text, commaDecimal, &value) != Number::Ok)
        return false;
    *offset = sign * value;
    return true;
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

    // The column's value in the program's units (chainages in km) before
    // rounding to a Single: a number, and for chainages a station (5+000)
    // and for offsets a sided offset (L10).
    Number parse(Column column, std::string_view text, double* value) const
    {
        const Number number = readNumber(text, m_commaDecimal, value);
        if (column == ChainageColumn) {
            if (number == Number::Ok && m_csv.unit == ChainageUnit::Metres)
                *value /= 1000.0;
            if (number == Number::NotANumber && readStation(text, m_commaDecimal, value))
                return Number::Ok;
        } else if (column == OffsetColumn && number == Number::NotANumber
                   && readSidedOffset(text, m_commaDecimal, value)) {
            return Number::Ok;
        }
        return number == Number::NotANumber ? notANumber(text, m_commaDecimal) : number;
    }

    // The column's value; false (and the reason, unless an optional column
    // is simply empty) when there is none.
    bool read(const Fields& fields, Column column, double* value, QStringList& problems, bool optional = false) const
    {
        const QString name = QLatin1String(kColumnNames[column]);
        const std::string_view text = field(fields, column);
        switch (parse(column, text, value)) {
        case Number::Ok:
            return true;
        case Number::Missing:
            if (!optional)
                problems << name + QStringLiteral(" is missing");
            return false;
        case Number::NotANumber:
            problems << QStringLiteral("%1 \"%2\" is not a number").arg(name, shown(text));
            return false;
        case Number::Grouped:
            problems << QStringLiteral("%1 \"%2\" has a thousands separator; write numbers without one")
                            .arg(name, shown(text));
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

    static double storedChainage(double km) { return Single::fromFloat(float(km)); }

    void checkRepeat(const LevelCsvRow& row, QStringList& problems)
    {
        if (const std::optional<int> first = m_seen.add(row.chainage, row.offset, row.line)) {
            problems << QStringLiteral("chainage %1, offset %2 is already on line %3")
                            .arg(valueText(row.chainage), valueText(row.offset))
                            .arg(*first);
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
        if (parse(ChainageColumn, field(fields, ChainageColumn), &value) == Number::Ok)
            p.chainageKm = storedChainage(value);
        m_csv.preview.push_back(p);
    }

    LevelCsv& m_csv;
    std::array<int, ColumnCount> m_columns;
    bool m_commaDecimal;
    RepeatedPoints m_seen;
};

// The names a column goes by, as level books, total stations and other
// design programs write them (compared without case, blanks collapsed).
struct ColumnAlias {
    Column column;
    const char* name;
};
const ColumnAlias kColumnAliases[] = {
    {ChainageColumn, "chainage"}, {ChainageColumn, "ch"}, {ChainageColumn, "station"},
    {ChainageColumn, "sta"},      {ChainageColumn, "km"}, {ChainageColumn, "distance along"},
    {OffsetColumn, "offset"},     {OffsetColumn, "off"},  {OffsetColumn, "o/s"},
    {LevelColumn, "level"},       {LevelColumn, "rl"},    {LevelColumn, "elevation"},
    {LevelColumn, "elev"},        {LevelColumn, "z"},     {LevelColumn, "height"},
    {BankColumn, "bank"},
};

// A header cell: its name and the unit written after it in brackets,
// "Chainage (km)", "RL [m]".
struct HeaderCell {
    QString text; // as written, trimmed
    QString name; // lower case, blanks collapsed
    QString unit; // lower case; empty when none is given
};

HeaderCell headerCell(const std::string& field)
{
    HeaderCell cell;
    cell.text = QString::fromUtf8(trimmed(field).data(), qsizetype(trimmed(field).size()));
    QString name = cell.text;
    if (name.endsWith(u')') || name.endsWith(u']')) {
        const qsizetype open = name.lastIndexOf(name.endsWith(u')') ? u'(' : u'[');
        if (open >= 0) {
            cell.unit = name.mid(open + 1, name.size() - open - 2).trimmed().toLower();
            name.truncate(open);
        }
    }
    cell.name = name.simplified().toLower();
    return cell;
}

std::optional<Column> columnNamed(const QString& name)
{
    for (const ColumnAlias& alias : kColumnAliases) {
        if (name == QLatin1String(alias.name))
            return alias.column;
    }
    return std::nullopt;
}

bool namesOneOf(const QString& unit, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&unit](const char* name) { return unit == QLatin1String(name); });
}

bool namesMetres(const QString& unit)
{
    return namesOneOf(unit, {"m", "metre", "metres", "meter", "meters"});
}

bool namesKilometres(const QString& unit)
{
    return namesOneOf(unit, {"km", "kilometre", "kilometres", "kilometer", "kilometers"});
}

QString unitWord(ChainageUnit unit)
{
    return unit == ChainageUnit::Metres ? QStringLiteral("metres") : QStringLiteral("km");
}

// The unit the header gives the chainages: one in brackets, "KM" as the
// name, or metres for "Station" and "Sta" without one, as survey tools
// write stations (assumed: the user's unit outranks it).
struct HeaderUnit {
    ChainageUnit unit = ChainageUnit::Unstated;
    bool assumed = false;
    QString header;
};

// The header's problem with a unit of the column, or null text.
QString unitProblem(const HeaderCell& cell, Column column, int line, HeaderUnit* chainageUnit)
{
    if (column != ChainageColumn) {
        if (cell.unit.isEmpty() || namesMetres(cell.unit))
            return QString();
        return QStringLiteral("Line %1: the column \"%2\" is in %3; offsets and levels are read in metres.")
            .arg(line)
            .arg(cell.text, cell.unit);
    }
    chainageUnit->header = cell.text;
    if (namesMetres(cell.unit)) {
        chainageUnit->unit = ChainageUnit::Metres;
    } else if (namesKilometres(cell.unit) || (cell.unit.isEmpty() && cell.name == QLatin1String("km"))) {
        chainageUnit->unit = ChainageUnit::Kilometres;
    } else if (cell.unit.isEmpty()) {
        const bool station = cell.name == QLatin1String("station") || cell.name == QLatin1String("sta");
        chainageUnit->unit = station ? ChainageUnit::Metres : ChainageUnit::Unstated;
        chainageUnit->assumed = station;
    } else {
        return QStringLiteral("Line %1: the column \"%2\" gives chainages in %3; they are read in m or km.")
            .arg(line)
            .arg(cell.text, cell.unit);
    }
    return QString();
}

// The unit the chainages are read in, and why: the user's, else the
// header's. A user's unit that contradicts one the header states is a
// problem of the file, since one of the two is wrong.
void chooseUnit(const HeaderUnit& header, int line, LevelCsv& csv)
{
    csv.headerUnit = header.unit;
    if (csv.unit != ChainageUnit::Unstated) {
        csv.unitNote = QStringLiteral("Chainages in %1, as chosen.").arg(unitWord(csv.unit));
        if (header.unit != ChainageUnit::Unstated && !header.assumed && header.unit != csv.unit) {
            csv.problems.push_back(
                {line, QStringLiteral("Line %1: the header \"%2\" gives chainages in %3, but they were said to be %4.")
                           .arg(line)
                           .arg(header.header, unitWord(header.unit), unitWord(csv.unit))});
        }
        return;
    }
    csv.unit = header.unit;
    if (header.assumed) {
        csv.unitNote = QStringLiteral("Chainages in metres: the header \"%1\" gives no unit, and survey tools write "
                                      "stations in metres.")
                           .arg(header.header);
    } else if (header.unit != ChainageUnit::Unstated) {
        csv.unitNote =
            QStringLiteral("Chainages in %1, as the header \"%2\" says.").arg(unitWord(header.unit), header.header);
    }
}

// Finds the columns by name in the header and the unit of the chainages;
// false with the reasons in csv.problems when a required column is
// missing, a column is named twice or a unit cannot be read.
bool mapColumns(const Fields& header, int line, LevelCsv& csv, std::array<int, ColumnCount>& columns)
{
    columns.fill(-1);
    HeaderUnit unit;
    for (int i = 0; i < int(header.size()); ++i) {
        const HeaderCell cell = headerCell(header[size_t(i)]);
        const std::optional<Column> column = columnNamed(cell.name);
        if (!column || (*column == BankColumn && csv.table != LevelTable::Executed))
            continue;
        const auto c = size_t(*column);
        if (columns[c] >= 0) {
            csv.problems.push_back({line, QStringLiteral("Line %1: the header names the column %2 twice.")
                                              .arg(line)
                                              .arg(QLatin1String(kColumnNames[c]))});
        }
        columns[c] = i;
        if (const QString problem = unitProblem(cell, *column, line, &unit); !problem.isNull())
            csv.problems.push_back({line, problem});
    }
    for (int c = 0; c < BankColumn; ++c) {
        if (columns[size_t(c)] < 0) {
            csv.problems.push_back({line, QStringLiteral("Line %1: the header has no column named %2.")
                                              .arg(line)
                                              .arg(QLatin1String(kColumnNames[c]))});
        }
    }
    chooseUnit(unit, line, csv);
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
