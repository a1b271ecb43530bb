#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class Database;

// Deletes records named by their IDs with a statement given by a sheet, in
// which "<paramID>" stands for the IDs, separated by ", ". The IDs are
// written as numbers, never taken from typed text. Throws DbError.
class RecordDeletion {
public:
    static void deleteByIds(const Database& db, const QString& deleteQuery, const QList<qint64>& ids);
};
