#pragma once

#include "design/DesignVariable.h"

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The variable table of the formula evaluator and the substitution of its
// values into formulas: every "$" + name (case-insensitive, table order) is
// replaced by the value's text, the general format of a Single with up to 7
// significant digits. Entries are kept longest name first, so that a name
// is never taken for the beginning of a longer one.
class FormulaVariables {
public:
    static constexpr int kCapacity = 128;

    FormulaVariables();

    // Empties the table.
    void reset();
    // Replaces the value of the entry named exactly `name`, or inserts a new
    // entry after every entry whose name is at least as long. Returns false
    // (and changes nothing) when a new entry would exceed kCapacity.
    bool set(const QString& name, double value);
    // Sets entry `index` to the Single.
    void replaceValue(qsizetype index, float single);
    // The value of the entry named exactly `name`; false when absent.
    bool value(const QString& name, float* value) const;
    const QList<DesignVariable>& variables() const { return m_variables; }

    // The formula with every variable replaced by its value's text.
    QString substitute(const QString& formula) const;
    // The substituted formula in out (ASCII), and whether it contains an
    // "E"; false when the one-pass path does not apply (non-ASCII text or
    // names).
    bool substituteAscii(const QString& formula, std::string& out, bool* hasE) const;

    // Whether ASCII formulas are substituted in one pass (substituteAscii),
    // so that the entry a "$" takes depends on the names alone.
    bool onePassAscii() const { return m_plainNames && m_onePassSafe && m_asciiNames; }
    // The entry whose name follows the "$" at text[at] in the one-pass
    // substitution, or -1.
    int entryAt(const QChar* text, std::size_t size, std::size_t at) const;
    // The length of entry k's name.
    std::size_t nameLength(std::size_t k) const { return m_substitutions[k].lowerName.size(); }
    // The text of entry k's value (ASCII).
    const std::string& entryText(std::size_t k) const;
    // Names this layout of the table (names, order and the substitution
    // flags); unique among all tables of the process.
    std::uint64_t generation() const { return m_generation; }

private:
    void indexFirstLetters();
    void updateOnePass();
    // A new layout of the table.
    void newGeneration();

    // Beside each entry of m_variables, at the same index: what substitution
    // needs, prepared once when the entry is set.
    struct Substitution {
        QString foldedName;      // case-folded name
        std::string lowerName;   // lower-case name, when the name is ASCII
        int nextSameLetter = -1; // next entry whose lowerName starts alike
        // The text of the value (ASCII), written when first needed: a point
        // variable is often set again before any formula uses it.
        mutable std::string valueText;
        mutable bool textValid = false;
    };
    // The values written last and their texts: the point variables take
    // the values of the level and of one another.
    struct WrittenValue {
        std::uint32_t bits = 0;
        bool valid = false;
        std::string text;
    };
    mutable std::array<WrittenValue, 4> m_writtenValues;
    mutable std::size_t m_nextWritten = 0;
    QList<DesignVariable> m_variables;
    std::vector<Substitution> m_substitutions;
    // No name is empty or holds a "$": substitution can take one pass.
    bool m_plainNames = true;
    // No replaced value can form a name with the text before it (see
    // updateOnePass): with plain names, substitution can take one pass.
    bool m_onePassSafe = true;
    // Some variable holds a value no number holds (its text INF or NAN).
    bool m_nonFiniteValue = false;
    // Every name is plain ASCII as well: formulas in ASCII are substituted
    // straight into the reducer's buffer.
    bool m_asciiNames = true;
    // Per ASCII letter, the first entry whose lower-case name starts with it
    // (-1: none); valid while every name is plain ASCII.
    std::array<int, 128> m_firstByLetter{};
    std::uint64_t m_generation = 0;
};
