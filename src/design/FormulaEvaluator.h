#pragma once

#include "design/DesignVariable.h"

#include <QList>
#include <QString>

#include <array>
#include <string>
#include <vector>

// The formula evaluator and its variable table. Formulas are reduced by
// rewriting their text: variables are substituted, then each operator of
// OperatorList is visited in turn, its occurrences from right to left, and
// every operation is replaced in the text by its result until only a number
// is left. That visiting order is the precedence and the associativity every
// stored design profile was written against, so it is kept exactly.
class FormulaEvaluator {
public:
    static constexpr int kCapacity = 128;
    // A nested reduction started after this many steps yields empty text.
    static constexpr int kNestedStepLimit = 5000;
    // No operator loop takes another step once this many have been taken.
    static constexpr int kStepLimit = 22000;
    // Design formulas are a line long; a longer one is refused unread, so
    // that the reduction of any accepted formula stays within a fixed time.
    static constexpr int kMaxFormulaLength = 1000;

    FormulaEvaluator();

    // Empties the table and the error log (the error flag keeps its value).
    void resetVariables();
    // Replaces the value of the entry named exactly `name`, or inserts a new
    // entry after every entry whose name is at least as long. Returns false
    // (and changes nothing) when a new entry would exceed kCapacity.
    bool setVariable(const QString& name, double value);
    // The formula with every "$" + name (case-insensitive, table order)
    // replaced by the value's text. No evaluation.
    QString substituteVariables(const QString& formula) const;
    // The value of the formula as a Single, or 0 when it fails (the
    // substituted text is then appended to the log and the flag is set).
    // A formula longer than kMaxFormulaLength fails at once, logged by its
    // beginning and length.
    double evaluateFormula(const QString& formula);
    // Reduces `expression` in place and returns the final text, with a step
    // budget of its own (evaluateFormula's reduction starts one too).
    QString reduceExpression(QString& expression);

    bool formulaErrorFlag() const { return m_errorFlag; }
    void clearFormulaErrorFlag() { m_errorFlag = false; }
    QString formulaErrorLog() const { return m_errorLog; }
    // Puts back the flag and log as they were before work whose results
    // were dropped.
    void restoreFormulaErrors(bool flag, const QString& log)
    {
        m_errorFlag = flag;
        m_errorLog = log;
    }

    const QList<DesignVariable>& variables() const { return m_variables; }
    // The value of the entry named exactly `name`; false when absent.
    bool variableValue(const QString& name, float* value) const;

    // Lenient reading of a single value such as substituteVariables("$SRS_LEFT"):
    // blanks around it ignored, optional sign, digits, at most one decimal
    // point (a second point ends the number), an optional exponent part;
    // reading stops at the first other character; no digits at all give 0.
    static double lenientNumber(const QString& text);

    // A variable value as it is written into a formula: the general format
    // of a Single, up to 7 significant digits. Also the format of results.
    static QString variableText(float value);

private:
    // The substituted formula in m_buffer, and whether it contains an "E";
    // false when the fast path does not apply (non-ASCII text or names).
    bool substituteAscii(const QString& formula, bool* hasE);
    // Rewrites e in place. false (e unchanged) when the step budget for
    // nested reductions was already spent on entry: the reduction then
    // yields empty text.
    bool reduce(std::string& e);
    double failFormula(const QString& substituted);

public:
    // How a refused formula is named in messages: its length and beginning.
    static QString refusedText(const QString& formula);

private:
    void indexFirstLetters();
    void updateOnePass();

    QString m_operatorList;
    // Beside each entry of m_variables, at the same index: what substitution
    // needs, prepared once when the entry is set.
    struct Substitution {
        QString foldedName;     // case-folded name
        std::string lowerName;  // lower-case name, when the name is ASCII
        int nextSameLetter = -1; // next entry whose lowerName starts alike
        // variableText of the value (ASCII), written when first needed: a
        // point variable is often set again before any formula uses it.
        mutable std::string valueText;
        mutable bool textValid = false;
        const std::string& text(float value) const;
    };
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
    std::string m_buffer;
    QString m_errorLog;
    bool m_errorFlag = false;
    int m_reductionSteps = 0;
    // Set when an operation cannot give a finite number (division by zero
    // and the like); the formula then fails instead of carrying inf or NaN.
    bool m_invalidOperation = false;
};
