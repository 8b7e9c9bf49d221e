// Fit time and evaluations of a calibration on a 2,000-step cyclic record that the model made
// itself from known parameters, starting 30 % off: Steel02 (Fy, b, R0), SteelMPF (fyp, fyn, bp,
// R0) and Concrete02 (fpc, epsc0, ft). Goal: each at most 2 s on the 2-core development machine.

#include "BenchHistory.h"
#include "analysis/Calibration.h"
#include "materials/MaterialBuilder.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace looplab;

namespace {

// The model's class name, the parameters that make the record, the names of the ones to fit, and
// the peak strain of the cyclic history the record follows.
struct Case {
    const char* model;
    NamedValues truth;
    std::vector<std::string> fit;
    double peakStrain;
};

// Builds a fit whose answer is known: the record comes from the model itself, so a perfect fit
// gets back `truth` exactly, and only the fitted parameters are moved away from it.
CalibrationProblem problemOf(const Case& c) {
    const ModelEntry& model = *findModel(c.model);
    // Named values become the model's full parameter vector, so the start can be indexed by
    // `parameterIndex` below.
    const ParameterValues truth = buildMaterial(model, c.truth).values;
    CalibrationProblem problem;
    problem.model = &model;
    problem.strains = bench::cyclicHistory(2000, c.peakStrain);
    auto material = buildMaterial(model, truth).material;
    // Each step is tried, read and then committed, so the next strain starts from this step's
    // committed state, as a cyclic test would.
    for (const double e : problem.strains) {
        material->applyTrialStrain(e, 0.0);
        problem.stresses.push_back(material->currentStress());
        material->commit();
    }
    problem.start = truth;
    for (std::size_t k = 0; k < c.fit.size(); ++k) {
        const std::size_t i = static_cast<std::size_t>(model.parameterIndex(c.fit[k]));
        // Even positions go up 30 % and odd ones down 30 %; for Steel02, Fy 355 becomes 461.5, b
        // 0.015 becomes 0.0105 and R0 18 becomes 23.4.
        problem.start[i] *= k % 2 == 0 ? 1.3 : 0.7;
    }
    for (const std::string& name : c.fit) {
        FitParameter p;
        // The bounds are taken around the moved start, not around the truth.
        defaultFitBounds(model, name, problem.start, p);
        problem.fit.push_back(p);
    }
    return problem;
}

// The problem is built and checked before the timed loop, so only `calibrate` is timed; the
// counters report the last run.
void fit(benchmark::State& state, const Case& c) {
    const CalibrationProblem problem = problemOf(c);
    if (const std::string error = checkCalibrationProblem(problem); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    CalibrationResult result;
    for (auto _ : state) {
        result = calibrate(problem, {});
    }
    state.counters["evaluations"] = result.evaluations;
    state.counters["nrmse_after"] = result.nrmseAfter;
}

const Case steel02{"Steel02", {{"Fy", 355.0}, {"b", 0.015}, {"R0", 18.0}}, {"Fy", "b", "R0"}, 0.02};
const Case steelMPF{"SteelMPF",
                    {{"fyp", 360.0}, {"fyn", 330.0}, {"bp", 0.004}, {"R0", 17.0}},
                    {"fyp", "fyn", "bp", "R0"},
                    0.02};
const Case concrete02{
    "Concrete02", {{"fpc", -30.0}, {"epsc0", -0.0025}, {"ft", 3.5}}, {"fpc", "epsc0", "ft"}, 0.004};

BENCHMARK_CAPTURE(fit, Steel02, steel02)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fit, SteelMPF, steelMPF)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fit, Concrete02, concrete02)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
