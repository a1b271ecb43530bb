// orvelta-cli's commands on a large section (80,000 chainages × 41 points
// by default), end to end, on a file whose quantity chainages are in sync:
// geometry and area-details of one chainage in the middle, beside their
// yardstick, a program of its own that opens the same file (its key
// derived) and reads that chainage's rows, summing them; and landxml of the
// section beside a quantity run of it. Every round runs the commands first
// and the yardsticks last; with --base DIR the orvelta-cli of another build
// (DIR/orvelta-cli) runs in the same rounds, right after this build's.
//   bench_commands [--chainages N] [--points M] [--rounds R] [--base DIR]
#include "BenchProject.h"

#include "db/Statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kPassword = QLatin1String(BenchProject::kPassword);

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    std::exit(2);
}

QString statsText(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return QStringLiteral("min %1  median %2  max %3 ms")
        .arg(v.front(), 8, 'f', 2)
        .arg(v[v.size() / 2], 8, 'f', 2)
        .arg(v.back(), 8, 'f', 2);
}

// The yardstick: open the file and read one chainage's rows.
int readCommand(const QString& path, const QString& chainage)
{
    Database db;
    QString error;
    if (!db.open(path, kPassword, &error))
        fail(error);
    Statement st = db.prepare(QStringLiteral(
        "SELECT count(*), sum(Offset + [Level]) FROM Initial WHERE SectionID=1 AND Chainage=?"));
    st.bind(1, chainage.toDouble());
    if (!st.step() || st.columnInt64(0) == 0)
        fail(QStringLiteral("the yardstick read no rows"));
    return 0;
}

// Wall time of a program run to its end; fails unless it exits with 0.
double runMs(const QStringList& command, const QProcessEnvironment& env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    child.start(command.first(), command.mid(1));
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        fail(QStringLiteral("%1 failed: %2").arg(command.join(u' '), QString::fromLocal8Bit(child.readAllStandardError())));
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--read"))
        return readCommand(args.at(2), args.at(3));
    const int rounds = std::max(5, BenchProject::argValue(args, QStringLiteral("--rounds"), 5));
    const int baseAt = int(args.indexOf(QStringLiteral("--base")));
    const QString baseDir = baseAt >= 0 && baseAt + 1 < args.size() ? args.at(baseAt + 1) : QString();

    BenchProject project(args, 80000, 41);
    QTemporaryDir config;
    QDir().mkpath(config.path() + QStringLiteral("/Orvelta"));
    QFile credentials(config.path() + QStringLiteral("/Orvelta/credentials"));
    if (!credentials.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write the credentials"));
    credentials.write("DatabasePassword=" + kPassword.toUtf8() + "\n");
    credentials.close();
    credentials.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());

    const QString dir = QCoreApplication::applicationDirPath();
    // The sample's chainages are 0.020 km apart.
    const QString chainage = QString::number((project.chainages() / 2) * 0.02, 'f', 3);
    const QString path = project.path();
    const auto command = [&](const QString& cliDir, const char* name) {
        return QStringList{cliDir + QStringLiteral("/orvelta-cli"), QLatin1String(name), path,
                           QStringLiteral("--section"), QStringLiteral("1"), QStringLiteral("--chainage"), chainage};
    };
    // The first run brings the quantity chainages into sync.
    runMs({dir + QStringLiteral("/orvelta-cli"), QStringLiteral("quantities"), path, QStringLiteral("--section"),
           QStringLiteral("1")},
          env);
    std::printf("sample %d chainages x %s points, chainage %s, %d rounds\n", project.chainages(),
                qPrintable(QString::number(BenchProject::argValue(args, QStringLiteral("--points"), 41))),
                qPrintable(chainage), rounds);
    struct Series {
        const char* name;
        QStringList command;
        std::vector<double> ms;
    };
    const QString xml = config.path() + QStringLiteral("/section.xml");
    const auto sectionCommand = [&](const QString& cliDir, const char* name) {
        QStringList c{cliDir + QStringLiteral("/orvelta-cli"), QLatin1String(name), path, QStringLiteral("--section"),
                      QStringLiteral("1")};
        if (QLatin1String(name) == QLatin1String("landxml"))
            c << xml;
        return c;
    };
    std::vector<Series> series;
    std::vector<QString> dirs{dir};
    if (!baseDir.isEmpty())
        dirs.push_back(baseDir);
    for (const char* name : {"geometry", "area-details"}) {
        for (const QString& d : dirs)
            series.push_back({name, command(d, name), {}});
    }
    for (const QString& d : dirs)
        series.push_back({"landxml", sectionCommand(d, "landxml"), {}});
    series.push_back({"yardstick: open and read the chainage",
                      {QCoreApplication::applicationFilePath(), QStringLiteral("--read"), path, chainage},
                      {}});
    for (const QString& d : dirs)
        series.push_back({"yardstick: quantities", sectionCommand(d, "quantities"), {}});
    for (int r = 0; r < rounds; ++r) {
        for (Series& s : series)
            s.ms.push_back(runMs(s.command, env));
    }
    const auto isBase = [&](const Series& s) {
        return !baseDir.isEmpty() && s.command.first().startsWith(baseDir);
    };
    for (const Series& s : series) {
        std::printf("%-40s %s\n", qPrintable(QLatin1String(s.name) + (isBase(s) ? QStringLiteral(" (base)") : QString())),
                    qPrintable(statsText(s.ms)));
    }
    // landxml ÷ quantities of the same build, round by round.
    for (const bool base : {false, true}) {
        const Series* landxml = nullptr;
        const Series* quantities = nullptr;
        for (const Series& s : series) {
            if (isBase(s) != base)
                continue;
            if (QLatin1String(s.name) == QLatin1String("landxml"))
                landxml = &s;
            else if (QLatin1String(s.name) == QLatin1String("yardstick: quantities"))
                quantities = &s;
        }
        if (!landxml || !quantities)
            continue;
        std::vector<double> ratio;
        for (int r = 0; r < rounds; ++r)
            ratio.push_back(landxml->ms[r] / quantities->ms[r]);
        std::sort(ratio.begin(), ratio.end());
        std::printf("landxml / quantities%-20s min %6.2f  median %6.2f  max %6.2f\n", base ? " (base)" : "",
                    ratio.front(), ratio[ratio.size() / 2], ratio.back());
    }
    return 0;
}
