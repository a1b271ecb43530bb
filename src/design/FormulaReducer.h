#pragma once

#include <string>

// The reduction of a substituted formula by rewriting its text: each
// operator of the list "(^%/*-+#" is visited in turn, its occurrences from
// right to left, and every operation is replaced in the text by its result
// (written with up to 15 significant digits) until only a number is left.
// That visiting order is the precedence and the associativity every stored
// design profile was written against, so it is kept exactly. Every step
// counts against a budget, so that any text is reduced within a fixed time.
class FormulaReducer {
public:
    // A nested reduction started after this many steps yields empty text.
    static constexpr int kNestedStepLimit = 5000;
    // No operator loop takes another step once this many have been taken.
    static constexpr int kStepLimit = 22000;

    // A fresh step budget, with no invalid operation met yet.
    void restart()
    {
        m_steps = 0;
        m_invalidOperation = false;
    }
    // Rewrites e in place. false (e unchanged) when the step budget for
    // nested reductions was already spent on entry: the reduction then
    // yields empty text.
    bool reduce(std::string& e);
    // Set when an operation cannot give a finite number (division by zero
    // and the like); the formula then fails instead of carrying inf or NaN.
    bool invalidOperation() const { return m_invalidOperation; }

    // Whether the text holds an operator other than a sign in its first
    // place. Without one, no step of the reduction changes the text.
    static bool holdsOperation(const std::string& text);
    // One operation on its two operands, its result written as a step
    // writes it. false when it has no finite result (division or remainder
    // by zero, a power without a real value, overflow, a rounding digit
    // count out of range): the formula then fails.
    static bool operate(char op, double left, double right, std::string& result);

private:
    int m_steps = 0;
    bool m_invalidOperation = false;
};
