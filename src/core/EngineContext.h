#pragma once

#include <QtGlobal>

// What the design and quantity engines read of the open project's session:
// the current section and the two flags that steer a quantity run. The
// session owns it; the engines keep a reference, so a change of section or
// of the "Executed Lvl" check box reaches them without a call.
struct EngineContext {
    qint32 sectionId = 0;             // 0 = none
    // Executed levels take part in areas, quantities, viewers and sheets.
    bool useExecutedLevels = false;
    // The DesignQty chainages must be made those of Initial again before
    // the next quantity run (the section changed, or rows were added).
    bool quantityResyncNeeded = false;
};
