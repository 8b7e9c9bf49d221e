/*
 * Runs each material through each strain history step by step, recording stresses, optional
 * tangents and the first step whose results stopped being finite. computeLoops copies every
 * history's values into the result once. It then reverts each material to its initial state before
 * every history, so no history depends on the one before. Progress goes to an optional callback,
 * counted over the steps of all materials.
 */
#include "core/LoopComputation.h"

#include <cmath>

namespace looplab {

namespace {
// 1 << 16 is 65,536, so a run of 200,000 steps reports three times before the final call.
constexpr std::size_t progressInterval = 1 << 16; // steps between progress reports

// Records step as the loop's first non-finite step when its stress, or the committed state of
// the material, is not finite.
void noteNonFinite(Loop& loop, std::size_t step, double stress, const UniaxialMaterial& material) {
    const bool stressFinite = std::isfinite(stress);
    // This check runs after commit, so stateIsFinite sees the state that this step committed.
    if (stressFinite && material.stateIsFinite()) {
        return;
    }
    loop.firstNonFiniteStep = static_cast<long long>(step);
    loop.nonFiniteStateOnly = stressFinite;
}
} // namespace

LoopResult computeLoops(const std::vector<UniaxialMaterial*>& materials,
                        const std::vector<const DispHistory*>& histories,
                        const LoopOptions& options) {
    LoopResult result;
    result.strains.reserve(histories.size());
    std::size_t stepsPerMaterial = 0;
    for (const DispHistory* history : histories) {
        result.strains.push_back(history->values);
        stepsPerMaterial += history->values.size();
    }
    // Each material runs every history once, so 2 materials and histories of 100 and 50 steps give
    // 300.
    const std::size_t totalSteps = stepsPerMaterial * materials.size();
    std::size_t stepsDone = 0;
    result.loops.reserve(materials.size() * histories.size());

    for (UniaxialMaterial* material : materials) {
        for (std::size_t h = 0; h < histories.size(); ++h) {
            const std::vector<double>& strains = result.strains[h];
            material->revertToInitial();
            Loop& loop = result.loops.emplace_back();
            loop.name = material->name;
            loop.history = h;
            loop.stresses.resize(strains.size());
            if (options.recordTangents) {
                loop.tangents.resize(strains.size());
            }
            for (std::size_t i = 0; i < strains.size(); ++i) {
                material->applyTrialStrain(strains[i], 0.0);
                const double stress = material->currentStress();
                loop.stresses[i] = stress;
                if (options.recordTangents) {
                    loop.tangents[i] = material->currentTangent();
                }
                material->commit();
                // Only the first non-finite step is kept; once it is set, later steps skip the
                // check.
                if (loop.firstNonFiniteStep < 0) {
                    noteNonFinite(loop, i, stress, *material);
                }
                if (options.progress && (++stepsDone % progressInterval) == 0) {
                    options.progress(stepsDone, totalSteps);
                }
            }
        }
    }
    if (options.progress) {
        options.progress(totalSteps, totalSteps);
    }
    return result;
}

} // namespace looplab
