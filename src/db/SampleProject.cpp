#include "db/SampleProject.h"

#include "db/ChainageMark.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/NumberFormat.h"
#include "db/Single.h"

#include <QFile>
#include <QUuid>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>

#include <unistd.h>

// The schema is compiled into the core library; a static library needs its
// resources registered by hand (outside any namespace).
static QString schemaText()
{
    Q_INIT_RESOURCE(core);
    QFile file(QStringLiteral(":/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The schema resource is missing from this build."));
    return QString::fromUtf8(file.readAll());
}

namespace {

constexpr double kChainageStep = 0.020; // km
constexpr double kHalfWidth = 30.0;     // m

void insertDesignProfile(const Database& db)
{
    struct Row { int serial; const char* lcr; const char* offset; const char* value; };
    static const Row rows[] = {
        {1, "C", "0", "$CL"},
        {2, "L", "$BW/2", "$LP_Val"},
        {3, "L", "$LP_Off+($FSD+$FB)*$SSI", "$LP_Val+$FSD+$FB"},
        {4, "L", "$LP_Off+$TW", "$LP_Val"},
        {5, "R", "$BW/2", "$RP_Val"},
        {6, "R", "$RP_Off+($FSD+$FB)*$SSI", "$RP_Val+$FSD+$FB"},
        {7, "R", "$RP_Off+$TW", "$RP_Val"},
    };
    Statement st = db.prepare(QStringLiteral(
        "INSERT INTO DesignExp (DesignID, Serial, LCR, Offset, Value) VALUES (1, ?, ?, ?, ?)"));
    for (const Row& r : rows) {
        st.reset();
        st.bind(1, r.serial).bind(2, QString::fromLatin1(r.lcr));
        st.bind(3, QString::fromLatin1(r.offset)).bind(4, QString::fromLatin1(r.value));
        st.run();
    }
    db.execute(QStringLiteral("INSERT INTO QtyDefine (DesignID, ColNo, QType, StartOffset, EndOffset, LRB) "
                              "VALUES (1, 1, 'CUT', '0', '9999', 'B'), (1, 2, 'FILL', '0', '9999', 'B')"));
    db.execute(QStringLiteral("INSERT INTO DesignList (ID, [Name]) VALUES (1, 'Canal')"));
}

// Offsets of one cross-section, from -30 to +30, always with one at 0.
QList<double> sampleOffsets(int points)
{
    const int n = points < 3 ? 3 : (points % 2 == 0 ? points + 1 : points);
    QList<double> offsets;
    for (int i = 0; i < n; ++i)
        offsets << Single::fromDouble(-kHalfWidth + 2.0 * kHalfWidth * i / (n - 1));
    offsets[n / 2] = 0.0;
    return offsets;
}

} // namespace

double SampleProject::groundLevel(double chainage, double offset, quint32 seed)
{
    // Rolling ground around 101 m: a long wave along the canal that takes the
    // bed (100 m) in and out of cut and the banks (102 m) in and out of fill,
    // a gentle cross fall, and a small seeded ripple.
    const double phase = double(seed % 1000) * 0.61;
    const double along = 1.3 * std::sin(2.0 * M_PI * chainage / 0.8 + phase);
    const double across = 0.015 * offset + 0.25 * std::sin(offset / 7.0 + chainage * 11.0 + phase);
    return 101.0 + along + across;
}

bool SampleProject::createEmpty(Database& db, const QString& path, const QString& password, QString* error)
{
    if (!db.create(path, password, error))
        return false;
    try {
        Transaction tx(db);
        for (const QString& statement : schemaText().split(u';', Qt::SkipEmptyParts)) {
            if (!statement.trimmed().isEmpty())
                db.execute(statement);
        }
        // The triggers of the chainage mark hold ";" in their bodies: they
        // are made in code, as for a file made before them.
        ChainageMark(db).add();
        tx.commit();
    } catch (const DbError& e) {
        *error = e.description();
        db.close();
        QFile::remove(path);
        return false;
    }
    return true;
}

void SampleProject::fillSample(const Database& db, const Options& options)
{
    Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO Package (ID, [Name], Phase, District) VALUES (1, 'Demo Package', '2026', 'North')"));
    db.execute(QStringLiteral("INSERT INTO Sections (ID, PackageID, Description, Title, DesignID) "
                              "VALUES (1, 1, 'Main Canal', 'Main Canal, km 0 to end', 1)"));
    insertDesignProfile(db);
    db.execute(QStringLiteral("INSERT INTO DesignDetails (Chainage, BW, FSD, FB, SSI, TW, SRS_LEFT, SRS_RIGHT, SectionID) "
                              "VALUES (0, 6, 1.5, 0.5, 1.5, 3, 2, 2, 1)"));

    const int chainages = qMax(2, options.chainages);
    const double lastChainage = (chainages - 1) * kChainageStep;
    // Design levels fall evenly from 100.000 to 99.600 over the whole length,
    // with a row every 0.5 km and one at the end.
    Statement level = db.prepare(QStringLiteral("INSERT INTO DesignLevels (Chainage, [Level], SectionID) VALUES (?, ?, 1)"));
    const int designRows = qMax(1, int(std::ceil(lastChainage / 0.5)));
    for (int i = 0; i <= designRows; ++i) {
        const double c = qMin(lastChainage, i * 0.5);
        level.reset();
        level.bind(1, Single::fromDouble(c)).bind(2, Single::fromDouble(100.0 - 0.4 * c / lastChainage));
        level.run();
    }

    const QList<double> offsets = sampleOffsets(options.points);
    Statement ground = db.prepare(QStringLiteral("INSERT INTO Initial (SectionID, Chainage, Offset, [Level]) VALUES (1, ?, ?, ?)"));
    for (int k = 0; k < chainages; ++k) {
        const double c = Single::fromDouble(NumberFormat::roundHalfEven(k * kChainageStep, 3));
        for (double offset : offsets) {
            ground.reset();
            ground.bind(1, c).bind(2, offset);
            ground.bind(3, Single::fromDouble(NumberFormat::roundHalfEven(groundLevel(c, offset, options.seed), 3)));
            ground.run();
        }
    }
    tx.commit();
}

bool SampleProject::createFile(const QString& path, const QString& password, bool sample, const Options& options,
                               QString* error)
{
    const QString partial = path + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::Id128);
    bool built = false;
    {
        Database db;
        try {
            built = createEmpty(db, partial, password, error);
            if (built && sample)
                fillSample(db, options);
        } catch (const DbError& e) {
            *error = e.descriptionWithFile();
            built = false;
        } catch (const std::exception& e) {
            *error = QStringLiteral("Cannot create \"%1\": %2").arg(path, QString::fromLocal8Bit(e.what()));
            built = false;
        }
    }
    // link() refuses an existing FILE, which is never overwritten.
    if (built && ::link(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        *error = errno == EEXIST ? QStringLiteral("The file \"%1\" already exists; it is not overwritten.").arg(path)
                                 : QStringLiteral("Cannot create \"%1\": %2").arg(path, QString::fromLocal8Bit(
                                                                                            std::strerror(errno)));
        built = false;
    }
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
    return built;
}
