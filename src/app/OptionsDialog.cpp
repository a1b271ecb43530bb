#include "app/OptionsDialog.h"

#include "core/Prompt.h"
#include "core/UserSettings.h"
#include "db/NumberFormat.h"
#include "sheets/LeadingNumber.h"
#include "widgets/BorderlessFrame.h"
#include "widgets/CloseLabel.h"
#include "widgets/TitleStrip.h"
#include "widgets/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QLineEdit* numberEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedWidth(80);
    return edit;
}

QSpinBox* countSpin(QWidget* parent, const char* name, int value)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(0, 999);
    spin->setValue(value);
    spin->setFixedWidth(80);
    return spin;
}

QLabel* caption(const char* text, QWidget* parent)
{
    return new QLabel(QLatin1String(text), parent);
}

} // namespace

OptionsDialog::OptionsDialog(UserSettings& settings, Prompt& prompt, std::function<QRectF()> mainGeometry,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_settings(settings),
      m_prompt(prompt),
      m_mainGeometry(std::move(mainGeometry))
{
    setObjectName(QStringLiteral("OptionsDialog"));
    setWindowTitle(QStringLiteral("Options"));
    setModal(true);

    auto* body = new BorderlessFrame(QStringLiteral(" Options"), this);
    // The close label sits at the right end of the title strip.
    auto* strip = new QHBoxLayout(body->titleStrip());
    strip->setContentsMargins(0, 0, 2, 0);
    strip->addStretch(1);
    closeLabel = new CloseLabel(body->titleStrip());
    strip->addWidget(closeLabel);
    connect(closeLabel, &CloseLabel::clicked, this, &QDialog::reject);

    static const char* const kTabCaptions[kTabs] = {"General", "LSection", "XSection", "Quantity", "Data"};
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < kTabs; ++i) {
        auto* button = new QPushButton(QLatin1String(kTabCaptions[i]), body);
        button->setObjectName(QStringLiteral("tabButton%1").arg(i));
        button->setCheckable(true);
        button->setAutoDefault(false);
        group->addButton(button, i);
        tabs->addWidget(button);
        m_tabButtons[size_t(i)] = button;
    }
    tabs->addStretch(1);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { chooseTab(Tab(id)); });

    m_frames = {makeGeneralFrame(), makeLSectionFrame(), makeXSectionFrame(), makeQuantityFrame(), makeDataFrame()};
    auto* frames = new QGridLayout;
    for (QGroupBox* frame : m_frames)
        frames->addWidget(frame, 0, 0);

    okButton = new QPushButton(QStringLiteral("&OK"), body);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("&Cancel"), body);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    applyButton = new QPushButton(QStringLiteral("&Apply"), body);
    applyButton->setObjectName(QStringLiteral("applyButton"));
    applyButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (apply())
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(applyButton);

    body->body()->addLayout(tabs);
    body->body()->addLayout(frames, 1);
    body->body()->addLayout(buttons);
    resize(int(Twips::toPixels(6600)), int(Twips::toPixels(4600)));
    load();
}

