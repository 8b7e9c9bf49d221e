#pragma once

#include "materials/Catalogue.h"

#include <functional>
#include <string>
#include <vector>

namespace looplab {

// Calibration: a bounded least-squares fit of chosen parameters of one model to a test record.
// The misfit of a parameter set is the RMS of (model stress − test stress) along the record,
// each evaluation driving a fresh material through all the record's strains. A set the model's
// check refuses, or one giving a non-finite stress, scores worse than any real misfit, so the
// result is never such a set.

// A parameter to fit, within a closed interval.
struct FitParameter {
    std::string name;
    double lower = 0.0;
    double upper = 0.0;
};

struct CalibrationOptions {
    int maxEvaluations = 4000; ///< the budget of misfit evaluations, both phases together
    unsigned seed = 1;         ///< the global phase's random seed; a seed gives one result
    bool globalPhase = true;   ///< off: the local polish alone, from the start values
};

struct CalibrationProblem {
    const ModelEntry* model = nullptr;
    ParameterValues start;         ///< every parameter in constructor order
    std::vector<FitParameter> fit; ///< the parameters to fit, each with its bounds
    std::vector<double> strains;   ///< the record's strains
    std::vector<double> stresses;  ///< the record's stresses, one per strain
};

enum class CalibrationStop { Converged, Budget, Cancelled };

// "converged", "budget" or "cancelled".
const char* calibrationStopName(CalibrationStop stop);

struct CalibrationResult {
    ParameterValues fitted;   ///< every parameter in constructor order
    double rmsBefore = 0.0;   ///< of the start values (NaN when the model refuses them)
    double rmsAfter = 0.0;    ///< of the fitted values
    double nrmseBefore = 0.0; ///< rms / max |test stress|
    double nrmseAfter = 0.0;
    int evaluations = 0;
    double seconds = 0.0;
    CalibrationStop stop = CalibrationStop::Converged;
};

// Called after every evaluation with the evaluations so far, the best RMS so far (NaN while
// every set was refused) and the parameter values that gave it (every parameter, in constructor
// order); returning false cancels the fit, which then returns the best point so far.
using CalibrationProgress =
    std::function<bool(int evaluations, double bestRms, const ParameterValues& best)>;

// The bounds a fit of the named parameter uses unless given: the catalogue's fitting range,
// with the start value of the problem for a range scaled from the default. Refused ("") when
// the parameter cannot be fitted.
std::string defaultFitBounds(const ModelEntry& model, const std::string& name,
                             const ParameterValues& start, FitParameter& parameter);

// Why a problem cannot be fitted, or "": an unknown or integer parameter, one named twice,
// bounds with lower >= upper or a start outside them, no parameter to fit, no record, strains
// and stresses of different lengths, start values of the wrong count.
std::string checkCalibrationProblem(const CalibrationProblem& problem);

// The misfit of one parameter set: the RMS along the record, or a penalty larger than any real
// misfit for a refused set or a non-finite stress.
double calibrationMisfit(const ModelEntry& model, const ParameterValues& values,
                         const std::vector<double>& strains, const std::vector<double>& stresses);

// Fits the problem (checked first: call checkCalibrationProblem). A bounded global phase (an
// NLopt controlled random search with a part of the budget) is followed by a local
// derivative-free polish (BOBYQA) from the best point; the whole is deterministic for a seed.
CalibrationResult calibrate(const CalibrationProblem& problem, const CalibrationOptions& options,
                            const CalibrationProgress& progress = {});

} // namespace looplab
