#include "quantity/LevelLimits.h"

#include "db/Single.h"

#include <cmath>

namespace LevelLimits {

QString levelProblem(const QString& name, double level)
{
    if (level >= kMinLevel && level <= kMaxLevel)
        return QString();
    return QStringLiteral("%1 %2 is outside 50 to 200").arg(name, Single::text(level));
}

QString offsetProblem(double offset)
{
    if (std::fabs(offset) <= kMaxOffset)
        return QString();
    return QStringLiteral("Offset %1 is outside -100 to 100").arg(Single::text(offset));
}

} // namespace LevelLimits
