#pragma once

#include <QRectF>

class ApplicationState;

// The user settings in the per-user settings store: organisation and
// application "Orvelta", group "Settings", values in their text forms
// ("True"/"False", decimal text). Each key is declared once, with its default,
// in Settings.cpp.
class Settings {
public:
    // Reads the fifteen keys in their order; the settings go to state, the
    // main window geometry (twips) is returned for the window to apply.
    static QRectF LoadSettings(ApplicationState& state);
    // Writes the fifteen keys in the same order, the geometry (twips) first.
    static void SaveSettings(const ApplicationState& state, const QRectF& mainGeometryTwips);

    // Conversions of the stored text forms.
    static bool toBoolean(const QString& text, bool fallback);
    static int toInteger(const QString& text, int fallback);
    static double toSingle(const QString& text, double fallback);
};
