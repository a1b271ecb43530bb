#include "TestProject.h"

#include "db/DbError.h"
#include "db/SampleProject.h"
#include "document/ProjectDocument.h"
#include "quantity/ProjectEngines.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

const QString& TestEnvironment::configHome()
{
    static QTemporaryDir dir;
    static const QString home = [] {
        const QString path = dir.path() + QStringLiteral("/config");
        QDir().mkpath(path + QStringLiteral("/Orvelta"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(path));
        QFile file(path + QStringLiteral("/Orvelta/credentials"));
        if (file.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            file.write("DatabasePassword=" + password().toUtf8() + "\n");
        return path;
    }();
    return home;
}

QString TestEnvironment::tempPath(const QString& name)
{
    static QTemporaryDir dir;
    return dir.path() + u'/' + name;
}

TestProject::TestProject(bool sample, const QString& fixtureSql)
{
    TestEnvironment::configHome();
    m_path = TestEnvironment::tempPath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mdb"));
    QString error;
    if (!SampleProject::createEmpty(m_db, m_path, TestEnvironment::password(), &error))
        qFatal("cannot create a test project: %s", qPrintable(error));
    if (sample)
        SampleProject::fillSample(m_db, {});
    if (!fixtureSql.isEmpty())
        run(fixtureSql);
}

void TestProject::run(const QString& sql)
{
    for (const QString& statement : sql.split(u';', Qt::SkipEmptyParts)) {
        if (statement.trimmed().isEmpty())
            continue;
        try {
            m_db.execute(statement);
        } catch (const DbError& e) {
            qFatal("fixture statement failed: %s: %s", qPrintable(statement), qPrintable(e.description()));
        }
    }
}

void openDocument(ProjectDocument& document, const TestProject& project, ErrorSink& errors, qint32 section)
{
    QString error;
    if (!document.openDatabase(project.path(), TestEnvironment::password(), errors, &error))
        qFatal("cannot open the test project: %s", qPrintable(error));
    if (const std::optional<QString> failure = document.engines()->designEngine().loadDesignProfile())
        qFatal("design profile not loaded: %s", qPrintable(*failure));
    document.session().setSectionId(section);
    document.session().setQuantityResyncNeeded(true);
}
