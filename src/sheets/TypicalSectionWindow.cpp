#include "sheets/TypicalSectionWindow.h"

#include "core/ProgramFolders.h"
#include "db/DbError.h"
#include "design/TypicalSectionName.h"
#include "sheets/WheelScroller.h"

#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScrollBar>

TypicalSectionWindow::TypicalSectionWindow(const Database& db, const QString& programFolder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TypicalSectionWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Typical Section"));
    m_canvas = new QWidget(this);
    m_canvas->setAutoFillBackground(true);
    m_picture = new QLabel(m_canvas);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errorLabel->hide();
    m_horizontalBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalBar->setObjectName(QStringLiteral("horizontalBar"));
    m_verticalBar = new QScrollBar(Qt::Vertical, this);
    m_verticalBar->setObjectName(QStringLiteral("verticalBar"));
    const QString flat = QStringLiteral("QScrollBar { border: none; background: #e8e8e8; }");
    m_horizontalBar->setStyleSheet(flat);
    m_verticalBar->setStyleSheet(flat);
    // A wheel notch pans by one row's height of a sheet.
    m_horizontalBar->setSingleStep(20);
    m_verticalBar->setSingleStep(20);
    connect(m_horizontalBar, &QScrollBar::valueChanged, this, [this](int v) { m_picture->move(-v, m_picture->y()); });
    connect(m_verticalBar, &QScrollBar::valueChanged, this, [this](int v) { m_picture->move(m_picture->x(), -v); });

    loadPicture(db, programFolder.isEmpty() ? ProgramFolders::ofThisProgram().shared : programFolder);
    resize(480, 320);
}

TypicalSectionWindow::~TypicalSectionWindow()
{
    WheelScroller::unhook(this);
}

void TypicalSectionWindow::loadPicture(const Database& db, const QString& folder)
{
    QString name;
    try {
        const std::optional<QString> designName = TypicalSectionName::read(db);
        if (!designName) {
            m_errorLabel->setText(QStringLiteral("No image name associated with database"));
            m_errorLabel->show();
            return;
        }
        name = *designName;
    } catch (const DbError& e) {
        m_errorLabel->setText(e.description());
        m_errorLabel->show();
        return;
    }
    // The name comes from the project file and names a picture in Models,
    // never a path that leads elsewhere.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')) {
        m_errorLabel->setText(QStringLiteral("\"%1\" is not the name of a picture in Models").arg(name));
        m_errorLabel->show();
        return;
    }
    const QString path = QDir(folder).filePath(QStringLiteral("Models/") + name + QStringLiteral(".gif"));
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_errorLabel->setText(reader.errorString() + QStringLiteral(": ") + QDir::toNativeSeparators(path));
        m_errorLabel->show();
        return;
    }
    m_picture->setPixmap(QPixmap::fromImage(image));
    m_picture->resize(image.size());
}

void TypicalSectionWindow::layoutBars()
{
    const int w = width();
    const int h = height();
    m_canvas->setGeometry(0, 0, std::max(0, w - kBar), std::max(0, h - kBar));
    m_errorLabel->setGeometry(8, 8, std::max(0, w - kBar - 16), std::max(0, h - kBar - 16));
    m_horizontalBar->setGeometry(0, h - kBar, std::max(0, w - kBar), kBar);
    m_horizontalBar->setMaximum(m_picture->width() > w - kBar ? m_picture->width() - (w - kBar) : 0);
    m_verticalBar->setGeometry(w - kBar, 0, kBar, std::max(0, h - kBar));
    m_verticalBar->setMaximum(m_picture->height() > h - kBar ? m_picture->height() - (h - kBar) : 0);
    m_picture->move(-m_horizontalBar->value(), -m_verticalBar->value());
}

QSize TypicalSectionWindow::sizeHint() const
{
    const QSize picture = m_picture->pixmap().isNull() ? QSize(320, 240) : m_picture->pixmap().size();
    return picture + QSize(kBar, kBar);
}

void TypicalSectionWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutBars();
}

void TypicalSectionWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_area)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        m_area = sub->mdiArea();
        if (m_area) {
            connect(m_area, &QMdiArea::subWindowActivated, this, &TypicalSectionWindow::onSubWindowActivated);
            if (m_area->activeSubWindow() == sub)
                WheelScroller::hook(this);
        }
    }
}

void TypicalSectionWindow::onSubWindowActivated(QMdiSubWindow* window)
{
    if (window && window->widget() == this)
        WheelScroller::hook(this);
    else if (window)
        WheelScroller::unhook(this);
}

void TypicalSectionWindow::scrollByWheel(int rotation)
{
    if (m_horizontalBar->maximum() < 1)
        return;
    const int step = m_horizontalBar->singleStep();
    if (rotation < 1)
        m_horizontalBar->setValue(std::min(m_horizontalBar->value() + step, m_horizontalBar->maximum()));
    else
        m_horizontalBar->setValue(std::max(m_horizontalBar->value() - step, m_horizontalBar->minimum()));
}
