#include "document/ProjectDocument.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/GetNextID.h"
#include "db/RecordDeletion.h"
#include "db/RecordInsertion.h"
#include "document/LevelPoint.h"
#include "quantity/LevelPointStore.h"
#include "quantity/VolumeMethodRun.h"
#include "quantity/ProjectEngines.h"

#include <exception>

namespace {

const QString kDesignQty = QStringLiteral("DesignQty");

} // namespace

ProjectDocument::ProjectDocument(QObject* parent) : QObject(parent) {}

ProjectDocument::~ProjectDocument() = default;

bool ProjectDocument::openDatabase(const QString& path, const QString& password, ErrorSink& errors, QString* error)
{
    // A trial open first: a wrong file must not cost the user the project
    // that is open now. The trial's connection becomes the project's, so the
    // key is derived once.
    Database probe;
    if (!probe.open(path, password, error))
        return false;
    // The engines' statements belong to the connection that goes.
    setEngines(nullptr);
    m_session.database().adopt(probe);
    m_session.setDatabasePath(path);
    m_session.setDesignId(1);
    setEngines(std::make_unique<ProjectEngines>(m_session.database(), m_session.engineContext(), errors));
    return true;
}

void ProjectDocument::closeDatabase()
{
    setEngines(nullptr);
    m_session.database().close();
}

void ProjectDocument::setEngines(std::unique_ptr<ProjectEngines> engines)
{
    m_engines = std::move(engines);
    emit enginesReplaced();
}

void ProjectDocument::setVolumeMethod(VolumeMethod method)
{
    VolumeMethods::write(database(), method);
    emit changed({QStringLiteral("ProjectSettings"), 0, {}, nullptr});
}

void ProjectDocument::showChainageRange(qint32 sectionId, double from, double to, const QObject* source)
{
    emit chainageRangeShown(sectionId, from, to, source);
}

void ProjectDocument::setEarthworkFactors(const EarthworkFactors& factors)
{
    EarthworkFactors::write(database(), m_session.designId(), factors);
    emit changed({QStringLiteral("DesignFactors"), 0, {}, nullptr});
}

QuantityEngine& ProjectDocument::quantityEngine() const
{
    if (!m_engines)
        throw DbError(QStringLiteral("No project database is open."));
    return m_engines->quantityEngine();
}

void ProjectDocument::announceChanges(qint64 before, const ProjectChange& change)
{
    if (database().totalChanges() != before)
        emit changed(change);
}

// ---- a sheet's rows ---------------------------------------------------------

std::optional<RowBatch::Failure> ProjectDocument::writeRows(RowBatch& batch, const ProjectChange& change)
{
    using Failure = RowBatch::Failure;
    const QList<int> rows = batch.rows();
    const int firstRow = rows.isEmpty() ? 0 : rows.first();
    const Database& db = database();
    const qint64 before = db.totalChanges();
    if (rows.size() == 1) {
        try {
            batch.write(firstRow);
        } catch (const DbError& e) {
            return Failure{Failure::Stage::Row, firstRow, e.description()};
        }
        announceChanges(before, change);
        return std::nullopt;
    }
    std::optional<Transaction> transaction;
    try {
        transaction.emplace(db);
    } catch (const DbError& e) {
        return Failure{Failure::Stage::Begin, firstRow, e.description()};
    }
    // Rows before a refused one are committed; the rest stay as they are.
    std::optional<Failure> refusal;
    for (int r : rows) {
        try {
            batch.write(r);
        } catch (const DbError& e) {
            refusal = Failure{Failure::Stage::Row, r, e.description()};
            break;
        }
    }
    const bool wrote = db.totalChanges() != before;
    try {
        transaction->commit();
    } catch (const DbError& e) {
        transaction.reset();
        batch.commitRefused();
        return Failure{Failure::Stage::Commit, firstRow, e.description()};
    }
    if (wrote)
        emit changed(change);
    return refusal;
}

// ---- Edit > Add and Delete ------------------------------------------------

