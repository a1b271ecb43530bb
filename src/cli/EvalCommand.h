#pragma once

#include <QStringList>

// eval FORMULA [NAME=VALUE ...]: the value of one formula of the design
// evaluator with the variables set in the order given.
int evalCommand(const QStringList& args);
