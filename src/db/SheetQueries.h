#pragma once

#include <QString>
#include <QtGlobal>

// The statements with which the data sheets read their rows: the fields
// they show, then the fields they keep hidden (ID, SectionID), in the order
// the sheet lists them. The IDs are numbers of the open project, never
// typed text.
namespace SheetQueries {

QString packages();
QString sections(qint32 packageId);
QString designDetails(qint32 sectionId);
QString designLevels(qint32 sectionId);
// The Initial or the Executed levels of a section.
QString levels(const QString& table, qint32 sectionId);
QString outlets(qint32 sectionId);

} // namespace SheetQueries
