#pragma once

#include <QStringList>

// dxf FILE --section ID OUT.dxf [--executed] [--from C] [--to C]
int dxfCommand(const QStringList& args);
