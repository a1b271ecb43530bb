#pragma once

#include <QStringList>

// import-levels FILE --section ID --table Initial|Executed CSV [--metres|--km]
int importLevelsCommand(const QStringList& args);
