#pragma once

#include <optional>
#include <vector>

// A transportation problem: sources that send, sinks that receive, and the
// arcs between them with their cost per unit. An exact node sends (or
// receives) exactly its amount; another at most its amount (none: no
// limit). The cheapest flows are asked of a TransportSolver.
struct TransportProblem {
    struct Node {
        std::optional<double> amount; // none: unlimited (only for a node that is not exact)
        bool exact = true;
    };
    struct Arc {
        int source = 0;
        int sink = 0;
        double cost = 0;
    };
    std::vector<Node> sources;
    std::vector<Node> sinks;
    std::vector<Arc> arcs;
};

// The flow on every arc of a problem, in the order of its arcs, and their cost.
struct TransportSolution {
    std::vector<double> flows;
    double cost = 0;
};

// Solves a transportation problem to optimality: the solution, or none when
// the problem has none (the limits cannot meet the exact amounts).
class TransportSolver {
public:
    virtual ~TransportSolver() = default;
    virtual std::optional<TransportSolution> solve(const TransportProblem& problem) = 0;
};
