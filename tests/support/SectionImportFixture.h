#pragma once

#include "TestProject.h"

#include "core/EngineContext.h"
#include "db/Statement.h"
#include "design/DesignEngine.h"
#include "quantity/QuantityEngine.h"

#include <QStringList>

#include <memory>

// The sample project with an empty second section of the same package, and
// the engines on it working on that section: the target of the import tests.
struct SectionImportFixture {
    SectionImportFixture()
        : project(true, QStringLiteral("INSERT INTO Sections (ID, PackageID, Description, Title, DesignID) "
                                       "VALUES (2, 1, 'Branch Canal', '', 1)"))
    {
        context.sectionId = 2;
        design = std::make_unique<DesignEngine>(project.db(), context, errors);
        quantity = std::make_unique<QuantityEngine>(project.db(), context, *design, errors);
    }

    qint64 count(const QString& sql) { return project.db().scalar(sql).toLongLong(); }
    QStringList column(const QString& sql)
    {
        QStringList values;
        Statement st = project.db().prepare(sql);
        while (st.step())
            values << st.columnText(0);
        return values;
    }

    TestProject project;
    EngineContext context;
    RecordingErrorSink errors;
    std::unique_ptr<DesignEngine> design;
    std::unique_ptr<QuantityEngine> quantity;
};
