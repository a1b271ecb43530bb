#include "TestRegistry.h"

#include "design/FormulaEvaluator.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// "NAME=VALUE" pairs, set in the order given.
void setAll(FormulaEvaluator& variables, const QStringList& assignments)
{
    for (const QString& a : assignments) {
        const qsizetype equals = a.indexOf(u'=');
        QVERIFY(variables.setVariable(a.left(equals), a.mid(equals + 1).toDouble()));
    }
}

// Bit-for-bit equality, so that -0 and 0 or two NaNs are told apart.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

QStringList names(const FormulaEvaluator& variables)
{
    QStringList out;
    for (const DesignVariable& v : variables.variables())
        out << v.name;
    return out;
}


// Values that stress the text of a Single and of a step result: zeros of
// both signs, the ends of the plain 7-digit range, ties at the 7th digit,
// sums that need 16 or 17 digits, negatives, and values no number holds.
QList<double> hardValues()
{
    return {0.0,         -0.0,        1.0,         2.5,          100.123,     99.87654,    0.1,
            0.2,         0.3,         1.0 / 3,     2.0 / 3,      0.001,       0.0009999,   0.0001,
            0.00009765625, 0.00048828125, 999999.94, 999999.9, 1048576.5,  9999999.0,   1e7,
            16777217.0,  123456.75,   1e15,        1e30,         1e-30,       FLT_MAX,     FLT_MIN,
            -1.5,        -100.123,    -0.0001,     INFINITY,     -INFINITY,   NAN};
}

// A Single from a spread of magnitudes and both signs, now and then a
// hard value.
double sweptValue(QRandomGenerator& random)
{
    static const QList<double> hard = hardValues();
    if (random.bounded(8) == 0)
        return hard[random.bounded(int(hard.size()))];
    const double magnitude = std::pow(10.0, random.bounded(13.0) - 5.0) * random.generateDouble();
    const double value = random.bounded(6) == 0 ? -magnitude : magnitude;
    return double(float(value));
}

// Evaluates formula on the text path of one evaluator and the prepared
// path of the other, which must agree in value, flag and log.
void compareEvaluation(FormulaEvaluator& text, FormulaEvaluator& prepared, const QString& formula,
                       FormulaEvaluator::PreparedFormula& form, const QString& where)
{
    const double expected = text.evaluateFormula(formula);
    const double result = prepared.evaluateFormula(formula, form);
    QVERIFY2(sameBits(result, expected), qPrintable(where + u" gives "_s + QString::number(result, 'g', 17)
                                                     + u" for "_s + QString::number(expected, 'g', 17)));
    QCOMPARE(prepared.formulaErrorFlag(), text.formulaErrorFlag());
    QCOMPARE(prepared.formulaErrorLog(), text.formulaErrorLog());
}

void setBoth(FormulaEvaluator& a, FormulaEvaluator& b, const QString& name, double value)
{
    QCOMPARE(b.setVariable(name, value), a.setVariable(name, value));
}

QString valuesText(const FormulaEvaluator& variables)
{
    QStringList out;
    for (const DesignVariable& v : variables.variables())
        out << v.name + u'=' + QString::number(v.value, 'g', 9);
    return out.join(u' ');
}

} // namespace

class FormulaEvaluatorTest : public QObject {
    Q_OBJECT

private slots:
    void substitutionFormsANewName();
    void formulaLengthLimit();
    void evaluate_data();
    void evaluate();
    void tableKeepsLengthOrder();
    void capacityIsEnforced();
    void substitutionIgnoresCaseAndPrefersLongNames();
    void failuresAreLoggedWithTheSubstitutedText();
    void stepBudgetIsPerFormula();
    void reduceRewritesItsArgument();
    void numberFormats_data();
    void numberFormats();
    void lenientNumber_data();
    void lenientNumber();
    void preparedFormulaAnswersLikeTheFormula_data();
    void preparedFormulaAnswersLikeTheFormula();
    void additionChainsAnswerLikeTheText_data();
    void additionChainsAnswerLikeTheText();
    void corpusAnswersLikeTheText();
    void loneNumberIsLeftAsItIs_data();
    void loneNumberIsLeftAsItIs();
    void slotSetsTheNamedEntry();
    void substitutedTextsFollowTheValues();
    void valueTextIsTheGeneralFormat_data();
    void valueTextIsTheGeneralFormat();
    void valueTextOverTheDesignRange();
    void valueNumberReadsLikeTheText();
};

