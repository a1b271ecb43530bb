#include "app/core/ProjectEngines.h"

ProjectEngines::ProjectEngines(const Database& db, ApplicationState& state, ErrorSink& errors)
    : m_designLevel(db, state, errors), m_quantity(db, state, m_designLevel, errors)
{
}
