#pragma once

#include <QStringList>

// geometry FILE --section ID --chainage C [--executed]
int CmdGeometry(const QStringList& args);
