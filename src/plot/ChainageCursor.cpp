#include "plot/ChainageCursor.h"

#include <algorithm>
#include <cmath>

void ChainageCursor::setChainages(QList<float> chainages)
{
    m_chainages = std::move(chainages);
    m_row = m_chainages.isEmpty() ? -1 : 0;
}

bool ChainageCursor::first()
{
    return setRow(0);
}

bool ChainageCursor::last()
{
    return setRow(count() - 1);
}

bool ChainageCursor::next()
{
    if (m_row < 0 || m_row + 1 >= count())
        return false;
    ++m_row;
    return true;
}

bool ChainageCursor::previous()
{
    if (m_row <= 0)
        return false;
    --m_row;
    return true;
}

bool ChainageCursor::setRow(int row)
{
    if (row < 0 || row >= count())
        return false;
    m_row = row;
    return true;
}

bool ChainageCursor::go(double value)
{
    // Compared as the Single the column holds, so "1.250" finds 1.25.
    const float wanted = float(value);
    const auto it = std::find(m_chainages.cbegin(), m_chainages.cend(), wanted);
    if (it == m_chainages.cend())
        return false;
    m_row = int(it - m_chainages.cbegin());
    return true;
}

int ChainageCursor::countBetween(float from, float to) const
{
    const auto lower = std::lower_bound(m_chainages.cbegin(), m_chainages.cend(), from);
    const auto upper = std::upper_bound(lower, m_chainages.cend(), to);
    return int(upper - lower);
}

std::optional<float> ChainageCursor::nearest(double u) const
{
    const auto above = std::upper_bound(m_chainages.cbegin(), m_chainages.cend(), u,
                                        [](double v, float c) { return v < double(c); });
    std::optional<double> a;
    std::optional<double> b;
    if (above != m_chainages.cbegin())
        b = double(*(above - 1));
    if (above != m_chainages.cend())
        a = double(*above);
    const std::optional<double> chosen = nearer(b, a, u);
    if (!chosen)
        return std::nullopt;
    return float(*chosen);
}

std::optional<double> ChainageCursor::nearer(std::optional<double> below, std::optional<double> above, double u)
{
    if (!below)
        return above;
    if (!above)
        return below;
    return std::fabs(*above - u) <= std::fabs(u - *below) ? above : below;
}
