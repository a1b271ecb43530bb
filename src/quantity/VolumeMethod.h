#pragma once

#include "quantity/QuantitySummaryRow.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class Database;

// How the volume between cross-sections is taken from their areas. The
// method is a setting of the project (ProjectSettings, key VolumeMethod), so
// that every computer computes the same volumes of one file.
enum class VolumeMethod {
    // V = L/2 · (A1 + A2) for each interval: the quantity run's own rule.
    EndArea,
    // V = L/6 · (A1 + 4·Am + A2), Am the area of the section at the
    // mid-chainage (QuantityEngine::midSection).
    Prismoidal,
    // Simpson's rule over pairs of equal intervals, V = h/3 · (A0 + 4·A1 + A2);
    // average end area for an interval left over or where the spacing changes.
    Simpson,
};

namespace VolumeMethods {

// "end-area", "prismoidal", "simpson": the CLI's --method values.
QString key(VolumeMethod method);
std::optional<VolumeMethod> fromKey(const QString& key);
// "Average end area", "Prismoidal", "Simpson's rule": how summaries name it.
QString title(VolumeMethod method);

// The project's method; average end area when the file has none stored
// (also a file without the ProjectSettings table).
VolumeMethod read(const Database& db);
// Stores the method in the project (the table must exist: Database adds it
// to older files when they are opened for writing).
void write(const Database& db, VolumeMethod method);

// A chainage of the summary (km, a Single) in metres to the millimetre:
// interval lengths computed from these compare exactly where the survey
// spacing is equal.
double metres(float chainage);

// The cut and fill area of the section at the mid-chainage of the interval
// that ends at row `row` of the summary.
struct Areas {
    double cut = 0;
    double fill = 0;
};
using MidAreas = std::function<Areas(int row)>;

// The volumes of rows (chainages in km, areas in m²) recomputed by method,
// every row but the first; midAreas is asked only by Prismoidal. Returns the
// total cut and fill volume. The volumes are computed in double and kept as
// Singles, as the summary holds them.
Areas applyTo(std::vector<QuantitySummaryRow>& rows, VolumeMethod method, const MidAreas& midAreas = {});

} // namespace VolumeMethods
