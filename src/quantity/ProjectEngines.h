#pragma once

#include "design/DesignEngine.h"
#include "quantity/QuantityEngine.h"

struct EngineContext;
class Database;
class ErrorSink;

// The engines of one open project, holding the module-wide working state of
// the design and quantity code (variable table, design caches, prepared
// statements, the last cross-section). Made when a database opens and
// replaced when another opens, so that no state of one project reaches the
// next.
class ProjectEngines {
public:
    ProjectEngines(const Database& db, EngineContext& context, ErrorSink& errors);
    ProjectEngines(const ProjectEngines&) = delete;
    ProjectEngines& operator=(const ProjectEngines&) = delete;

    DesignEngine& designEngine() { return m_designEngine; }
    QuantityEngine& quantityEngine() { return m_quantityEngine; }

private:
    DesignEngine m_designEngine;
    QuantityEngine m_quantityEngine; // uses m_designEngine, so it is declared after it
};
