#include "sheets/TypicalSectionWindow.h"

#include "core/ApplicationState.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "sheets/WheelScroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScrollBar>

TypicalSectionWindow::TypicalSectionWindow(ApplicationState& state, const QString& programFolder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TypicalSectionWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Typical Section"));
    m_canvas = new QWidget(this);
    m_canvas->setAutoFillBackground(true);
    Image1 = new QLabel(m_canvas);
    Image1->setObjectName(QStringLiteral("Image1"));
    errorLabel = new QLabel(this);
    errorLabel->setObjectName(QStringLiteral("errorLabel"));
    errorLabel->setWordWrap(true);
    errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    errorLabel->hide();
    fsbHorizontal = new QScrollBar(Qt::Horizontal, this);
    fsbHorizontal->setObjectName(QStringLiteral("fsbHorizontal"));
    fsbVertical = new QScrollBar(Qt::Vertical, this);
    fsbVertical->setObjectName(QStringLiteral("fsbVertical"));
    const QString flat = QStringLiteral("QScrollBar { border: none; background: #e8e8e8; }");
    fsbHorizontal->setStyleSheet(flat);
    fsbVertical->setStyleSheet(flat);
    // A wheel notch pans by one row's height of a sheet.
    fsbHorizontal->setSingleStep(20);
    fsbVertical->setSingleStep(20);
    connect(fsbHorizontal, &QScrollBar::valueChanged, this, [this](int v) { Image1->move(-v, Image1->y()); });
    connect(fsbVertical, &QScrollBar::valueChanged, this, [this](int v) { Image1->move(Image1->x(), -v); });

    loadPicture(state, programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder);
    resize(480, 320);
}

TypicalSectionWindow::~TypicalSectionWindow()
{
    WheelScroller::unhookMouseWheel(this);
}

void TypicalSectionWindow::loadPicture(ApplicationState& state, const QString& folder)
{
    QString name;
    try {
        Statement st = state.session.database().prepare(QStringLiteral("SELECT [Name] FROM DesignList WHERE ID=1"));
        if (!st.step()) {
            errorLabel->setText(QStringLiteral("No image name associated with database"));
            errorLabel->show();
            return;
        }
        name = st.value(0).toString();
    } catch (const DbError& e) {
        errorLabel->setText(e.description());
        errorLabel->show();
        return;
    }
    // The name comes from the project file and names a picture in Models,
    // never a path that leads elsewhere.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')) {
        errorLabel->setText(QStringLiteral("\"%1\" is not the name of a picture in Models").arg(name));
        errorLabel->show();
        return;
    }
    const QString path = QDir(folder).filePath(QStringLiteral("Models/") + name + QStringLiteral(".gif"));
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        errorLabel->setText(reader.errorString() + QStringLiteral(": ") + QDir::toNativeSeparators(path));
        errorLabel->show();
        return;
    }
    Image1->setPixmap(QPixmap::fromImage(image));
    Image1->resize(image.size());
}

void TypicalSectionWindow::layoutBars()
{
    const int w = width();
    const int h = height();
    m_canvas->setGeometry(0, 0, std::max(0, w - kBar), std::max(0, h - kBar));
    errorLabel->setGeometry(8, 8, std::max(0, w - kBar - 16), std::max(0, h - kBar - 16));
    fsbHorizontal->setGeometry(0, h - kBar, std::max(0, w - kBar), kBar);
    fsbHorizontal->setMaximum(Image1->width() > w - kBar ? Image1->width() - (w - kBar) : 0);
    fsbVertical->setGeometry(w - kBar, 0, kBar, std::max(0, h - kBar));
    fsbVertical->setMaximum(Image1->height() > h - kBar ? Image1->height() - (h - kBar) : 0);
    Image1->move(-fsbHorizontal->value(), -fsbVertical->value());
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
                WheelScroller::hookMouseWheel(this);
        }
    }
}

void TypicalSectionWindow::onSubWindowActivated(QMdiSubWindow* window)
{
    if (window && window->widget() == this)
        WheelScroller::hookMouseWheel(this);
    else if (window)
        WheelScroller::unhookMouseWheel(this);
}

void TypicalSectionWindow::mouseWheel(int, int Rotation, int, int)
{
    if (fsbHorizontal->maximum() < 1)
        return;
    const int step = fsbHorizontal->singleStep();
    if (Rotation < 1)
        fsbHorizontal->setValue(std::min(fsbHorizontal->value() + step, fsbHorizontal->maximum()));
    else
        fsbHorizontal->setValue(std::max(fsbHorizontal->value() - step, fsbHorizontal->minimum()));
}