void FormulaEvaluatorTest::evaluate_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("fails");
    const QStringList none;

    // Right-to-left grouping within a level.
    QTest::newRow("10-3-2") << "10-3-2" << none << 9.0 << false;
    QTest::newRow("9-4-3-2") << "9-4-3-2" << none << 6.0 << false;
    QTest::newRow("8/4/2") << "8/4/2" << none << 4.0 << false;
    QTest::newRow("100/10/5") << "100/10/5" << none << 50.0 << false;
    QTest::newRow("2^3^2") << "2^3^2" << none << 512.0 << false;
    QTest::newRow("10%4%3") << "10%4%3" << none << 0.0 << false;
    // Precedence across levels: ( ^ % / * - + #, each a separate pass.
    QTest::newRow("2+3*4") << "2+3*4" << none << 14.0 << false;
    QTest::newRow("(2+3)*4") << "(2+3)*4" << none << 20.0 << false;
    QTest::newRow("2+3-1") << "2+3-1" << none << 4.0 << false;
    QTest::newRow("5-2+1") << "5-2+1" << none << 4.0 << false;
    QTest::newRow("1+2-3+4") << "1+2-3+4" << none << 4.0 << false;
    QTest::newRow("2*3+4*5") << "2*3+4*5" << none << 26.0 << false;
    QTest::newRow("2^2*3") << "2^2*3" << none << 12.0 << false;
    QTest::newRow("8%3*2") << "8%3*2" << none << 4.0 << false;
    QTest::newRow("1.25#1+1 rounds to 1+1 places") << "1.25#1+1" << none << 1.25 << false;
    QTest::newRow("1+2#1") << "1+2#1" << none << 3.0 << false;
    // Parentheses, nested.
    QTest::newRow("((1+2)*(3+4))^2") << "((1+2)*(3+4))^2" << none << 441.0 << false;
    QTest::newRow("2*(3-(4-5))") << "2*(3-(4-5))" << none << 8.0 << false;
    QTest::newRow("(((7)))") << "(((7)))" << none << 7.0 << false;
    QTest::newRow("2*(0-3)") << "2*(0-3)" << none << -6.0 << false;
    QTest::newRow("2-(0-3)") << "2-(0-3)" << none << 5.0 << false;
    QTest::newRow("-(2)") << "-(2)" << none << -2.0 << false;
    // Signs: bind to the number after them, after every operator, folded.
    QTest::newRow("-2^2") << "-2^2" << none << 4.0 << false;
    QTest::newRow("2^-1") << "2^-1" << none << 0.5 << false;
    QTest::newRow("7%-3") << "7%-3" << none << 1.0 << false;
    QTest::newRow("6/-2") << "6/-2" << none << -3.0 << false;
    QTest::newRow("3*-2") << "3*-2" << none << -6.0 << false;
    QTest::newRow("5--2") << "5--2" << none << 7.0 << false;
    QTest::newRow("5+-2") << "5+-2" << none << 3.0 << false;
    QTest::newRow("5-+2") << "5-+2" << none << 3.0 << false;
    QTest::newRow("5++2") << "5++2" << none << 7.0 << false;
    QTest::newRow("1.25#+1") << "1.25#+1" << none << 1.2 << false;
    QTest::newRow("--3") << "--3" << none << 3.0 << false;
    // Remainder and rounding: halves to the even neighbour.
    QTest::newRow("7%3") << "7%3" << none << 1.0 << false;
    QTest::newRow("-7%3") << "-7%3" << none << -1.0 << false;
    QTest::newRow("7.5%2") << "7.5%2" << none << 0.0 << false;
    QTest::newRow("6.5%4") << "6.5%4" << none << 2.0 << false;
    QTest::newRow("1.24#1") << "1.24#1" << none << 1.2 << false;
    QTest::newRow("2.5#0") << "2.5#0" << none << 2.0 << false;
    QTest::newRow("3.5#0") << "3.5#0" << none << 4.0 << false;
    QTest::newRow("1.25#1") << "1.25#1" << none << 1.2 << false;
    QTest::newRow("1.25#0.5 rounds the digit count to even") << "1.25#0.5" << none << 1.0 << false;
    // Variables: longest name first, any case, negative values folded.
    QTest::newRow("$WIDTH/$W") << u"$WIDTH/$W"_s << QStringList{u"W=2.5"_s, u"WIDTH=10"_s} << 4.0 << false;
    QTest::newRow("$width/$w") << u"$width/$w"_s << QStringList{u"W=2.5"_s, u"WIDTH=10"_s} << 4.0 << false;
    QTest::newRow("prefix chain") << u"$BWX+$bw*$B"_s << QStringList{u"B=2"_s, u"BW=10"_s, u"BWX=100"_s} << 120.0 << false;
    QTest::newRow("5-$B with B=-2") << u"5-$B"_s << QStringList{u"B=-2"_s} << 7.0 << false;
    QTest::newRow("$B^2 with B=-2") << u"$B^2"_s << QStringList{u"B=-2"_s} << 4.0 << false;
    QTest::newRow("7 digits of a Single") << u"$X*1000000"_s << QStringList{u"X=1.23456789"_s} << 1234568.0 << false;
    QTest::newRow("0.0001 written plainly") << u"$X*2"_s << QStringList{u"X=0.0001"_s} << 0.0002 << false;
    QTest::newRow("1E-07 value") << u"$X*2"_s << QStringList{u"X=1E-07"_s} << 0.0 << true;
    QTest::newRow("12345678 value") << u"$X+1"_s << QStringList{u"X=12345678"_s} << 0.0 << true;
    QTest::newRow("unknown variable") << "$Q+1" << none << 0.0 << true;
    QTest::newRow("unknown variable with E") << "$SLOPE*2" << none << 0.0 << true;
    // Intermediate results carry 15 digits; their exponent form stays text.
    QTest::newRow("1/3") << "1/3" << none << double(1.0f / 3.0f) << false;
    QTest::newRow("small result in exponent form") << "1/3000000" << none << 1.0 / 3000000 << false;
    QTest::newRow("exponent text then used") << "1/3000000+1" << none << 0.0 << true;
    // Empty operands are 0.
    QTest::newRow("5*") << "5*" << none << 0.0 << false;
    QTest::newRow("5-") << "5-" << none << 5.0 << false;
    QTest::newRow("2*(3+)") << "2*(3+)" << none << 6.0 << false;
    QTest::newRow("*5 leading operator") << "*5" << none << 0.0 << true;
    QTest::newRow("lone operator") << "+" << none << 0.0 << true;
    QTest::newRow("lone point") << "." << none << 0.0 << true;
    QTest::newRow("5.") << "5." << none << 5.0 << false;
    QTest::newRow(".5") << ".5" << none << 0.5 << false;
    QTest::newRow("second point ends an operand") << "1.2.3+1" << none << 2.2 << false;
    // Texts that never become a number.
    QTest::newRow("blanks") << "2 + 3" << none << 0.0 << true;
    QTest::newRow("empty formula") << "" << none << 0.0 << true;
    QTest::newRow("negative digit count") << u"$X#$N"_s << QStringList{u"X=2.5"_s, u"N=-1"_s} << 0.0 << true;
    QTest::newRow("( without )") << "(2" << none << 0.0 << true;
    QTest::newRow(") without (") << "2)" << none << 0.0 << true;
    QTest::newRow("()") << "()" << none << 0.0 << true;
    QTest::newRow("2*()") << "2*()" << none << 0.0 << true;
    // Operations without a finite result fail instead of giving inf or NaN.
    QTest::newRow("1/0") << "1/0" << none << 0.0 << true;
    QTest::newRow("5/ (empty divisor)") << "5/" << none << 0.0 << true;
    QTest::newRow("5%0") << "5%0" << none << 0.0 << true;
    QTest::newRow("5%0.4 (divisor rounds to 0)") << "5%0.4" << none << 0.0 << true;
    QTest::newRow("(0-8)^0.5") << "(0-8)^0.5" << none << 0.0 << true;
    QTest::newRow("0^-1") << "0^-1" << none << 0.0 << true;
    QTest::newRow("10^400") << "10^400" << none << 0.0 << true;
    QTest::newRow("10^39 beyond a Single") << "10^39" << none << 0.0 << true;
    QTest::newRow("10^38 within a Single") << "10^38" << none << 1e38 << false;
    QTest::newRow("2.5#16 digit count too large") << "2.5#16" << none << 0.0 << true;
    QTest::newRow("digits beyond double range") << u"1"_s + QString(400, u'0') + u"*2"_s << none << 0.0 << true;
}

