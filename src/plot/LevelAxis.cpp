#include "plot/LevelAxis.h"

#include "db/NumberFormat.h"
#include "plot/PlotScene.h"
#include "quantity/LevelLimits.h"

#include <cmath>

int LevelAxis::datumLevel(float minLevel)
{
    return int(std::floor(LevelLimits::drawnLevel(minLevel))) - 1;
}

int LevelAxis::topLevel(float maxLevel)
{
    return int(std::floor(LevelLimits::drawnLevel(maxLevel))) + 2;
}

void LevelAxis::add(PlotScene& scene, double x0, double y0, double tableHeight, float minLevel, float maxLevel)
{
    const QColor black(Qt::black);
    const int iMin = datumLevel(minLevel);
    const int iMax = topLevel(maxLevel);
    const double datumLine = y0 + tableHeight;
    scene.segment({x0 + 3.5, datumLine}, {x0 + 3.5, datumLine + (iMax - iMin)}, black);
    scene.text(QStringLiteral("DATUM"), {x0 + 0.25, datumLine + 0.525}, black);
    scene.text(NumberFormat::fixedText(iMin, 1), {x0 + 2.2, datumLine + 0.525}, black);
    for (int i = iMin + 1; i <= iMax; ++i) {
        const int k = i - iMin;
        scene.text(NumberFormat::fixedText(i, 1), {x0 + 2.2, datumLine + 1.275 + (k - 1)}, black);
        scene.segment({x0 + 3.35, datumLine + k}, {x0 + 3.5, datumLine + k}, black);
    }
}
