#pragma once

#include <QString>

class Database;
class ErrorSink;
class Statement;

// The acceptance checks of a section's levels before its quantities are
// computed. Each rule is one function with its own query; every offending
// row gets one message "Chainage [c], Offset [o], Level [l]: ..." (design
// levels without the offset) that says what is wrong, so that the run
// stops instead of computing with it.
class LevelCheck {
public:
    LevelCheck(const Database& db, ErrorSink& errors) : m_db(db), m_errors(errors) {}

    // All chainages of the section when c is -1, else chainage c only.
    // True when at least one message was given.
    bool run(qint64 section, float c);

    // A message naming the design when it has no quantity definition of
    // column 1 (cut area) or column 2 (fill area); those areas are then 0.
    // True when the message was given.
    bool checkCutAndFillDefinitions();

private:
    // Values another program can store where a number belongs: a Null
    // chainage, text, infinite values or values beyond a Single.
    bool initialValues(qint64 section, float c);
    // Nulls and levels or offsets outside the accepted range.
    bool initialRange(qint64 section, float c);
    // Two points of one chainage at the same offset: the half-section would
    // hold a strip of no width with two levels.
    bool duplicateOffsets(qint64 section, float c);
    bool designValues(qint64 section, float c);
    bool designRange(qint64 section, float c);
    // DesignQty rows whose chainage is Null, text or out of range.
    bool quantityChainages(qint64 section, float c);

    Statement prepare(const QString& sql, qint64 section, float c) const;
    void report(const QString& values, const QString& problem, const char* table);

    const Database& m_db;
    ErrorSink& m_errors;
};
