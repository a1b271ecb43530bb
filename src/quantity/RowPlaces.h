#pragma once

#include <QString>

#include <vector>

// The elements of a file that rows came from, for the messages of rows
// found bad after reading (the check against the tables): a LandXML row
// names its element beside its line ("Line 7: CrossSect 120.000, surface
// "EG": ..."), since a file may hold many elements on one line. A row
// keeps the index of its place; a row of a level file has none (-1).
class RowPlaces {
public:
    // The index of a new place ("CrossSect 120.000, surface "EG"").
    int add(const QString& place)
    {
        m_places.push_back(place);
        return int(m_places.size()) - 1;
    }
    // "Line 7: CrossSect 120.000, surface "EG": problem.", or "Line 7:
    // problem." for a row without a place.
    QString message(int line, int place, const QString& problem) const;

private:
    std::vector<QString> m_places;
};
