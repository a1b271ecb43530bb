#pragma once

#include <QString>

// The main window's status bar panels as a quantity run writes them: panel 1
// the cut volume, panel 2 the fill volume, panel 3 the run time.
class QuantityStatusBar {
public:
    virtual ~QuantityStatusBar() = default;
    virtual void setPanelText(int panel, const QString& text) = 0;
};
