#pragma once

#include <QStringList>

// orvelta-cli haulplan FILE --section ID --haul-cost C --borrow-cost C
// --waste-cost C [--free-haul METRES] [--block METRES] [--pits LIST]
// [--sites LIST] [--method M] [--executed]: the cheapest haul plan.
int haulPlanCommand(const QStringList& args);
