#pragma once

#include <QStringList>

// geometry FILE --section ID --chainage C [--executed]
int geometryCommand(const QStringList& args);
