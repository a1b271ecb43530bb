#pragma once

#include <QString>

class Database;

// Builds new project databases: the empty schema, and the demonstration
// project (a trapezoidal canal over rolling ground, partly in cut and partly
// in fill) scaled by chainage and point counts for benchmarks.
class SampleProject {
public:
    struct Options {
        int chainages = 101;  // every 0.020 km from 0
        int points = 21;      // per chainage, from offset -30 to +30 (odd: one at 0)
        quint32 seed = 1;
    };

    // Creates FILE with the schema of resources/schema.sql; refuses an
    // existing file. false with *error on failure.
    static bool createEmpty(Database& db, const QString& path, const QString& password, QString* error);
    // Fills a freshly created project with the demonstration data. Throws DbError.
    static void fillSample(const Database& db, const Options& options);
    // Builds FILE, the schema and (with sample) the demonstration data, in a
    // temporary file beside it and puts it in place only when it is
    // complete, so that a failure or a kill never leaves a partial project
    // under FILE; an existing FILE is never overwritten. false with *error
    // on failure.
    static bool createFile(const QString& path, const QString& password, bool sample, const Options& options,
                           QString* error);
    // The ground level of the sample at a chainage (km) and offset (m).
    static double groundLevel(double chainage, double offset, quint32 seed);
};