void FormulaEvaluatorTest::evaluate()
{
    QFETCH(QString, formula);
    QFETCH(QStringList, variables);
    QFETCH(double, expected);
    QFETCH(bool, fails);
    FormulaEvaluator v;
    setAll(v, variables);
    const double result = v.evaluateFormula(formula);
    QCOMPARE(v.formulaErrorFlag(), fails);
    QCOMPARE(float(result), float(expected));
    QCOMPARE(v.formulaErrorLog().isEmpty(), !fails);
}

void FormulaEvaluatorTest::tableKeepsLengthOrder()
{
    FormulaEvaluator v;
    setAll(v, {u"A=1"_s, u"BBB=2"_s, u"CC=3"_s, u"DD=4"_s, u"EEE=5"_s, u"F=6"_s});
    QCOMPARE(names(v), (QStringList{u"BBB"_s, u"EEE"_s, u"CC"_s, u"DD"_s, u"A"_s, u"F"_s}));
    // Redefinition replaces the value in place; lookup is case-sensitive.
    QVERIFY(v.setVariable(u"CC"_s, 30));
    QVERIFY(v.setVariable(u"cc"_s, 31));
    QCOMPARE(names(v), (QStringList{u"BBB"_s, u"EEE"_s, u"CC"_s, u"DD"_s, u"cc"_s, u"A"_s, u"F"_s}));
    float value = 0;
    QVERIFY(v.variableValue(u"CC"_s, &value));
    QCOMPARE(value, 30.0f);
    // Values are Singles.
    QVERIFY(v.setVariable(u"A"_s, 0.1));
    QVERIFY(v.variableValue(u"A"_s, &value));
    QCOMPARE(value, 0.1f);

    v.resetVariables();
    QVERIFY(v.variables().isEmpty());
}

void FormulaEvaluatorTest::capacityIsEnforced()
{
    FormulaEvaluator v;
    for (int i = 0; i < FormulaEvaluator::kCapacity; ++i)
        QVERIFY(v.setVariable(QStringLiteral("V%1").arg(i), i));
    QVERIFY(!v.setVariable(QStringLiteral("ONE_TOO_MANY"), 1));
    QCOMPARE(v.variables().size(), FormulaEvaluator::kCapacity);
    QCOMPARE(v.substituteVariables(u"$ONE_TOO_MANY"_s), QStringLiteral("$ONE_TOO_MANY"));
    // A full table still takes new values for its entries.
    QVERIFY(v.setVariable(QStringLiteral("V7"), 70));
    QCOMPARE(v.evaluateFormula(u"$V7+$V127"_s), 197.0);
}

void FormulaEvaluatorTest::substitutionIgnoresCaseAndPrefersLongNames()
{
    FormulaEvaluator v;
    setAll(v, {u"W=2.5"_s, u"WIDTH=10"_s, u"LP_Off=-3"_s});
    QCOMPARE(v.substituteVariables(u"$Width*$w-$W+$lp_off$LP_OFF"_s), QStringLiteral("10*2.5-2.5+-3-3"));
    QCOMPARE(v.substituteVariables(u"$WIDTHS"_s), QStringLiteral("10S"));
    QCOMPARE(v.substituteVariables(u"no dollars"_s), QStringLiteral("no dollars"));
    // Substitution alone does not evaluate or log anything.
    QVERIFY(v.formulaErrorLog().isEmpty());
}

void FormulaEvaluatorTest::failuresAreLoggedWithTheSubstitutedText()
{
    FormulaEvaluator v;
    setAll(v, {u"A=2"_s});
    QCOMPARE(v.evaluateFormula(u"$A + 1"_s), 0.0);
    QCOMPARE(v.evaluateFormula(u"$A+1"_s), 3.0);
    QCOMPARE(v.evaluateFormula(u"$A*$B"_s), 0.0);
    QCOMPARE(v.formulaErrorLog(), QStringLiteral("\r\n2 + 1\r\n2*$B"));
    QVERIFY(v.formulaErrorFlag());
    // Reset empties the table and the log; the flag stays set.
    v.resetVariables();
    QVERIFY(v.formulaErrorLog().isEmpty());
    QVERIFY(v.formulaErrorFlag());
    QCOMPARE(v.evaluateFormula(u"1+1"_s), 2.0);
    QVERIFY(v.formulaErrorFlag());
    v.clearFormulaErrorFlag();
    QVERIFY(!v.formulaErrorFlag());
}

