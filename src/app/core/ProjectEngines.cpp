#include "app/core/ProjectEngines.h"

ProjectEngines::ProjectEngines(const Database& db, const ApplicationState& state, ErrorSink& errors)
    : m_designLevel(db, state, errors)
{
}
