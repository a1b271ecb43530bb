#include "app/ProjectChooser.h"

#include "widgets/BorderlessFrame.h"
#include "widgets/Twips.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ProjectChooser::ProjectChooser(const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_dataFolder(QDir(programFolder).filePath(QStringLiteral("Data")))
{
    setObjectName(QStringLiteral("ProjectChooser"));
    setModal(true);
    setWindowTitle(QStringLiteral("Select DB"));

    auto* frame = new BorderlessFrame(QStringLiteral(" Select DB"), this);
    auto* hint = new QLabel(QStringLiteral("Project databases in %1").arg(QDir::toNativeSeparators(m_dataFolder)), frame);
    hint->setWordWrap(true);
    m_fileList = new QListWidget(frame);
    m_fileList->setObjectName(QStringLiteral("fileList"));
    const QStringList files =
        QDir(m_dataFolder).entryList({QStringLiteral("*.mdb")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    m_fileList->addItems(files);
    // The first file is chosen already, so that Enter opens it.
    if (!files.isEmpty())
        m_fileList->setCurrentRow(0);
    connect(m_fileList, &QListWidget::itemDoubleClicked, this, &ProjectChooser::select);

    m_selectButton = new QPushButton(QStringLiteral("&Select"), frame);
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    m_selectButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("&Cancel"), frame);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_selectButton, &QPushButton::clicked, this, &ProjectChooser::select);
    connect(m_cancelButton, &QPushButton::clicked, this, &ProjectChooser::cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_selectButton);
    buttons->addWidget(m_cancelButton);
    frame->body()->addWidget(hint);
    frame->body()->addWidget(m_fileList, 1);
    frame->body()->addLayout(buttons);
    resize(int(Twips::toPixels(5200)), int(Twips::toPixels(4200)));
}

void ProjectChooser::select()
{
    const QListWidgetItem* item = m_fileList->currentItem();
    const QString name = item && item->isSelected() ? item->text() : QString();
    // With no file selected the path names the folder itself, which the
    // opening step then refuses with its own message.
    m_chosenPath = QDir(m_dataFolder).filePath(name);
    accept();
}

void ProjectChooser::cancel()
{
    m_chosenPath.clear();
    QDialog::reject();
}

void ProjectChooser::reject()
{
    cancel();
}
