#pragma once

#include <QDialog>
#include <QRectF>

#include <array>
#include <functional>

class CloseLabel;
class Prompt;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
struct UserSettings;

// The options dialog: a borderless, modal window with a title strip, a
// close label and five tabs (General, LSection, XSection, Quantity, Data),
// each showing its own frame. It loads the user settings when it opens;
// Apply (and OK before it closes) stores them in the settings and the
// settings store, together with the main window's geometry. Cancel and the
// close label close it without applying.
//
// The controls of no setting (Auto Refresh Drawings, the readings and
// sections counts, the grid switch and the whole Data tab) can be changed
// but keep nothing between openings.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    enum class Tab { General, LSection, XSection, Quantity, Data };
    static constexpr int kTabs = 5;

    // mainGeometry: the main window's geometry in twips, stored with the
    // settings.
    OptionsDialog(UserSettings& settings, Prompt& prompt, std::function<QRectF()> mainGeometry,
                  QWidget* parent = nullptr);

    void chooseTab(Tab tab);
    // Sets the settings from the controls and stores them; false, with a
    // message naming the field, when a field holds no number or one that does
    // not fit 16 bits: nothing is set or stored then, and the field is shown
    // on its tab with the cursor in it.
    bool apply();

    QPushButton* tabButton(Tab tab) const { return m_tabButtons[size_t(tab)]; }
    QGroupBox* frame(Tab tab) const { return m_frames[size_t(tab)]; }

    // The controls, by the settings they show.
    QRadioButton* rightOption;
    QRadioButton* downOption;
    QCheckBox* autoSaveBox;
    QCheckBox* autoRefreshBox;
    QSpinBox* readingsSpin;
    QLineEdit* verticalScaleEdit;
    QLineEdit* metresPerPageEdit;
    QRadioButton* variableDatumOption;
    QRadioButton* fixedDatumOption;
    QLineEdit* fixedDatumValueEdit;
    QCheckBox* lSectionGridBox;
    QLineEdit* minorScaleEdit;
    QLineEdit* branchScaleEdit;
    QCheckBox* displayQtyBox;
    QSpinBox* sectionsPerPageSpin;
    QCheckBox* bifurcateBox;
    QListWidget* orderList;
    QPushButton* upButton;
    QPushButton* downButton;
    QCheckBox* leftReverseBox;
    QCheckBox* rightReverseBox;
    QLineEdit* frequencyEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* applyButton;
    CloseLabel* closeLabel;

private:
    QGroupBox* makeGeneralFrame();
    QGroupBox* makeLSectionFrame();
    QGroupBox* makeXSectionFrame();
    QGroupBox* makeQuantityFrame();
    QGroupBox* makeDataFrame();
    void load();
    void moveOrderItem(int step);

    UserSettings& m_settings;
    Prompt& m_prompt;
    std::function<QRectF()> m_mainGeometry;
    std::array<QPushButton*, kTabs> m_tabButtons{};
    std::array<QGroupBox*, kTabs> m_frames{};
};
