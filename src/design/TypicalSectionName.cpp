#include "design/TypicalSectionName.h"

#include "db/Database.h"
#include "db/Statement.h"

std::optional<QString> TypicalSectionName::read(const Database& db)
{
    Statement st = db.prepare(QStringLiteral("SELECT [Name] FROM DesignList WHERE ID=1"));
    if (!st.step())
        return std::nullopt;
    return st.value(0).toString();
}
