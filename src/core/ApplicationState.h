#pragma once

#include "core/UserSettings.h"

// The one process-wide record: the user's settings and whether the error
// list is showing. The open project (its session) belongs to the project's
// document. Procedures take it by reference so that tests can use their own
// instance; the program uses instance().
class ApplicationState {
public:
    static ApplicationState& instance();

    UserSettings settings;
    bool errorWindowOpen = false;
};
