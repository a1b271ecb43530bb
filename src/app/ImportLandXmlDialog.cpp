#include "app/ImportLandXmlDialog.h"

#include "db/NumberFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString rowsInto(int rows, const QString& table)
{
    return rows == 1 ? QStringLiteral("1 row into %1").arg(table)
                     : QStringLiteral("%1 rows into %2").arg(rows).arg(table);
}

// Shows the box's entry of that data (the first when none has it) without
// telling the dialog, which set it.
void selectData(QComboBox* box, const QString& data)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(std::max(0, box->findData(data)));
}

} // namespace

ImportLandXmlDialog::ImportLandXmlDialog(const QString& path, const LandXmlReader::Options& options, QWidget* parent)
    : QDialog(parent),
      m_path(path),
      m_options(options)
{
    setObjectName(QStringLiteral("ImportLandXmlDialog"));
    setWindowTitle(QStringLiteral("Import LandXML"));

    m_unitLabel = new QLabel(this);
    m_alignmentBox = new QComboBox(this);
    m_alignmentBox->setObjectName(QStringLiteral("alignmentBox"));
    m_surfaceBox = new QComboBox(this);
    m_surfaceBox->setObjectName(QStringLiteral("surfaceBox"));
    m_surfaceNote = new QLabel(this);
    m_executedBox = new QComboBox(this);
    m_executedBox->setObjectName(QStringLiteral("executedBox"));
    m_designBox = new QCheckBox(this);
    m_designBox->setObjectName(QStringLiteral("designBox"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("File:"), new QLabel(QFileInfo(path).fileName(), this));
    form->addRow(QStringLiteral("Lengths in:"), m_unitLabel);
    form->addRow(QStringLiteral("Alignment:"), m_alignmentBox);
    form->addRow(QStringLiteral("Initial Levels from:"), m_surfaceBox);
    form->addRow(QString(), m_surfaceNote);
    form->addRow(QStringLiteral("Executed Levels from:"), m_executedBox);
    form->addRow(QString(), m_designBox);

    m_surfaces = new QTableWidget(this);
    m_surfaces->setObjectName(QStringLiteral("surfacesTable"));
    m_surfaces->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_surfaces->verticalHeader()->hide();
    m_surfaces->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    m_summaryLabel->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_importButton = buttons->addButton(QStringLiteral("Import"), QDialogButtonBox::AcceptRole);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_surfaces, 1);
    layout->addWidget(m_summaryLabel);
    layout->addWidget(buttons);
    resize(640, 480);

    connect(m_alignmentBox, &QComboBox::currentIndexChanged, this,
            [this] { chooseAlignment(m_alignmentBox->currentData().toString()); });
    connect(m_surfaceBox, &QComboBox::currentIndexChanged, this,
            [this] { chooseSurface(m_surfaceBox->currentData().toString()); });
    connect(m_executedBox, &QComboBox::currentIndexChanged, this,
            [this] { chooseExecutedSurface(m_executedBox->currentData().toString()); });
    connect(m_designBox, &QCheckBox::toggled, this, &ImportLandXmlDialog::setDesignProfile);
    reread();
}

void ImportLandXmlDialog::chooseAlignment(const QString& name)
{
    // Another alignment has surfaces of its own: its defaults apply.
    m_options.alignment = name;
    m_options.surface.clear();
    m_options.executedSurface.clear();
    reread();
}

void ImportLandXmlDialog::chooseSurface(const QString& name)
{
    m_options.surface = name;
    reread();
}

void ImportLandXmlDialog::chooseExecutedSurface(const QString& name)
{
    m_options.executedSurface = name;
    reread();
}

void ImportLandXmlDialog::setDesignProfile(bool on)
{
    m_options.designProfile = on;
    reread();
}

LandXmlLevels ImportLandXmlDialog::readLevels() const
{
    QFile file;
    QString error;
    if (!LandXmlReader::open(file, m_path, &error)) {
        LandXmlLevels unread;
        unread.levels.addProblem(0, QStringLiteral("%1 cannot be read: %2").arg(m_path, error));
        return unread;
    }
    return LandXmlReader::read(file, m_options);
}

void ImportLandXmlDialog::reread()
{
    m_levels = readLevels();
    showChoices();
    showSurfaces();
    m_summaryLabel->setText(summaryText());
    m_importButton->setEnabled(m_levels.levels.rowCount() > 0 || m_levels.levels.problemCount() > 0);
}

