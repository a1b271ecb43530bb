#pragma once

#include <QList>
#include <QtGlobal>

class Database;

// The chainages of one section's quantity rows (DesignQty), in increasing
// order and without the rows that have none: the chainages the cross-section
// viewer steps through. The section is bound as a number; database failures
// reach the caller as DbError.
class SectionChainages {
public:
    static QList<float> read(const Database& db, qint32 sectionId);
};
