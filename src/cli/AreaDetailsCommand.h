#pragma once

#include <QStringList>

// area-details FILE --section ID --chainage C [--executed]
int areaDetailsCommand(const QStringList& args);
