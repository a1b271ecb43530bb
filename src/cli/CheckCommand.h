#pragma once

#include <QStringList>

// check FILE --section ID
int checkCommand(const QStringList& args);
