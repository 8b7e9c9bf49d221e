/*
 * Computes an elastic–perfectly plastic stress from a trial strain. applyTrialStrain asks
 * yieldFunction for the elastic predictor and clips it to a yield level when it lies beyond the
 * tolerance, without touching the history. commit reruns the same check and shifts the single
 * plastic strain so that the predictor sits back on the yield level. revertToCommitted restores
 * only the strain, stress and tangent. The catalogue hooks check and build the material from named
 * or ordered parameter values.
 */
#include "materials/standard/ElasticPPMaterial.h"

#include <cmath>

namespace looplab {

namespace {
constexpr double machineEpsilon = 2.220446049250313e-16; // 2^-52

// The sign of epsyP is dropped, so a negative epsyP gives the same positive level; negativeYield
// gives a level of at most zero for a positive E.
double positiveYield(double E, double epsyP) {
    return E * (epsyP < 0.0 ? -epsyP : epsyP);
}
double negativeYield(double E, double epsyN) {
    return -E * (epsyN > 0.0 ? epsyN : -epsyN);
}
} // namespace

ElasticPPMaterial::ElasticPPMaterial(int tag, double E_, double epsyP, double epsyN, double eps0_)
    : UniaxialMaterial(tag, classTagValue), E(E_), eps0(eps0_),
      positiveYieldStress(positiveYield(E_, epsyP)), negativeYieldStress(negativeYield(E_, epsyN)),
      plasticStrain(0.0), trialStrain(0.0), trialStress(0.0), trialTangent(E_),
      committedStrain(0.0), committedStress(0.0), committedTangent(E_) {}

// Negative for a positive E, so a stress exactly on a yield level counts as yielding.
double ElasticPPMaterial::tolerance() const {
    return -E * machineEpsilon;
}

ElasticPPMaterial::YieldCheck ElasticPPMaterial::yieldFunction() const {
    const double sigma = E * (trialStrain - eps0 - plasticStrain);
    // f is how far the elastic stress lies past the yield level on its own side; a zero stress is
    // checked against the positive level, giving f = −positiveYieldStress.
    const double f = (sigma >= 0.0) ? sigma - positiveYieldStress : negativeYieldStress - sigma;
    return {sigma, f};
}

int ElasticPPMaterial::applyTrialStrain(double strain, double /*strainRate*/) {
    trialStrain = strain;
    const YieldCheck y = yieldFunction();
    // Trials never change plasticStrain, so repeated trials from one committed state do not pile
    // up plastic flow.
    if (y.f <= tolerance()) {
        trialStress = y.elasticStress;
        trialTangent = E;
    } else {
        trialStress = (y.elasticStress > 0.0) ? positiveYieldStress : negativeYieldStress;
        trialTangent = 0.0;
    }
    return 0;
}

int ElasticPPMaterial::commit() {
    const YieldCheck y = yieldFunction();
    if (y.f > tolerance()) {
        if (y.elasticStress > 0.0) {
            // Moving by f/E puts the predictor back on the yield level: with E = 200, a level of
            // 2, strain 0.015 and eps0 and the plastic strain at 0, σ = 3 and f = 1, so the
            // plastic strain becomes 0.005 and σ becomes 2.
            plasticStrain += y.f / E;
        } else {
            plasticStrain -= y.f / E;
        }
    }
    committedStrain = trialStrain;
    committedTangent = trialTangent;
    committedStress = trialStress;
    return 0;
}

int ElasticPPMaterial::revertToCommitted() {
    // The plastic strain has no trial copy and already reflects only committed steps, so nothing
    // about it needs restoring.
    trialStrain = committedStrain;
    trialTangent = committedTangent;
    trialStress = committedStress;
    return 0;
}

int ElasticPPMaterial::revertToInitial() {
    trialStrain = committedStrain = 0.0;
    trialStress = committedStress = 0.0;
    trialTangent = committedTangent = E;
    plasticStrain = 0.0;
    return 0;
}

// Only the plastic strain travels; the clone's strain, stress and tangent start afresh.
std::unique_ptr<UniaxialMaterial> ElasticPPMaterial::clone() const {
    // For a nonzero E, dividing the stored levels by E gives |epsyP| and −|epsyN|, which the
    // constructor maps back to the same levels.
    auto copy = std::make_unique<ElasticPPMaterial>(materialTag(), E, positiveYieldStress / E,
                                                    negativeYieldStress / E, eps0);
    copy->plasticStrain = plasticStrain;
    return copy;
}

std::unique_ptr<UniaxialMaterial> makeElasticPPMaterial(int tag, const ParameterView& p) {
    return std::make_unique<ElasticPPMaterial>(tag, p["E"], p["epsyP"], p["epsyN"], p["eps0"]);
}

std::string checkElasticPPMaterialParameters(const ParameterView& p) {
    // The negated comparison also refuses a NaN E.
    if (!(p["E"] > 0.0)) {
        return p.refuse("E", "the modulus must be positive (the plastic strain is f/E, and a "
                             "non-positive E turns the yield tolerance around)");
    }
    if (p["epsyP"] == 0.0) {
        return p.refuse("epsyP", "a zero yield strain leaves no elastic range");
    }
    if (p["epsyN"] == 0.0) {
        return p.refuse("epsyN", "a zero yield strain leaves no elastic range");
    }
    return {};
}

std::unique_ptr<UniaxialMaterial> makeElasticPPMaterial(int tag, const ParameterValues& values) {
    return makeElasticPPMaterial(tag, viewOf("ElasticPPMaterial", values));
}

std::string checkElasticPPMaterialParameters(const ParameterValues& values) {
    return checkElasticPPMaterialParameters(viewOf("ElasticPPMaterial", values));
}

} // namespace looplab
