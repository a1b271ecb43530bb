#pragma once

#include <QString>

// One named value of the formula evaluator's variable table.
struct DesignVariable {
    QString Name;
    float Value = 0;
};
