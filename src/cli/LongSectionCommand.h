#pragma once

#include <QStringList>

// orvelta-cli lsection FILE --section ID --pdf OUT [--executed]
int longSectionCommand(const QStringList& args);
