#pragma once

#include <QStringList>

// import-landxml FILE --section ID IN.xml [--alignment NAME] [--surface NAME]
//                [--executed-surface NAME] [--design-profile]
int importLandXmlCommand(const QStringList& args);
