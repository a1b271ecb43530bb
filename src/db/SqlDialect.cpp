#include "db/SqlDialect.h"

#include <QRegularExpression>

namespace {

// Applies fn to every stretch of sql that is outside '...' literals and
// [...] names, leaving those untouched.
template <typename Fn>
QString mapOutsideQuotes(const QString& sql, Fn fn)
{
    QString out;
    QString plain;
    out.reserve(sql.size());
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        const QChar ch = sql.at(i);
        if (ch == u'\'' || ch == u'[') {
            out += fn(plain);
            plain.clear();
            const QChar close = ch == u'\'' ? u'\'' : u']';
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == close) {
                    // A doubled quote inside a literal is part of the text.
                    if (close == u'\'' && j + 1 < n && sql.at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j + 1;
        } else {
            plain += ch;
            ++i;
        }
    }
    out += fn(plain);
    return out;
}

QString translatePlain(QString s)
{
    static const QRegularExpression deleteStar(
        QStringLiteral("\\bDELETE\\s+\\*\\s+FROM\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trueWord(
        QStringLiteral("\\bTRUE\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression falseWord(
        QStringLiteral("\\bFALSE\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression isNullCall(
        QStringLiteral("\\bIsNull\\s*\\("), QRegularExpression::CaseInsensitiveOption);

    s.replace(deleteStar, QStringLiteral("DELETE FROM"));
    // isNull(x) is a function in the old dialect; SQLite's ISNULL is a postfix
    // operator, so give it a function of the same meaning.
    s.replace(isNullCall, QStringLiteral("jet_isnull("));
    s.replace(trueWord, QStringLiteral("1"));
    s.replace(falseWord, QStringLiteral("0"));
    return s;
}

} // namespace

QString translateSql(const QString& jetSql)
{
    return mapOutsideQuotes(jetSql, translatePlain);
}
