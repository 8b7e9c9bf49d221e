// Calibration against records the models make themselves from known parameters.

#include "analysis/Calibration.h"
#include "materials/MaterialBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace looplab;

namespace {

// Cycles of growing amplitude up to ±amplitude, `steps` steps in all.
std::vector<double> cyclicStrains(double amplitude, int steps) {
    // perCycle is steps/5 with integer division, so 2000 steps give 400 per cycle. Cycle c reaches
    // c/5 of the amplitude (0.2, 0.4, … 1.0 times it). Starting at i+1 makes each cycle end at
    // sin(2π), close to 0.
    std::vector<double> strains;
    const int cycles = 5;
    const int perCycle = steps / cycles;
    for (int c = 1; c <= cycles; ++c) {
        const double a = amplitude * c / cycles;
        for (int i = 0; i < perCycle; ++i) {
            strains.push_back(a * std::sin(2.0 * M_PI * (i + 1) / perCycle));
        }
    }
    return strains;
}

// Concrete: compression cycles returning to a little tension.
std::vector<double> compressionStrains(int steps) {
    std::vector<double> strains;
    const int cycles = 4;
    const int perCycle = steps / cycles;
    for (int c = 1; c <= cycles; ++c) {
        const double peak = -0.001 * c;
        for (int i = 0; i < perCycle; ++i) {
            // phase rises from about 0 to 1 and falls back over one cycle, so the blend moves from
            // +0.00015 (a little tension) to the cycle's peak and back. With 2000 steps: four
            // cycles of 500 steps, with peaks −0.001 to −0.004.
            const double phase = std::sin(M_PI * (i + 1) / perCycle);
            strains.push_back(peak * phase + 0.00015 * (1.0 - phase));
        }
    }
    return strains;
}

std::vector<double> responseOf(const ModelEntry& model, const ParameterValues& values,
                               const std::vector<double>& strains) {
    // The record is produced by the same per-step sequence used elsewhere: trial strain at rate 0,
    // read the stress, commit.
    auto material = buildMaterial(model, values).material;
    std::vector<double> stresses;
    for (const double e : strains) {
        material->applyTrialStrain(e, 0.0);
        stresses.push_back(material->currentStress());
        material->commit();
    }
    return stresses;
}

struct Recovery {
    const char* model;
    NamedValues truth;
    std::vector<std::string> fit;
    std::vector<double> strains;
};

// The problem of fitting `fit` from start values 30 % off the truth, with default bounds.
CalibrationProblem problemFor(const Recovery& r, const std::vector<double>& stresses) {
    const ModelEntry& model = *findModel(r.model);
    CalibrationProblem problem;
    problem.model = &model;
    // buildMaterial fills every parameter not named in the truth with its default, so start is a
    // complete value set.
    ParameterValues truth = buildMaterial(model, r.truth).values;
    problem.start = truth;
    for (std::size_t k = 0; k < r.fit.size(); ++k) {
        const std::size_t index = static_cast<std::size_t>(model.parameterIndex(r.fit[k]));
        problem.start[index] = truth[index] * (k % 2 == 0 ? 1.3 : 0.7);
    }
    for (const std::string& name : r.fit) {
        FitParameter p;
        EXPECT_EQ(defaultFitBounds(model, name, problem.start, p), "") << name;
        problem.fit.push_back(p);
    }
    problem.strains = r.strains;
    problem.stresses = stresses;
    EXPECT_EQ(checkCalibrationProblem(problem), "");
    return problem;
}

std::vector<Recovery> recoveries() {
    return {
        {"Steel02",
         {{"Fy", 355.0}, {"b", 0.015}, {"R0", 18.0}},
         {"Fy", "b", "R0"},
         cyclicStrains(0.02, 2000)},
        {"Concrete02",
         {{"fpc", -30.0}, {"epsc0", -0.0025}, {"ft", 3.5}},
         {"fpc", "epsc0", "ft"},
         compressionStrains(2000)},
        {"HystereticMaterial",
         {{"s1p", 320.0}, {"s2p", 430.0}, {"pinchx", 0.6}, {"pinchy", 0.5}},
         {"s1p", "s2p", "pinchx"},
         cyclicStrains(0.03, 2000)},
    };
}

} // namespace