qint32 ProjectDocument::addPackage(qint64 phase, const QObject* source)
{
    const qint32 id = nextId(database(), QStringLiteral("Package"));
    RecordInsertion::addPackage(database(), id, phase);
    emit changed({QStringLiteral("Package"), 0, {}, source});
    return id;
}

qint32 ProjectDocument::addSection(qint32 packageId, const QObject* source)
{
    const qint32 id = nextId(database(), QStringLiteral("Sections"));
    RecordInsertion::addSection(database(), id, packageId);
    emit changed({QStringLiteral("Sections"), 0, {}, source});
    return id;
}

void ProjectDocument::addRecords(const QString& table, qint32 sectionId, std::optional<double> chainage, int n,
                                 const QObject* source)
{
    // The rows inserted before a refused one stay, and are announced; a
    // refused commit stores none.
    const qint64 before = database().totalChanges();
    Transaction transaction(database());
    std::exception_ptr refusal;
    try {
        RecordInsertion::addSectionRows(database(), table, sectionId, chainage, n);
    } catch (const DbError&) {
        refusal = std::current_exception();
    }
    const bool wrote = database().totalChanges() != before;
    transaction.commit();
    if (wrote)
        emit changed({table, sectionId, {}, source});
    if (refusal)
        std::rethrow_exception(refusal);
}

void ProjectDocument::deleteRecords(const QString& deleteQuery, const QList<qint64>& ids, const ProjectChange& change)
{
    const qint64 before = database().totalChanges();
    RecordDeletion::deleteByIds(database(), deleteQuery, ids);
    announceChanges(before, change);
}

void ProjectDocument::cleanOrphans(DeletedRows deleted, const QObject* source)
{
    // Each statement commits on its own: what went before a failure is gone,
    // and the windows are told.
    const qint64 before = database().totalChanges();
    const auto announce = [&] {
        if (database().totalChanges() == before)
            return;
        if (deleted == DeletedRows::Packages)
            emit changed({QStringLiteral("Sections"), 0, {}, source});
        for (const char* table : {"DesignLevels", "DesignDetails", "DesignQty", "Executed", "Initial", "Outlets"})
            emit changed({QLatin1String(table), 0, {}, source});
    };
    try {
        ::cleanOrphans(database(), deleted);
    } catch (const DbError&) {
        announce();
        throw;
    }
    announce();
}

void ProjectDocument::orderInitialLevels(const QObject* source)
{
    // One transaction of the engine's; a failure stores nothing.
    const qint64 before = database().totalChanges();
    quantityEngine().orderInitialLevels();
    announceChanges(before, {QStringLiteral("Initial"), 0, {}, source});
}

// ---- the section viewer's points ------------------------------------------

ProjectChange ProjectDocument::pointChange(const LevelPoint& point, const QObject* source) const
{
    // A design level moves the design line over the chainages on both sides
    // of it, up to the next design levels: the section is announced whole.
    if (point.kind == LevelPoint::Kind::DesignLevel)
        return {QStringLiteral("DesignLevels"), point.sectionId, {}, source};
    return {QStringLiteral("Initial"), point.sectionId, {point.chainage}, source};
}

int ProjectDocument::movePoint(const LevelPoint& point, double position, double level, const QObject* source)
{
    const LevelPointStore store(database(), point.sectionId);
    const int rows = point.kind == LevelPoint::Kind::Ground
                         ? store.changeGround(point.chainage, point.position, point.level, position, level)
                         : store.changeDesignLevel(point.position, point.level, position, level);
    if (rows > 0)
        emit changed(pointChange(point, source));
    return rows;
}

int ProjectDocument::addPoint(const LevelPoint& point, const QObject* source)
{
    const LevelPointStore store(database(), point.sectionId);
    const int rows = point.kind == LevelPoint::Kind::Ground
                         ? store.addGround(point.chainage, point.position, point.level)
                         : store.addDesignLevel(point.position, point.level);
    if (rows > 0)
        emit changed(pointChange(point, source));
    return rows;
}

int ProjectDocument::deletePoint(const LevelPoint& point, const QObject* source)
{
    const LevelPointStore store(database(), point.sectionId);
    const int rows = point.kind == LevelPoint::Kind::Ground
                         ? store.deleteGround(point.chainage, point.position, point.level)
                         : store.deleteDesignLevel(point.position, point.level);
    if (rows > 0)
        emit changed(pointChange(point, source));
    return rows;
}

