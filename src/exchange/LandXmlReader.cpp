#include "exchange/LandXmlReader.h"

#include "db/Single.h"
#include "exchange/LevelCsvReader.h"
#include "exchange/StationEquations.h"
#include "exchange/VerticalProfile.h"
#include "quantity/LevelLimits.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// The elements the reader follows; every other element and all it holds
// is passed over (Other).
enum class Kind {
    Other,
    Root,
    Units,
    Unit,
    Alignments,
    Alignment,
    StaEquation,
    Profile,
    ProfAlign,
    Pvi,
    CrossSects,
    CrossSect,
    Surface,
    DesignSurface,
    PntList2D,
    CrossSectPnt,
};

Kind childKind(Kind parent, QStringView name)
{
    const auto is = [name](const char* n) { return name == QLatin1String(n); };
    switch (parent) {
    case Kind::Root: return is("Units") ? Kind::Units : is("Alignments") ? Kind::Alignments : Kind::Other;
    case Kind::Units: return is("Metric") || is("Imperial") ? Kind::Unit : Kind::Other;
    case Kind::Alignments: return is("Alignment") ? Kind::Alignment : Kind::Other;
    case Kind::Alignment:
        return is("StaEquation")  ? Kind::StaEquation
               : is("Profile")    ? Kind::Profile
               : is("CrossSects") ? Kind::CrossSects
                                  : Kind::Other;
    case Kind::Profile: return is("ProfAlign") ? Kind::ProfAlign : Kind::Other;
    case Kind::ProfAlign:
        return is("PVI") || is("ParaCurve") || is("UnsymParaCurve") || is("CircCurve") ? Kind::Pvi : Kind::Other;
    case Kind::CrossSects: return is("CrossSect") ? Kind::CrossSect : Kind::Other;
    case Kind::CrossSect:
        return is("CrossSectSurf") ? Kind::Surface : is("DesignCrossSectSurf") ? Kind::DesignSurface : Kind::Other;
    case Kind::Surface: return is("PntList2D") ? Kind::PntList2D : Kind::Other;
    case Kind::DesignSurface: return is("CrossSectPnt") ? Kind::CrossSectPnt : Kind::Other;
    default: return Kind::Other;
    }
}

// Metres in one linear unit of LandXML's Units.
std::optional<double> metresPer(QStringView unit)
{
    static const std::map<QString, double> metres = {
        {QStringLiteral("millimeter"), 0.001}, {QStringLiteral("centimeter"), 0.01},
        {QStringLiteral("meter"), 1.0},        {QStringLiteral("kilometer"), 1000.0},
        {QStringLiteral("foot"), 0.3048},      {QStringLiteral("USSurveyFoot"), 1200.0 / 3937.0},
        {QStringLiteral("inch"), 0.0254},      {QStringLiteral("mile"), 1609.344},
    };
    const auto it = metres.find(unit.toString());
    return it == metres.end() ? std::nullopt : std::optional<double>(it->second);
}

// An xs:double as LandXML writes one; none for anything else and for
// values that are not finite.
std::optional<double> xmlNumber(QStringView text)
{
    text = text.trimmed();
    constexpr qsizetype kLongest = 64;
    if (text.isEmpty() || text.size() > kLongest)
        return std::nullopt;
    char digits[kLongest];
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 127)
            return std::nullopt;
        digits[i] = char(text[i].unicode());
    }
    const char* begin = digits;
    const char* end = digits + text.size();
    if (*begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The blank-separated values of a list ("1.5 100.2 3 100.4").
std::vector<QStringView> values(QStringView text)
{
    std::vector<QStringView> list;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        const qsizetype from = i;
        while (i < text.size() && !isBlank(text[i]))
            ++i;
        if (i > from)
            list.push_back(text.mid(from, i - from));
    }
    return list;
}

QString shown(QStringView text)
{
    QString s = text.trimmed().toString();
    return s.size() > 30 ? s.left(27) + QStringLiteral("...") : s;
}

QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << u'"' + name + u'"';
    return quoted.join(QStringLiteral(", "));
}

constexpr qint64 kChunkBytes = 64 * 1024;

// The point of a cross-section surface, before conversion: the file's
// unit, internal station.
struct FilePoint {
    double offset = 0;
    double elevation = 0;
};

// Where a surface's points go.
enum class Target { None, Initial, Executed };

