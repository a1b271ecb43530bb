#pragma once

#include <QStringList>

// landxml FILE --section ID OUT.xml [--executed]
int landXmlCommand(const QStringList& args);
