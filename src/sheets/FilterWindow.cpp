#include "sheets/FilterWindow.h"

#include "widgets/TitleStrip.h"
#include "sheets/GridControl.h"
#include "sheets/DataSheetWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

QPointer<FilterWindow> FilterWindow::s_instance;

FilterWindow::FilterWindow(QMdiArea* area, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_area(area)
{
    setObjectName(QStringLiteral("FilterWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (s_instance && s_instance != this)
        s_instance->close();
    s_instance = this;

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 6);
    outer->setSpacing(4);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(0);
    strip->addWidget(new TitleStrip(QStringLiteral("  Filter / Search"), this), 1);
    m_exitButton = new QPushButton(QStringLiteral("X"), this);
    m_exitButton->setObjectName(QStringLiteral("exitButton"));
    m_exitButton->setFlat(true);
    m_exitButton->setFixedSize(22, 20);
    strip->addWidget(m_exitButton);
    outer->addLayout(strip);

    m_fieldBox = new QComboBox(this);
    m_fieldBox->setObjectName(QStringLiteral("fieldBox"));
    m_conditionBox = new QComboBox(this);
    m_conditionBox->setObjectName(QStringLiteral("conditionBox"));
    m_conditionBox->addItems({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"),
                            QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("LIKE")});
    m_valueEdit = new QLineEdit(this);
    m_valueEdit->setObjectName(QStringLiteral("valueEdit"));
    // Each caption stands over its own box: caption and box are one column,
    // and the columns share the width by what they hold.
    auto* term = new QHBoxLayout;
    term->setContentsMargins(8, 2, 8, 2);
    term->setSpacing(10);
    const auto column = [this, term](const QString& caption, QWidget* box, int stretch) {
        auto* labelled = new QVBoxLayout;
        labelled->setSpacing(2);
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        labelled->addWidget(label);
        labelled->addWidget(box);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        term->addLayout(labelled, stretch);
    };
    column(QStringLiteral("Field"), m_fieldBox, 3);
    column(QStringLiteral("Condition"), m_conditionBox, 2);
    column(QStringLiteral("Value"), m_valueEdit, 4);
    outer->addLayout(term);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    m_andButton = new QPushButton(QStringLiteral("&AND"), this);
    m_andButton->setObjectName(QStringLiteral("andButton"));
    m_orButton = new QPushButton(QStringLiteral("&OR"), this);
    m_orButton->setObjectName(QStringLiteral("orButton"));
    m_executeButton = new QPushButton(QStringLiteral("&Done"), this);
    m_executeButton->setObjectName(QStringLiteral("executeButton"));
    m_clearButton = new QPushButton(QStringLiteral("&Clear"), this);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    for (QPushButton* b : {m_andButton, m_orButton, m_executeButton, m_clearButton})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    m_searchTextLabel = new QLabel(this);
    m_searchTextLabel->setObjectName(QStringLiteral("searchTextLabel"));
    m_searchTextLabel->setWordWrap(true);
    m_searchTextLabel->setFrameShape(QFrame::StyledPanel);
    m_searchTextLabel->setMinimumHeight(40);
    m_searchTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(m_searchTextLabel);
    setStyleSheet(QStringLiteral("FilterWindow { border: 1px solid #000080; }"));

    // The field list: the columns the sheet shows, in their order.
    if (DataSheetWindow* sheet = activeSheet()) {
        for (int c = 0; c < sheet->grid()->cols(); ++c)
            m_fieldBox->addItem(sheet->grid()->text(-1, c));
    }
    resetTerm();

    connect(m_fieldBox, &QComboBox::currentIndexChanged, this, &FilterWindow::updateButtons);
    connect(m_conditionBox, &QComboBox::currentIndexChanged, this, &FilterWindow::updateButtons);
    connect(m_valueEdit, &QLineEdit::textChanged, this, &FilterWindow::updateButtons);
    connect(m_andButton, &QPushButton::clicked, this, [this] { addTerm(QStringLiteral(" AND ")); });
    connect(m_orButton, &QPushButton::clicked, this, [this] { addTerm(QStringLiteral(" OR ")); });
    connect(m_executeButton, &QPushButton::clicked, this, &FilterWindow::done);
    connect(m_clearButton, &QPushButton::clicked, this, &FilterWindow::clear);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    resize(420, 170);
}

FilterWindow::~FilterWindow()
{
    if (s_instance == this)
        s_instance = nullptr;
}

FilterWindow* FilterWindow::instance()
{
    return s_instance;
}

void FilterWindow::closeFilterWindow()
{
    if (s_instance)
        s_instance->close();
}

QString FilterWindow::term(const QString& field, const QString& condition, const QString& value)
{
    QString literal = value;
    literal.replace(u'\'', QStringLiteral("''"));
    const bool like = condition == QLatin1String("LIKE");
    QString escape;
    if (like && (literal.contains(u'%') || literal.contains(u'_') || literal.contains(u'\\'))) {
        literal.replace(u'\\', QStringLiteral("\\\\"));
        literal.replace(u'%', QStringLiteral("\\%"));
        literal.replace(u'_', QStringLiteral("\\_"));
        escape = QStringLiteral(" ESCAPE '\\'");
    }
    const QString p = like ? QStringLiteral("%") : QString();
    QString name = field;
    name.replace(u']', QStringLiteral("]]"));
    return u'[' + name + QStringLiteral("] ") + condition + QStringLiteral(" '") + p + literal + p + u'\'' + escape;
}

DataSheetWindow* FilterWindow::activeSheet() const
{
    if (!m_area)
        return nullptr;
    QMdiSubWindow* sub = m_area->currentSubWindow();
    return sub ? qobject_cast<DataSheetWindow*>(sub->widget()) : nullptr;
}

void FilterWindow::updateButtons()
{
    const bool like = m_conditionBox->currentText() == QLatin1String("LIKE");
    const bool termReady = !m_fieldBox->currentText().isEmpty() && m_conditionBox->currentIndex() >= 0
        && !(like && m_valueEdit->text().trimmed().isEmpty());
    // A finished filter takes a further condition only after AND or OR,
    // which then only join; Done completes a condition and nothing else.
    m_andButton->setEnabled(m_complete || termReady);
    m_orButton->setEnabled(m_complete || termReady);
    m_executeButton->setEnabled(!m_complete && termReady);
}

void FilterWindow::resetTerm()
{
    m_fieldBox->setCurrentIndex(-1);
    m_conditionBox->setCurrentIndex(-1);
    m_valueEdit->clear();
    m_fieldBox->setFocus();
    updateButtons();
}

void FilterWindow::addTerm(const QString& joiner)
{
    if (m_complete) {
        // The condition being typed, if any, stays for Done.
        m_complete = false;
        m_searchTextLabel->setText(m_searchTextLabel->text() + joiner);
        updateButtons();
        return;
    }
    m_searchTextLabel->setText(m_searchTextLabel->text()
                           + term(m_fieldBox->currentText(), m_conditionBox->currentText(), m_valueEdit->text()) + joiner);
    resetTerm();
}

void FilterWindow::done()
{
    const QString filter = m_searchTextLabel->text()
        + term(m_fieldBox->currentText(), m_conditionBox->currentText(), m_valueEdit->text());
    m_searchTextLabel->setText(filter);
    m_complete = true;
    resetTerm();
    DataSheetWindow* sheet = activeSheet();
    if (!sheet || sheet->filterData(filter)) {
        m_applied = filter;
        return;
    }
    // Refused (and said so): the sheet keeps its filter, and so does the window.
    m_searchTextLabel->setText(m_applied);
    m_complete = !m_applied.isEmpty();
    updateButtons();
}

void FilterWindow::clear()
{
    m_searchTextLabel->clear();
    m_applied.clear();
    m_complete = false;
    updateButtons();
    if (DataSheetWindow* sheet = activeSheet())
        sheet->filterData(QString());
}

void FilterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_placed || !m_area)
        return;
    m_placed = true;
    // Over the top right corner of the child-window area, clear of the main
    // window's menus and toolbars.
    QWidget* viewport = m_area->viewport();
    const QPoint areaTopLeft = viewport->mapToGlobal(QPoint(0, 0));
    const int x = std::max(areaTopLeft.x(), areaTopLeft.x() + viewport->width() - width() - 8);
    move(x, areaTopLeft.y() + 8);
}

void FilterWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (s_instance == this)
        s_instance = nullptr;
    emit unloaded();
}