TEST(Calibration, RecoversKnownParametersFromANoiseFreeRecord) {
    for (const Recovery& r : recoveries()) {
        const ModelEntry& model = *findModel(r.model);
        const ParameterValues truth = buildMaterial(model, r.truth).values;
        const CalibrationProblem problem = problemFor(r, responseOf(model, truth, r.strains));
        const CalibrationResult result = calibrate(problem, {});
        for (const std::string& name : r.fit) {
            const std::size_t i = static_cast<std::size_t>(model.parameterIndex(name));
            // The tolerance is 0.1 % of the true value, so Fy 355 must come back within ±0.355.
            EXPECT_NEAR(result.fitted[i], truth[i], 1e-3 * std::fabs(truth[i]))
                << r.model << " " << name;
        }
        // The RMS misfit must fall by more than a factor of 1000 from its value at the starting
        // point.
        EXPECT_LT(result.rmsAfter, 1e-3 * result.rmsBefore) << r.model;
        EXPECT_LE(result.evaluations, 4000);
        EXPECT_EQ(checkParameters(model, result.fitted), "");
    }
}

TEST(Calibration, NoisyRecordsFitToTheNoiseLevel) {
    for (const Recovery& r : recoveries()) {
        const ModelEntry& model = *findModel(r.model);
        const ParameterValues truth = buildMaterial(model, r.truth).values;
        std::vector<double> stresses = responseOf(model, truth, r.strains);
        double peak = 0.0;
        for (const double s : stresses) {
            peak = std::max(peak, std::fabs(s));
        }
        // Gaussian noise of 2 % of the peak stress, seeded.
        std::mt19937 generator(5);
        std::normal_distribution<double> noise(0.0, 0.02 * peak);
        double noiseSquares = 0.0;
        for (double& s : stresses) {
            const double n = noise(generator);
            s += n;
            noiseSquares += n * n;
        }
        double noisyPeak = 0.0;
        for (const double s : stresses) {
            noisyPeak = std::max(noisyPeak, std::fabs(s));
        }
        // The noise RMS is normalised by the peak of the noisy record; the fit is expected to land
        // within 10 % of this level, neither above it (underfitting) nor well below it (fitting
        // the noise).
        const double noiseNrmse = std::sqrt(noiseSquares / stresses.size()) / noisyPeak;
        const CalibrationResult result = calibrate(problemFor(r, stresses), {});
        EXPECT_NEAR(result.nrmseAfter, noiseNrmse, 0.1 * noiseNrmse) << r.model;
    }
}

TEST(Calibration, TheSameSeedGivesTheSameResultBitForBit) {
    const Recovery r = recoveries()[0];
    const ModelEntry& model = *findModel(r.model);
    const CalibrationProblem problem =
        problemFor(r, responseOf(model, buildMaterial(model, r.truth).values, r.strains));
    CalibrationOptions options;
    options.maxEvaluations = 600;
    options.seed = 42;
    const CalibrationResult a = calibrate(problem, options);
    const CalibrationResult b = calibrate(problem, options);
    // Exact equality of doubles and vectors checks the results bit for bit, not just closeness.
    EXPECT_EQ(a.fitted, b.fitted);
    EXPECT_EQ(a.rmsAfter, b.rmsAfter);
    EXPECT_EQ(a.evaluations, b.evaluations);
}

