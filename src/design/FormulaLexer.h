#pragma once

#include <cstddef>
#include <string_view>

// Reading the text of a formula: its characters and the numbers in it.
// Formulas are read as their UTF-8 bytes: every character the evaluator
// acts on is ASCII, and the bytes of any other character can never be taken
// for a digit, a sign or an operator.
class FormulaLexer {
public:
    static bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
    static bool isSign(char ch) { return ch == '+' || ch == '-'; }

    // One bit per operator character, for knowing cheaply which occur in a text.
    static constexpr unsigned operatorBit(char ch)
    {
        switch (ch) {
        case '(': return 1u << 0;
        case '^': return 1u << 1;
        case '%': return 1u << 2;
        case '/': return 1u << 3;
        case '*': return 1u << 4;
        case '-': return 1u << 5;
        case '+': return 1u << 6;
        case '#': return 1u << 7;
        default: return 0;
        }
    }
    // The bits of "+" and "-".
    static constexpr unsigned kSignBits = (1u << 5) | (1u << 6);

    // Digits with at most one point among them, a digit at either end: the
    // text of a value or a number that a reduction step reads as a whole
    // operand.
    static bool plainDecimal(std::string_view text);
    // Lenient operand reading: optional sign, digits, at most one decimal
    // point. Returns false when the digits name a number beyond the double
    // range.
    static bool lenientValue(std::string_view text, double* value);
    // The final check of a reduction: optional sign, digits with an optional
    // decimal point, an optional exponent part, blanks allowed around it.
    static bool strictNumber(std::string_view text, double* value);
    // The number at the start of a text without blanks around it (see
    // FormulaEvaluator::lenientNumber); 0 when there is none.
    static double leadingNumber(std::string_view bytes);
};
static_assert(FormulaLexer::kSignBits == (FormulaLexer::operatorBit('+') | FormulaLexer::operatorBit('-')));
