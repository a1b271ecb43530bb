#include "app/DrawingExportDialog.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

DrawingExportDialog::DrawingExportDialog(const QString& suggestedPath, QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Export DXF")), m_suggested(suggestedPath)
{
    setObjectName(QStringLiteral("DrawingExportDialog"));
    // The dialog of our own, so that the choice can sit in it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters({QStringLiteral("DXF drawings (*.dxf)"), QStringLiteral("All files (*)")});
    setDefaultSuffix(QStringLiteral("dxf"));
    selectFile(suggestedPath);

    auto* choice = new QWidget(this);
    auto* row = new QHBoxLayout(choice);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Drawing:"), choice));
    m_crossSections = new QRadioButton(QStringLiteral("Cross-sections"), choice);
    m_crossSections->setObjectName(QStringLiteral("crossSectionsOption"));
    m_longSection = new QRadioButton(QStringLiteral("Longitudinal section"), choice);
    m_longSection->setObjectName(QStringLiteral("longSectionOption"));
    m_crossSections->setChecked(true);
    auto* group = new QButtonGroup(choice);
    group->addButton(m_crossSections);
    group->addButton(m_longSection);
    row->addWidget(m_crossSections);
    row->addWidget(m_longSection);
    row->addStretch();
    connect(m_longSection, &QRadioButton::toggled, this, &DrawingExportDialog::followChoice);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(choice, grid->rowCount(), 0, 1, grid->columnCount());
}

QString DrawingExportDialog::longSectionPath(const QString& crossSectionsPath)
{
    const QFileInfo info(crossSectionsPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(" long section.") + info.suffix());
}

QString DrawingExportDialog::chosenPath() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

bool DrawingExportDialog::longSection() const
{
    return m_longSection->isChecked();
}

// The name suggested for the other drawing becomes the one for this one;
// a name the user typed stays.
void DrawingExportDialog::followChoice()
{
    const QString from = longSection() ? m_suggested : longSectionPath(m_suggested);
    const QString to = longSection() ? longSectionPath(m_suggested) : m_suggested;
    if (QFileInfo(chosenPath()).fileName() == QFileInfo(from).fileName())
        selectFile(QFileInfo(to).fileName());
}
