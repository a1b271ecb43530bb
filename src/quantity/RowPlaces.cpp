#include "quantity/RowPlaces.h"

QString RowPlaces::message(int line, int place, const QString& problem) const
{
    if (place < 0 || place >= int(m_places.size()))
        return QStringLiteral("Line %1: %2.").arg(line).arg(problem);
    return QStringLiteral("Line %1: %2: %3.").arg(line).arg(m_places[size_t(place)], problem);
}
