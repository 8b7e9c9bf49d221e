/*
 * Gives the base material its tags and the default bodies of its non-pure slots. The temperature
 * and respond variants come down to applyTrialStrain, with the temperature ignored and no output
 * written, so a caller reads currentStress and currentTangent afterwards.
 */
#include "core/UniaxialMaterial.h"

namespace looplab {

UniaxialMaterial::UniaxialMaterial(int tag_, int classTag_) : tag(tag_), classTag(classTag_) {}

UniaxialMaterial::~UniaxialMaterial() = default;

int UniaxialMaterial::applyTrialStrainAtTemperature(double strain, double /*temperature*/,
                                                    double strainRate) {
    return applyTrialStrain(strain, strainRate);
}

// stress and tangent keep whatever the caller passed in, unless a model overrides this slot.
int UniaxialMaterial::applyTrialStrainAndRespond(double strain, double& /*stress*/,
                                                 double& /*tangent*/, double strainRate) {
    return applyTrialStrain(strain, strainRate);
}

int UniaxialMaterial::applyTrialStrainAndRespondAtTemperature(double strain, double temperature,
                                                              double& /*stress*/,
                                                              double& /*tangent*/,
                                                              double& /*temperatureTangent*/,
                                                              double strainRate) {
    return applyTrialStrainAtTemperature(strain, temperature, strainRate);
}

double UniaxialMaterial::currentStrainRate() const {
    return 0.0;
}

int UniaxialMaterial::integerHook() {
    return 0;
}

} // namespace looplab
