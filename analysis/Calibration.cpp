/*
 * Fits chosen parameters of one material model to a test record by minimising the RMS stress
 * misfit with NLopt. calibrate scores the start values and then builds one Evaluator, which maps
 * the unit cube onto each fitted parameter's bounds. runPhase hands that Evaluator to NLopt
 * through the objective callback and a Call that pairs it with the optimiser handle. An optional
 * controlled random search uses part of the budget, and BOBYQA then polishes from the best point.
 * Both phases share the Evaluator, so its count, best point and cancel flag carry across them, and
 * calibrate expects checkCalibrationProblem to have accepted the problem first.
 */
#include "analysis/Calibration.h"

#include "materials/MaterialBuilder.h"

#include <nlopt.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <set>

namespace looplab {

namespace {

// The misfit of a refused set or a non-finite run: larger than any real RMS.
constexpr double refusedMisfit = 1e100;
// The share of the budget the global phase may use.
constexpr double globalShare = 0.4;

// Quiet NaN marks an RMS that does not exist: every set was refused, or there is no stress peak to
// normalise by.
double nan() {
    return std::numeric_limits<double>::quiet_NaN();
}

// Largest absolute value, or 0 for an empty or all-zero record; for example {-3, 2} gives 3.
double peakMagnitude(const std::vector<double>& values) {
    double peak = 0.0;
    for (const double v : values) {
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

// Evaluates the misfit on the unit cube of the fitted parameters (each mapped linearly onto its
// bounds), keeps the best point, reports progress and stops the optimiser when cancelled or
// out of budget.
class Evaluator {
  public:
    // values_ and best_ start as the full start vector, so unfitted parameters keep their start
    // values in every evaluation and in the result; indices_[k] is the constructor-order position
    // of fit[k].
    Evaluator(const CalibrationProblem& problem, int budget, const CalibrationProgress& progress)
        : problem_(problem), values_(problem.start), best_(problem.start), budget_(budget),
          progress_(progress) {
        for (const FitParameter& p : problem.fit) {
            indices_.push_back(static_cast<std::size_t>(problem.model->parameterIndex(p.name)));
        }
    }

    // The unit coordinates of a parameter set.
    std::vector<double> unitOf(const ParameterValues& values) const {
        // Inverse of the mapping in evaluate: with bounds [100, 500], a value of 200 gives 0.25;
        // the clamp keeps the point inside the cube NLopt is bounded to.
        std::vector<double> x;
        for (std::size_t k = 0; k < indices_.size(); ++k) {
            const FitParameter& p = problem_.fit[k];
            x.push_back(
                std::clamp((values[indices_[k]] - p.lower) / (p.upper - p.lower), 0.0, 1.0));
        }
        return x;
    }

    // Called by NLopt through objective: writes the mapped point into the reused values_ buffer,
    // scores it, counts it and keeps it if strictly better, then reports progress and may stop the
    // optimiser.
    double evaluate(const double* x, nlopt_opt optimiser) {
        for (std::size_t k = 0; k < indices_.size(); ++k) {
            const FitParameter& p = problem_.fit[k];
            // The ends of the interval exactly, whatever the rounding of the mapping.
            values_[indices_[k]] = x[k] <= 0.0   ? p.lower
                                   : x[k] >= 1.0 ? p.upper
                                                 : p.lower + x[k] * (p.upper - p.lower);
        }
        const double misfit =
            calibrationMisfit(*problem_.model, values_, problem_.strains, problem_.stresses);
        ++evaluations_;
        // Strict comparison keeps the earlier point on ties; because bestMisfit_ starts at
        // infinity, even a refused set (1e100) becomes the best, so best_ is an evaluated set
        // after the first call.
        if (misfit < bestMisfit_) {
            bestMisfit_ = misfit;
            best_ = values_;
        }
        // A false return sets cancelled_, which is never cleared, so calibrate also skips any
        // later phase.
        if (progress_ &&
            !progress_(evaluations_, bestMisfit_ < refusedMisfit ? bestMisfit_ : nan(), best_)) {
            cancelled_ = true;
        }
        // The shared count is checked here because each phase's own maxeval only knows that
        // phase's share; the misfit is still returned to NLopt for this point.
        if (cancelled_ || evaluations_ >= budget_) {
            nlopt_force_stop(optimiser);
        }
        return misfit;
    }

    int evaluations() const { return evaluations_; }
    bool cancelled() const { return cancelled_; }
    bool outOfBudget() const { return evaluations_ >= budget_; }
    double bestMisfit() const { return bestMisfit_; }
    const ParameterValues& best() const { return best_; }

  private:
    const CalibrationProblem& problem_;
    std::vector<std::size_t> indices_;
    ParameterValues values_;
    ParameterValues best_;
    double bestMisfit_ = std::numeric_limits<double>::infinity();
    int evaluations_ = 0;
    int budget_;
    bool cancelled_ = false;
    // Held by reference: the progress callback must outlive the Evaluator, which holds in
    // calibrate, where both live.
    const CalibrationProgress& progress_;
};

// The opaque data NLopt passes back to objective; it carries the optimiser so evaluate can force a
// stop.
struct Call {
    Evaluator* evaluator;
    nlopt_opt optimiser;
};

// The gradient argument is ignored: both algorithms used here are derivative-free and never
// request one.
double objective(unsigned, const double* x, double*, void* data) {
    auto* call = static_cast<Call*>(data);
    return call->evaluator->evaluate(x, call->optimiser);
}

// Runs one NLopt algorithm on the unit cube from x, with at most maxEvaluations; returns its
// result code. x holds the algorithm's best point afterwards.
nlopt_result runPhase(nlopt_algorithm algorithm, Evaluator& evaluator, std::vector<double>& x,
                      int maxEvaluations) {
    // Each phase creates and destroys its own optimiser; call lives on this stack frame, so the
    // optimiser must not outlive the function.
    const unsigned n = static_cast<unsigned>(x.size());
    nlopt_opt optimiser = nlopt_create(algorithm, n);
    const std::vector<double> lower(n, 0.0), upper(n, 1.0);
    nlopt_set_lower_bounds(optimiser, lower.data());
    nlopt_set_upper_bounds(optimiser, upper.data());
    Call call{&evaluator, optimiser};
    nlopt_set_min_objective(optimiser, &objective, &call);
    // At least one evaluation, because NLopt treats a non-positive maxeval as no limit.
    nlopt_set_maxeval(optimiser, std::max(1, maxEvaluations));
    // Tiny tolerances leave the budget, or steps near the limits of double precision, as BOBYQA's
    // main stops; the first step is 5% of each parameter's range.
    if (algorithm == NLOPT_LN_BOBYQA) {
        nlopt_set_xtol_abs1(optimiser, 1e-13);
        nlopt_set_ftol_rel(optimiser, 1e-15);
        const std::vector<double> step(n, 0.05);
        nlopt_set_initial_step(optimiser, step.data());
    }
    double value = 0.0;
    // The returned value is unused: the Evaluator already holds the best point and misfit over
    // both phases.
    const nlopt_result result = nlopt_optimize(optimiser, x.data(), &value);
    nlopt_destroy(optimiser);
    return result;
}

} // namespace

const char* calibrationStopName(CalibrationStop stop) {
    switch (stop) {
    case CalibrationStop::Converged:
        return "converged";
    case CalibrationStop::Budget:
        return "budget";
    case CalibrationStop::Cancelled:
        return "cancelled";
    }
    // Reached only for a value outside the enumerators.
    return "converged";
}

// Returns the refusal text, or "" after filling parameter; parameter is left untouched on refusal.
std::string defaultFitBounds(const ModelEntry& model, const std::string& name,
                             const ParameterValues& start, FitParameter& parameter) {
    const int index = model.parameterIndex(name);
    if (index < 0) {
        return std::string(model.className) + " has no parameter \"" + name + "\"";
    }
    const ParameterEntry& entry = model.parameters[static_cast<std::size_t>(index)];
    if (entry.type == ParameterType::Int) {
        return name + " is a whole number and cannot be fitted";
    }
    if (entry.fitting.kind == FittingRange::Kind::None) {
        return name + " has no default fitting range: give its bounds";
    }
    // A start vector too short for the index falls back to the catalogue default.
    const double value = static_cast<std::size_t>(index) < start.size()
                             ? start[static_cast<std::size_t>(index)]
                             : defaultValue(entry);
    // A range scaled from the default is scaled from the start value instead, where it has one.
    const double base = (entry.fitting.kind == FittingRange::Kind::ScaledDefault && value != 0.0)
                            ? value
                            : defaultValue(entry);
    auto [lower, upper] = fittingBounds(entry, base);
    // The bounds are widened to take in the start value, so checkCalibrationProblem accepts them;
    // a range [200, 400] with start 450 becomes [200, 450].
    parameter = {name, std::min(lower, value), std::max(upper, value)};
    return {};
}

// Rules are checked in this order and the first failure is returned, so a problem shows one
// message at a time.
std::string checkCalibrationProblem(const CalibrationProblem& problem) {
    if (problem.model == nullptr) {
        return "no model to fit";
    }
    const ModelEntry& model = *problem.model;
    if (problem.start.size() != model.parameters.size()) {
        return std::string(model.className) + " takes " + std::to_string(model.parameters.size()) +
               " parameters, " + std::to_string(problem.start.size()) + " given";
    }
    if (problem.fit.empty()) {
        return "no parameter to fit";
    }
    if (problem.strains.empty()) {
        return "no test record to fit to";
    }
    if (problem.strains.size() != problem.stresses.size()) {
        return "the record has " + std::to_string(problem.strains.size()) + " strains but " +
               std::to_string(problem.stresses.size()) + " stresses";
    }
    std::set<std::string> names;
    for (const FitParameter& p : problem.fit) {
        const int index = model.parameterIndex(p.name);
        if (index < 0) {
            return std::string(model.className) + " has no parameter \"" + p.name + "\"";
        }
        if (model.parameters[static_cast<std::size_t>(index)].type == ParameterType::Int) {
            return p.name + " is a whole number and cannot be fitted";
        }
        if (!names.insert(p.name).second) {
            return p.name + " is named twice";
        }
        // Negated comparisons also refuse NaN bounds, since every comparison with NaN is false.
        if (!(p.lower < p.upper) || !std::isfinite(p.lower) || !std::isfinite(p.upper)) {
            return p.name + ": the lower bound must be below the upper bound";
        }
        const double start = problem.start[static_cast<std::size_t>(index)];
        // Written as a negation so that a NaN start value is refused as well.
        if (!(start >= p.lower && start <= p.upper)) {
            return p.name + ": the start value lies outside its bounds";
        }
    }
    return {};
}

double calibrationMisfit(const ModelEntry& model, const ParameterValues& values,
                         const std::vector<double>& strains, const std::vector<double>& stresses) {
    if (!checkParameters(model, values).empty()) {
        return refusedMisfit;
    }
    // A fresh material for each evaluation, so no state leaks from one parameter set into the
    // next.
    const std::unique_ptr<UniaxialMaterial> material = model.factory(0, values);
    material->revertToInitial();
    double sumSquares = 0.0;
    for (std::size_t i = 0; i < strains.size(); ++i) {
        material->applyTrialStrain(strains[i], 0.0);
        const double difference = material->currentStress() - stresses[i];
        // Committing each step makes the record a path: each strain starts from the state the
        // previous one left.
        material->commit();
        if (!std::isfinite(difference)) {
            return refusedMisfit;
        }
        sumSquares += difference * difference;
    }
    // Dividing by at least 1 avoids 0/0 on an empty record; differences 3 and 4 give sqrt((9 + 16)
    // / 2) ≈ 3.54.
    const double rms =
        std::sqrt(sumSquares / static_cast<double>(std::max<std::size_t>(1, strains.size())));
    // Squares can overflow to infinity even when each difference is finite.
    return std::isfinite(rms) ? rms : refusedMisfit;
}

CalibrationResult calibrate(const CalibrationProblem& problem, const CalibrationOptions& options,
                            const CalibrationProgress& progress) {
    const auto started = std::chrono::steady_clock::now();
    CalibrationResult result;
    const double peak = peakMagnitude(problem.stresses);
    // NRMSE is the RMS over the peak stress: RMS 5 with peak 500 gives 0.01; NaN in or a zero peak
    // gives NaN.
    const auto normalised = [peak](double rms) { return peak > 0.0 ? rms / peak : nan(); };

    const double before =
        calibrationMisfit(*problem.model, problem.start, problem.strains, problem.stresses);
    result.rmsBefore = before < refusedMisfit ? before : nan();
    result.nrmseBefore = normalised(result.rmsBefore);

    // A non-positive option still allows one evaluation.
    const int budget = std::max(1, options.maxEvaluations);
    Evaluator evaluator(problem, budget, progress);
    std::vector<double> x = evaluator.unitOf(problem.start);
    nlopt_result last = NLOPT_SUCCESS;
    // The global phase needs at least two evaluations; seeding NLopt's random generator makes a
    // given seed repeat the same search.
    if (options.globalPhase && budget > 1) {
        nlopt_srand(options.seed);
        // The global phase takes 40% of the budget, for example 1600 of 4000 evaluations.
        last = runPhase(NLOPT_GN_CRS2_LM, evaluator, x,
                        static_cast<int>(std::lround(globalShare * budget)));
        // The local phase restarts from the best point seen, not from where the random search left
        // x.
        x = evaluator.unitOf(evaluator.best());
    }
    if (!evaluator.cancelled() && !evaluator.outOfBudget()) {
        // The local phase gets only what remains of the shared budget.
        last = runPhase(NLOPT_LN_BOBYQA, evaluator, x, budget - evaluator.evaluations());
    }

    const bool found = evaluator.bestMisfit() < refusedMisfit;
    // When every set was refused, the start values are returned with a NaN RMS.
    result.fitted = found ? evaluator.best() : problem.start;
    result.rmsAfter = found ? evaluator.bestMisfit() : nan();
    result.nrmseAfter = normalised(result.rmsAfter);
    result.evaluations = evaluator.evaluations();
    // Cancellation takes precedence over the budget; NLopt's own maxeval stop also counts as the
    // budget.
    result.stop = evaluator.cancelled() ? CalibrationStop::Cancelled
                  : (evaluator.outOfBudget() || last == NLOPT_MAXEVAL_REACHED)
                      ? CalibrationStop::Budget
                      : CalibrationStop::Converged;
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

} // namespace looplab
