/*
 * Implements the Concrete01 state determination: each applyTrialStrain starts from the committed
 * state and computes a trial stress and tangent from the backbone or from the unloading line fixed
 * by the most compressive strain reached, and commit copies the trial fields over the committed
 * ones. The minimum strain, end strain and unloading slope change only on a new compressive
 * minimum. The catalogue hooks read the four parameters by name and refuse only a zero fpc or
 * epsc0.
 */
#include "materials/concrete/Concrete01.h"

#include <cmath>

namespace looplab {

namespace {
constexpr double machineEpsilon = 2.220446049250313e-16; // 2^-52

// Compressive parameters may be typed as positive magnitudes.
double compressive(double value) {
    // Zero and negative values pass unchanged, so applying it twice gives the same value, which
    // lets clone pass the stored parameters back to the constructor.
    return value > 0.0 ? -value : value;
}
} // namespace

Concrete01::Concrete01(int tag, double fpc_, double epsc0_, double fpcu_, double epsU_)
    : UniaxialMaterial(tag, classTagValue), fpc(compressive(fpc_)), epsc0(compressive(epsc0_)),
      fpcu(compressive(fpcu_)), epsU(compressive(epsU_)), committedMinStrain(0.0),
      committedUnloadSlope(initialModulus()), committedEndStrain(0.0), committedStrain(0.0),
      committedStress(0.0), committedTangent(initialModulus()), trialMinStrain(0.0),
      trialUnloadSlope(0.0), trialEndStrain(0.0), trialStrain(0.0), trialStress(0.0),
      trialTangent(initialModulus()) {
    // Copies the committed fields into the trial ones, replacing in particular the trial unload
    // slope 0 of the initializer with the initial modulus.
    revertToCommitted();
}

int Concrete01::applyTrialStrain(double strain, double /*strainRate*/) {
    // Every trial starts from the committed state, so repeated trials within a step do not
    // accumulate; with no strain change the committed stress and tangent are returned.
    revertToCommitted();
    if (std::fabs(strain - committedStrain) < machineEpsilon) {
        return 0;
    }
    trialStrain = strain;
    if (strain > 0.0) {
        trialStress = 0.0;
        trialTangent = 0.0;
        return 0;
    }

    // Stress on the committed unloading line through the committed point.
    const double unloadingStress =
        committedStress + trialUnloadSlope * strain - trialUnloadSlope * committedStrain;

    // Further into compression the stress is the less compressive (larger) of the loading response
    // and the committed unloading line; moving back toward zero, the line applies until it reaches
    // zero stress, after which the stress is zero.
    if (strain < committedStrain) {
        evaluateCompressionLoading();
        if (unloadingStress > trialStress) {
            trialStress = unloadingStress;
            trialTangent = trialUnloadSlope;
        }
    } else if (unloadingStress <= 0.0) {
        trialStress = unloadingStress;
        trialTangent = trialUnloadSlope;
    } else {
        trialStress = 0.0;
        trialTangent = 0.0;
    }
    return 0;
}

int Concrete01::applyTrialStrainAndRespond(double strain, double& stress, double& tangent,
                                           double strainRate) {
    applyTrialStrain(strain, strainRate);
    stress = trialStress;
    tangent = trialTangent;
    return 0;
}

void Concrete01::evaluateBackbone() {
    const double strain = trialStrain;
    // Example with fpc = -30, epsc0 = -0.002: strain -0.001 gives eta 0.5, stress -30·(1 - 0.25) =
    // -22.5 and tangent 0.5·30000 = 15000.
    if (strain > epsc0) {
        const double eta = strain / epsc0;
        trialStress = fpc * (2.0 * eta - eta * eta);
        trialTangent = (1.0 - eta) * (2.0 * fpc / epsc0);
    } else if (strain > epsU) {
        trialTangent = (fpc - fpcu) / (epsc0 - epsU);
        trialStress = fpc + (strain - epsc0) * trialTangent;
    } else {
        trialStress = fpcu;
        trialTangent = 0.0;
    }
}

// Called right after a new minimum: trialStress is the backbone stress at trialMinStrain.
void Concrete01::updateUnloadingLine() {
    // The minimum is capped at the crushing strain for the end-strain ratio only.
    const double cappedMinStrain = (trialMinStrain < epsU) ? epsU : trialMinStrain;
    const double eta = cappedMinStrain / epsc0;
    const double ratio = (eta < 2.0) ? 0.145 * eta * eta + 0.13 * eta : 0.707 * (eta - 2.0) + 0.834;
    trialEndStrain = ratio * epsc0;

    const double modulus = initialModulus();
    const double lineSpan = trialMinStrain - trialEndStrain;
    const double elasticSpan = trialStress / modulus;
    // Both spans are normally negative; a line span shorter than the elastic one would need a
    // slope above the initial modulus, so the slope is capped at the modulus and the end strain
    // moved instead. Example with modulus 30000, minimum -0.002 and stress -30: the ratio 0.275
    // gives end strain -0.00055, and the line span -0.00145 lies below the elastic span -0.001, so
    // the slope is -30/-0.00145 ≈ 20690.
    if (lineSpan > -machineEpsilon) {
        trialUnloadSlope = modulus;
    } else if (lineSpan <= elasticSpan) {
        trialEndStrain = trialMinStrain - lineSpan;
        trialUnloadSlope = trialStress / lineSpan;
    } else {
        trialEndStrain = trialMinStrain - elasticSpan;
        trialUnloadSlope = modulus;
    }
}

void Concrete01::evaluateCompressionLoading() {
    const double strain = trialStrain;
    // Only a strain at or beyond the minimum reaches the backbone, which then also resets the
    // unloading line; between the minimum and the end strain the stress lies on that line, and
    // past the end strain it is zero.
    if (strain <= trialMinStrain) {
        trialMinStrain = strain;
        evaluateBackbone();
        updateUnloadingLine();
    } else if (strain <= trialEndStrain) {
        trialTangent = trialUnloadSlope;
        trialStress = trialUnloadSlope * (strain - trialEndStrain);
    } else {
        trialStress = 0.0;
        trialTangent = 0.0;
    }
}

int Concrete01::commit() {
    committedMinStrain = trialMinStrain;
    committedUnloadSlope = trialUnloadSlope;
    committedEndStrain = trialEndStrain;
    committedStrain = trialStrain;
    committedStress = trialStress;
    committedTangent = trialTangent;
    return 0;
}

int Concrete01::revertToCommitted() {
    trialMinStrain = committedMinStrain;
    trialUnloadSlope = committedUnloadSlope;
    trialEndStrain = committedEndStrain;
    trialStrain = committedStrain;
    trialStress = committedStress;
    trialTangent = committedTangent;
    return 0;
}

int Concrete01::revertToInitial() {
    committedMinStrain = 0.0;
    committedUnloadSlope = initialModulus();
    committedEndStrain = 0.0;
    committedStrain = 0.0;
    committedStress = 0.0;
    committedTangent = initialModulus();
    revertToCommitted();
    return 0;
}

// The committed state travels; the clone's trial state stays at its constructor's initial values
// until its next applyTrialStrain or revertToCommitted.
std::unique_ptr<UniaxialMaterial> Concrete01::clone() const {
    auto copy = std::make_unique<Concrete01>(materialTag(), fpc, epsc0, fpcu, epsU);
    copy->committedMinStrain = committedMinStrain;
    copy->committedUnloadSlope = committedUnloadSlope;
    copy->committedEndStrain = committedEndStrain;
    copy->committedStrain = committedStrain;
    copy->committedStress = committedStress;
    copy->committedTangent = committedTangent;
    return copy;
}

std::unique_ptr<UniaxialMaterial> makeConcrete01(int tag, const ParameterView& p) {
    return std::make_unique<Concrete01>(tag, p["fpc"], p["epsc0"], p["fpcu"], p["epsU"]);
}

// Positive magnitudes are accepted: the constructor negates them.
std::string checkConcrete01Parameters(const ParameterView& p) {
    if (p["fpc"] == 0.0) {
        return p.refuse("fpc", "it makes the initial modulus 2*fpc/epsc0 zero, and the unloading "
                               "rule divides by that modulus");
    }
    if (p["epsc0"] == 0.0) {
        return p.refuse("epsc0",
                        "the strain ratio and the initial modulus 2*fpc/epsc0 divide by it");
    }
    return {};
}

std::unique_ptr<UniaxialMaterial> makeConcrete01(int tag, const ParameterValues& values) {
    return makeConcrete01(tag, viewOf("Concrete01", values));
}

std::string checkConcrete01Parameters(const ParameterValues& values) {
    return checkConcrete01Parameters(viewOf("Concrete01", values));
}

} // namespace looplab
