#pragma once

#include "db/Database.h"
#include "db/SampleProject.h"

#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

// The sample project of a benchmark, in a temporary folder: its size from
// "--chainages N" and "--points M", with the benchmark's own defaults.
class BenchProject {
public:
    static constexpr const char* kPassword = "bench";

    BenchProject(const QStringList& args, int defaultChainages, int defaultPoints)
    {
        SampleProject::Options options;
        options.chainages = argValue(args, QStringLiteral("--chainages"), defaultChainages);
        options.points = argValue(args, QStringLiteral("--points"), defaultPoints);
        m_chainages = options.chainages;
        m_path = m_dir.path() + QStringLiteral("/bench.mdb");
        QString error;
        if (!SampleProject::createEmpty(m_db, m_path, QLatin1String(kPassword), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(2);
        }
        SampleProject::fillSample(m_db, options);
    }

    Database& db() { return m_db; }
    const QString& path() const { return m_path; }
    int chainages() const { return m_chainages; }

    // Closes and opens the file again, so that a measurement starts on a
    // fresh connection with a cold page cache.
    void reopen()
    {
        m_db.close();
        QString error;
        if (!m_db.open(m_path, QLatin1String(kPassword), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(2);
        }
    }

    static int argValue(const QStringList& args, const QString& name, int fallback)
    {
        const int i = int(args.indexOf(name));
        return i >= 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : fallback;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    Database m_db;
    int m_chainages = 0;
};
