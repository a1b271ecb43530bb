#include "sheets/LeadingNumber.h"

#include <QByteArray>

double leadingNumber(const QString& text)
{
    return leadingNumberOf(text).value_or(0.0);
}

std::optional<double> leadingNumberOf(const QString& text)
{
    QByteArray s;
    s.reserve(text.size());
    for (QChar ch : text) {
        if (ch != u' ' && ch != u'\t' && ch != u'\n' && ch != u'\r')
            s.append(ch.unicode() < 128 ? char(ch.unicode()) : '\x7f');
    }
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (n >= 2 && s.at(0) == '&') {
        const char kind = char(s.at(1) | 0x20);
        const int base = kind == 'h' ? 16 : kind == 'o' ? 8 : 0;
        if (base == 0)
            return std::nullopt;
        double value = 0.0;
        bool digits = false;
        for (i = 2; i < n; ++i) {
            const char c = char(s.at(i) | 0x20);
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = 10 + c - 'a';
            if (digit < 0 || digit >= base)
                break;
            value = value * base + digit;
            digits = true;
        }
        if (!digits)
            return std::nullopt;
        return value;
    }
    QByteArray number;
    if (i < n && (s.at(i) == '+' || s.at(i) == '-'))
        number.append(s.at(i++));
    bool digits = false;
    while (i < n && s.at(i) >= '0' && s.at(i) <= '9') {
        number.append(s.at(i++));
        digits = true;
    }
    if (i < n && s.at(i) == '.') {
        number.append(s.at(i++));
        while (i < n && s.at(i) >= '0' && s.at(i) <= '9') {
            number.append(s.at(i++));
            digits = true;
        }
    }
    if (!digits)
        return std::nullopt;
    if (i < n && (s.at(i) == 'e' || s.at(i) == 'E' || s.at(i) == 'd' || s.at(i) == 'D')) {
        QByteArray exponent("e");
        qsizetype j = i + 1;
        if (j < n && (s.at(j) == '+' || s.at(j) == '-'))
            exponent.append(s.at(j++));
        bool expDigits = false;
        while (j < n && s.at(j) >= '0' && s.at(j) <= '9') {
            exponent.append(s.at(j++));
            expDigits = true;
        }
        if (expDigits)
            number.append(exponent);
    }
    // QByteArray reads C syntax whatever the user's locale.
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}
