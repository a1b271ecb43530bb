#include "quantity/VolumeMethod.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <cmath>

namespace {

const QString kSettingKey = QStringLiteral("VolumeMethod");

struct MethodName {
    VolumeMethod method;
    const char* key;
    const char* title;
};

constexpr MethodName kNames[] = {
    {VolumeMethod::EndArea, "end-area", "Average end area"},
    {VolumeMethod::Prismoidal, "prismoidal", "Prismoidal"},
    {VolumeMethod::Simpson, "simpson", "Simpson's rule"},
};

const MethodName& nameOf(VolumeMethod method)
{
    for (const MethodName& name : kNames) {
        if (name.method == method)
            return name;
    }
    return kNames[0];
}

using VolumeMethods::metres;

double endArea(double length, double a1, double a2)
{
    return length / 2 * (a1 + a2);
}

using Areas = VolumeMethods::Areas;

// Simpson's rule over the two equal intervals of length h from a0 to a2,
// split between them: h/12 · (5·A0 + 8·A1 − A2) and h/12 · (−A0 + 8·A1 + 5·A2),
// which add up to h/3 · (A0 + 4·A1 + A2).
std::pair<double, double> simpsonPair(double h, double a0, double a1, double a2)
{
    return {h / 12 * (5 * a0 + 8 * a1 - a2), h / 12 * (-a0 + 8 * a1 + 5 * a2)};
}

void setVolumes(QuantitySummaryRow& row, double cut, double fill, Areas& total)
{
    row.hasVolumes = true;
    row.cutVolume = float(cut);
    row.fillVolume = float(fill);
    total.cut += cut;
    total.fill += fill;
}

void applySimpson(std::vector<QuantitySummaryRow>& rows, Areas& total)
{
    const auto length = [&](size_t i) { return metres(rows[i].chainage) - metres(rows[i - 1].chainage); };
    size_t i = 1;
    while (i < rows.size()) {
        const double h = length(i);
        if (i + 1 < rows.size() && length(i + 1) == h) {
            const QuantitySummaryRow &a0 = rows[i - 1], &a1 = rows[i], &a2 = rows[i + 1];
            const auto cut = simpsonPair(h, a0.cutArea, a1.cutArea, a2.cutArea);
            const auto fill = simpsonPair(h, a0.fillArea, a1.fillArea, a2.fillArea);
            setVolumes(rows[i], cut.first, fill.first, total);
            setVolumes(rows[i + 1], cut.second, fill.second, total);
            i += 2;
            continue;
        }
        setVolumes(rows[i], endArea(h, rows[i - 1].cutArea, rows[i].cutArea),
                   endArea(h, rows[i - 1].fillArea, rows[i].fillArea), total);
        ++i;
    }
}

} // namespace

double VolumeMethods::metres(float chainage)
{
    return std::round(double(chainage) * 1e6) / 1e3;
}

QString VolumeMethods::key(VolumeMethod method)
{
    return QString::fromLatin1(nameOf(method).key);
}

std::optional<VolumeMethod> VolumeMethods::fromKey(const QString& key)
{
    for (const MethodName& name : kNames) {
        if (key == QLatin1String(name.key))
            return name.method;
    }
    return std::nullopt;
}

QString VolumeMethods::title(VolumeMethod method)
{
    return QString::fromLatin1(nameOf(method).title);
}

VolumeMethod VolumeMethods::read(const Database& db)
{
    Statement exists = db.prepare(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='ProjectSettings'"));
    if (!exists.step() || exists.columnInt64(0) == 0)
        return VolumeMethod::EndArea;
    Statement st = db.prepare(QStringLiteral("SELECT [Value] FROM ProjectSettings WHERE [Key]=?"));
    st.bind(1, kSettingKey);
    if (!st.step())
        return VolumeMethod::EndArea;
    return fromKey(st.columnText(0)).value_or(VolumeMethod::EndArea);
}

void VolumeMethods::write(const Database& db, VolumeMethod method)
{
    Statement st = db.prepare(QStringLiteral("INSERT OR REPLACE INTO ProjectSettings ([Key], [Value]) VALUES (?, ?)"));
    st.bind(1, kSettingKey).bind(2, key(method));
    st.run();
}

VolumeMethods::Areas VolumeMethods::applyTo(std::vector<QuantitySummaryRow>& rows, VolumeMethod method,
                                            const MidAreas& midAreas)
{
    Areas total;
    if (method == VolumeMethod::Simpson) {
        applySimpson(rows, total);
        return total;
    }
    for (size_t i = 1; i < rows.size(); ++i) {
        const QuantitySummaryRow& a1 = rows[i - 1];
        const QuantitySummaryRow& a2 = rows[i];
        const double length = metres(a2.chainage) - metres(a1.chainage);
        if (method == VolumeMethod::Prismoidal) {
            // V = L/6 · (A1 + 4·Am + A2)
            const Areas mid = midAreas(int(i));
            setVolumes(rows[i], length / 6 * (a1.cutArea + 4 * mid.cut + a2.cutArea),
                       length / 6 * (a1.fillArea + 4 * mid.fill + a2.fillArea), total);
        } else {
            setVolumes(rows[i], endArea(length, a1.cutArea, a2.cutArea), endArea(length, a1.fillArea, a2.fillArea),
                       total);
        }
    }
    return total;
}
