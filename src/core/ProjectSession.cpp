#include "core/ProjectSession.h"

#include "db/DbError.h"
#include "db/Statement.h"

namespace {

QString textOrEmpty(const Statement& st, int column)
{
    return st.isNull(column) ? QString() : st.columnText(column);
}

} // namespace

void ProjectSession::selectPackage(qint32 id)
{
    Statement st = m_database.prepare(QStringLiteral("Select [Name],Phase,District from Package where ID=?"));
    st.bind(1, qint64(id));
    if (!st.step())
        throw DbError(QStringLiteral("No current record: there is no package with ID %1.").arg(id));
    m_packageId = id;
    m_packageName = textOrEmpty(st, 0);
    m_packagePhase = textOrEmpty(st, 1);
    m_packageDistrict = textOrEmpty(st, 2);
}

void ProjectSession::selectSection(qint32 id)
{
    Statement st = m_database.prepare(
        QStringLiteral("Select [Description], [Title], [DesignID] from Sections where ID=?"));
    st.bind(1, qint64(id));
    if (!st.step())
        throw DbError(QStringLiteral("No current record: there is no section with ID %1.").arg(id));
    m_context.sectionId = id;
    m_sectionDescription = textOrEmpty(st, 0);
    m_sectionTitle = textOrEmpty(st, 1);
    m_designId = st.isNull(2) ? 0 : qint32(st.columnInt64(2));
    m_context.quantityResyncNeeded = true;
}

void ProjectSession::clearSelection()
{
    m_designId = 1;
    m_packageId = 0;
    m_context.sectionId = 0;
}
