#pragma once

#include <QStringList>

// quantities FILE --section ID [--executed] [--chainage C]
int quantitiesCommand(const QStringList& args);
