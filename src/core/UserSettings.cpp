#include "core/UserSettings.h"

#include "db/NumberFormat.h"
#include "db/Single.h"

#include <QSettings>

#include <cmath>

namespace {

// Every key in the order in which it is read and written: its name, its
// default, and the field that holds it (the four geometry keys have none:
// they travel as the returned rectangle).
enum class Kind { Single, Boolean, Integer };
struct Key {
    const char* name;
    Kind kind;
    double defaultValue;
    bool UserSettings::*boolean = nullptr;
    int UserSettings::*integer = nullptr;
};
const Key kKeys[] = {
    {"MainLeft", Kind::Single, 1000},
    {"MainTop", Kind::Single, 1000},
    {"MainWidth", Kind::Single, 6500},
    {"MainHeight", Kind::Single, 6500},
    {"AutoSave", Kind::Boolean, 1, &UserSettings::autoSave},
    {"EnterRight", Kind::Boolean, 0, &UserSettings::enterRight},
    {"MaxReadings", Kind::Integer, 15, nullptr, &UserSettings::maxReadings},
    {"MinorScale", Kind::Integer, 20, nullptr, &UserSettings::minorScale},
    {"BranchScale", Kind::Integer, 8, nullptr, &UserSettings::branchScale},
    {"QtyBifurcate", Kind::Boolean, 1, &UserSettings::qtyBifurcate},
    {"DisplayQtyXSection", Kind::Boolean, 1, &UserSettings::displayQtyXSection},
    {"FixedDatum", Kind::Boolean, 0, &UserSettings::fixedDatum},
    {"FixedDatumVal", Kind::Integer, 0, nullptr, &UserSettings::fixedDatumVal},
    {"LSectionScale", Kind::Integer, 100, nullptr, &UserSettings::lSectionScale},
    {"MetersPerPage", Kind::Integer, 1000, nullptr, &UserSettings::metersPerPage},
};

QString textOf(Kind kind, double value)
{
    switch (kind) {
    case Kind::Boolean:
        return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer:
        return QString::number(qint64(value));
    case Kind::Single:
        return Single::text(value);
    }
    return QString();
}

double valueOf(Kind kind, const QString& text, double fallback)
{
    switch (kind) {
    case Kind::Boolean:
        return UserSettings::toBoolean(text, fallback != 0) ? 1 : 0;
    case Kind::Integer:
        return UserSettings::toInteger(text, int(fallback));
    case Kind::Single:
        return UserSettings::toSingle(text, fallback);
    }
    return fallback;
}

} // namespace

bool UserSettings::toBoolean(const QString& text, bool fallback)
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

int UserSettings::toInteger(const QString& text, int fallback)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    int result = 0;
    if (!ok || !NumberFormat::toInteger16(number, &result))
        return fallback; // a value edited by hand that is no 16-bit integer
    return result;
}

double UserSettings::toSingle(const QString& text, double fallback)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? Single::fromDouble(number) : fallback;
}

QRectF UserSettings::load()
{
    QSettings store(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
    store.beginGroup(QStringLiteral("Settings"));
    double geometry[4] = {};
    int g = 0;
    for (const Key& key : kKeys) {
        const QVariant stored = store.value(QLatin1String(key.name));
        const double value = stored.isValid() ? valueOf(key.kind, stored.toString(), key.defaultValue) : key.defaultValue;
        if (key.boolean)
            this->*key.boolean = value != 0;
        else if (key.integer)
            this->*key.integer = int(value);
        else
            geometry[g++] = value;
    }
    return QRectF(geometry[0], geometry[1], geometry[2], geometry[3]);
}

bool UserSettings::hasStoredGeometry()
{
    QSettings store(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
    store.beginGroup(QStringLiteral("Settings"));
    return store.contains(QStringLiteral("MainWidth")) && store.contains(QStringLiteral("MainHeight"));
}

void UserSettings::save(const QRectF& geometry) const
{
    QSettings store(QStringLiteral("Orvelta"), QStringLiteral("Orvelta"));
    store.beginGroup(QStringLiteral("Settings"));
    const double geometryValues[4] = {geometry.left(), geometry.top(), geometry.width(), geometry.height()};
    int g = 0;
    for (const Key& key : kKeys) {
        double value = 0;
        if (key.boolean)
            value = this->*key.boolean ? 1 : 0;
        else if (key.integer)
            value = this->*key.integer;
        else
            value = geometryValues[g++];
        store.setValue(QLatin1String(key.name), textOf(key.kind, value));
    }
    store.sync();
}
