#pragma once

#include "quantity/TransportProblem.h"

// The transportation problem as a linear programme solved by GLPK's simplex
// method: one column per arc (flow >= 0, its cost in the objective), one
// row per source and per sink (the sum of its arcs' flows fixed at, or
// bounded by, its amount).
class GlpkTransportSolver : public TransportSolver {
public:
    std::optional<TransportSolution> solve(const TransportProblem& problem) override;
};
