#pragma once

#include <QStringList>

// quantities FILE --section ID [--executed] [--chainage C]
int CmdQuantities(const QStringList& args);
