#include "quantity/ProjectEngines.h"

ProjectEngines::ProjectEngines(const Database& db, EngineContext& context, ErrorSink& errors)
    : m_designEngine(db, context, errors), m_quantityEngine(db, context, m_designEngine, errors)
{
}
