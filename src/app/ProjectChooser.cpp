#include "app/ProjectChooser.h"

#include "widgets/BorderlessFrame.h"
#include "widgets/Twips.h"
#include "core/ApplicationState.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ProjectChooser::ProjectChooser(ApplicationState& state, const QString& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_state(state),
      m_dataFolder(QDir(programFolder).filePath(QStringLiteral("Data")))
{
    setObjectName(QStringLiteral("ProjectChooser"));
    setModal(true);
    setWindowTitle(QStringLiteral("Select DB"));

    auto* frame = new BorderlessFrame(QStringLiteral(" Select DB"), this);
    auto* hint = new QLabel(QStringLiteral("Project databases in %1").arg(QDir::toNativeSeparators(m_dataFolder)), frame);
    hint->setWordWrap(true);
    File1 = new QListWidget(frame);
    File1->setObjectName(QStringLiteral("File1"));
    const QStringList files =
        QDir(m_dataFolder).entryList({QStringLiteral("*.mdb")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    File1->addItems(files);
    // The first file is chosen already, so that Enter opens it.
    if (!files.isEmpty())
        File1->setCurrentRow(0);
    connect(File1, &QListWidget::itemDoubleClicked, this, &ProjectChooser::select);

    selectButton = new QPushButton(QStringLiteral("&Select"), frame);
    selectButton->setObjectName(QStringLiteral("selectButton"));
    selectButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("&Cancel"), frame);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(selectButton, &QPushButton::clicked, this, &ProjectChooser::select);
    connect(cancelButton, &QPushButton::clicked, this, &ProjectChooser::cancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(selectButton);
    buttons->addWidget(cancelButton);
    frame->body()->addWidget(hint);
    frame->body()->addWidget(File1, 1);
    frame->body()->addLayout(buttons);
    resize(int(Twips::toPixels(5200)), int(Twips::toPixels(4200)));
}

void ProjectChooser::select()
{
    const QListWidgetItem* item = File1->currentItem();
    const QString name = item && item->isSelected() ? item->text() : QString();
    // With no file selected the path names the folder itself, which the
    // opening step then refuses with its own message.
    m_state.session.setDatabasePath(QDir(m_dataFolder).filePath(name));
    accept();
}

void ProjectChooser::cancel()
{
    m_state.session.setDatabasePath(QString());
    QDialog::reject();
}

void ProjectChooser::reject()
{
    cancel();
}
