#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace looplab {

// Loop metrics of a strain–stress sequence (a computed loop, or a test record), measured the way
// papers report them: reversals, half-cycles with their peaks and dissipated energy, cycles.
// Steps are 0-based here; files and tables show them 1-based.

// One half-cycle: from step 0 to the first reversal, between consecutive reversals, or from the
// last reversal to the last step.
struct HalfCycle {
    std::size_t firstStep = 0;
    std::size_t lastStep = 0;
    double strainStart = 0.0;
    double strainEnd = 0.0;
    /// The stress of largest magnitude, with its sign, after the half-cycle's first step (which
    /// ends the half-cycle before; the first half-cycle includes step 0).
    double peakStress = 0.0;
    double peakStrain = 0.0; ///< the strain where it occurs (its first occurrence)
    double energy = 0.0; ///< Σ ½(σᵢ + σᵢ₊₁)(εᵢ₊₁ − εᵢ) over the half-cycle's steps
    double cumulativeEnergy = 0.0; ///< the energy from step 0 to the half-cycle's last step
};

struct LoopMetrics {
    std::vector<std::size_t> reversals; ///< the steps where the strain turns
    std::vector<HalfCycle> halfCycles;
    std::vector<double> cumulativeEnergy; ///< per step: the energy from step 0 to that step

    // Cycles pair half-cycles 1+2, 3+4, …; a cycle's energy is the sum of its two half-cycles
    // (the loop's area when it closes). A last half-cycle without its partner is no cycle.
    std::size_t cycleCount() const { return halfCycles.size() / 2; }
    double cycleEnergy(std::size_t cycle) const {
        return halfCycles[2 * cycle].energy + halfCycles[2 * cycle + 1].energy;
    }
};

// Reversals with a band δ ≥ 0: steps without strain change are skipped; a turn counts once the
// strain has moved back from the running extreme by more than δ, and the reversal is at that
// extreme (the last of equal extreme strains). The first direction is set once the strain has
// left its first value by more than δ. strains and stresses have the same length.
LoopMetrics loopMetrics(const std::vector<double>& strains, const std::vector<double>& stresses,
                        double reversalBand = 0.0);

// The band a test record's metrics use by default: 0.5 % of its strain range.
double defaultRecordReversalBand(const std::vector<double>& strains);

// One loop's rows of the metrics table.
struct MetricsRows {
    std::string loop; ///< the loop's name ("TEST" for the record)
    const LoopMetrics* metrics;
};

// The metrics table as CSV: the header
// "loop,half_cycle,first_step,last_step,strain_start,strain_end,peak_stress,peak_strain,energy,
// cumulative_energy", one row per half-cycle of every loop (steps and half-cycles 1-based),
// numbers as the loop export writes them, lines ending in CR LF, no trailing comma.
std::string metricsTableText(const std::vector<MetricsRows>& loops, char decimalSeparator);

// How far a model's stresses are from a test's, step by step.
struct Comparison {
    double rms = 0.0;          ///< RMS of (model − test) over all steps
    double nrmse = 0.0;        ///< rms / max |test stress|
    double maxAbsError = 0.0;  ///< the largest |model − test|
    std::size_t stepOfMax = 0; ///< 0-based step of maxAbsError (the first, if several)
};
// A non-finite model stress makes rms, nrmse and maxAbsError NaN, with stepOfMax at the first
// such step; empty sequences compare as 0. Both sequences have the same length.
Comparison compareStresses(const std::vector<double>& model, const std::vector<double>& test);

// The comparison table as CSV: "material,rms,nrmse,max_abs_error,step_of_max", one row per
// material (steps 1-based), numbers as the loop export writes them, CR LF.
struct ComparisonRow {
    std::string material;
    Comparison comparison;
};
std::string comparisonTableText(const std::vector<ComparisonRow>& rows, char decimalSeparator);

} // namespace looplab
