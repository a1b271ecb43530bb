#include "sheets/dlgSearchWindow.h"

#include "app/TitleStrip.h"
#include "sheets/GridControl.h"
#include "sheets/frmDataGrid.h"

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

QPointer<dlgSearchWindow> dlgSearchWindow::s_instance;

dlgSearchWindow::dlgSearchWindow(QMdiArea* area, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_area(area)
{
    setObjectName(QStringLiteral("dlgSearchWindow"));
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
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    grid->addWidget(cmbField, 1, 0);
    grid->addWidget(cmbCondition, 1, 1);
    grid->addWidget(txtValue, 1, 2);
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    cmdAND = new QPushButton(QStringLiteral("&AND"), this);
    cmdAND->setObjectName(QStringLiteral("cmdAND"));
    cmdOR = new QPushButton(QStringLiteral("&OR"), this);
    cmdOR->setObjectName(QStringLiteral("cmdOR"));
    cmdExecute = new QPushButton(QStringLiteral("&Done"), this);
    cmdExecute->setObjectName(QStringLiteral("cmdExecute"));
    cmdClear = new QPushButton(QStringLiteral("&Clear"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    for (QPushButton* b : {cmdAND, cmdOR, cmdExecute, cmdClear})
        buttons->addWidget(b);
    outer->addLayout(buttons);

    lblSearchText = new QLabel(this);
    lblSearchText->setObjectName(QStringLiteral("lblSearchText"));
    lblSearchText->setWordWrap(true);
    lblSearchText->setFrameShape(QFrame::StyledPanel);
    lblSearchText->setMinimumHeight(40);
    lblSearchText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(lblSearchText);
    setStyleSheet(QStringLiteral("dlgSearchWindow { border: 1px solid #000080; }"));

    // The field list: the columns the sheet shows, in their order.
    if (frmDataGrid* sheet = activeSheet()) {
        for (int c = 0; c < sheet->SCGrid1->Cols(); ++c)
            cmbField->addItem(sheet->SCGrid1->Text(-1, c));
    }
    resetTerm();

    connect(cmbField, &QComboBox::currentIndexChanged, this, &dlgSearchWindow::updateButtons);
    connect(cmbCondition, &QComboBox::currentIndexChanged, this, &dlgSearchWindow::updateButtons);
    connect(txtValue, &QLineEdit::textChanged, this, &dlgSearchWindow::updateButtons);
    connect(cmdAND, &QPushButton::clicked, this, [this] { addTerm(QStringLiteral(" AND ")); });
    connect(cmdOR, &QPushButton::clicked, this, [this] { addTerm(QStringLiteral(" OR ")); });
    connect(cmdExecute, &QPushButton::clicked, this, &dlgSearchWindow::done);
    connect(cmdClear, &QPushButton::clicked, this, &dlgSearchWindow::clear);
    connect(wnExit, &QPushButton::clicked, this, &QWidget::close);
    resize(420, 170);
}

dlgSearchWindow::~dlgSearchWindow()
{
    if (s_instance == this)
        s_instance = nullptr;
}

dlgSearchWindow* dlgSearchWindow::Instance()
{
    return s_instance;
}

void dlgSearchWindow::CloseFilterWindow()
{
    if (s_instance)
        s_instance->close();
}

QString dlgSearchWindow::Term(const QString& field, const QString& condition, const QString& value)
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

frmDataGrid* dlgSearchWindow::activeSheet() const
{
    if (!m_area)
        return nullptr;
    QMdiSubWindow* sub = m_area->currentSubWindow();
    return sub ? qobject_cast<frmDataGrid*>(sub->widget()) : nullptr;
}

void dlgSearchWindow::updateButtons()
{
    const bool like = cmbCondition->currentText() == QLatin1String("LIKE");
    const bool on = !cmbField->currentText().isEmpty() && cmbCondition->currentIndex() >= 0
        && !(like && txtValue->text().trimmed().isEmpty());
    cmdAND->setEnabled(on);
    cmdOR->setEnabled(on);
    cmdExecute->setEnabled(on);
}

void dlgSearchWindow::resetTerm()
{
    cmbField->setCurrentIndex(-1);
    cmbCondition->setCurrentIndex(-1);
    txtValue->clear();
    cmbField->setFocus();
    updateButtons();
}

void dlgSearchWindow::addTerm(const QString& joiner)
{
    lblSearchText->setText(lblSearchText->text()
                           + Term(cmbField->currentText(), cmbCondition->currentText(), txtValue->text()) + joiner);
    resetTerm();
}

void dlgSearchWindow::done()
{
    lblSearchText->setText(lblSearchText->text()
                           + Term(cmbField->currentText(), cmbCondition->currentText(), txtValue->text()));
    resetTerm();
    if (frmDataGrid* sheet = activeSheet())
        sheet->FilterData(lblSearchText->text());
}

void dlgSearchWindow::clear()
{
    lblSearchText->clear();
    if (frmDataGrid* sheet = activeSheet())
        sheet->FilterData(QString());
}

void dlgSearchWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (s_instance == this)
        s_instance = nullptr;
    emit unloaded();
}