void ImportLandXmlDialog::showChoices()
{
    m_unitLabel->setText(m_levels.unitText());
    const LandXmlAlignment* alignment = m_levels.alignment();
    {
        const QSignalBlocker quiet(m_alignmentBox);
        m_alignmentBox->clear();
        for (const LandXmlAlignment& a : m_levels.alignments) {
            m_alignmentBox->addItem(QStringLiteral("%1 (%2 cross-sections%3)")
                                        .arg(a.name)
                                        .arg(a.crossSects)
                                        .arg(a.pvis > 0 ? QStringLiteral(", a profile") : QString()),
                                    a.name);
        }
    }
    selectData(m_alignmentBox, alignment ? alignment->name : m_options.alignment);
    {
        const QSignalBlocker quietSurface(m_surfaceBox);
        const QSignalBlocker quietExecuted(m_executedBox);
        m_surfaceBox->clear();
        m_executedBox->clear();
        m_executedBox->addItem(QStringLiteral("None"), QString());
        for (const QString& name : alignment ? alignment->surfaceNames() : QStringList()) {
            m_surfaceBox->addItem(name, name);
            m_executedBox->addItem(name, name);
        }
    }
    selectData(m_surfaceBox, m_levels.surface.isEmpty() ? m_options.surface : m_levels.surface);
    selectData(m_executedBox, m_options.executedSurface);
    m_surfaceNote->setText(m_levels.surfaceNote.isEmpty() ? QString()
                                                          : QStringLiteral("(%1)").arg(m_levels.surfaceNote));
    const QSignalBlocker quiet(m_designBox);
    const bool profile = alignment && alignment->pvis > 0;
    m_designBox->setText(profile ? QStringLiteral("Design Levels from the profile \"%1\"").arg(alignment->profile)
                                 : QStringLiteral("Design Levels from the profile (the alignment has none)"));
    m_designBox->setEnabled(profile || m_options.designProfile);
    m_designBox->setChecked(m_options.designProfile);
}

void ImportLandXmlDialog::showSurfaces()
{
    const QStringList headers{QStringLiteral("Surface"), QStringLiteral("Kind"), QStringLiteral("Cross-sections"),
                              QStringLiteral("Points")};
    m_surfaces->clear();
    m_surfaces->setColumnCount(int(headers.size()));
    m_surfaces->setHorizontalHeaderLabels(headers);
    const LandXmlAlignment* alignment = m_levels.alignment();
    const int rows = alignment ? int(alignment->surfaces.size()) : 0;
    m_surfaces->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        const LandXmlSurface& s = alignment->surfaces[size_t(r)];
        const QStringList cells{s.name,
                                s.design ? QStringLiteral("design (CrossSectPnt)") : QStringLiteral("PntList2D"),
                                QString::number(s.crossSects), QString::number(s.points)};
        for (int c = 0; c < int(cells.size()); ++c)
            m_surfaces->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
}

QString ImportLandXmlDialog::summaryText() const
{
    const ImportedLevels& levels = m_levels.levels;
    QStringList parts;
    if (m_levels.chainages) {
        parts << QStringLiteral("Chainages %1 to %2 km.")
                     .arg(NumberFormat::fixedText(m_levels.chainages->first, 3),
                          NumberFormat::fixedText(m_levels.chainages->last, 3));
    }
    QStringList rows;
    if (!levels.initial.empty())
        rows << rowsInto(int(levels.initial.size()), QStringLiteral("Initial Levels"));
    if (!levels.executed.empty())
        rows << rowsInto(int(levels.executed.size()), QStringLiteral("Executed Levels"));
    if (!levels.designLevels.empty())
        rows << rowsInto(int(levels.designLevels.size()), QStringLiteral("Design Levels"));
    parts << (rows.isEmpty() ? QStringLiteral("No rows to import.") : rows.join(QStringLiteral(", ")) + u'.');
    if (m_levels.crossSectsWithoutSurface > 0) {
        parts << QStringLiteral("%1 cross-sections have no surface \"%2\" and are left out.")
                     .arg(m_levels.crossSectsWithoutSurface)
                     .arg(m_levels.surface);
    }
    const int problems = levels.problemCount();
    if (problems == 1)
        parts << QStringLiteral("1 problem found: Import lists it in the error list and imports nothing.");
    else if (problems > 1)
        parts << QStringLiteral("%1 problems found: Import lists them in the error list and imports nothing.")
                     .arg(problems);
    if (problems > 0)
        parts << levels.problems.front().message;
    return parts.join(u' ');
}
