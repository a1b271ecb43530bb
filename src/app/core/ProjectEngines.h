#pragma once

#include "design/modDesignLevel.h"
#include "quantity/Quantity.h"

class ApplicationState;
class Database;
class ErrorSink;

// The engines of one open project, holding the module-wide working state of
// the design and quantity code (variable table, design caches, prepared
// statements, the last cross-section). Made when a database opens and
// replaced when another opens, so that no state of one project reaches the
// next.
class ProjectEngines {
public:
    ProjectEngines(const Database& db, ApplicationState& state, ErrorSink& errors);
    ProjectEngines(const ProjectEngines&) = delete;
    ProjectEngines& operator=(const ProjectEngines&) = delete;

    modDesignLevel& DesignLevel() { return m_designLevel; }
    Quantity& Quantities() { return m_quantity; }

private:
    modDesignLevel m_designLevel;
    Quantity m_quantity; // uses m_designLevel, so it is declared after it
};
