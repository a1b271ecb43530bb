#pragma once

#include <QStringList>

// orvelta-cli process-status: whether this process could leave a core dump
// holding the password ("dumpable" and the core file size limit, from the
// process itself). A check for installations and tests; not in the usage.
int processStatusCommand(const QStringList& args);
