#pragma once

#include <QStringList>

// check FILE --section ID
int CmdCheck(const QStringList& args);