void FormulaEvaluatorTest::stepBudgetIsPerFormula()
{
    FormulaEvaluator v;
    // The minus of a negative digit count reproduces its own text until the
    // budget is spent; the formula fails and the next starts afresh.
    QCOMPARE(v.evaluateFormula(u"(2.5#-1)+(1+1)"_s), 0.0);
    QCOMPARE(v.evaluateFormula(u"2.5#(0-1)"_s), 0.0);
    QCOMPARE(v.formulaErrorLog(), QStringLiteral("\r\n(2.5#-1)+(1+1)\r\n2.5#(0-1)"));
    QCOMPARE(v.evaluateFormula(u"(1+1)*(2+2)"_s), 8.0);
    // A nested reduction started after 5000 steps yields nothing, so a deep
    // nest of parentheses cannot be reduced.
    const int depth = 1000;
    const QString deep = QString(depth, u'(') + u"1"_s + QString(depth, u')');
    QCOMPARE(v.evaluateFormula(deep), 0.0);
    const QString shallow = QString(100, u'(') + u"1"_s + QString(100, u')');
    QCOMPARE(v.evaluateFormula(shallow), 1.0);
}

void FormulaEvaluatorTest::reduceRewritesItsArgument()
{
    FormulaEvaluator v;
    QString expression = QStringLiteral("2+3*4");
    QCOMPARE(v.reduceExpression(expression), QStringLiteral("14"));
    QCOMPARE(expression, QStringLiteral("14"));
    // Intermediate results keep 15 significant digits.
}

void FormulaEvaluatorTest::numberFormats_data()
{
    // A Single value as it is written into a formula (7 significant
    // digits), and an intermediate result written back into the text (15).
    QTest::addColumn<float>("single");
    QTest::addColumn<QString>("singleText");
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("reduced");
    QTest::newRow("0.1") << 0.1f << "0.1" << "0.1+0.2" << "0.3";
    QTest::newRow("level") << 101.8f << "101.8" << "99.6+2.2" << "101.8";
    QTest::newRow("thirds") << 1.0f / 3.0f << "0.3333333" << "2/3" << "0.666666666666667";
    QTest::newRow("just below 1E-03") << 0.0009765869f << "0.0009765869" << "1/1024" << "0.0009765625";
    QTest::newRow("1E-04 plain") << 0.0001f << "0.0001" << "1/10000" << "0.0001";
    // An exponent written into the text is rewritten in turn: its sign is
    // taken for an operator with an empty left operand (0-05, 0+15).
    QTest::newRow("below 1E-04") << 0.00001f << "1E-05" << "1/100000" << "1E-5";
    QTest::newRow("7 digits") << 1234567.0f << "1234567" << "123456789012345*1" << "123456789012345";
    QTest::newRow("8 digits") << 12345678.0f << "1.234568E+07" << "1000000*1000000000" << "1E15";
    QTest::newRow("negative") << -2.5f << "-2.5" << "1-3.5" << "-2.5";
    QTest::newRow("negative zero") << -0.0f << "0" << "0*-1" << "0";
    QTest::newRow("remainder whole") << 6.0f << "6" << "-7.5%5" << "-3";
}

void FormulaEvaluatorTest::numberFormats()
{
    QFETCH(float, single);
    QFETCH(QString, singleText);
    QFETCH(QString, expression);
    QFETCH(QString, reduced);
    QCOMPARE(FormulaEvaluator::variableText(single), singleText);
    FormulaEvaluator v;
    QVERIFY(v.setVariable(u"X"_s, single));
    QCOMPARE(v.substituteVariables(u"$X"_s), singleText);
    v.reduceExpression(expression);
    QCOMPARE(expression, reduced);
}

void FormulaEvaluatorTest::lenientNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "2" << 2.0;
    QTest::newRow("blanks and sign") << " -1.5 " << -1.5;
    QTest::newRow("second point ends") << "1.2.3" << 1.2;
    QTest::newRow("exponent form of a Single") << "1E-07" << 1e-7;
    QTest::newRow("letters end it") << "3x" << 3.0;
    QTest::newRow("unknown variable") << "$SRS_LEFT" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("E without digits") << "5E" << 5.0;
}

void FormulaEvaluatorTest::lenientNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(FormulaEvaluator::lenientNumber(text), value);
}

void FormulaEvaluatorTest::formulaLengthLimit()
{
    // The longest accepted formula: 1,000 characters, 497 pairs of nested
    // parentheses around "1+1".
    FormulaEvaluator e;
    const QString nested = QString(496, u'(') + QStringLiteral("(1+1)") + QString(496, u')') + QStringLiteral("+00");
    QCOMPARE(nested.size(), FormulaEvaluator::kMaxFormulaLength);
    QCOMPARE(e.evaluateFormula(nested), 2.0);
    QVERIFY(!e.formulaErrorFlag());
    // One character more is refused before any work: it fails, and the log
    // holds a short mention rather than the whole text.
    const QString tooLong = nested + u'0';
    QCOMPARE(e.evaluateFormula(tooLong), 0.0);
    QVERIFY(e.formulaErrorFlag());
    QVERIFY(e.formulaErrorLog().contains(QStringLiteral("longer than 1000 characters")));
    QVERIFY(e.formulaErrorLog().size() < 200);
}

