#include "widgets/GuiResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void loadGuiResources()
{
    Q_INIT_RESOURCE(gui);
}

void GuiResources::load()
{
    static const bool loaded = [] {
        loadGuiResources();
        return true;
    }();
    (void)loaded;
}
