#include "design/FormulaVariables.h"

#include "db/Single.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <utility>

namespace {

char16_t lowerAscii(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z' ? char16_t(ch + 32) : ch;
}

bool sameNameAt(const QString& text, qsizetype at, const QString& foldedName)
{
    const qsizetype n = foldedName.size();
    if (at + n > text.size())
        return false;
    const QChar* t = text.constData() + at;
    const QChar* f = foldedName.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t a = t[i].unicode();
        const char16_t b = f[i].unicode();
        if (a == b)
            continue;
        if (a < 128) {
            if (a >= 'A' && a <= 'Z' && char16_t(a + 32) == b)
                continue;
            return false;
        }
        if (t[i].toCaseFolded().unicode() != b)
            return false;
    }
    return true;
}

} // namespace

FormulaVariables::FormulaVariables()
{
    reset();
}

const std::string& FormulaVariables::entryText(std::size_t k) const
{
    const Substitution& entry = m_substitutions[k];
    if (entry.textValid)
        return entry.valueText;
    // The text is a function of the value's bits alone.
    const auto bits = std::bit_cast<std::uint32_t>(m_variables[qsizetype(k)].value);
    const auto written = std::find_if(m_writtenValues.begin(), m_writtenValues.end(),
                                      [bits](const WrittenValue& w) { return w.valid && w.bits == bits; });
    if (written != m_writtenValues.end()) {
        entry.valueText = written->text;
    } else {
        entry.valueText.clear();
        Single::appendText(entry.valueText, m_variables[qsizetype(k)].value);
        m_writtenValues[m_nextWritten] = WrittenValue{bits, true, entry.valueText};
        m_nextWritten = (m_nextWritten + 1) % m_writtenValues.size();
    }
    entry.textValid = true;
    return entry.valueText;
}

void FormulaVariables::newGeneration()
{
    static std::atomic<std::uint64_t> generations{0};
    m_generation = ++generations;
}

void FormulaVariables::reset()
{
    newGeneration();
    m_variables.clear();
    m_substitutions.clear();
    m_plainNames = true;
    m_onePassSafe = true;
    m_nonFiniteValue = false;
    m_asciiNames = true;
    indexFirstLetters();
}

void FormulaVariables::indexFirstLetters()
{
    m_firstByLetter.fill(-1);
    if (!m_plainNames || !m_asciiNames)
        return;
    // Built from the end so that each chain runs in table order.
    for (std::size_t k = m_substitutions.size(); k-- > 0;) {
        Substitution& entry = m_substitutions[k];
        const auto first = static_cast<unsigned char>(entry.lowerName[0]);
        entry.nextSameLetter = m_firstByLetter[first];
        m_firstByLetter[first] = int(k);
    }
}

void FormulaVariables::updateOnePass()
{
    // One pass is the sequential substitution only while no replaced value
    // can form another name together with the text before it ("$B" and the
    // 1.5 of $FSD make "$B1.5"): a value's text begins with a digit or "-",
    // or with INF or NAN for a value no number holds.
    m_onePassSafe = true;
    for (const DesignVariable& v : std::as_const(m_variables)) {
        for (const QChar c : v.name) {
            const QChar lower = c.toLower();
            if (c.isDigit() || c == u'-' || (m_nonFiniteValue && (lower == u'i' || lower == u'n')))
                m_onePassSafe = false;
        }
    }
}

bool FormulaVariables::set(const QString& name, double value)
{
    const float single = float(value);
    for (qsizetype i = 0; i < m_variables.size(); ++i) {
        if (m_variables[i].name.size() == name.size() && m_variables[i].name == name) {
            replaceValue(i, single);
            return true;
        }
    }
    if (m_variables.size() >= kCapacity)
        return false;
    // After every entry whose name is at least as long: longest first, and
    // among equal lengths the earlier definition first.
    qsizetype at = 0;
    while (at < m_variables.size() && m_variables[at].name.size() >= name.size())
        ++at;
    Substitution entry;
    entry.foldedName = name.toCaseFolded();
    bool ascii = true;
    for (const QChar ch : name) {
        if (ch.unicode() >= 128) {
            ascii = false;
            break;
        }
        const char byte = char(ch.unicode());
        entry.lowerName += byte >= 'A' && byte <= 'Z' ? char(byte + 32) : byte;
    }
    m_variables.insert(at, DesignVariable{name, single});
    m_substitutions.insert(m_substitutions.begin() + at, std::move(entry));
    if (!std::isfinite(single))
        m_nonFiniteValue = true;
    m_plainNames = m_plainNames && !(name.isEmpty() || name.contains(QLatin1Char('$')));
    updateOnePass();
    if (!ascii)
        m_asciiNames = false;
    indexFirstLetters();
    newGeneration();
    return true;
}

