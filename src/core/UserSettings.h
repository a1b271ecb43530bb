#pragma once

#include <QRectF>

class QString;

// The user settings, kept in the per-user settings store: organisation and
// application "Orvelta", group "Settings", values in their text forms
// ("True"/"False", decimal text). Each key is declared once, with its
// default and its field, in UserSettings.cpp; the defaults here are those of
// a first run.
struct UserSettings {
    bool autoSave = true;
    bool enterRight = false;
    int maxReadings = 15;
    int minorScale = 20;
    int branchScale = 8;
    bool qtyBifurcate = true;
    bool displayQtyXSection = true;
    bool fixedDatum = false;
    int fixedDatumVal = 0;
    int lSectionScale = 100;
    int metersPerPage = 1000;

    // Reads every key in its order; the main window geometry (twips) is
    // returned for the window to apply.
    QRectF load();
    // Writes every key in the same order, the geometry (twips) first.
    void save(const QRectF& mainGeometryTwips) const;
    // Whether the store holds the main window's geometry; a first start has
    // none and places the window itself.
    static bool hasStoredGeometry();

    // Conversions of the stored text forms.
    static bool toBoolean(const QString& text, bool fallback);
    static int toInteger(const QString& text, int fallback);
    static double toSingle(const QString& text, double fallback);
};
