#include "sheets/FilterWindow.h"

#include "widgets/TitleStrip.h"
#include "sheets/GridControl.h"
#include "sheets/DataSheetWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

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
    auto* wnTitle = new TitleStrip(QStringLiteral("  Filter / Search"), this);
    wnTitle->setObjectName(QStringLiteral("wnTitle"));
    strip->addWidget(wnTitle, 1);
    wnExit = new QPushButton(QStringLiteral("X"), this);
    wnExit->setObjectName(QStringLiteral("wnExit"));
    wnExit->setFlat(true);
    wnExit->setFixedSize(22, 20);
    strip->addWidget(wnExit);
    outer->addLayout(strip);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(8, 2, 8, 2);
    grid->addWidget(new QLabel(QStringLiteral("Field"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Condition"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Value"), this), 0, 2);
    cmbField = new QComboBox(this);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    cmbCondition = new QComboBox(this);
    cmbCondition->setObjectName(QStringLiteral("cmbCondition"));
    cmbCondition->addItems({QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"),
                            QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("LIKE")});
    valueEdit = new QLineEdit(this);
    valueEdit->setObjectName(QStringLiteral("valueEdit"));
    grid->addWidget(cmbField, 1, 0);
    grid->addWidget(cmbCondition, 1, 1);
    grid->addWidget(valueEdit, 1, 2);
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    andButton = new QPushButton(QStringLiteral("&AND"), this);
    andButton->setObjectName(QStringLiteral("andButton"));
    orButton = new QPushButton(QStringLiteral("&OR"), this);
    orButton->setObjectName(QStringLiteral("orButton"));
    executeButton = new QPushButton(QStringLiteral("&Done"), this);
    executeButton->setObjectName(QStringLiteral("executeButton"));
    clearButton = new QPushButton(QStringLiteral("&Clear"), this);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    for (QPushButton* b : {andButton, orButton, executeButton, clearButton})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    searchTextLabel = new QLabel(this);
    searchTextLabel->setObjectName(QStringLiteral("searchTextLabel"));
    searchTextLabel->setWordWrap(true);
    searchTextLabel->setFrameShape(QFrame::StyledPanel);
    searchTextLabel->setMinimumHeight(40);
    searchTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(searchTextLabel);
    setStyleSheet(QStringLiteral("FilterWindow { border: 1px solid #000080; }"));

    // The field list: the columns the sheet shows, in their order.
    if (DataSheetWindow* sheet = activeSheet()) {
        for (int c = 0; c < sheet->grid->cols(); ++c)
            cmbField->addItem(sheet->grid->text(-1, c));
    }
    resetTerm();

    connect(cmbField, &QComboBox::currentIndexChanged, this, &FilterWindow::updateButtons);
    connect(cmbCondition, &QComboBox::currentIndexChanged, this, &FilterWindow::updateButtons);
    connect(valueEdit, &QLineEdit::textChanged, this, &FilterWindow::updateButtons);
    connect(andButton, &QPushButton::clicked, this, [this] { addTerm(QStringLiteral(" AND ")); });
    connect(orButton, &QPushButton::clicked, this, [this] { addTerm(QStringLiteral(" OR ")); });
    connect(executeButton, &QPushButton::clicked, this, &FilterWindow::done);
    connect(clearButton, &QPushButton::clicked, this, &FilterWindow::clear);
    connect(wnExit, &QPushButton::clicked, this, &QWidget::close);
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
    const bool like = cmbCondition->currentText() == QLatin1String("LIKE");
    const bool on = !cmbField->currentText().isEmpty() && cmbCondition->currentIndex() >= 0
        && !(like && valueEdit->text().trimmed().isEmpty());
    andButton->setEnabled(on);
    orButton->setEnabled(on);
    executeButton->setEnabled(on);
}

void FilterWindow::resetTerm()
{
    cmbField->setCurrentIndex(-1);
    cmbCondition->setCurrentIndex(-1);
    valueEdit->clear();
    cmbField->setFocus();
    updateButtons();
}

void FilterWindow::addTerm(const QString& joiner)
{
    searchTextLabel->setText(searchTextLabel->text()
                           + term(cmbField->currentText(), cmbCondition->currentText(), valueEdit->text()) + joiner);
    resetTerm();
}

void FilterWindow::done()
{
    searchTextLabel->setText(searchTextLabel->text()
                           + term(cmbField->currentText(), cmbCondition->currentText(), valueEdit->text()));
    resetTerm();
    if (DataSheetWindow* sheet = activeSheet())
        sheet->filterData(searchTextLabel->text());
}

void FilterWindow::clear()
{
    searchTextLabel->clear();
    if (DataSheetWindow* sheet = activeSheet())
        sheet->filterData(QString());
}

void FilterWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (s_instance == this)
        s_instance = nullptr;
    emit unloaded();
}
