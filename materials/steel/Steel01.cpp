/*
 * Bilinear steel whose stress is the elastic prediction from the last accepted point, clamped
 * between a tensile and a compressive line of slope b·E that move with the strain. Each trial
 * first reloads the committed state into the trial copy, so repeated trials within one step never
 * accumulate reversals or shifts. A trial then computes stress and tangent and, on a change in
 * strain direction, enlarges the opposite bound's shift factor from the strain range swept. commit
 * copies trial to committed and revertToCommitted does the reverse. The catalogue hooks build
 * instances and refuse parameters that would divide by zero.
 */
#include "materials/steel/Steel01.h"

#include <cmath>

namespace looplab {

namespace {
constexpr double machineEpsilon = 2.220446049250313e-16; // 2^-52
} // namespace

Steel01::Steel01(int tag, double Fy_, double E_, double b_, double a1_, double a2_, double a3_,
                 double a4_)
    : UniaxialMaterial(tag, classTagValue), Fy(Fy_), E(E_), b(b_), a1(a1_), a2(a2_), a3(a3_),
      a4(a4_) {
    // Sets the committed state to the origin with tangent E and both shift factors 1, then copies
    // it into the trial state.
    revertToInitial();
}

int Steel01::applyTrialStrain(double strain, double /*strainRate*/) {
    revertToCommitted();
    const double strainIncrement = strain - committedStrain;
    // An increment of at most 2^-52 leaves the trial equal to the committed point, with the strain
    // unchanged too.
    if (std::fabs(strainIncrement) > machineEpsilon) {
        trialStrain = strain;
        determineTrialState(strainIncrement);
    }
    return 0;
}

int Steel01::applyTrialStrainAndRespond(double strain, double& stress, double& tangent,
                                        double strainRate) {
    applyTrialStrain(strain, strainRate);
    stress = trialStress;
    tangent = trialTangent;
    return 0;
}

void Steel01::determineTrialState(double dStrain) {
    const double hardeningModulus = b * E;
    const double yieldStrain = Fy / E;
    const double boundOffset = (1.0 - b) * Fy;

    // Example: Fy=250, E=200000, b=0.01 and shift 1 give slope 2000 and offset 247.5; at strain
    // 0.002 from rest the elastic predictor 400 is clamped to the upper bound 4+247.5=251.5, with
    // tangent b·E.
    const double upperBound = hardeningModulus * trialStrain + boundOffset * trialTensionShift;
    const double lowerBound = hardeningModulus * trialStrain - boundOffset * trialCompressionShift;
    const double elasticPredictor = committedStress + E * dStrain;

    // max(lower, min(upper, elastic)), the upper clamp first.
    trialStress = (upperBound < elasticPredictor) ? upperBound : elasticPredictor;
    if (lowerBound > trialStress) {
        trialStress = lowerBound;
    }
    // The tangent is E only when neither bound clamped the predictor; the tolerance is absolute,
    // not relative to the stress.
    trialTangent =
        (std::fabs(trialStress - elasticPredictor) < machineEpsilon) ? E : hardeningModulus;

    // The first non-zero increment only fixes the direction; the reversal tests below then see the
    // same sign and leave the shifts at 1.
    if (trialLoadingDirection == 0 && dStrain != 0.0) {
        trialLoadingDirection = (dStrain > 0.0) ? 1 : -1;
    }

    // Reversal from loading to unloading: the compressive bound grows.
    if (trialLoadingDirection == 1 && dStrain < 0.0) {
        trialLoadingDirection = -1;
        // The reversal strain is the committed strain, the last accepted point before the turn.
        // The shift is computed after this trial's stress, so it only moves the bounds from the
        // next trial on.
        if (committedStrain > trialMaxStrain) {
            trialMaxStrain = committedStrain;
        }
        // Example: max 0.004, min 0, yield strain 0.00125, a2=1 give (0.004/0.0025)^0.8 ≈ 1.457,
        // so a1=0.1 makes the shift ≈ 1.146.
        trialCompressionShift =
            1.0 + a1 * std::pow((trialMaxStrain - trialMinStrain) / (2.0 * a2 * yieldStrain), 0.8);
    }
    // Reversal from unloading to loading: the tensile bound grows.
    if (trialLoadingDirection == -1 && dStrain > 0.0) {
        trialLoadingDirection = 1;
        if (committedStrain < trialMinStrain) {
            trialMinStrain = committedStrain;
        }
        trialTensionShift =
            1.0 + a3 * std::pow((trialMaxStrain - trialMinStrain) / (2.0 * a4 * yieldStrain), 0.8);
    }
}

int Steel01::commit() {
    committedMinStrain = trialMinStrain;
    committedMaxStrain = trialMaxStrain;
    committedTensionShift = trialTensionShift;
    committedCompressionShift = trialCompressionShift;
    committedLoadingDirection = trialLoadingDirection;
    committedStrain = trialStrain;
    committedStress = trialStress;
    committedTangent = trialTangent;
    return 0;
}

int Steel01::revertToCommitted() {
    trialMinStrain = committedMinStrain;
    trialMaxStrain = committedMaxStrain;
    trialTensionShift = committedTensionShift;
    trialCompressionShift = committedCompressionShift;
    trialLoadingDirection = committedLoadingDirection;
    trialStrain = committedStrain;
    trialStress = committedStress;
    trialTangent = committedTangent;
    return 0;
}

int Steel01::revertToInitial() {
    committedMinStrain = 0.0;
    committedMaxStrain = 0.0;
    committedTensionShift = 1.0;
    committedCompressionShift = 1.0;
    committedLoadingDirection = 0;
    committedStrain = 0.0;
    committedStress = 0.0;
    committedTangent = E;
    revertToCommitted();
    return 0;
}

// Both committed and trial state are copied, so the copy continues from the same point.
std::unique_ptr<UniaxialMaterial> Steel01::clone() const {
    auto copy = std::make_unique<Steel01>(materialTag(), Fy, E, b, a1, a2, a3, a4);
    copy->committedMinStrain = committedMinStrain;
    copy->committedMaxStrain = committedMaxStrain;
    copy->committedTensionShift = committedTensionShift;
    copy->committedCompressionShift = committedCompressionShift;
    copy->committedLoadingDirection = committedLoadingDirection;
    copy->committedStrain = committedStrain;
    copy->committedStress = committedStress;
    copy->committedTangent = committedTangent;
    copy->trialMinStrain = trialMinStrain;
    copy->trialMaxStrain = trialMaxStrain;
    copy->trialTensionShift = trialTensionShift;
    copy->trialCompressionShift = trialCompressionShift;
    copy->trialLoadingDirection = trialLoadingDirection;
    copy->trialStrain = trialStrain;
    copy->trialStress = trialStress;
    copy->trialTangent = trialTangent;
    return copy;
}

// Builds without checking; checkSteel01Parameters is the separate guard.
std::unique_ptr<UniaxialMaterial> makeSteel01(int tag, const ParameterView& p) {
    return std::make_unique<Steel01>(tag, p["Fy"], p["E"], p["b"], p["a1"], p["a2"], p["a3"],
                                     p["a4"]);
}

std::string checkSteel01Parameters(const ParameterView& p) {
    // Only exact zeros are refused; the first refusal found is returned, in the order E, a2, a4.
    if (p["E"] == 0.0) {
        return p.refuse("E", "the yield strain Fy/E divides by it");
    }
    if (p["a2"] == 0.0) {
        return p.refuse("a2", "the compressive shift divides by it at a reversal");
    }
    if (p["a4"] == 0.0) {
        return p.refuse("a4", "the tensile shift divides by it at a reversal");
    }
    return {};
}

// Wraps the positional values in a view labelled Steel01 and defers to the named overload.
std::unique_ptr<UniaxialMaterial> makeSteel01(int tag, const ParameterValues& values) {
    return makeSteel01(tag, viewOf("Steel01", values));
}

std::string checkSteel01Parameters(const ParameterValues& values) {
    return checkSteel01Parameters(viewOf("Steel01", values));
}

} // namespace looplab
