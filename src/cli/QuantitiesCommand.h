#pragma once

#include <QStringList>

// quantities FILE --section ID [--executed] [--chainage C]
// quantities FILE --section ID [--executed] --xlsx OUT.xlsx [--areas]
int quantitiesCommand(const QStringList& args);