void FormulaEvaluatorTest::substitutionFormsANewName()
{
    // Substitution runs name by name: "$$W" becomes "$3" once W is
    // replaced, and then the variable named 3 is replaced too.
    FormulaEvaluator e;
    e.setVariable(QStringLiteral("W"), 3);
    e.setVariable(QStringLiteral("3"), 7);
    QCOMPARE(e.substituteVariables(QStringLiteral("$$W+1")), QStringLiteral("7+1"));
    QCOMPARE(e.evaluateFormula(QStringLiteral("$$W+1")), 8.0);
    // The text before a replaced value and the value itself: "$B$FSD"
    // becomes "$B1.5", in which B1 is replaced.
    e.setVariable(QStringLiteral("FSD"), 1.5);
    e.setVariable(QStringLiteral("B1"), 2);
    QCOMPARE(e.substituteVariables(QStringLiteral("$B$FSD")), QStringLiteral("2.5"));
}

void FormulaEvaluatorTest::preparedFormulaAnswersLikeTheFormula_data()
{
    // A script of steps: "NAME=VALUE" sets a variable, "?FORMULA" evaluates,
    // "!" empties the table. Each formula keeps one prepared form for the
    // whole script, so that every change of values and of the table's
    // layout after its first use is seen by it.
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("values change and come back")
        << QStringList{u"X=1"_s, u"?$X*2"_s, u"X=2"_s, u"?$X*2"_s, u"X=1"_s, u"?$X*2"_s, u"?$X*2"_s};
    QTest::newRow("negative zero") << QStringList{u"X=0"_s, u"?$X-1"_s, u"X=-0"_s, u"?$X-1"_s, u"?0-$X"_s};
    QTest::newRow("unary minus") << QStringList{u"X=2"_s, u"?5-$X"_s, u"?-$X"_s, u"?$X^2"_s, u"X=-2"_s,
                                                u"?5-$X"_s, u"?-$X"_s, u"?$X^2"_s, u"?$X"_s, u"?--$X"_s};
    QTest::newRow("a longer name joins the table")
        << QStringList{u"B=2"_s, u"?$B1+1"_s, u"?$b1*$B"_s, u"B1=5"_s, u"?$B1+1"_s, u"?$b1*$B"_s};
    QTest::newRow("a name is defined after its first use")
        << QStringList{u"?$W+1"_s, u"W=3"_s, u"?$W+1"_s, u"W=4"_s, u"?$W+1"_s};
    QTest::newRow("table emptied and filled again")
        << QStringList{u"A=1"_s, u"?$A+1"_s, u"!"_s, u"?$A+1"_s, u"A=3"_s, u"?$A+1"_s, u"!"_s, u"A=3"_s, u"?$A+1"_s};
    QTest::newRow("exponent forms fail each time")
        << QStringList{u"X=0.00001"_s, u"?$X*2"_s, u"?$X*2"_s, u"X=1"_s, u"?$X*2"_s, u"X=0.00001"_s, u"?$X*2"_s,
                       u"X=12345678"_s, u"?$X+1"_s, u"?$X"_s};
    QTest::newRow("long mantissas") << QStringList{u"X=1.23456789"_s, u"?$X*1000000"_s, u"X=0.0009765869"_s,
                                                   u"?$X*3"_s, u"X=16777217"_s, u"?$X"_s, u"X=0.1"_s, u"?$X+0.2"_s};
    QTest::newRow("rounding ties") << QStringList{u"X=2.5"_s, u"?$X#0"_s, u"?$X%2"_s, u"X=3.5"_s, u"?$X#0"_s,
                                                  u"?$X%2"_s, u"X=1.25"_s, u"?$X#1"_s, u"?1.25#$X"_s};
    QTest::newRow("failures in between")
        << QStringList{u"X=1"_s, u"?1/$X"_s, u"X=0"_s, u"?1/$X"_s, u"?1/$X"_s, u"X=4"_s, u"?1/$X"_s,
                       u"?(2.5#-1)+($X)"_s, u"?(2.5#-1)+($X)"_s};
    QTest::newRow("a value no number holds")
        << QStringList{u"N=1"_s, u"X=1"_s, u"?$X+$N"_s, u"X=inf"_s, u"?$X+$N"_s, u"X=2"_s, u"?$X+$N"_s, u"?$X"_s};
    QTest::newRow("a replaced value forms a name")
        << QStringList{u"FSD=1.5"_s, u"B=7"_s, u"?$B$FSD"_s, u"B1=2"_s, u"?$B$FSD"_s, u"FSD=3"_s, u"?$B$FSD"_s};
    QTest::newRow("a name with a $") << QStringList{u"A$=2"_s, u"A=1"_s, u"?$A$+$A"_s, u"A=5"_s, u"?$A$+$A"_s};
    QTest::newRow("names beyond ASCII")
        << QStringList{u"\u00c9=2"_s, u"?$\u00e9+1"_s, u"\u00c9=3"_s, u"?$\u00e9+1"_s, u"X=1"_s, u"?$X+1"_s};
    QTest::newRow("formula beyond ASCII") << QStringList{u"X=1"_s, u"?$X+\u00e9"_s, u"X=2"_s, u"?$X+\u00e9"_s};
    QTest::newRow("names that touch numbers")
        << QStringList{u"X=2"_s, u"X2=5"_s, u"?$X2$X"_s, u"?2$X"_s, u"?$X.5"_s, u"X=-0.5"_s, u"?$X2$X"_s, u"?2$X"_s,
                       u"?$X.5"_s};
    QTest::newRow("lone numbers and odd texts")
        << QStringList{u"X=3"_s, u"?$X"_s, u"?+$X"_s, u"?$X)"_s, u"?"_s, u"?."_s, u"?$X."_s, u"?$X.$X"_s, u"X=-3"_s,
                       u"?$X"_s, u"?+$X"_s, u"?$X)"_s, u"?$X$X"_s};
    QTest::newRow("sample profile, point after point")
        << QStringList{u"BW=6"_s, u"FSD=1.5"_s, u"FB=0.5"_s, u"SSI=1.5"_s, u"TW=3"_s, u"CL=100.123"_s,
                       u"?$CL"_s, u"LP_Off=0"_s, u"LP_Val=100.123"_s, u"?$BW/2"_s, u"?$LP_Val"_s, u"LP_Off=3"_s,
                       u"?$LP_Off+($FSD+$FB)*$SSI"_s, u"?$LP_Val+$FSD+$FB"_s, u"LP_Off=6"_s, u"LP_Val=102.123"_s,
                       u"?$LP_Off+$TW"_s, u"CL=99.87654"_s, u"?$CL"_s, u"LP_Off=0"_s, u"LP_Val=99.87654"_s,
                       u"?$BW/2"_s, u"?$LP_Val"_s, u"LP_Off=3"_s, u"?$LP_Off+($FSD+$FB)*$SSI"_s, u"?$LP_Val+$FSD+$FB"_s};
    QTest::newRow("formula beyond the length limit")
        << QStringList{u"X=1"_s, u"?"_s + QString(1001, u'1'), u"?"_s + QString(1001, u'1')};
}

