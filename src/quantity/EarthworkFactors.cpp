#include "quantity/EarthworkFactors.h"

#include "db/Database.h"
#include "db/Single.h"
#include "db/Statement.h"

bool EarthworkFactors::isValid() const
{
    const auto inRange = [](double f) { return f >= kMinimum && f <= kMaximum; };
    return inRange(cutBulking) && inRange(fillShrinkage);
}

EarthworkFactors EarthworkFactors::read(const Database& db, qint64 designId)
{
    EarthworkFactors factors;
    Statement exists = db.prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='DesignFactors'"));
    if (!exists.step() || exists.columnInt64(0) == 0)
        return factors;
    Statement st = db.prepare(QStringLiteral("SELECT CutBulking, FillShrinkage FROM DesignFactors WHERE DesignID=?"));
    st.bind(1, designId);
    if (!st.step())
        return factors;
    // A factor left empty is 1.
    if (!st.isNull(0))
        factors.cutBulking = st.columnDouble(0);
    if (!st.isNull(1))
        factors.fillShrinkage = st.columnDouble(1);
    return factors;
}

void EarthworkFactors::write(const Database& db, qint64 designId, const EarthworkFactors& factors)
{
    Statement st = db.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO DesignFactors (DesignID, CutBulking, FillShrinkage) VALUES (?, ?, ?)"));
    st.bind(1, designId).bind(2, Single::fromDouble(factors.cutBulking)).bind(3, Single::fromDouble(factors.fillShrinkage));
    st.run();
}
