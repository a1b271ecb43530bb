#pragma once

#include <QStringList>

// area-details FILE --section ID --chainage C [--executed]
int CmdAreaDetails(const QStringList& args);
