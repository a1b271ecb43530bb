#pragma once

#include "core/ProjectSession.h"
#include "db/CleanOrphans.h"
#include "document/ProjectChange.h"
#include "document/RowBatch.h"
#include "quantity/EarthworkFactors.h"
#include "quantity/LevelImporter.h"
#include "quantity/QuantityEngine.h"
#include "quantity/VolumeMethod.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ErrorSink;
class ProjectEngines;
class QuantityRunListener;
struct LevelCsv;
struct LevelPoint;

// The open project: its session (database, selected package, section and
// design, the context the engines read) and its engines, which it alone
// owns. Every write to the project goes through it: it performs the write
// with the classes of the layers below and, once it is committed, tells
// every window that follows it what changed (changed), so that two windows
// on the same rows never disagree and none has to know the others. A write
// that fails or changes no row announces nothing. A window names itself as
// the source of its writes: it shows the change already.
class ProjectDocument : public QObject {
    Q_OBJECT
public:
    explicit ProjectDocument(QObject* parent = nullptr);
    ~ProjectDocument() override;

    ProjectSession& session() { return m_session; }
    const ProjectSession& session() const { return m_session; }
    const Database& database() const { return m_session.database(); }

    // Opens path with password as the project's database, first on a
    // connection of its own, so that a file that does not open leaves the
    // open project as it was (false, *error says why). The new database gets
    // engines of its own, reporting through errors, and design 1; its path
    // is the session's.
    bool openDatabase(const QString& path, const QString& password, ErrorSink& errors, QString* error);
    // Drops the engines and closes the database.
    void closeDatabase();

    // The engines of the open database; null before a database is open.
    ProjectEngines* engines() const { return m_engines.get(); }
    // Replaces the engines (openDatabase makes those of the database it
    // opens), so that no working state of one project reaches the next.
    void setEngines(std::unique_ptr<ProjectEngines> engines);

    // ---- a sheet's rows

    // Writes the rows of a sheet's save or delete; change is what they
    // change. A batch of several rows is one transaction: a refused row ends
    // it, the rows before it are committed. Empty when every row was
    // written.
    std::optional<RowBatch::Failure> writeRows(RowBatch& rows, const ProjectChange& change);

    // ---- Edit > Add and Delete, the ordering of the initial levels

    // A new package with the next free ID and the phase; its ID. Throws DbError.
    qint32 addPackage(qint64 phase, const QObject* source);
    // A new section of the package with the next free ID; its ID. Throws DbError.
    qint32 addSection(qint32 packageId, const QObject* source);
    // n empty rows of a section's table, at the chainage when one is given,
    // in one transaction. Throws DbError after a refused row; the rows
    // before it stay.
    void addRecords(const QString& table, qint32 sectionId, std::optional<double> chainage, int n,
                    const QObject* source);
    // Deletes the records with these IDs by a sheet's delete query
    // (RecordDeletion). Throws DbError.
    void deleteRecords(const QString& deleteQuery, const QList<qint64>& ids, const ProjectChange& change);
    // Removes the rows left without their package or section. Throws DbError.
    void cleanOrphans(DeletedRows deleted, const QObject* source);
    // Fills in missing chainages of the initial levels and turns the
    // offsets before each centre point left, in every section. Throws DbError.
    void orderInitialLevels(const QObject* source);

    // ---- the section viewer's points

    // Moves, adds or deletes one point, one statement each; the rows changed
    // (0: no stored row matched the point, nothing changed). A ground point
    // changes its chainage, a design level the whole section. Throw DbError.
    int movePoint(const LevelPoint& point, double position, double level, const QObject* source);
    int addPoint(const LevelPoint& point, const QObject* source);
    int deletePoint(const LevelPoint& point, const QObject* source);

    // ---- Import Levels

    // Imports a checked level file into the current section (LevelImporter);
    // an import into Initial brings the quantity chainages up to date too.
    // Throws DbError.
    LevelImporter::Result importLevels(const LevelCsv& levels, const QObject* source = nullptr);
    // Imports the checked levels read from a LandXML file (ground, executed
    // and design levels, all or nothing). Throws DbError.
    LevelImporter::Result importLevels(const ImportedLevels& levels, const QObject* source = nullptr);
    // What importLevels would report, without writing (LevelImporter::check).
    // Throws DbError.
    LevelImporter::Result checkLevels(const LevelCsv& levels);

    // ---- the quantities of the current section, which store their areas
    // in DesignQty: what they store is announced as DesignQty.

    // The design caches read afresh and the quantity chainages
    // resynchronised when the session asks for it. Throws DbError.
    void prepareQuantities();
    // The quantity run over every chainage, or only over the one given, its
    // volumes by the method (VolumeMethodRun; by average end area the
    // engine's own run). False when the level check or a database failure
    // (reported) stopped it.
    bool runQuantities(QuantityRunListener* listener, std::optional<float> chainage = std::nullopt,
                       VolumeMethod method = VolumeMethod::EndArea);
    // The volumes and totals of the areas as stored; no chainage computed.
    bool sumQuantities();
    // The cross-section of the chainage (its chainage rounded to 3
    // decimals), whose areas are stored. Throws DbError.
    CrossSection computeChainage(float chainage,
                                 QuantityEngine::ExecutedLevels executed = QuantityEngine::ExecutedLevels::AsInUse);
    // Computes the chainages (in the order of DesignQty) from one read of
    // the section, with the level check on the same rows, as
    // QuantityEngine::crossSections: false, and nothing stored, when the
    // check found bad levels. Throws DbError (nothing is stored then).
    bool computeChainages(const std::vector<float>& chainages, const QuantityEngine::SectionVisitor& visit,
                          const QuantityEngine::ExecutedChooser& executedFor = {}, ErrorSink* shownTo = nullptr);

    // ---- the project's settings of the earthworks

    // Stores the project's volume method and announces it (table
    // "ProjectSettings"). Throws DbError, also for a read-only file.
    void setVolumeMethod(VolumeMethod method);
    // Stores the earthwork factors of the current design and announces them
    // (table "DesignFactors"). Throws DbError.
    void setEarthworkFactors(const EarthworkFactors& factors);

    // ---- what the views of a section show

    // A view of the section was scrolled or zoomed by its user to show the
    // chainages from..to (km): every view of that section that follows the
    // stretch (chainageRangeShown) shows the same one. source is that view,
    // which ignores its own announcement; showing a stretch announced by
    // another view announces nothing, so two views never echo each other.
    void showChainageRange(qint32 sectionId, double from, double to, const QObject* source);

signals:
    void changed(const ProjectChange& change);
    void enginesReplaced();
    void chainageRangeShown(qint32 sectionId, double from, double to, const QObject* source);

private:
    QuantityEngine& quantityEngine() const;
    // Announces change when rows changed since the count was before.
    void announceChanges(qint64 before, const ProjectChange& change);
    ProjectChange quantitiesChange(QList<float> chainages = {}) const;
    // Announces each table an import wrote rows into.
    void announceImport(const LevelImporter::Written& written, const QObject* source);
    ProjectChange pointChange(const LevelPoint& point, const QObject* source) const;

    ProjectSession m_session;
    // Reads m_session's database and context, so it is declared after it.
    std::unique_ptr<ProjectEngines> m_engines;
};
