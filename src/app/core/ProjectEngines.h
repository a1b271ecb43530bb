#pragma once

#include "design/modDesignLevel.h"

class ApplicationState;
class Database;
class ErrorSink;

// The engines of one open project, holding the module-wide working state of
// the design (and later quantity) code. Made when a database opens and
// replaced when another opens, so that no state of one project reaches the
// next.
class ProjectEngines {
public:
    ProjectEngines(const Database& db, const ApplicationState& state, ErrorSink& errors);
    ProjectEngines(const ProjectEngines&) = delete;
    ProjectEngines& operator=(const ProjectEngines&) = delete;

    modDesignLevel& DesignLevel() { return m_designLevel; }

private:
    modDesignLevel m_designLevel;
};