TEST(Calibration, ACancelledFitReturnsTheBestSoFar) {
    const Recovery r = recoveries()[0];
    const ModelEntry& model = *findModel(r.model);
    const CalibrationProblem problem =
        problemFor(r, responseOf(model, buildMaterial(model, r.truth).values, r.strains));
    double bestSeen = 0.0;
    ParameterValues bestValuesSeen;
    const CalibrationResult result =
        calibrate(problem, {}, [&](int evaluations, double best, const ParameterValues& values) {
            bestSeen = best;
            bestValuesSeen = values;
            // Returning false once 50 evaluations are counted cancels the fit. The callback's last
            // best value and parameter set must then be exactly what calibrate returns.
            return evaluations < 50;
        });
    EXPECT_EQ(result.stop, CalibrationStop::Cancelled);
    EXPECT_EQ(result.evaluations, 50);
    EXPECT_EQ(result.rmsAfter, bestSeen);
    EXPECT_EQ(result.fitted, bestValuesSeen);
    EXPECT_LE(result.rmsAfter, result.rmsBefore);
    // Re-evaluating the misfit of the fitted set must reproduce rmsAfter exactly.
    EXPECT_EQ(calibrationMisfit(model, result.fitted, problem.strains, problem.stresses),
              result.rmsAfter);
}

TEST(Calibration, RefusedSetsAreNeverTheResult) {
    // Pinching factors beyond 1 are refused; the bounds reach up to 3, and the truth lies at 1.
    const ModelEntry& model = *findModel("HystereticMaterial");
    const std::vector<double> strains = cyclicStrains(0.03, 1000);
    CalibrationProblem problem;
    problem.model = &model;
    problem.start = defaultValues(model);
    problem.start[12] = 0.5;
    problem.start[13] = 0.5;
    problem.fit = {{"pinchx", 0.0, 3.0}, {"pinchy", 0.0, 3.0}};
    problem.strains = strains;
    problem.stresses = responseOf(model, defaultValues(model), strains);
    ASSERT_EQ(checkCalibrationProblem(problem), "");
    CalibrationOptions options;
    options.maxEvaluations = 500;
    int refused = 0;
    const CalibrationResult result = calibrate(problem, options);
    for (const double v : {result.fitted[12], result.fitted[13]}) {
        // A bool adds as 0 or 1, so refused counts the fitted values above 1 at those two
        // positions.
        refused += v > 1.0;
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(checkParameters(model, result.fitted), "");
    EXPECT_TRUE(std::isfinite(result.rmsAfter));
}

TEST(Calibration, ProblemsThatCannotBeFittedAreNamed) {
    const ModelEntry& steel4 = *findModel("Steel4");
    const ModelEntry& steel02 = *findModel("Steel02");
    FitParameter p;
    EXPECT_EQ(defaultFitBounds(steel4, "cycNum", defaultValues(steel4), p),
              "cycNum is a whole number and cannot be fitted");
    EXPECT_EQ(defaultFitBounds(steel02, "sig0", defaultValues(steel02), p),
              "sig0 has no default fitting range: give its bounds");
    // The default range for Fy in Steel02 must be exactly 150 to 600.
    ASSERT_EQ(defaultFitBounds(steel02, "Fy", defaultValues(steel02), p), "");
    EXPECT_EQ(p.lower, 150.0);
    EXPECT_EQ(p.upper, 600.0);

    CalibrationProblem problem;
    problem.model = &steel02;
    problem.start = defaultValues(steel02);
    problem.strains = {0.001};
    problem.stresses = {200.0};
    struct Case {
        std::vector<FitParameter> fit;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{}, "no parameter to fit"},
        {{{"Fyy", 1, 2}}, "Steel02 has no parameter \"Fyy\""},
        {{{"Fy", 400, 300}}, "Fy: the lower bound must be below the upper bound"},
        {{{"Fy", 400, 500}}, "Fy: the start value lies outside its bounds"},
        {{{"Fy", 100, 500}, {"Fy", 100, 500}}, "Fy is named twice"},
    };
    for (const Case& c : cases) {
        // Each case sets only fit on the same Steel02 problem, so each expected message comes from
        // that fit list alone.
        problem.fit = c.fit;
        EXPECT_EQ(checkCalibrationProblem(problem), c.error);
    }
    // cycNum is refused by the problem check too, not only by defaultFitBounds. The model and
    // start values are switched to Steel4 so that the name exists.
    problem.fit = {{"cycNum", 1, 2}};
    problem.model = &steel4;
    problem.start = defaultValues(steel4);
    EXPECT_EQ(checkCalibrationProblem(problem), "cycNum is a whole number and cannot be fitted");
}
