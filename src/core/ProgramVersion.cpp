#include "core/ProgramVersion.h"

#include "GitDescription.h"

QString ProgramVersion::number()
{
    return QStringLiteral("%1.%2.%3").arg(ORVELTA_VERSION_MAJOR).arg(ORVELTA_VERSION_MINOR).arg(ORVELTA_VERSION_PATCH);
}

QString ProgramVersion::text()
{
    const QString description = QStringLiteral(ORVELTA_GIT_DESCRIPTION);
    return description.isEmpty() ? number() : number() + QStringLiteral(" (") + description + u')';
}
