#pragma once

#include <QStringList>

// orvelta-cli report FILE --section ID --pdf OUT [--areas] [--executed]
int reportCommand(const QStringList& args);
