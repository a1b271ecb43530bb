#pragma once

#include <QStringList>

// create-db FILE [--sample [--chainages N] [--points M] [--seed S]]
int createDbCommand(const QStringList& args);
