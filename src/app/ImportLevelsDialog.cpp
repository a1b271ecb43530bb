#include "app/ImportLevelsDialog.h"

#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "exchange/LevelCsvReader.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A row of the preview that the import will list as bad.
const QColor kBadRowBack(255, 215, 215);

QString separatorName(char separator)
{
    switch (separator) {
    case ';': return QStringLiteral("semicolons, decimal comma or point");
    case '\t': return QStringLiteral("tabs, decimal point");
    default: return QStringLiteral("commas, decimal point");
    }
}

} // namespace

ImportLevelsDialog::ImportLevelsDialog(const QString& path, LevelTable table, QWidget* parent)
    : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("ImportLevelsDialog"));
    setWindowTitle(QStringLiteral("Import Levels"));

    m_tableBox = new QComboBox(this);
    m_tableBox->setObjectName(QStringLiteral("tableBox"));
    m_tableBox->addItem(levelTableCaption(LevelTable::Initial), int(LevelTable::Initial));
    m_tableBox->addItem(levelTableCaption(LevelTable::Executed), int(LevelTable::Executed));
    m_tableBox->setCurrentIndex(table == LevelTable::Executed ? 1 : 0);
    m_metresBox = new QCheckBox(QStringLiteral("Chainages in metres (divided by 1000 into km)"), this);
    m_metresBox->setObjectName(QStringLiteral("metresBox"));
    m_formatLabel = new QLabel(this);
    m_unitLabel = new QLabel(this);
    m_unitLabel->setObjectName(QStringLiteral("unitLabel"));
    m_unitLabel->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("File:"), new QLabel(QFileInfo(path).fileName(), this));
    form->addRow(QStringLiteral("Fields separated by:"), m_formatLabel);
    form->addRow(QStringLiteral("Import into:"), m_tableBox);
    form->addRow(QString(), m_metresBox);
    form->addRow(QStringLiteral("Chainage unit:"), m_unitLabel);

    m_preview = new QTableWidget(this);
    m_preview->setObjectName(QStringLiteral("previewTable"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->verticalHeader()->hide();
    m_preview->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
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
    layout->addWidget(m_preview, 1);
    layout->addWidget(m_summaryLabel);
    layout->addWidget(buttons);
    resize(640, 480);

    connect(m_tableBox, &QComboBox::currentIndexChanged, this, [this] { reread(); });
    connect(m_metresBox, &QCheckBox::toggled, this, [this](bool metres) {
        // Unticked against a header that gives a unit (or stands for
        // metres) says km; without one the unit stays unstated.
        const bool headerUnit = m_levels.headerUnit != ChainageUnit::Unstated;
        m_unit = metres ? ChainageUnit::Metres : headerUnit ? ChainageUnit::Kilometres : ChainageUnit::Unstated;
        reread();
    });
    reread();
}

void ImportLevelsDialog::setTable(LevelTable table)
{
    m_tableBox->setCurrentIndex(table == LevelTable::Executed ? 1 : 0);
}

void ImportLevelsDialog::setChainageUnit(ChainageUnit unit)
{
    {
        const QSignalBlocker quiet(m_metresBox);
        m_metresBox->setChecked(unit == ChainageUnit::Metres);
    }
    m_unit = unit;
    reread();
}

void ImportLevelsDialog::setCheck(Check check)
{
    m_check = std::move(check);
    reread();
}

void ImportLevelsDialog::reread()
{
    const auto table = LevelTable(m_tableBox->currentData().toInt());
    m_levels = readLevels(table);
    m_checked = {};
    m_checked.problems = m_levels.problems;
    m_checked.unlistedProblems = m_levels.unlistedProblems;
    if (m_check) {
        try {
            m_checked = m_check(m_levels);
        } catch (const DbError&) {
            // The import reports the failure; the preview keeps the file's own.
        }
    }
    m_formatLabel->setText(separatorName(m_levels.separator));
    {
        const QSignalBlocker quiet(m_metresBox);
        m_metresBox->setChecked(m_levels.unit == ChainageUnit::Metres);
    }
    m_unitLabel->setText(unitText());
    showPreview();
    m_summaryLabel->setText(summaryText());
    m_importButton->setEnabled(m_levels.rowCount > 0);
}

LevelCsv ImportLevelsDialog::readLevels(LevelTable table) const
{
    QFile file;
    QString error;
    if (!LevelCsvReader::open(file, m_path, &error)) {
        LevelCsv unread;
        unread.table = table;
        unread.unit = m_unit;
        unread.problems.push_back({0, QStringLiteral("%1 cannot be read: %2").arg(m_path, error)});
        return unread;
    }
    return LevelCsvReader::read(file, table, m_unit);
}

void ImportLevelsDialog::showPreview()
{
    const bool executed = m_levels.table == LevelTable::Executed;
    QStringList headers{QStringLiteral("Line"), QStringLiteral("Chainage"), QStringLiteral("Offset"),
                        QStringLiteral("Level")};
    if (executed)
        headers << QStringLiteral("Bank");
    headers << QStringLiteral("Chainage (km)");
    m_preview->clear();
    m_preview->setColumnCount(int(headers.size()));
    m_preview->setHorizontalHeaderLabels(headers);
    m_preview->setRowCount(int(m_levels.preview.size()));
    QHash<int, QStringList> problemsByLine;
    for (const LevelProblem& problem : m_checked.problems)
        problemsByLine[problem.line] << problem.message;
    for (int r = 0; r < int(m_levels.preview.size()); ++r) {
        const LevelCsvPreviewRow& p = m_levels.preview[size_t(r)];
        const QStringList problems = problemsByLine.value(p.line);
        QStringList cells{QString::number(p.line), p.chainage, p.offset, p.level};
        if (executed)
            cells << p.bank;
        cells << (p.chainageKm ? NumberFormat::fixedText(*p.chainageKm, 3) : QString());
        for (int c = 0; c < int(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (!problems.isEmpty()) {
                item->setBackground(kBadRowBack);
                item->setToolTip(problems.join(u'\n'));
            }
            m_preview->setItem(r, c, item);
        }
    }
}

QString ImportLevelsDialog::unitText() const
{
    if (!m_levels.unitNote.isEmpty())
        return m_levels.unitNote;
    return QStringLiteral("Chainages in km, unless they lie far from the section's: Import then asks.");
}

QString ImportLevelsDialog::summaryText() const
{
    QString text = m_levels.rowCount == 1 ? QStringLiteral("1 row of levels")
                                          : QStringLiteral("%1 rows of levels").arg(m_levels.rowCount);
    if (int(m_levels.preview.size()) < m_levels.rowCount)
        text += QStringLiteral(", the first %1 shown").arg(m_levels.preview.size());
    text += QStringLiteral(".");
    const int problems = m_checked.problemCount();
    if (problems == 1)
        text += QStringLiteral(" 1 problem found: Import lists it in the error list and imports nothing.");
    else if (problems > 1)
        text += QStringLiteral(" %1 problems found: Import lists them in the error list and imports nothing.")
                    .arg(problems);
    // Without rows the problem is the file's own (its header): shown here,
    // since there is nothing to import.
    if (m_levels.rowCount == 0 && !m_levels.problems.empty())
        text += u' ' + m_levels.problems.front().message;
    return text;
}
