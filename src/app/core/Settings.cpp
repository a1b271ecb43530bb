#include "app/core/Settings.h"

#include "app/core/ApplicationState.h"
#include "db/NumberFormat.h"

#include <QSettings>

#include <cmath>

namespace {

// The keys, in the order in which they are read and written.
enum class Kind { Single, Boolean, Integer };
struct Key {
    const char* name;
    Kind kind;
    double defaultValue;
};
constexpr Key kKeys[] = {
    {"MainLeft", Kind::Single, 1000},   {"MainTop", Kind::Single, 1000},
    {"MainWidth", Kind::Single, 6500},  {"MainHeight", Kind::Single, 6500},
    {"AutoSave", Kind::Boolean, 1},     {"EnterRight", Kind::Boolean, 0},
    {"MaxReadings", Kind::Integer, 15}, {"MinorScale", Kind::Integer, 20},
    {"BranchScale", Kind::Integer, 8},  {"QtyBifurcate", Kind::Boolean, 1},
    {"DisplayQtyXSection", Kind::Boolean, 1}, {"FixedDatum", Kind::Boolean, 0},
    {"FixedDatumVal", Kind::Integer, 0}, {"LSectionScale", Kind::Integer, 100},
    {"MetersPerPage", Kind::Integer, 1000},
};

QString textOf(Kind kind, double value)
{
    switch (kind) {
    case Kind::Boolean:
        return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer:
        return QString::number(qint64(value));
    case Kind::Single:
        return NumberFormat::SingleText(value);
    }
    return QString();
}

double valueOf(Kind kind, const QString& text, double fallback)
{
    switch (kind) {
    case Kind::Boolean:
        return Settings::toBoolean(text, fallback != 0) ? 1 : 0;
    case Kind::Integer:
        return Settings::toInteger(text, int(fallback));
    case Kind::Single:
        return Settings::toSingle(text, fallback);
    }
    return fallback;
}

// Where each non-geometry key lives in ApplicationState (key order).
template <typename State, typename Fn>
void forEachSetting(State& s, Fn fn)
{
    fn(s.AutoSave);
    fn(s.EnterRight);
    fn(s.MaxReadings);
    fn(s.MinorScale);
    fn(s.BranchScale);
    fn(s.QtyBifurcate);
    fn(s.DisplayQtyXSection);
    fn(s.FixedDatum);
    fn(s.FixedDatumVal);
    fn(s.LSectionScale);
    fn(s.MetersPerPage);
}

constexpr int kGeometryKeys = 4;

} // namespace

bool Settings::toBoolean(const QString& text, bool fallback)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    return ok ? number != 0 : fallback; // a number is True when non-zero
}

int Settings::toInteger(const QString& text, int fallback)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    int result = 0;
    if (!ok || !NumberFormat::ToInteger16(number, &result))
        return fallback; // a value edited by hand that is no 16-bit integer
    return result;
}

double Settings::toSingle(const QString& text, double fallback)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? NumberFormat::ToSingle(number) : fallback;
}

QRectF Settings::LoadSettings(ApplicationState& state)
{
    QSettings store(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
    store.beginGroup(QStringLiteral("Settings"));
    double values[std::size(kKeys)];
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
        const Key& key = kKeys[i];
        const QVariant stored = store.value(QLatin1String(key.name));
        values[i] = stored.isValid() ? valueOf(key.kind, stored.toString(), key.defaultValue) : key.defaultValue;
    }
    std::size_t i = kGeometryKeys;
    forEachSetting(state, [&](auto& field) { field = static_cast<std::decay_t<decltype(field)>>(values[i++]); });
    return QRectF(values[0], values[1], values[2], values[3]);
}

void Settings::SaveSettings(const ApplicationState& state, const QRectF& geometry)
{
    QSettings store(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
    store.beginGroup(QStringLiteral("Settings"));
    double values[std::size(kKeys)] = {geometry.left(), geometry.top(), geometry.width(), geometry.height()};
    std::size_t i = kGeometryKeys;
    forEachSetting(state, [&](const auto& field) { values[i++] = double(field); });
    for (std::size_t k = 0; k < std::size(kKeys); ++k)
        store.setValue(QLatin1String(kKeys[k].name), textOf(kKeys[k].kind, values[k]));
    store.sync();
}
