#pragma once

#include <QList>

#include <optional>

// The navigation cursor of the viewer over the DesignQty chainages of the
// section, in chainage order. The current row is the chainage on show in
// cross-section mode and the first chainage of the window in longitudinal
// mode. Each move says whether the new row is to be drawn: stepping past
// either end stays on the end row and draws nothing.
class ChainageCursor {
public:
    void setChainages(QList<float> chainages);
    const QList<float>& chainages() const { return m_chainages; }
    int count() const { return int(m_chainages.size()); }
    bool isEmpty() const { return m_chainages.isEmpty(); }
    // 0-based row; -1 when there is none.
    int row() const { return m_row; }
    float current() const { return m_row >= 0 ? m_chainages[m_row] : 0.0f; }

    bool first();
    bool last();
    bool next();
    bool previous();
    // Moves to row (0-based) when it exists.
    bool setRow(int row);
    // Moves to the first row whose chainage equals value; stays where it was
    // when there is none.
    bool go(double value);

    // Rows whose chainage lies in [from, to].
    int countBetween(float from, float to) const;
    // The chainage nearest to u: the greatest at or below it, or the least
    // above it when that is nearer or as near.
    std::optional<float> nearest(double u) const;

    // Of the candidates below (or at) and above u, the nearer one; the one
    // above wins a tie. None when neither exists.
    static std::optional<double> nearer(std::optional<double> below, std::optional<double> above, double u);

private:
    QList<float> m_chainages;
    int m_row = -1;
};