// The points read into one table are checked for repeats once the file is
// read: in (chainage, offset) order every repeat lies beside its first
// reading. An export lists its points in that order already, so the check
// is one pass over the rows; other files sort the rows' indices first. A
// point refused for its values (kept aside, few) counts as read: a good one
// at its place is a repeat too.
struct RefusedPoint {
    double chainage;
    double offset;
    int line;
    int rowsBefore; // good rows read before it
};

// Every good row that repeats a point read before it: its index and the
// line the point was first read on, in row order.
std::vector<std::pair<int, int>> repeatedRows(const std::vector<LevelCsvRow>& rows, std::vector<RefusedPoint> refused)
{
    const auto key = [&rows](int i) { return std::tie(rows[size_t(i)].chainage, rows[size_t(i)].offset); };
    std::vector<int> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    const auto before = [&key](int a, int b) { return key(a) < key(b); };
    if (!std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    const auto byPlace = [](const RefusedPoint& a, const RefusedPoint& b) {
        return std::tie(a.chainage, a.offset, a.rowsBefore) < std::tie(b.chainage, b.offset, b.rowsBefore);
    };
    std::sort(refused.begin(), refused.end(), byPlace);

    std::vector<std::pair<int, int>> found;
    for (size_t from = 0; from < order.size();) {
        size_t to = from + 1;
        while (to < order.size() && key(order[to]) == key(order[from]))
            ++to;
        // The first reading of the point: its first good row, or a refused
        // point read before it.
        const LevelCsvRow& first = rows[size_t(order[from])];
        const auto refusedAt = std::lower_bound(refused.begin(), refused.end(),
                                                RefusedPoint{first.chainage + 0.0, first.offset + 0.0, 0, 0}, byPlace);
        const bool refusedFirst = refusedAt != refused.end() && refusedAt->chainage == first.chainage + 0.0
                                  && refusedAt->offset == first.offset + 0.0 && refusedAt->rowsBefore <= order[from];
        const int firstLine = refusedFirst ? refusedAt->line : first.line;
        for (size_t i = refusedFirst ? from : from + 1; i < to; ++i)
            found.emplace_back(order[i], firstLine);
        from = to;
    }
    std::sort(found.begin(), found.end());
    return found;
}

class LandXmlParse {
public:
    LandXmlParse(QIODevice& device, const LandXmlReader::Options& options) : m_device(device), m_options(options) {}

    LandXmlLevels run()
    {
        if (!m_options.surface.isEmpty() && m_options.surface == m_options.executedSurface) {
            problem(0, QStringLiteral("The surface \"%1\" cannot be read into both Initial and Executed levels.")
                           .arg(m_options.surface));
            m_stopped = true;
            return finish();
        }
        bool started = false;
        while (!m_stopped) {
            const QXmlStreamReader::TokenType token = next();
            switch (token) {
            case QXmlStreamReader::StartElement:
                started = true;
                startElement();
                break;
            case QXmlStreamReader::EndElement: endElement(); break;
            case QXmlStreamReader::Characters:
                if (m_capturing)
                    capture();
                break;
            case QXmlStreamReader::DTD: readDoctype(); break;
            case QXmlStreamReader::EndDocument: return finish();
            case QXmlStreamReader::Invalid: failed(started); return finish();
            default: break;
            }
        }
        return finish();
    }

private:
    // The next token, the device read into the stream reader as it needs
    // more: no token may take more than kMaxTokenBytes.
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token != QXmlStreamReader::Invalid || m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
                m_pendingBytes = 0;
                return token;
            }
            if (m_deviceEnded)
                return token;
            if (m_pendingBytes > LandXmlReader::kMaxTokenBytes) {
                m_tokenTooLong = true;
                return QXmlStreamReader::Invalid;
            }
            QByteArray chunk(kChunkBytes, Qt::Uninitialized);
            const qint64 n = m_device.read(chunk.data(), chunk.size());
            if (n <= 0) {
                if (n < 0)
                    m_readError = m_device.errorString();
                m_deviceEnded = true;
                continue;
            }
            chunk.truncate(n);
            m_pendingBytes += n;
            m_xml.addData(chunk);
        }
    }

    int line() const { return int(m_xml.lineNumber()); }

    void problem(int line, const QString& message) { m_result.levels.addProblem(line, message); }

    // A problem that ends the reading.
    void stop(const QString& message)
    {
        problem(line(), message);
        m_stopped = true;
    }

    void failed(bool started)
    {
        if (m_tokenTooLong) {
            stop(QStringLiteral("Line %1: an element or text is longer than %2 bytes; the file is read no further.")
                     .arg(line())
                     .arg(LandXmlReader::kMaxTokenBytes));
        } else if (!m_readError.isEmpty()) {
            stop(QStringLiteral("The file could not be read to its end: %1").arg(m_readError));
        } else if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            stop(started
                     ? QStringLiteral("Line %1: the file ends before its XML is complete; it is cut short.").arg(line())
                     : QStringLiteral("The file is empty."));
        } else if (!started) {
            stop(QStringLiteral("Line %1: the file is not XML (%2).").arg(line()).arg(m_xml.errorString()));
        } else {
            stop(QStringLiteral("Line %1, column %2: the XML is not well-formed (%3); the file is read no further.")
                     .arg(line())
                     .arg(m_xml.columnNumber())
                     .arg(m_xml.errorString()));
        }
    }

    void readDoctype()
    {
        if (!m_xml.entityDeclarations().isEmpty() || m_xml.text().contains(QLatin1String("<!ENTITY"))) {
            stop(QStringLiteral("Line %1: the file declares entities in its DOCTYPE; LandXML uses none, and the file "
                                "is not read.")
                     .arg(line()));
        }
    }

    void startElement()
    {
        const Kind parent = m_path.empty() ? Kind::Other : m_path.back();
        Kind kind = Kind::Other;
        if (m_path.empty()) {
            if (m_xml.name() != QLatin1String("LandXML")) {
                stop(QStringLiteral("Line %1: the file is not LandXML: its root element is <%2>.")
                         .arg(line())
                         .arg(m_xml.name().toString()));
                return;
            }
            kind = Kind::Root;
        } else if (parent != Kind::Other) {
            kind = childKind(parent, m_xml.name());
        }
        m_path.push_back(kind);
        if (int(m_path.size()) > LandXmlReader::kMaxDepth) {
            stop(QStringLiteral("Line %1: elements are nested deeper than %2; the file is read no further.")
                     .arg(line())
                     .arg(LandXmlReader::kMaxDepth));
            return;
        }
        switch (kind) {
        case Kind::Unit: startUnits(); break;
        case Kind::Alignment: startAlignment(); break;
        case Kind::StaEquation: startEquation(); break;
        case Kind::ProfAlign: startProfile(); break;
        case Kind::CrossSect: startCrossSect(); break;
        case Kind::Surface:
        case Kind::DesignSurface: startSurface(kind == Kind::DesignSurface); break;
        case Kind::Pvi:
        case Kind::PntList2D:
        case Kind::CrossSectPnt: startCapture(); break;
        default: break;
        }
    }

    void endElement()
    {
        if (m_path.empty())
            return;
        const Kind kind = m_path.back();
        switch (kind) {
        case Kind::Alignment: endAlignment(); break;
        case Kind::Pvi: endPvi(); break;
        case Kind::PntList2D: endPointList(); break;
        case Kind::CrossSectPnt: endPoint(); break;
        case Kind::CrossSect: endCrossSect(); break;
        case Kind::ProfAlign: m_inProfile = false; break;
        default: break;
        }
        m_path.pop_back();
    }

    // The text of the element being read, whatever number of tokens it
    // comes in, within the limit of one token.
    void startCapture()
    {
        m_capturing = true;
        m_text.clear();
        m_textLine = line();
        m_attributes = m_xml.attributes();
    }

    void capture()
    {
        if (m_text.size() + m_xml.text().size() > LandXmlReader::kMaxTokenBytes) {
            m_tokenTooLong = true;
            failed(true);
            return;
        }
        m_text += m_xml.text();
    }

    QString takeText()
    {
        m_capturing = false;
        return std::exchange(m_text, QString());
    }

    std::optional<double> attribute(const QXmlStreamAttributes& attributes, const char* name, bool required,
                                    const QString& element)
    {
        const QStringView text = attributes.value(QLatin1String(name));
        if (text.isEmpty() && !required)
            return std::nullopt;
        const std::optional<double> value = xmlNumber(text);
        if (!value) {
            problem(line(), QStringLiteral("Line %1: %2: %3 \"%4\" is not a number.")
                                .arg(line())
                                .arg(element, QLatin1String(name), shown(text)));
        }
        return value;
    }

    void startUnits()
    {
        const QStringView unit = m_xml.attributes().value(QLatin1String("linearUnit"));
        const std::optional<double> metres = metresPer(unit);
        if (!metres) {
            stop(QStringLiteral("Line %1: the linear unit \"%2\" of Units is not read; the file is read no further.")
                     .arg(line())
                     .arg(shown(unit)));
            return;
        }
        if (m_lengthsRead) {
            stop(QStringLiteral("Line %1: Units comes after the alignments, whose values it gives the unit of; the "
                                "file is read no further.")
                     .arg(line()));
            return;
        }
        m_result.linearUnit = unit.toString();
        m_result.metresPerUnit = *metres;
    }

    // The alignment being read, or none beyond those listed.
    LandXmlAlignment* alignment() { return m_alignment >= 0 ? &m_result.alignments[size_t(m_alignment)] : nullptr; }

    void startAlignment()
    {
        m_lengthsRead = true;
        m_alignment = -1;
        if (int(m_result.alignments.size()) < LandXmlLevels::kListedAlignments) {
            m_alignment = int(m_result.alignments.size());
            m_result.alignments.push_back({});
            alignment()->name = m_xml.attributes().value(QLatin1String("name")).toString();
        } else {
            ++m_result.unlistedAlignments;
        }
        const QString name = m_xml.attributes().value(QLatin1String("name")).toString();
        m_reading = m_result.chosen < 0 && m_alignment >= 0
                    && (m_options.alignment.isEmpty() || m_options.alignment == name);
        m_equations = StationEquations();
        m_laterThanEquations = false;
        m_profileRead = false;
        if (!m_reading)
            return;
        const QString element = QStringLiteral("Alignment \"%1\"").arg(name);
        m_staStart = attribute(m_xml.attributes(), "staStart", false, element);
        m_length = attribute(m_xml.attributes(), "length", false, element).value_or(0);
        m_surface = m_options.surface;
        m_surfaceNote = m_surface.isEmpty() ? QString() : QStringLiteral("as named");
    }

    void endAlignment()
    {
        if (!m_reading)
            return;
        m_reading = false;
        const LandXmlAlignment& a = *alignment();
        const bool hasData = a.crossSects > 0 || (m_options.designProfile && a.pvis > 0);
        if (!hasData && m_options.alignment.isEmpty())
            return;
        m_result.chosen = m_alignment;
        m_result.surface = m_surface;
        m_result.surfaceNote = m_surfaceNote;
        m_result.executedSurface = m_options.executedSurface;
        m_result.crossSectsWithoutSurface = m_surface.isEmpty() ? 0 : m_crossSectsWithout;
        if (m_options.designProfile && m_profileRead)
            sampleProfile();
    }

    void startEquation()
    {
        LandXmlAlignment* a = alignment();
        if (!a)
            return;
        ++a->staEquations;
        if (m_laterThanEquations) {
            stop(QStringLiteral("Line %1: the StaEquation comes after cross-sections or a profile of its alignment, "
                                "whose stations it changes; the file is read no further.")
                     .arg(line()));
            return;
        }
        const QString element = QStringLiteral("StaEquation");
        const std::optional<double> internal = attribute(m_xml.attributes(), "staInternal", true, element);
        const std::optional<double> ahead = attribute(m_xml.attributes(), "staAhead", true, element);
        if (internal && ahead) {
            const bool decreasing = m_xml.attributes().value(QLatin1String("staIncrement"))
                                    == QLatin1String("decreasing");
            m_equations.add({*internal, *ahead, decreasing});
        }
    }

    void startProfile()
    {
        LandXmlAlignment* a = alignment();
        m_laterThanEquations = true;
        if (!a || !a->profile.isEmpty() || m_profileRead)
            return;
        // The first ProfAlign is the alignment's profile.
        a->profile = m_xml.attributes().value(QLatin1String("name")).toString();
        if (a->profile.isEmpty())
            a->profile = QStringLiteral("(no name)");
        m_inProfile = true;
        m_profileRead = true;
        m_profile = VerticalProfile();
        m_profileLine = line();
        if (m_reading && m_options.designProfile)
            m_profilePlace = m_result.levels.places.add(QStringLiteral("ProfAlign \"%1\"").arg(a->profile));
    }

    void endPvi()
    {
        const QString text = takeText();
        if (!m_inProfile)
            return;
        LandXmlAlignment* a = alignment();
        ++a->pvis;
        if (!m_reading || !m_options.designProfile)
            return;
        const QString element = m_xml.name().toString();
        const std::vector<QStringView> list = values(text);
        const std::optional<double> station = list.size() == 2 ? xmlNumber(list[0]) : std::nullopt;
        const std::optional<double> elevation = list.size() == 2 ? xmlNumber(list[1]) : std::nullopt;
        if (!station || !elevation) {
            problem(m_textLine, QStringLiteral("Line %1: %2 \"%3\" is not a station and an elevation.")
                                    .arg(m_textLine)
                                    .arg(element, shown(text)));
            return;
        }
        VerticalProfile::Pvi pvi;
        pvi.station = *station;
        pvi.elevation = *elevation;
        pvi.line = m_textLine;
        if (element == QLatin1String("ParaCurve")) {
            const double length = attribute(m_attributes, "length", true, element).value_or(0);
            pvi.curve = VerticalProfile::Curve::Parabola;
            pvi.lengthIn = pvi.lengthOut = length / 2;
        } else if (element == QLatin1String("UnsymParaCurve")) {
            pvi.curve = VerticalProfile::Curve::Parabola;
            pvi.lengthIn = attribute(m_attributes, "lengthIn", true, element).value_or(0);
            pvi.lengthOut = attribute(m_attributes, "lengthOut", true, element).value_or(0);
        } else if (element == QLatin1String("CircCurve")) {
            pvi.curve = VerticalProfile::Curve::Circle;
            pvi.radius = attribute(m_attributes, "radius", true, element).value_or(0);
        }
        m_profile.add(pvi);
    }

    void startCrossSect()
    {
        m_laterThanEquations = true;
        m_crossSectHasSurface = false;
        m_crossSectGood = false;
        LandXmlAlignment* a = alignment();
        if (!a)
            return;
        ++a->crossSects;
        const QStringView staText = m_xml.attributes().value(QLatin1String("sta"));
        m_staText = shown(staText);
        const QString element = QStringLiteral("CrossSect sta=\"%1\"").arg(m_staText);
        const std::optional<double> sta = attribute(m_xml.attributes(), "sta", true, element);
        if (!sta)
            return;
        const double chainage = m_equations.stationOf(*sta) * m_result.metresPerUnit / 1000.0;
        if (!a->chainages)
            a->chainages = ChainageRange{chainage, chainage};
        a->chainages->first = std::min(a->chainages->first, chainage);
        a->chainages->last = std::max(a->chainages->last, chainage);
        if (!m_reading)
            return;
        // A millimetre of tolerance for the rounding of an exporter.
        const double tolerance = 0.001 / m_result.metresPerUnit;
        const double start = m_staStart.value_or(*sta);
        if (*sta < start - tolerance || (m_length > 0 && *sta > start + m_length + tolerance)) {
            problem(line(), QStringLiteral("Line %1: %2 lies outside its alignment, which runs from station %3 to %4.")
                                .arg(line())
                                .arg(element, Single::text(start), Single::text(start + m_length)));
            return;
        }
        m_crossSectGood = true;
        m_chainage = Single::fromFloat(float(chainage));
        m_crossSectStations.push_back(*sta);
    }

    void endCrossSect()
    {
        if (m_reading && m_crossSectGood && !m_crossSectHasSurface)
            ++m_crossSectsWithout;
    }

    LandXmlSurface* surfaceNamed(const QString& name, bool design)
    {
        LandXmlAlignment* a = alignment();
        for (LandXmlSurface& s : a->surfaces) {
            if (s.name == name)
                return &s;
        }
        if (int(a->surfaces.size()) >= LandXmlAlignment::kListedSurfaces)
            return nullptr;
        a->surfaces.push_back({name, design, 0, 0});
        return &a->surfaces.back();
    }

    void startSurface(bool design)
    {
        m_target = Target::None;
        m_surfaceSummary = nullptr;
        if (!alignment())
            return;
        const QString name = m_xml.attributes().value(QLatin1String("name")).toString();
        m_surfaceSummary = surfaceNamed(name, design);
        if (m_surfaceSummary)
            ++m_surfaceSummary->crossSects;
        if (!m_reading)
            return;
        if (m_surface.isEmpty() && LandXmlReader::readsAsExistingGround(name)) {
            m_surface = name;
            m_surfaceNote = QStringLiteral("its name reads as existing ground");
        }
        if (!m_crossSectGood)
            return;
        m_target = name == m_surface                   ? Target::Initial
                   : name == m_options.executedSurface ? Target::Executed
                                                       : Target::None;
        if (m_target == Target::None)
            return;
        if (m_target == Target::Initial)
            m_crossSectHasSurface = true;
        m_surfacePlace = m_result.levels.places.add(
            QStringLiteral("CrossSect sta=\"%1\", surface \"%2\"").arg(m_staText, name));
    }

    void endPointList()
    {
        const QString text = takeText();
        const std::vector<QStringView> list = values(text);
        if (m_surfaceSummary)
            m_surfaceSummary->points += qint64(list.size() / 2);
        if (m_target == Target::None)
            return;
        if (list.size() % 2 != 0) {
            surfaceProblem(
                QStringLiteral("the PntList2D holds %1 values, not offset and elevation pairs").arg(list.size()));
            return;
        }
        for (size_t i = 0; i + 1 < list.size() && !m_stopped; i += 2)
            addPoint(list[i], list[i + 1]);
    }

    void endPoint()
    {
        const QString text = takeText();
        if (m_surfaceSummary)
            ++m_surfaceSummary->points;
        if (m_target == Target::None)
            return;
        const QStringView format = m_attributes.value(QLatin1String("dataFormat"));
        if (!format.isEmpty() && format != QLatin1String("Offset Elevation")) {
            surfaceProblem(QStringLiteral("a CrossSectPnt given as \"%1\" is not read; only \"Offset Elevation\" is")
                               .arg(shown(format)));
            return;
        }
        const std::vector<QStringView> list = values(text);
        if (list.size() != 2) {
            surfaceProblem(
                list.empty() && m_attributes.hasAttribute(QLatin1String("pntRef"))
                    ? QStringLiteral("a CrossSectPnt that refers to a point (pntRef) is not read; it "
                                     "needs its offset and elevation")
                    : QStringLiteral("the CrossSectPnt \"%1\" is not an offset and an elevation").arg(shown(text)));
            return;
        }
        addPoint(list[0], list[1]);
    }

    void pointProblem(const LevelCsvRow& row, const QString& text)
    {
        problem(row.line,
                m_result.levels.places.message(row.line, row.place,
                                               QStringLiteral("offset %1: %2").arg(Single::text(row.offset), text)));
    }

    // The good rows that repeat a point read before them become problems.
    void refuseRepeats(std::vector<LevelCsvRow>& rows, std::vector<RefusedPoint> refused)
    {
        const std::vector<std::pair<int, int>> repeats = repeatedRows(rows, std::move(refused));
        if (repeats.empty())
            return;
        std::vector<bool> repeated(rows.size());
        for (const auto& [index, first] : repeats) {
            const LevelCsvRow& row = rows[size_t(index)];
            pointProblem(row, QStringLiteral("chainage %1, offset %2 is already on line %3")
                                  .arg(Single::text(row.chainage), Single::text(row.offset))
                                  .arg(first));
            repeated[size_t(index)] = true;
        }
        size_t kept = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!repeated[i])
                rows[kept++] = rows[i];
        }
        rows.resize(kept);
    }

    void surfaceProblem(const QString& text)
    {
        problem(m_textLine, m_result.levels.places.message(m_textLine, m_surfacePlace, text));
    }

    // One point of the surface read, converted into the program's units
    // and checked as a level file's row.
    void addPoint(QStringView offsetText, QStringView elevationText)
    {
        const std::optional<double> offset = xmlNumber(offsetText);
        const std::optional<double> elevation = xmlNumber(elevationText);
        if (!offset || !elevation) {
            surfaceProblem(QStringLiteral("\"%1 %2\" is not an offset and an elevation")
                               .arg(shown(offsetText), shown(elevationText)));
            return;
        }
        if (++m_points > m_options.maxPoints) {
            stop(QStringLiteral("Line %1: the alignment holds more than %2 points; the file is read no further.")
                     .arg(m_textLine)
                     .arg(m_options.maxPoints));
            return;
        }
        const double metres = m_result.metresPerUnit;
        LevelCsvRow row;
        row.line = m_textLine;
        row.place = m_surfacePlace;
        row.chainage = m_chainage;
        row.offset = Single::fromFloat(float(*offset * metres));
        row.level = Single::fromFloat(float(*elevation * metres));
        QStringList problems;
        if (const QString p = LevelLimits::offsetProblem(row.offset); !p.isNull())
            problems << p;
        if (const QString p = LevelLimits::levelProblem(QStringLiteral("Level"), *row.level); !p.isNull())
            problems << p;
        const bool initial = m_target == Target::Initial;
        std::vector<LevelCsvRow>& rows = initial ? m_result.levels.initial : m_result.levels.executed;
        if (!problems.isEmpty()) {
            (initial ? m_initialRefused : m_executedRefused)
                .push_back({row.chainage + 0.0, row.offset + 0.0, row.line, int(rows.size())});
            pointProblem(row, problems.join(u"; "));
            return;
        }
        rows.push_back(row);
        if (!m_result.chainages)
            m_result.chainages = ChainageRange{row.chainage, row.chainage};
        m_result.chainages->first = std::min(m_result.chainages->first, row.chainage);
        m_result.chainages->last = std::max(m_result.chainages->last, row.chainage);
    }

    // The design levels of the profile: at its PVIs and curve ends, at the
    // file's cross-sections and at the section's chainages, each once.
    void sampleProfile()
    {
        int line = m_profileLine;
        if (const QString p = m_profile.problem(&line); !p.isNull()) {
            problem(line, QStringLiteral("Line %1: ProfAlign \"%2\": %3.").arg(line).arg(alignment()->profile, p));
            return;
        }
        std::vector<double> stations = m_profile.keyStations();
        stations.insert(stations.end(), m_crossSectStations.begin(), m_crossSectStations.end());
        const double metres = m_result.metresPerUnit;
        for (const double km : m_options.sectionChainages) {
            if (const std::optional<double> internal = m_equations.internalOf(km * 1000.0 / metres))
                stations.push_back(*internal);
        }
        std::sort(stations.begin(), stations.end());
        stations.erase(std::unique(stations.begin(), stations.end()), stations.end());
        std::map<double, double> levels; // by stored chainage
        for (const double station : stations) {
            const std::optional<double> elevation = m_profile.elevationAt(station);
            if (!elevation)
                continue;
            DesignLevelRow row;
            row.line = m_profileLine;
            row.place = m_profilePlace;
            row.chainage = Single::fromFloat(float(m_equations.stationOf(station) * metres / 1000.0));
            row.level = Single::fromFloat(float(*elevation * metres));
            const QString where = QStringLiteral("chainage %1").arg(QString::number(row.chainage, 'f', 3));
            const auto [it, inserted] = levels.try_emplace(row.chainage, row.level);
            if (!inserted) {
                if (it->second != row.level)
                    designProblem(row, where
                                           + QStringLiteral(": the station equations give this chainage twice, "
                                                            "with different levels"));
                continue;
            }
            if (const QString p = LevelLimits::levelProblem(QStringLiteral("Level"), row.level); !p.isNull()) {
                designProblem(row, where + QStringLiteral(": ") + p);
                continue;
            }
            m_result.levels.designLevels.push_back(row);
        }
        std::sort(m_result.levels.designLevels.begin(), m_result.levels.designLevels.end(),
                  [](const DesignLevelRow& a, const DesignLevelRow& b) { return a.chainage < b.chainage; });
    }

    void designProblem(const DesignLevelRow& row, const QString& text)
    {
        problem(row.line, m_result.levels.places.message(row.line, row.place, text));
    }

    // The problems of the whole file, once it is read: what was asked for
    // and is not in it.
    LandXmlLevels finish()
    {
        refuseRepeats(m_result.levels.initial, std::move(m_initialRefused));
        refuseRepeats(m_result.levels.executed, std::move(m_executedRefused));
        if (!m_stopped)
            checkWhatWasAsked();
        std::stable_sort(m_result.levels.problems.begin(), m_result.levels.problems.end(),
                         [](const LevelProblem& a, const LevelProblem& b) { return a.line < b.line; });
        if (m_result.chosen >= 0 && m_options.designProfile)
            m_result.profile = m_result.alignment()->profile;
        return std::move(m_result);
    }

    void checkWhatWasAsked()
    {
        QStringList names;
        for (const LandXmlAlignment& a : m_result.alignments)
            names << a.name;
        if (m_result.alignments.empty()) {
            problem(0, QStringLiteral("The file holds no alignment (Alignments/Alignment)."));
            return;
        }
        if (m_result.chosen < 0) {
            problem(0, !m_options.alignment.isEmpty()
                           ? QStringLiteral("The file has no alignment named \"%1\"; its alignments are %2.")
                                 .arg(m_options.alignment, quotedList(names))
                       : m_options.designProfile
                           ? QStringLiteral("No alignment of the file has cross-sections (CrossSects) or a profile.")
                           : QStringLiteral("No alignment of the file has cross-sections (CrossSects)."));
            return;
        }
        const LandXmlAlignment& a = *m_result.alignment();
        const QString surfaces = a.surfaces.empty()
                                     ? QStringLiteral("it has none")
                                     : QStringLiteral("its surfaces are ") + quotedList(a.surfaceNames());
        if (!m_options.surface.isEmpty() && !a.surfaceNames().contains(m_options.surface)) {
            problem(0, QStringLiteral("The alignment \"%1\" has no cross-section surface \"%2\"; %3.")
                           .arg(a.name, m_options.surface, surfaces));
        } else if (m_result.surface.isEmpty() && a.crossSects > 0) {
            problem(0, QStringLiteral("No cross-section surface of the alignment \"%1\" reads as existing ground "
                                      "(Existing ground, EG, OG, Ground, Existing); name the one to read: %2.")
                           .arg(a.name, surfaces));
        }
        if (!m_options.executedSurface.isEmpty() && !a.surfaceNames().contains(m_options.executedSurface)) {
            problem(0, QStringLiteral("The alignment \"%1\" has no cross-section surface \"%2\" for the executed "
                                      "levels; %3.")
                           .arg(a.name, m_options.executedSurface, surfaces));
        }
        if (m_options.designProfile && a.pvis == 0) {
            problem(0, QStringLiteral("The alignment \"%1\" has no profile (Profile/ProfAlign) for its design levels.")
                           .arg(a.name));
        }
        if (m_result.levels.rowCount() == 0 && m_result.levels.problemCount() == 0)
            problem(0, QStringLiteral("The alignment \"%1\" gives no levels to import.").arg(a.name));
    }

    QIODevice& m_device;
    const LandXmlReader::Options& m_options;
    QXmlStreamReader m_xml;
    qint64 m_pendingBytes = 0; // fed to the stream reader since its last token
    bool m_deviceEnded = false;
    bool m_tokenTooLong = false;
    QString m_readError;
    bool m_stopped = false;
    LandXmlLevels m_result;
    std::vector<Kind> m_path;
    bool m_lengthsRead = false; // an alignment has begun: Units may no longer come

    // The text of the element captured (PVI, PntList2D, CrossSectPnt).
    bool m_capturing = false;
    QString m_text;
    int m_textLine = 0;
    QXmlStreamAttributes m_attributes;

    // The alignment being read (m_alignment in the listed ones).
    int m_alignment = -1;
    bool m_reading = false;           // it is the alignment whose levels are read
    std::optional<double> m_staStart; // none: the file gives none, and no station is outside
    double m_length = 0;
    StationEquations m_equations;
    bool m_laterThanEquations = false; // its cross-sections or profile have begun
    QString m_surface;                 // read into Initial; empty until known
    QString m_surfaceNote;
    int m_crossSectsWithout = 0;
    qint64 m_points = 0;
    // The points refused for their values, for the check of repeats.
    std::vector<RefusedPoint> m_initialRefused;
    std::vector<RefusedPoint> m_executedRefused;
    std::vector<double> m_crossSectStations; // internal

    // Its profile.
    bool m_profileRead = false;
    bool m_inProfile = false;
    VerticalProfile m_profile;
    int m_profileLine = 0;
    int m_profilePlace = -1;

    // The cross-section and surface being read.
    QString m_staText;
    bool m_crossSectGood = false;
    bool m_crossSectHasSurface = false;
    double m_chainage = 0; // km, as stored
    Target m_target = Target::None;
    int m_surfacePlace = -1;
    LandXmlSurface* m_surfaceSummary = nullptr;
};

} // namespace

bool LandXmlReader::open(QFile& file, const QString& path, QString* error)
{
    return LevelCsvReader::open(file, path, error);
}

LandXmlLevels LandXmlReader::read(QIODevice& device, const Options& options)
{
    return LandXmlParse(device, options).run();
}

LandXmlLevels LandXmlReader::read(const QByteArray& data, const Options& options)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, options);
}

bool LandXmlReader::readsAsExistingGround(const QString& name)
{
    QString words;
    for (const QChar c : name.toLower())
        words += c.isLetterOrNumber() ? c : u' ';
    words = words.simplified();
    for (const char* ground : {"existing ground", "eg", "og", "ground", "existing"}) {
        if (words == QLatin1String(ground))
            return true;
    }
    return false;
}
