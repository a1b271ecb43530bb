#pragma once

#include <QStringList>

// sheets FILE --section ID --pdf OUT [--executed]
int sheetsCommand(const QStringList& args);
