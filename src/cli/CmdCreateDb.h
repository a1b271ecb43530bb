#pragma once

#include <QStringList>

// create-db FILE [--sample [--chainages N] [--points M] [--seed S]]
int CmdCreateDb(const QStringList& args);