void FormulaEvaluatorTest::preparedFormulaAnswersLikeTheFormula()
{
    QFETCH(QStringList, steps);
    FormulaEvaluator plain;
    FormulaEvaluator prepared;
    QHash<QString, FormulaEvaluator::PreparedFormula> forms;
    for (const QString& step : std::as_const(steps)) {
        if (step == u"!"_s) {
            plain.resetVariables();
            prepared.resetVariables();
        } else if (step.startsWith(u'?')) {
            const QString formula = step.mid(1);
            const double expected = plain.evaluateFormula(formula);
            const double result = prepared.evaluateFormula(formula, forms[formula]);
            QVERIFY2(sameBits(result, expected), qPrintable(step));
            QCOMPARE(prepared.formulaErrorFlag(), plain.formulaErrorFlag());
            QCOMPARE(prepared.formulaErrorLog(), plain.formulaErrorLog());
        } else {
            const qsizetype equals = step.indexOf(u'=');
            const double value = step.mid(equals + 1).toDouble();
            QCOMPARE(prepared.setVariable(step.left(equals), value), plain.setVariable(step.left(equals), value));
        }
    }
    QCOMPARE(names(prepared), names(plain));
}

void FormulaEvaluatorTest::additionChainsAnswerLikeTheText_data()
{
    // Chains of additions are added up without rewriting their text; the
    // rest, near misses included, keep the text path. Either way the
    // answer must be the text reduction's.
    QTest::addColumn<QString>("formula");
    for (const char* formula :
         {"$X", "$X+$Y", "$X+$Y+$Z", "$X+1", "1+$X", "0.5+$X+0.25", "$X+0.1+0.2", "$X+$X+$X+$X", "$X+0", "0+$Y",
          "$x+$y", "$XY+$X", "$X+$XY+$Y", "$X+00012.500", "$X+99999999999999999999", "$X+999999999999999",
          "$X+0.00001", "0.00001+0.00001", "$X+.5", "$X+5.", "5.+$X+$Y", "$X++$Y", "+$X", "$X+", "$X$Y",
          "$X+1.2.3", "$X+$Y-$Z", "$X-$Y", "$X*$Y+$Z", "($X+$Y)", "$X + $Y", "$X+$W", "$X+1E2", "$LP_Val+$FSD+$FB",
          // Step results about the ends of the plain 15-digit text, which a
          // later step reads: from 1E+15 up and below 1E-04 the text takes
          // an exponent, and a sum of 16 digits is rounded.
          "$X+$Y+999999999999999.5", "$X+$Y+99999999999999.95", "$X+$Y+12345678901234.5", "$X+$Y+0.00001",
          "$X+0.00004+0.00005", "$X+0.0009+0.0000999"})
        QTest::newRow(formula) << QString::fromLatin1(formula);
    QTest::newRow("64 terms") << u"$X"_s + u"+$Y"_s.repeated(63);
    QTest::newRow("65 terms") << u"$X"_s + u"+$Y"_s.repeated(64);
    QTest::newRow("numbers of 20 and 21 digits")
        << u"$X+12345678901234567890+$Y+123456789012345678901"_s;
}

void FormulaEvaluatorTest::additionChainsAnswerLikeTheText()
{
    QFETCH(QString, formula);
    FormulaEvaluator text;
    FormulaEvaluator prepared;
    FormulaEvaluator::PreparedFormula form;
    for (const auto& [name, value] : {std::pair{u"XY"_s, 7.25}, {u"FSD"_s, 1.5}, {u"FB"_s, 0.5}, {u"LP_Val"_s, 0.0}})
        setBoth(text, prepared, name, value);
    const QList<double> hard = hardValues();
    for (const double x : hard) {
        for (const double y : hard) {
            setBoth(text, prepared, u"X"_s, x);
            setBoth(text, prepared, u"Y"_s, y);
            setBoth(text, prepared, u"Z"_s, -x);
            setBoth(text, prepared, u"LP_Val"_s, y);
            compareEvaluation(text, prepared, formula, form, valuesText(text));
            if (QTest::currentTestFailed())
                return;
        }
    }
    QRandomGenerator random(20261219);
    for (int i = 0; i < 3000; ++i) {
        for (const QString& name : {u"X"_s, u"Y"_s, u"Z"_s, u"LP_Val"_s})
            setBoth(text, prepared, name, sweptValue(random));
        compareEvaluation(text, prepared, formula, form, valuesText(text));
        if (QTest::currentTestFailed())
            return;
    }
}

