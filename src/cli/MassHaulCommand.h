#pragma once

#include <QStringList>

// orvelta-cli masshaul FILE --section ID [--method M] [--free-haul METRES]
// [--balance-line M3] [--borrow-cost C --overhaul-cost C] [--executed]:
// the mass-haul diagram of the section as CSV blocks.
int massHaulCommand(const QStringList& args);
