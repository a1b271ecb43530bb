#include "core/ApplicationState.h"

ApplicationState& ApplicationState::instance()
{
    static ApplicationState state;
    return state;
}