void FormulaVariables::replaceValue(qsizetype index, float single)
{
    // Equal Singles (0 and -0 too) have the same text.
    if (std::as_const(m_variables)[index].value == single)
        return;
    m_variables[index].value = single;
    Substitution& entry = m_substitutions[std::size_t(index)];
    entry.textValid = false;
    if (!std::isfinite(single) && !m_nonFiniteValue) {
        m_nonFiniteValue = true;
        updateOnePass();
        newGeneration();
    }
}

bool FormulaVariables::value(const QString& name, float* single) const
{
    for (const DesignVariable& v : m_variables) {
        if (v.name == name) {
            *single = v.value;
            return true;
        }
    }
    return false;
}

QString FormulaVariables::substitute(const QString& formula) const
{
    if (!m_plainNames || !m_onePassSafe) {
        // A name that is empty or holds a "$" can overlap the others'
        // matches, so the entries are replaced one after the other.
        QString text = formula;
        for (qsizetype i = 0; i < m_variables.size(); ++i) {
            text.replace(QLatin1Char('$') + m_variables[i].name,
                         QString::fromStdString(entryText(std::size_t(i))), Qt::CaseInsensitive);
        }
        return text;
    }
    // With plain names every "$" of the formula is taken by the first entry,
    // in table order, whose name follows it; one pass gives the result of
    // replacing the entries one after the other.
    const qsizetype firstDollar = formula.indexOf(QLatin1Char('$'));
    if (firstDollar < 0 || m_variables.isEmpty())
        return formula;
    QString out;
    out.reserve(formula.size() + 32);
    out.append(QStringView(formula).left(firstDollar));
    qsizetype i = firstDollar;
    while (i < formula.size()) {
        const QChar ch = formula.at(i);
        if (ch != QLatin1Char('$')) {
            out.append(ch);
            ++i;
            continue;
        }
        bool replaced = false;
        for (std::size_t k = 0; k < m_substitutions.size(); ++k) {
            const Substitution& entry = m_substitutions[k];
            if (sameNameAt(formula, i + 1, entry.foldedName)) {
                const std::string& value = entryText(k);
                out.append(QLatin1String(value.data(), qsizetype(value.size())));
                i += 1 + entry.foldedName.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            out.append(ch);
            ++i;
        }
    }
    return out;
}

int FormulaVariables::entryAt(const QChar* text, std::size_t size, std::size_t at) const
{
    // The first entry in table order whose name follows the "$": the
    // entries starting with the letter after it, in table order.
    const char16_t first = at + 1 < size ? lowerAscii(text[at + 1].unicode()) : 0;
    int match = first < 128 ? m_firstByLetter[first] : -1;
    for (; match >= 0; match = m_substitutions[std::size_t(match)].nextSameLetter) {
        const std::string& name = m_substitutions[std::size_t(match)].lowerName;
        const std::size_t n = name.size();
        if (at + 1 + n > size)
            continue;
        std::size_t j = 1;
        while (j < n && lowerAscii(text[at + 1 + j].unicode()) == char16_t(static_cast<unsigned char>(name[j])))
            ++j;
        if (j == n)
            break;
    }
    return match;
}

bool FormulaVariables::substituteAscii(const QString& formula, std::string& out, bool* hasE) const
{
    if (!m_plainNames || !m_onePassSafe || !m_asciiNames)
        return false;
    out.clear();
    const QChar* text = formula.constData();
    const std::size_t size = std::size_t(formula.size());
    bool e = false;
    for (std::size_t i = 0; i < size;) {
        const char16_t ch = text[i].unicode();
        if (ch >= 128)
            return false; // non-ASCII letters may fold onto ASCII ones
        if (ch != u'$') {
            e = e || ch == u'E' || ch == u'e';
            out += char(ch);
            ++i;
            continue;
        }
        const int match = entryAt(text, size, i);
        if (match >= 0) {
            const Substitution& entry = m_substitutions[std::size_t(match)];
            const std::string& value = entryText(std::size_t(match));
            out += value;
            e = e || value.find('E') != std::string::npos;
            i += 1 + entry.lowerName.size();
        } else {
            out += '$';
            ++i;
        }
    }
    *hasE = e;
    return true;
}

