#include "quantity/GlpkTransportSolver.h"

#include <glpk.h>

#include <memory>

namespace {

struct ProblemDeleter {
    void operator()(glp_prob* p) const { glp_delete_prob(p); }
};

void setRow(glp_prob* lp, int row, const TransportProblem::Node& node)
{
    if (node.exact)
        glp_set_row_bnds(lp, row, GLP_FX, node.amount.value_or(0), node.amount.value_or(0));
    else if (node.amount)
        glp_set_row_bnds(lp, row, GLP_UP, 0, *node.amount);
    else
        glp_set_row_bnds(lp, row, GLP_FR, 0, 0);
}

} // namespace

std::optional<TransportSolution> GlpkTransportSolver::solve(const TransportProblem& problem)
{
    const std::unique_ptr<glp_prob, ProblemDeleter> lp(glp_create_prob());
    glp_set_obj_dir(lp.get(), GLP_MIN);
    const int sources = int(problem.sources.size());
    const int rows = sources + int(problem.sinks.size());
    const int columns = int(problem.arcs.size());
    if (rows > 0)
        glp_add_rows(lp.get(), rows);
    for (int i = 0; i < sources; ++i)
        setRow(lp.get(), i + 1, problem.sources[size_t(i)]);
    for (int j = 0; j < int(problem.sinks.size()); ++j)
        setRow(lp.get(), sources + j + 1, problem.sinks[size_t(j)]);
    // Each column has two entries: its source's row and its sink's row.
    std::vector<int> ia{0}, ja{0};
    std::vector<double> values{0};
    if (columns > 0)
        glp_add_cols(lp.get(), columns);
    for (int k = 0; k < columns; ++k) {
        const TransportProblem::Arc& arc = problem.arcs[size_t(k)];
        glp_set_col_bnds(lp.get(), k + 1, GLP_LO, 0, 0);
        glp_set_obj_coef(lp.get(), k + 1, arc.cost);
        for (int row : {arc.source + 1, sources + arc.sink + 1}) {
            ia.push_back(row);
            ja.push_back(k + 1);
            values.push_back(1);
        }
    }
    glp_load_matrix(lp.get(), int(ia.size()) - 1, ia.data(), ja.data(), values.data());
    glp_smcp parameters;
    glp_init_smcp(&parameters);
    parameters.msg_lev = GLP_MSG_OFF;
    parameters.presolve = GLP_ON;
    if (glp_simplex(lp.get(), &parameters) != 0 || glp_get_status(lp.get()) != GLP_OPT)
        return std::nullopt;
    TransportSolution solution;
    solution.flows.resize(size_t(columns));
    for (int k = 0; k < columns; ++k)
        solution.flows[size_t(k)] = glp_get_col_prim(lp.get(), k + 1);
    solution.cost = glp_get_obj_val(lp.get());
    return solution;
}
