#include "app/ProjectChooser.h"

#include "widgets/BorderlessFrame.h"
#include "widgets/Twips.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString openFileDialog(QWidget* parent, const QString& folder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Open DB"), folder,
                                        QStringLiteral("Project databases (*.mdb);;All files (*)"));
}

} // namespace

ProjectChooser::ProjectChooser(const QString& folder, Browse browse, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_folder(folder),
      m_browse(browse ? std::move(browse) : Browse(openFileDialog))
{
    setObjectName(QStringLiteral("ProjectChooser"));
    setModal(true);
    setWindowTitle(QStringLiteral("Select DB"));

    auto* frame = new BorderlessFrame(QStringLiteral(" Select DB"), this);
    auto* hint = new QLabel(QStringLiteral("Project databases in %1").arg(QDir::toNativeSeparators(m_folder)), frame);
    hint->setObjectName(QStringLiteral("folderLabel"));
    hint->setWordWrap(true);
    m_fileList = new QListWidget(frame);
    m_fileList->setObjectName(QStringLiteral("fileList"));
    const QStringList files =
        QDir(m_folder).entryList({QStringLiteral("*.mdb")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    m_fileList->addItems(files);
    // The first file is chosen already, so that Enter opens it.
    if (!files.isEmpty())
        m_fileList->setCurrentRow(0);
    connect(m_fileList, &QListWidget::itemDoubleClicked, this, &ProjectChooser::select);

    m_browseButton = new QPushButton(QStringLiteral("&Browse..."), frame);
    m_browseButton->setObjectName(QStringLiteral("browseButton"));
    connect(m_browseButton, &QPushButton::clicked, this, &ProjectChooser::browse);
    m_selectButton = new QPushButton(QStringLiteral("&Select"), frame);
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    m_selectButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("&Cancel"), frame);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_selectButton, &QPushButton::clicked, this, &ProjectChooser::select);
    connect(m_cancelButton, &QPushButton::clicked, this, &ProjectChooser::cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_browseButton);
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
    m_chosenPath = QDir(m_folder).filePath(name);
    accept();
}

void ProjectChooser::browse()
{
    const QString path = m_browse(this, m_folder);
    if (path.isEmpty())
        return;
    m_chosenPath = path;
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
