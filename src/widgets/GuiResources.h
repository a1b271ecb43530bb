#pragma once

// The icons and pictures compiled into the GUI library. A static library's
// resources are registered only when asked for, since nothing else refers
// to them; every window that shows one calls Load first.
class GuiResources {
public:
    static void load();
};