void FormulaEvaluatorTest::corpusAnswersLikeTheText()
{
    // Every formula of the fuzz corpus with the fuzzer's variables, then
    // with each of its variables swept over hard and random values.
    const QString folder = QFINDTESTDATA("../fuzz/corpus");
    QVERIFY(!folder.isEmpty());
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QVERIFY(!files.isEmpty());
    QRandomGenerator random(4711);
    for (const QString& name : files) {
        QFile file(folder + u'/' + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        FormulaEvaluator text;
        FormulaEvaluator prepared;
        for (const auto& [variable, value] : {std::pair{u"BW"_s, 6.0}, {u"FSD"_s, 1.5}, {u"SSI"_s, 1.5},
                                              {u"CL"_s, 100.0}, {u"LP_Off"_s, 3.0}, {u"LP_Val"_s, -2.25}})
            setBoth(text, prepared, variable, value);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype equals = lines[i].indexOf(u'=');
            if (equals >= 0)
                setBoth(text, prepared, lines[i].left(equals), lines[i].mid(equals + 1).toDouble());
        }
        const QString& formula = lines.first();
        FormulaEvaluator::PreparedFormula form;
        compareEvaluation(text, prepared, formula, form, name);
        const QList<DesignVariable> table = text.variables();
        for (const DesignVariable& v : table) {
            for (int i = 0; i < 200; ++i) {
                setBoth(text, prepared, v.name, sweptValue(random));
                compareEvaluation(text, prepared, formula, form, name + u' ' + valuesText(text));
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
}

void FormulaEvaluatorTest::loneNumberIsLeftAsItIs_data()
{
    // Texts with no operator but a sign in the first place: the reduction
    // leaves them unchanged, so that evaluation reads them at once.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fails");
    QTest::newRow("digits") << "100.123" << double(100.123f) << false;
    QTest::newRow("minus") << "-2.5" << -2.5 << false;
    QTest::newRow("plus") << "+7" << 7.0 << false;
    QTest::newRow("minus zero") << "-0" << 0.0 << false;
    QTest::newRow("second point") << "1.2.3" << 0.0 << true;
    QTest::newRow("closing parenthesis") << "5)" << 0.0 << true;
    QTest::newRow("point") << "." << 0.0 << true;
    QTest::newRow("sign") << "-" << 0.0 << true;
    QTest::newRow("empty") << "" << 0.0 << true;
    QTest::newRow("letters") << "abc" << 0.0 << true;
    QTest::newRow("many digits") << "123456789012345678901234567890" << double(1.2345679e29f) << false;
}

void FormulaEvaluatorTest::loneNumberIsLeftAsItIs()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, fails);
    FormulaEvaluator v;
    QString expression = text;
    QCOMPARE(v.reduceExpression(expression), text);
    QCOMPARE(float(v.evaluateFormula(text)), float(value));
    QCOMPARE(v.formulaErrorFlag(), fails);
}

void FormulaEvaluatorTest::slotSetsTheNamedEntry()
{
    // Entries inserted before a slot's entry move it; the slot must follow,
    // and a full table refuses through a slot as by name. Each step sets
    // the same name in both tables and compares the whole tables.
    FormulaEvaluator byName;
    FormulaEvaluator bySlot;
    FormulaEvaluator::VariableSlot b, cl;
    const auto table = [](const FormulaEvaluator& e, bool set) {
        QStringList out{set ? u"set"_s : u"refused"_s};
        for (const DesignVariable& v : e.variables())
            out << v.name + u'=' + QString::number(std::bit_cast<quint32>(v.value), 16);
        return out.join(u' ');
    };
    const auto both = [&](const QString& name, double value, FormulaEvaluator::VariableSlot* slot) {
        const bool named = byName.setVariable(name, value);
        const bool slotted = slot ? bySlot.setVariable(name, value, *slot) : bySlot.setVariable(name, value);
        return table(bySlot, slotted) == table(byName, named);
    };
    QVERIFY(both(u"B"_s, 1, &b));
    QVERIFY(both(u"CL"_s, 100, &cl));
    QVERIFY(both(u"B"_s, 2, &b));
    QVERIFY(both(u"LONGER"_s, 3, nullptr));
    QVERIFY(both(u"B"_s, -0.0, &b));
    QVERIFY(both(u"CL"_s, 101, &cl));
    byName.resetVariables();
    bySlot.resetVariables();
    QVERIFY(both(u"CL"_s, 5, &cl));
    QVERIFY(both(u"B"_s, 6, &b));
    for (int i = 2; i < FormulaEvaluator::kCapacity; ++i)
        QVERIFY(both(QStringLiteral("V%1").arg(i), i, nullptr));
    QVERIFY(both(u"B"_s, 7, &b));
    byName.resetVariables();
    bySlot.resetVariables();
    for (int i = 0; i < FormulaEvaluator::kCapacity; ++i)
        QVERIFY(both(QStringLiteral("V%1").arg(i), i, nullptr));
    QVERIFY(both(u"CL"_s, 8, &cl));
    QVERIFY(both(u"CL"_s, 9, &cl));
    QCOMPARE(bySlot.evaluateFormula(u"$CL"_s), byName.evaluateFormula(u"$CL"_s));
}

void FormulaEvaluatorTest::substitutedTextsFollowTheValues()
{
    // Texts of values are reused between entries that hold the same value;
    // neighbours one step of a Single apart, 0 and -0, more values than are
    // kept and values that come back must each give their own text.
    // Just below 1E-03 a Single's step is wider than the 7-digit grid.
    const float low = 0.0009999f;
    const float next = std::nextafter(low, 1.0f);
    const float afterNext = std::nextafter(next, 1.0f);
    QVERIFY(FormulaEvaluator::variableText(low) != FormulaEvaluator::variableText(next));
    QVERIFY(FormulaEvaluator::variableText(next) != FormulaEvaluator::variableText(afterNext));
    const float level = 100.123f;
    const float nearLevel = std::nextafter(level, 0.0f);
    const QList<float> values = {low,   next, afterNext, low,    level, nearLevel, 0.0f, -0.0f, 0.001f, 1e-5f,
                                 123456.7f, next, low,  afterNext, level, -2.5f, 2.5f, -2.5f, 1e7f, level, nearLevel};
    FormulaEvaluator e;
    float x = 0;
    float y = 0;
    QVERIFY(e.setVariable(u"X"_s, x));
    QVERIFY(e.setVariable(u"Y"_s, y));
    for (qsizetype i = 0; i < values.size(); ++i) {
        (i % 2 == 0 ? x : y) = values[i];
        QVERIFY(e.setVariable(i % 2 == 0 ? u"X"_s : u"Y"_s, values[i]));
        QCOMPARE(e.substituteVariables(u"$X,$Y"_s),
                 FormulaEvaluator::variableText(x) + u',' + FormulaEvaluator::variableText(y));
        // Y takes X's value: its text comes from the one just written.
        QVERIFY(e.setVariable(u"Y"_s, x));
        QCOMPARE(e.substituteVariables(u"$Y"_s), FormulaEvaluator::variableText(x));
        QVERIFY(e.setVariable(u"Y"_s, y));
    }
}

namespace {

// printf's %.7G of the Single, as a value is written into a formula.
QString printfText(float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7G", double(value));
    return QString::fromLatin1(buffer);
}

} // namespace

void FormulaEvaluatorTest::valueTextIsTheGeneralFormat_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("lowest of the range") << 1e-3f << "0.001";
    QTest::newRow("just below it") << std::nextafter(1e-3f, 0.0f) << "0.0009999999";
    QTest::newRow("highest of the range") << std::nextafter(1e6f, 0.0f) << "999999.9";
    QTest::newRow("1E+06") << 1e6f << "1000000";
    QTest::newRow("tie to even, down") << 123456.25f << "123456.2";
    QTest::newRow("tie to even, up") << 123456.75f << "123456.8";
    QTest::newRow("tie in the fifth place") << 65536.125f << "65536.12";
    QTest::newRow("negative tie") << -100000.25f << "-100000.2";
    QTest::newRow("rounds up to 100") << 99.999997f << "100";
    QTest::newRow("rounds up to 0.01") << 0.0099999998f << "0.01";
    QTest::newRow("eight digits") << 99999.9921875f << "99999.99";
    QTest::newRow("long mantissa") << 1.23456789f << "1.234568";
    QTest::newRow("trailing zeros") << 1.5f << "1.5";
    QTest::newRow("whole") << 100.0f << "100";
    QTest::newRow("small with zeros") << 0.00125f << "0.00125";
    QTest::newRow("level") << 100.123f << "100.123";
    QTest::newRow("negative") << -2.5f << "-2.5";
    QTest::newRow("negative lowest") << -1e-3f << "-0.001";
    QTest::newRow("a third") << 1.0f / 3.0f << "0.3333333";
    QTest::newRow("exponent form below") << 1e-5f << "1E-05";
    QTest::newRow("exponent form above") << 12345678.0f << "1.234568E+07";
}

