#pragma once

#include <QString>

// One named value of the formula evaluator's variable table.
struct DesignVariable {
    QString name;
    float value = 0;
};
