#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Database;
class ErrorSink;
class Statement;
struct LevelRow;

// The acceptance rules for values that another program can store where a
// number belongs (a Null chainage, text, infinite values or values beyond a
// Single), for the design levels and the quantity chainages of a section,
// and the check of the cut and fill definitions. Every offending row gets
// one message "Chainage [c], Level [l]: ..." that says what is wrong, so
// that the run stops instead of computing with it. The Initial levels are
// checked row by row as the section is read (InitialLevelCheck), with the
// fault of a row from initialFault().
class LevelCheck {
public:
    explicit LevelCheck(const Database& db) : m_db(db) {}

    // The design levels of the section, of every chainage or of the one
    // given only: values that are no numbers, then Nulls and levels outside
    // the accepted range; with every chainage also DesignQty rows whose
    // chainage is no number.
    QStringList designMessages(qint64 section, std::optional<float> chainage = std::nullopt) const;
    // The design levels' part of designMessages alone, without DesignQty.
    QStringList designLevelMessages(qint64 section, std::optional<float> chainage = std::nullopt) const;

    // The message of a DesignQty row whose chainage is no number a Single
    // holds (Null, text, infinite or beyond a Single), or null text for a
    // sound row. The row's chainage, cut area and fill area are the
    // statement's columns from chainageColumn on.
    static QString quantityMessage(const Statement& st, int chainageColumn);
    // Whether a DesignQty chainage of this storage class (SQLITE_INTEGER,
    // ...) and number is a number a Single holds: the rows quantityMessage
    // gives no message, told from values already read.
    static bool soundQuantityChainage(int type, double chainage);

    // A message naming the design when it has no quantity definition of
    // column 1 (cut area) or column 2 (fill area); those areas are then 0.
    // True when the message was given.
    bool reportMissingCutAndFill(ErrorSink& errors) const;

    // What is wrong with an Initial row's values as numbers ("Chainage is
    // Null", "Offset is not a number", ...), or empty text when they are
    // numbers (a Null offset or level is left to the range check).
    static QString initialFault(const LevelRow& row);
    // The message of an Initial row for a fault text.
    static QString initialMessage(const LevelRow& row, const QString& fault);

private:
    QStringList designValues(qint64 section, std::optional<float> chainage) const;
    QStringList designRange(qint64 section, std::optional<float> chainage) const;
    QStringList quantityChainages(qint64 section) const;
    // The statement with the section bound, and the chainage when one is given.
    Statement prepare(const QString& sql, qint64 section, std::optional<float> chainage) const;

    const Database& m_db;
};
