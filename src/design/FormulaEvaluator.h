#pragma once

#include "design/DesignVariable.h"
#include "design/FormulaReducer.h"
#include "design/FormulaVariables.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// The formula evaluator and its variable table. Formulas are reduced by
// rewriting their text: variables are substituted (FormulaVariables), then
// the text is reduced operation by operation (FormulaReducer) until only a
// number is left, read as FormulaLexer reads numbers. A chain of additions
// of variables and numbers is added up without rewriting its text, to the
// very value the reduction gives.
class FormulaEvaluator {
public:
    static constexpr int kCapacity = FormulaVariables::kCapacity;
    // A nested reduction started after this many steps yields empty text.
    static constexpr int kNestedStepLimit = FormulaReducer::kNestedStepLimit;
    // No operator loop takes another step once this many have been taken.
    static constexpr int kStepLimit = FormulaReducer::kStepLimit;
    // Design formulas are a line long; a longer one is refused unread, so
    // that the reduction of any accepted formula stays within a fixed time.
    static constexpr int kMaxFormulaLength = 1000;

    FormulaEvaluator();

    // A plain decimal held exactly: mantissa / 10^scale. A scale of -1
    // stands for a number whose exact decimal is not at hand.
    struct Decimal {
        std::uint64_t mantissa = 0;
        int scale = -1;
    };

    // Empties the table and the error log (the error flag keeps its value).
    void resetVariables();
    // Replaces the value of the entry named exactly `name`, or inserts a new
    // entry after every entry whose name is at least as long. Returns false
    // (and changes nothing) when a new entry would exceed kCapacity.
    bool setVariable(const QString& name, double value);
    // Where an entry set again and again stands in the table, kept by the
    // caller while the table's layout stays the same.
    struct VariableSlot {
        std::uint64_t generation = 0;
        int index = -1;
    };
    // The same as setVariable(name, value), without looking the name up
    // again while slot is current; slot must be used with this name only.
    bool setVariable(const QString& name, double value, VariableSlot& slot);
    // The formula with every "$" + name (case-insensitive, table order)
    // replaced by the value's text. No evaluation.
    QString substituteVariables(const QString& formula) const;
    // The value of the formula as a Single, or 0 when it fails (the
    // substituted text is then appended to the log and the flag is set).
    // A formula longer than kMaxFormulaLength fails at once, logged by its
    // beginning and length.
    double evaluateFormula(const QString& formula);

    // A formula split once into its text and the table entries it names,
    // with the outcome of its last evaluation. Both are kept while the
    // table's names and order stay as they were when it was split; the
    // outcome is reused while the entries it named hold the same values.
    // Layouts are numbered across all evaluators, so a prepared formula
    // used with another evaluator is split again.
    class PreparedFormula {
        friend class FormulaEvaluator;
        struct Piece {
            std::string text; // formula text before the entry (ASCII)
            int entry = -1;   // table index, -1 after the last piece
        };
        // A term of a formula that is nothing but a chain of additions:
        // a table entry, or a number written in the formula.
        struct Term {
            int entry = -1;        // table index, -1 for a number
            double number = 0;     // the number, read once
            Decimal decimal;       // and its exact decimal
            // The last step that added this term to the result after it:
            // its operands and what its text reads back as, with the
            // exact decimal of that text.
            bool stepKnown = false;
            double left = 0;
            double right = 0;
            double result = 0;
            Decimal resultDecimal;
        };
        std::uint64_t m_generation = 0; // table layout it was split for; 0: none
        bool m_split = false;           // false: the formula takes the general path
        bool m_textHasE = false;
        std::vector<Piece> m_pieces;
        // Not empty when the formula is "term+term+...": it is then added up
        // without rewriting its text, whenever every term's text is a plain
        // decimal without a sign.
        std::vector<Term> m_sum;
        // The last outcome and the values of the named entries it came
        // from, as their bits (so that 0 and -0 are told apart).
        bool m_known = false;
        bool m_failed = false;
        double m_value = 0;
        std::vector<std::uint32_t> m_values;
    };
    // The same value, flag and log as evaluateFormula(formula); `prepared`
    // must have been used with this formula only.
    double evaluateFormula(const QString& formula, PreparedFormula& prepared);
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

    const QList<DesignVariable>& variables() const { return m_table.variables(); }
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
    // The number variableText(value) reads as in a formula, worked out
    // without the text where it can be; false when that text is not a plain
    // decimal (a sign, an exponent, or no number at all).
    static bool variableNumber(float value, double* number);

private:
    // Copies the values of the entries the prepared formula names into it;
    // true when any of them changed.
    bool takeValues(PreparedFormula& prepared) const;
    // Splits the formula for the current table layout.
    void split(const QString& formula, PreparedFormula& prepared) const;
    // The terms of prepared.m_sum, when its pieces form a chain of
    // additions of entries and plain numbers.
    static void findSum(PreparedFormula& prepared);
    // The value the reduction of a chain of additions comes to, worked out
    // step by step as the reduction takes them; false when a term or a
    // step result is not a plain decimal, or the value is no Single (the
    // text path then decides, and fails where it must).
    bool addUp(PreparedFormula& prepared, double* value);
    // The number a term's text reads as, and its exact decimal; false when
    // the text is not a plain decimal.
    bool termValue(const PreparedFormula::Term& term, double* value, Decimal* decimal) const;
    // One step of addUp: what the text of left + right reads back as, and
    // the exact decimal of that text; false when the text is not a plain
    // decimal.
    bool addStep(double left, Decimal leftDecimal, double right, Decimal rightDecimal, double* sum,
                 Decimal* sumDecimal);
    // Reduces the substituted formula in m_buffer to its value; false when
    // the formula fails (nothing logged yet).
    bool valueOfBuffer(bool hasE, double* value);
    // The same for the prepared formula's pieces with the entries' texts.
    bool valueOfPieces(const PreparedFormula& prepared, double* value);
    double failFormula(const QString& substituted);

public:
    // How a refused formula is named in messages: its length and beginning.
    static QString refusedText(const QString& formula);

private:
    // variableNumber of an entry's value and the exact decimal of its text,
    // for the value of the bits it was worked out for.
    struct EntryNumber {
        std::uint32_t bits = 0;
        bool valid = false;
        double number = 0;
        Decimal decimal;
        bool plainNumber = false;
    };
    static void refreshNumber(EntryNumber& entry, float value);

    FormulaVariables m_table;
    // Beside the table's entries, at the same index, worked out when first
    // needed by a chain of additions.
    mutable std::vector<EntryNumber> m_numbers;
    std::string m_buffer;
    std::string m_stepText; // addUp's step results
    QString m_errorLog;
    bool m_errorFlag = false;
    FormulaReducer m_reducer;
};
