#pragma once

#include <QStringList>

// orvelta-cli upgrade FILE: rewrites a project file of 1 KB cipher pages
// into 4 KB pages with the level indexes.
int upgradeCommand(const QStringList& args);