void FormulaEvaluatorTest::valueTextIsTheGeneralFormat()
{
    QFETCH(float, value);
    QFETCH(QString, text);
    QCOMPARE(printfText(value), text);
    QCOMPARE(FormulaEvaluator::variableText(value), text);
}

void FormulaEvaluatorTest::valueTextOverTheDesignRange()
{
    // Singles spread over 1E-03 to 1E+06 and on either side, of both signs,
    // against printf.
    const auto lowest = std::bit_cast<quint32>(std::nextafter(1e-4f, 0.0f));
    const auto highest = std::bit_cast<quint32>(1e7f);
    int differ = 0;
    for (quint32 bits = lowest; bits <= highest; bits += 997) {
        for (const float value : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
            if (FormulaEvaluator::variableText(value) != printfText(value) && differ++ < 5)
                qWarning() << value << FormulaEvaluator::variableText(value) << printfText(value);
        }
    }
    QCOMPARE(differ, 0);
}

void FormulaEvaluatorTest::valueNumberReadsLikeTheText()
{
    // Singles spread over 1E-05 to 1E+08, of both signs, and the zeros:
    // the number worked out without the text is the one the text reads as,
    // whenever that text is a plain decimal.
    const auto lowest = std::bit_cast<quint32>(1e-5f);
    const auto highest = std::bit_cast<quint32>(1e8f);
    QList<float> values{0.0f, -0.0f, 1e-3f, std::nextafter(1e-3f, 0.0f), 1e6f, std::nextafter(1e6f, 0.0f), 999999.94f,
                        1048576.5f, INFINITY, NAN};
    for (quint32 bits = lowest; bits <= highest; bits += 499)
        values << std::bit_cast<float>(bits) << -std::bit_cast<float>(bits);
    int differ = 0;
    for (const float value : std::as_const(values)) {
        const QString text = FormulaEvaluator::variableText(value);
        static const QRegularExpression plainDecimal(u"^[0-9]+(\\.[0-9]+)?$"_s);
        const bool plain = plainDecimal.match(text).hasMatch();
        double number = 0;
        const bool got = FormulaEvaluator::variableNumber(value, &number);
        if ((got != plain || (plain && !sameBits(number, FormulaEvaluator::lenientNumber(text)))) && differ++ < 5)
            qWarning() << value << text << got << number;
    }
    QCOMPARE(differ, 0);
}

ORVELTA_TEST(FormulaEvaluatorTest)
#include "FormulaEvaluatorTest.moc"
