// A fit explores every parameter set within the fitting ranges. Each set the model's check
// accepts must answer finite stresses and tangents, also on histories that step to zero, by a
// subnormal strain or by a few ulps, where rounding noise decides the branches.

#include "analysis/Calibration.h"
#include "core/UniaxialMaterial.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace looplab;

namespace {

constexpr int setsPerModel = 3000;
constexpr int stepsPerSet = 80;

// Each fitted parameter: kept at its default a third of the time, on a bound an eighth of the
// rest, otherwise uniform within its range.
ParameterValues randomSet(const ModelEntry& model, const ParameterValues& defaults,
                          std::mt19937_64& random) {
    ParameterValues values = defaults;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (std::size_t i = 0; i < model.parameters.size(); ++i) {
        FitParameter range;
        if (!defaultFitBounds(model, std::string(model.parameters[i].name), defaults, range)
                 .empty() ||
            random() % 3 == 0) {
            continue;
        }
        values[i] = random() % 8 == 0 ? (random() % 2 == 0 ? range.lower : range.upper)
                                      : range.lower + unit(random) * (range.upper - range.lower);
    }
    return values;
}

// Steps to zero, to ± the smallest subnormal, by one to four ulps, or anywhere within an
// amplitude that changes now and then between 1e-9 and 0.05.
double nextStrain(double previous, double& amplitude, std::mt19937_64& random) {
    constexpr double amplitudes[] = {1e-9, 1e-6, 1e-5, 1e-4, 1e-3, 5e-3, 2e-2, 5e-2};
    const double subnormal = std::numeric_limits<double>::denorm_min();
    switch (random() % 10) {
    case 0:
        return 0.0;
    case 1:
        return random() % 2 == 0 ? subnormal : -subnormal;
    case 2: {
        double strain = previous;
        const double towards = random() % 2 == 0 ? 1.0 : -1.0;
        for (int k = static_cast<int>(random() % 4); k >= 0; --k) {
            strain = std::nextafter(strain, towards);
        }
        return strain;
    }
    case 3:
        amplitude = amplitudes[random() % std::size(amplitudes)];
        return previous;
    default:
        return amplitude * std::uniform_real_distribution<double>(-1.0, 1.0)(random);
    }
}

std::string describe(const ParameterValues& values, const std::vector<double>& history) {
    std::ostringstream text;
    text.precision(17);
    text << "parameters:";
    for (const double v : values) {
        text << ' ' << v;
    }
    text << "; strains:";
    for (const double e : history) {
        text << ' ' << e;
    }
    return text.str();
}

} // namespace

TEST(FittingRanges, AcceptedSetsAnswerFinitelyNearTheOrigin) {
    for (const ModelEntry& model : modelCatalogue()) {
        std::mt19937_64 random(5);
        const ParameterValues defaults = defaultValues(model);
        int accepted = 0;
        for (int set = 0; set < setsPerModel; ++set) {
            BuildOutcome built = buildMaterial(model, randomSet(model, defaults, random));
            if (!built.built()) {
                continue;
            }
            ++accepted;
            UniaxialMaterial& material = *built.material;
            std::vector<double> history;
            double strain = 0.0;
            double amplitude = 1e-3;
            for (int step = 0; step < stepsPerSet; ++step) {
                strain = nextStrain(strain, amplitude, random);
                history.push_back(strain);
                material.applyTrialStrain(strain, 0.0);
                const bool finite = std::isfinite(material.currentStress()) &&
                                    std::isfinite(material.currentTangent());
                // A state the model itself reports as overflowed (damage growth) ends the run.
                if (!finite && !material.stateIsFinite()) {
                    break;
                }
                ASSERT_TRUE(finite) << model.className << ' ' << describe(built.values, history);
                material.commit();
            }
        }
        // Most random sets within the ranges are valid; a range that the check mostly refuses
        // would leave the fit little to explore.
        EXPECT_GT(accepted, setsPerModel * 9 / 10) << model.className;
    }
}