QGroupBox* OptionsDialog::makeGeneralFrame()
{
    auto* frame = new QGroupBox(QStringLiteral(" General "), this);
    frame->setObjectName(QStringLiteral("generalFrame"));
    auto* enterGroup = new QGroupBox(QStringLiteral("Enter Key Moves"), frame);
    rightOption = new QRadioButton(QStringLiteral("Right"), enterGroup);
    rightOption->setObjectName(QStringLiteral("rightOption"));
    downOption = new QRadioButton(QStringLiteral("Down"), enterGroup);
    downOption->setObjectName(QStringLiteral("downOption"));
    auto* enter = new QHBoxLayout(enterGroup);
    enter->addWidget(rightOption);
    enter->addWidget(downOption);
    enter->addStretch(1);

    autoSaveBox = new QCheckBox(QStringLiteral("Auto Save Feature"), frame);
    autoSaveBox->setObjectName(QStringLiteral("autoSaveBox"));
    autoRefreshBox = new QCheckBox(QStringLiteral("Auto Refresh Drawings"), frame);
    autoRefreshBox->setObjectName(QStringLiteral("autoRefreshBox"));
    connect(autoSaveBox, &QCheckBox::toggled, autoRefreshBox, &QWidget::setEnabled);
    readingsSpin = countSpin(frame, "readingsSpin", 15);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(enterGroup, 0, 0, 1, 2);
    grid->addWidget(autoSaveBox, 1, 0, 1, 2);
    grid->addWidget(autoRefreshBox, 2, 0, 1, 2);
    grid->addWidget(caption("Number of Readings / Section :", frame), 3, 0);
    grid->addWidget(readingsSpin, 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
    return frame;
}

QGroupBox* OptionsDialog::makeLSectionFrame()
{
    auto* frame = new QGroupBox(QStringLiteral(" L Section "), this);
    frame->setObjectName(QStringLiteral("lSectionFrame"));
    verticalScaleEdit = numberEdit(frame, "verticalScaleEdit");
    metresPerPageEdit = numberEdit(frame, "metresPerPageEdit");
    variableDatumOption = new QRadioButton(QStringLiteral("Variable Datum Line"), frame);
    variableDatumOption->setObjectName(QStringLiteral("variableDatumOption"));
    fixedDatumOption = new QRadioButton(QStringLiteral("Fixed Datum Line (Value) :"), frame);
    fixedDatumOption->setObjectName(QStringLiteral("fixedDatumOption"));
    fixedDatumValueEdit = numberEdit(frame, "fixedDatumValueEdit");
    lSectionGridBox = new QCheckBox(QStringLiteral("Grid ON / OFF"), frame);
    lSectionGridBox->setObjectName(QStringLiteral("lSectionGridBox"));

    auto* grid = new QGridLayout(frame);
    grid->addWidget(caption("Vertical Scale (M):", frame), 0, 0);
    grid->addWidget(verticalScaleEdit, 0, 1);
    grid->addWidget(caption("Metres per page :", frame), 1, 0);
    grid->addWidget(metresPerPageEdit, 1, 1);
    grid->addWidget(variableDatumOption, 2, 0, 1, 2);
    grid->addWidget(fixedDatumOption, 3, 0);
    grid->addWidget(fixedDatumValueEdit, 3, 1);
    grid->addWidget(lSectionGridBox, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    return frame;
}

QGroupBox* OptionsDialog::makeXSectionFrame()
{
    auto* frame = new QGroupBox(QStringLiteral(" X Section "), this);
    frame->setObjectName(QStringLiteral("xSectionFrame"));
    minorScaleEdit = numberEdit(frame, "minorScaleEdit");
    branchScaleEdit = numberEdit(frame, "branchScaleEdit");
    displayQtyBox = new QCheckBox(QStringLiteral("Display quantity on Sheet"), frame);
    displayQtyBox->setObjectName(QStringLiteral("displayQtyBox"));
    sectionsPerPageSpin = countSpin(frame, "sectionsPerPageSpin", 1);

    auto* grid = new QGridLayout(frame);
    grid->addWidget(caption("Minor Scale (units)", frame), 0, 0);
    grid->addWidget(minorScaleEdit, 0, 1);
    grid->addWidget(caption("Branch Scale (units)", frame), 1, 0);
    grid->addWidget(branchScaleEdit, 1, 1);
    grid->addWidget(displayQtyBox, 2, 0, 1, 2);
    grid->addWidget(caption("No. of X Sections / Page :", frame), 3, 0);
    grid->addWidget(sectionsPerPageSpin, 3, 1);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(2, 1);
    return frame;
}

QGroupBox* OptionsDialog::makeQuantityFrame()
{
    auto* frame = new QGroupBox(QStringLiteral("Quantity Calc"), this);
    frame->setObjectName(QStringLiteral("quantityFrame"));
    bifurcateBox = new QCheckBox(QStringLiteral("Display quantity break-up"), frame);
    bifurcateBox->setObjectName(QStringLiteral("bifurcateBox"));
    auto* layout = new QVBoxLayout(frame);
    layout->addWidget(bifurcateBox);
    layout->addStretch(1);
    return frame;
}

QGroupBox* OptionsDialog::makeDataFrame()
{
    auto* frame = new QGroupBox(QStringLiteral("Data"), this);
    frame->setObjectName(QStringLiteral("dataFrame"));
    orderList = new QListWidget(frame);
    orderList->setObjectName(QStringLiteral("orderList"));
    orderList->addItems({QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right")});
    orderList->setCurrentRow(0);
    orderList->setFixedSize(110, 64);
    upButton = new QPushButton(QStringLiteral("Up"), frame);
    upButton->setObjectName(QStringLiteral("upButton"));
    upButton->setAutoDefault(false);
    downButton = new QPushButton(QStringLiteral("Down"), frame);
    downButton->setObjectName(QStringLiteral("downButton"));
    downButton->setAutoDefault(false);
    connect(upButton, &QPushButton::clicked, this, [this] { moveOrderItem(-1); });
    connect(downButton, &QPushButton::clicked, this, [this] { moveOrderItem(1); });
    leftReverseBox = new QCheckBox(QStringLiteral("Left Reverse"), frame);
    leftReverseBox->setObjectName(QStringLiteral("leftReverseBox"));
    rightReverseBox = new QCheckBox(QStringLiteral("Right Reverse"), frame);
    rightReverseBox->setObjectName(QStringLiteral("rightReverseBox"));
    frequencyEdit = numberEdit(frame, "frequencyEdit");

    auto* moves = new QVBoxLayout;
    moves->addWidget(upButton);
    moves->addWidget(downButton);
    moves->addStretch(1);
    auto* every = new QHBoxLayout;
    every->addWidget(caption("Display sections every", frame));
    every->addWidget(frequencyEdit);
    every->addWidget(caption("M", frame));
    every->addStretch(1);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(caption("Order of Data", frame), 0, 0, 1, 2);
    grid->addWidget(orderList, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(leftReverseBox, 2, 0, 1, 2);
    grid->addWidget(rightReverseBox, 3, 0, 1, 2);
    grid->addLayout(every, 4, 0, 1, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(2, 1);
    return frame;
}

void OptionsDialog::moveOrderItem(int step)
{
    const int row = orderList->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= orderList->count())
        return;
    QListWidgetItem* item = orderList->takeItem(row);
    orderList->insertItem(target, item);
    orderList->setCurrentRow(target);
}

void OptionsDialog::chooseTab(Tab tab)
{
    for (int i = 0; i < kTabs; ++i) {
        m_frames[size_t(i)]->setVisible(i == int(tab));
        m_tabButtons[size_t(i)]->setChecked(i == int(tab));
    }
}

void OptionsDialog::load()
{
    chooseTab(Tab::General);
    const UserSettings& s = m_settings;
    (s.enterRight ? rightOption : downOption)->setChecked(true);
    autoSaveBox->setChecked(s.autoSave);
    autoRefreshBox->setEnabled(s.autoSave);
    (s.fixedDatum ? fixedDatumOption : variableDatumOption)->setChecked(true);
    fixedDatumValueEdit->setText(QString::number(s.fixedDatumVal));
    minorScaleEdit->setText(QString::number(s.minorScale));
    branchScaleEdit->setText(QString::number(s.branchScale));
    verticalScaleEdit->setText(QString::number(s.lSectionScale));
    metresPerPageEdit->setText(QString::number(s.metersPerPage));
    bifurcateBox->setChecked(s.qtyBifurcate);
    displayQtyBox->setChecked(s.displayQtyXSection);
}

bool OptionsDialog::apply()
{
    // Every number is read before anything is set, so that one out of range
    // leaves all settings as they were.
    // A text that does not start with a number is refused like a number out
    // of range; the refused field is shown on its tab with the cursor in it.
    struct Field {
        const char* name;
        Tab tab;
        QLineEdit* edit;
        int* value;
    };
    UserSettings next = m_settings;
    const Field fields[] = {
        {"Minor Scale (units)", Tab::XSection, minorScaleEdit, &next.minorScale},
        {"Branch Scale (units)", Tab::XSection, branchScaleEdit, &next.branchScale},
        {"Fixed Datum Line (Value)", Tab::LSection, fixedDatumValueEdit, &next.fixedDatumVal},
        {"Vertical Scale (M)", Tab::LSection, verticalScaleEdit, &next.lSectionScale},
        {"Metres per page", Tab::LSection, metresPerPageEdit, &next.metersPerPage},
    };
    for (const Field& field : fields) {
        const std::optional<double> number = leadingNumberOf(field.edit->text());
        if (!number || !NumberFormat::toInteger16(*number, field.value)) {
            m_prompt.exclamation(QStringLiteral("%1: %2 is not a whole number from -32768 to 32767. No option "
                                                "was applied.")
                                     .arg(QLatin1String(field.name), field.edit->text().trimmed()),
                                 QStringLiteral("Options"));
            chooseTab(field.tab);
            field.edit->setFocus();
            field.edit->selectAll();
            return false;
        }
    }
    next.enterRight = rightOption->isChecked();
    next.autoSave = autoSaveBox->isChecked();
    next.qtyBifurcate = bifurcateBox->isChecked();
    next.displayQtyXSection = displayQtyBox->isChecked();
    next.fixedDatum = fixedDatumOption->isChecked();
    m_settings = next;
    m_settings.save(m_mainGeometry());
    return true;
}
