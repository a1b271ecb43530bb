#include "plot/TextWrap.h"

QStringList TextWrap::lines(const QString& text, double limit, const Measure& width)
{
    QStringList result;
    QString rest = text;
    while (!rest.isEmpty()) {
        QString line = rest;
        qsizetype cut = -1;
        while (width(line) > limit && line.contains(u' ')) {
            cut = line.lastIndexOf(u' ');
            line.truncate(cut);
        }
        result << line;
        if (cut < 0)
            break;
        rest = rest.mid(cut + 1);
    }
    return result;
}
