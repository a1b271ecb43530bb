#pragma once

#include "core/ProjectSession.h"
#include "core/UserSettings.h"

// The one process-wide record: the open project's session, the user's
// settings and whether the error list is showing. Procedures take it by
// reference so that tests can use their own instance; the program uses
// instance().
class ApplicationState {
public:
    static ApplicationState& instance();

    ProjectSession session;
    UserSettings settings;
    bool errorWindowOpen = false;
};
