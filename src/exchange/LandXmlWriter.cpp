#include "exchange/LandXmlWriter.h"

#include "exchange/SectionLine.h"
#include "core/OutputFile.h"
#include "core/ProgressSink.h"
#include "core/ProgressSteps.h"
#include "db/Database.h"
#include "document/ProjectDocument.h"
#include "quantity/CrossSection.h"
#include "quantity/ProjectEngines.h"
#include "db/Single.h"

#include <QDateTime>
#include <QPointF>
#include <QStringList>
#include <QXmlStreamWriter>

#include <cmath>
#include <vector>

namespace {

const QString kNamespace = QStringLiteral("http://www.landxml.org/schema/LandXML-1.2");
const QString kSchemaInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Closes the progress window also when a database error ends the export.
struct CloseProgress {
    ProgressSink& progress;
    ~CloseProgress() { progress.close(); }
};

// Fixed decimals, "." as decimal point, no "-" before a zero.
QString number(double value, int decimals)
{
    if (std::nearbyint(value * std::pow(10.0, decimals)) == 0)
        value = 0;
    return QString::number(value, 'f', decimals);
}

QString metres(float chainage)
{
    return number(double(chainage) * 1000.0, 3);
}

QString pointText(const QPointF& p)
{
    return number(p.x(), 3) + u' ' + number(p.y(), 3);
}

// A CrossSectSurf holds a PntList2D of at least two points.
void writeSurface(QXmlStreamWriter& xml, const QString& name, const std::vector<QPointF>& points)
{
    if (points.size() < 2)
        return;
    QStringList pairs;
    pairs.reserve(qsizetype(points.size()));
    for (const QPointF& p : points)
        pairs << pointText(p);
    xml.writeStartElement(QStringLiteral("CrossSectSurf"));
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeTextElement(QStringLiteral("PntList2D"), pairs.join(u' '));
    xml.writeEndElement();
}

void writeDesign(QXmlStreamWriter& xml, const std::vector<QPointF>& points)
{
    if (points.empty())
        return;
    xml.writeStartElement(QStringLiteral("DesignCrossSectSurf"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Design"));
    for (const QPointF& p : points) {
        xml.writeStartElement(QStringLiteral("CrossSectPnt"));
        xml.writeAttribute(QStringLiteral("dataFormat"), QStringLiteral("Offset Elevation"));
        xml.writeCharacters(pointText(p));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void writeHeader(QXmlStreamWriter& xml, const QString& project, const QString& section)
{
    const QDateTime now = QDateTime::currentDateTime();
    xml.writeAttribute(kSchemaInstance, QStringLiteral("schemaLocation"),
                       kNamespace + QStringLiteral(" http://www.landxml.org/schema/LandXML-1.2/LandXML-1.2.xsd"));
    xml.writeAttribute(QStringLiteral("date"), now.date().toString(Qt::ISODate));
    xml.writeAttribute(QStringLiteral("time"), now.time().toString(QStringLiteral("HH:mm:ss")));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeAttribute(QStringLiteral("language"), QStringLiteral("English"));
    xml.writeAttribute(QStringLiteral("readOnly"), QStringLiteral("false"));

    xml.writeStartElement(QStringLiteral("Units"));
    xml.writeEmptyElement(QStringLiteral("Metric"));
    xml.writeAttribute(QStringLiteral("areaUnit"), QStringLiteral("squareMeter"));
    xml.writeAttribute(QStringLiteral("linearUnit"), QStringLiteral("meter"));
    xml.writeAttribute(QStringLiteral("volumeUnit"), QStringLiteral("cubicMeter"));
    xml.writeAttribute(QStringLiteral("temperatureUnit"), QStringLiteral("celsius"));
    xml.writeAttribute(QStringLiteral("pressureUnit"), QStringLiteral("milliBars"));
    xml.writeEndElement();

    xml.writeEmptyElement(QStringLiteral("Project"));
    xml.writeAttribute(QStringLiteral("name"), project);
    xml.writeAttribute(QStringLiteral("desc"), section);

    xml.writeEmptyElement(QStringLiteral("Application"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Orvelta"));
    xml.writeAttribute(QStringLiteral("desc"), QStringLiteral("Earthwork design and quantities"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("%1.%2.%3")
                                                      .arg(ORVELTA_VERSION_MAJOR)
                                                      .arg(ORVELTA_VERSION_MINOR)
                                                      .arg(ORVELTA_VERSION_PATCH));
    xml.writeAttribute(QStringLiteral("timeStamp"), now.toString(Qt::ISODate));
}

} // namespace

LandXmlWriter::LandXmlWriter(ProjectDocument& document) : m_document(document) {}

LandXmlWriter::Names LandXmlWriter::readNames() const
{
    const qint32 section = m_document.session().sectionId();
    Statement st = m_document.database().prepare(QStringLiteral(
        "SELECT Sections.Description, Sections.Title, Package.[Name] FROM Sections "
        "LEFT JOIN Package ON Package.ID = Sections.PackageID WHERE Sections.ID=?"));
    st.bind(1, qint64(section));
    Names names;
    if (st.step())
        names = {st.columnText(2), st.columnText(0), st.columnText(1)};
    if (names.section.isEmpty())
        names.section = QStringLiteral("Section %1").arg(section);
    if (names.package.isEmpty())
        names.package = names.section;
    return names;
}

bool LandXmlWriter::write(const QString& path, ProgressSink& progress, QString* error)
{
    m_outputFailed = false;
    m_written = 0;
    m_withoutExecuted = 0;
    QuantityEngine& quantity = m_document.engines()->quantityEngine();
    const ProjectSession& session = m_document.session();
    const QString badLevels = QStringLiteral("The level check found bad levels in the section; nothing was exported.");
    m_document.prepareQuantities();
    std::vector<float> chainages;
    {
        Statement st = m_document.database().prepare(QStringLiteral(
            "SELECT Chainage FROM DesignQty WHERE SectionID=? AND Chainage IS NOT NULL ORDER BY Chainage"));
        st.bind(1, qint64(session.sectionId()));
        while (st.step())
            chainages.push_back(float(st.columnDouble(0)));
    }
    if (chainages.empty()) {
        // The cross-sections' read checks the levels; without any, the
        // check reads on its own.
        *error = quantity.checkLevels() ? badLevels : QStringLiteral("The section has no cross-sections to export.");
        return false;
    }

    OutputFile file(path);
    if (!file.open()) {
        *error = file.errorText();
        m_outputFailed = true;
        return false;
    }
    QXmlStreamWriter xml(&file.device());
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    // Declared before the root, so that every element is in the LandXML
    // namespace without a prefix.
    xml.writeDefaultNamespace(kNamespace);
    xml.writeNamespace(kSchemaInstance, QStringLiteral("xsi"));
    xml.writeStartElement(kNamespace, QStringLiteral("LandXML"));
    const Names names = readNames();
    writeHeader(xml, names.package, names.section);

    const QString& name = names.section;
    xml.writeStartElement(QStringLiteral("Alignments"));
    xml.writeStartElement(QStringLiteral("Alignment"));
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeAttribute(QStringLiteral("length"),
                       number((double(chainages.back()) - double(chainages.front())) * 1000.0, 3));
    xml.writeAttribute(QStringLiteral("staStart"), metres(chainages.front()));
    if (!names.title.isEmpty())
        xml.writeAttribute(QStringLiteral("desc"), names.title);
    xml.writeStartElement(QStringLiteral("CrossSects"));
    xml.writeAttribute(QStringLiteral("name"), name);

    progress.setProperties(QStringLiteral("Exporting cross-sections..."), int(chainages.size()), true);
    ProgressSteps steps(progress);
    steps.setMaximum(int(chainages.size()));
    progress.show();
    const CloseProgress closeProgress{progress};
    // A chainage without executed levels has its ground, design and areas
    // all the same: it is computed as without them in use.
    const auto executedFor = [&](float, bool hasExecuted) {
        if (!session.useExecutedLevels() || hasExecuted)
            return QuantityEngine::ExecutedLevels::AsInUse;
        ++m_withoutExecuted;
        return QuantityEngine::ExecutedLevels::LeftOut;
    };
    // Each computation stores its areas, as a quantity run does.
    int written = 0;
    const auto writeChainage = [&](const CrossSection& section, ErrorSink&) {
        writeCrossSect(xml, section);
        steps.update(++written);
        progress.processEvents();
    };
    // The file is written as the cross-sections come; it replaces the
    // target only once complete, so a check that fails leaves nothing.
    if (!m_document.computeChainages(chainages, writeChainage, executedFor)) {
        *error = badLevels;
        return false;
    }
    m_written = int(chainages.size());

    xml.writeEndDocument();
    // The device keeps the reason of a failed write; commit gives it.
    if (!file.commit()) {
        *error = file.errorText();
        m_outputFailed = true;
        return false;
    }
    return true;
}

QString LandXmlWriter::withoutExecutedLevelsMessage() const
{
    if (m_withoutExecuted == 0)
        return QString();
    if (m_withoutExecuted == 1)
        return QStringLiteral("1 of the %1 chainages has no executed levels; it was exported with its ground and "
                              "design only.")
            .arg(m_written);
    return QStringLiteral("%1 of the %2 chainages have no executed levels; they were exported with their ground "
                          "and design only.")
        .arg(m_withoutExecuted)
        .arg(m_written);
}

void LandXmlWriter::writeCrossSect(QXmlStreamWriter& xml, const CrossSection& section)
{
    xml.writeStartElement(QStringLiteral("CrossSect"));
    xml.writeAttribute(QStringLiteral("sta"), metres(section.chainage));
    xml.writeAttribute(QStringLiteral("name"), number(double(section.chainage), 3));
    // The areas as DesignQty holds them and the quantity summary shows them.
    xml.writeAttribute(QStringLiteral("areaCut"), number(Single::fromFloat(section.cutArea()), 3));
    xml.writeAttribute(QStringLiteral("areaFill"), number(Single::fromFloat(section.fillArea()), 3));
    writeSurface(xml, QStringLiteral("Existing ground"), sectionLine(section.left.ground, section.right.ground));
    writeSurface(xml, QStringLiteral("Executed levels"),
                 sectionLine(section.left.executed, section.right.executed));
    writeDesign(xml, sectionLine(section.left.designLine(), section.right.designLine()));
    xml.writeEndElement();
}
