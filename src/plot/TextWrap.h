#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Word wrapping of the row titles: a line is cut before its last space while
// it is wider than the limit, so lines break at spaces only and a single
// word wider than the limit stays whole.
class TextWrap {
public:
    using Measure = std::function<double(const QString&)>;
    static QStringList lines(const QString& text, double limit, const Measure& width);
};