// ---- Import Levels ----------------------------------------------------------

LevelImporter::Result ProjectDocument::importLevels(const LevelCsv& levels, const QObject* source)
{
    LevelImporter importer(database(), m_session.engineContext(), quantityEngine());
    const LevelImporter::Result result = importer.import(levels);
    announceImport(result.written, source);
    return result;
}

LevelImporter::Result ProjectDocument::importLevels(const ImportedLevels& levels, const QObject* source)
{
    LevelImporter importer(database(), m_session.engineContext(), quantityEngine());
    const LevelImporter::Result result = importer.import(levels);
    announceImport(result.written, source);
    return result;
}

void ProjectDocument::announceImport(const LevelImporter::Written& written, const QObject* source)
{
    const qint32 section = m_session.sectionId();
    const std::pair<int, LevelTable> levelTables[] = {{written.initial, LevelTable::Initial},
                                                      {written.executed, LevelTable::Executed}};
    for (const auto& [rows, table] : levelTables) {
        if (rows > 0)
            emit changed({levelTableName(table), section, {}, source});
    }
    if (written.designLevels > 0)
        emit changed({QStringLiteral("DesignLevels"), section, {}, source});
    // An import into Initial brought the section's quantity chainages up to
    // date in the same transaction.
    if (written.initial > 0)
        emit changed(quantitiesChange());
}

LevelImporter::Result ProjectDocument::checkLevels(const LevelCsv& levels)
{
    return LevelImporter(database(), m_session.engineContext(), quantityEngine()).check(levels);
}

// ---- the quantities -----------------------------------------------------------

ProjectChange ProjectDocument::quantitiesChange(QList<float> chainages) const
{
    return {kDesignQty, m_session.sectionId(), std::move(chainages), nullptr};
}

void ProjectDocument::prepareQuantities()
{
    const qint64 before = database().totalChanges();
    quantityEngine().prepareQuantities();
    announceChanges(before, quantitiesChange());
}

bool ProjectDocument::runQuantities(QuantityRunListener* listener, std::optional<float> chainage,
                                    VolumeMethod method)
{
    QuantityEngine& engine = quantityEngine();
    // A run stopped by the level check stores no areas, but the
    // resynchronisation that was due stands; one ended by a database
    // failure stores nothing.
    const bool resyncDue = engine.resyncDue();
    const qint64 before = database().totalChanges();
    const bool done = VolumeMethodRun(engine, method).run(listener, chainage);
    // The resynchronisation may add and delete rows anywhere in the section.
    const QList<float> changed = chainage && !resyncDue ? QList<float>{*chainage} : QList<float>();
    if ((done || resyncDue) && !engine.lastRunFailed())
        announceChanges(before, quantitiesChange(changed));
    return done;
}

bool ProjectDocument::sumQuantities()
{
    QuantityEngine& engine = quantityEngine();
    const bool resyncDue = engine.resyncDue();
    const qint64 before = database().totalChanges();
    const bool done = engine.runWithStoredAreas(nullptr);
    if ((done || resyncDue) && !engine.lastRunFailed())
        announceChanges(before, quantitiesChange());
    return done;
}

CrossSection ProjectDocument::computeChainage(float chainage, QuantityEngine::ExecutedLevels executed)
{
    const qint64 before = database().totalChanges();
    CrossSection section = quantityEngine().crossSection(chainage, executed);
    announceChanges(before, quantitiesChange({section.chainage}));
    return section;
}

bool ProjectDocument::computeChainages(const std::vector<float>& chainages, const QuantityEngine::SectionVisitor& visit,
                                       const QuantityEngine::ExecutedChooser& executedFor, ErrorSink* shownTo)
{
    const qint64 before = database().totalChanges();
    const bool done = quantityEngine().crossSections(chainages, visit, executedFor, shownTo);
    if (done && database().totalChanges() != before)
        emit changed(quantitiesChange());
    return done;
}
