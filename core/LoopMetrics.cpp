/*
 * Derives cycle metrics from one strain–stress loop and writes them as comma-separated tables.
 * loopMetrics finds strain reversals with reversalsOf and integrates stress over strain by the
 * trapezoid rule into a running energy. It then splits the steps into half-cycles between
 * reversals, each with its peak stress and energy. compareStresses measures how far model stresses
 * lie from test stresses, and both table functions write 1-based step numbers and CR LF line ends.
 */
#include "core/LoopMetrics.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace looplab {

namespace {

// The steps where the strain turns, with the band rule of loopMetrics.
std::vector<std::size_t> reversalsOf(const std::vector<double>& e, double band) {
    std::vector<std::size_t> reversals;
    int direction = 0;
    std::size_t extreme = 0;  // the running extreme in the current direction
    std::size_t opposite = 0; // the running extreme the other way since `extreme`
    for (std::size_t i = 1; i < e.size(); ++i) {
        if (direction == 0) {
            if (e[i] - e[0] > band) {
                direction = 1;
            } else if (e[0] - e[i] > band) {
                direction = -1;
            } else {
                continue;
            }
            // The running extreme is this step: it is the first beyond the band.
            extreme = opposite = i;
            continue;
        }
        // beyond is at least 0 when step i reaches or passes the extreme in the current direction;
        // opposite then tracks the farthest return since that extreme.
        const double beyond = direction * (e[i] - e[extreme]);
        if (beyond >= 0.0) {
            extreme = opposite = i;
            continue;
        }
        if (direction * (e[i] - e[opposite]) <= 0.0) {
            opposite = i;
        }
        // A reversal needs a return of more than band: with band 0.1 and strains 0, 0.5, 0.45,
        // 0.3, step 2 is back only 0.05 and step 3 is back 0.2, so step 1 is recorded and step 3
        // becomes the falling extreme.
        if (-beyond > band) {
            reversals.push_back(extreme);
            direction = -direction;
            extreme = opposite;
            opposite = extreme;
        }
    }
    return reversals;
}

void writeNumber(std::string& out, double value, char decimalSeparator) {
    char buffer[40];
    out.append(buffer, formatNumber(value, decimalSeparator, buffer));
}

} // namespace

LoopMetrics loopMetrics(const std::vector<double>& strains, const std::vector<double>& stresses,
                        double reversalBand) {
    LoopMetrics metrics;
    // Only steps present in both vectors are used; with none, an empty LoopMetrics is returned.
    const std::size_t n = std::min(strains.size(), stresses.size());
    if (n == 0) {
        return metrics;
    }
    const std::vector<double> e(strains.begin(), strains.begin() + static_cast<std::ptrdiff_t>(n));
    metrics.reversals = reversalsOf(e, reversalBand);

    metrics.cumulativeEnergy.resize(n);
    metrics.cumulativeEnergy[0] = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
        // Stresses 10 and 20 over a strain rise of 0.01 add 0.15.
        metrics.cumulativeEnergy[i] = metrics.cumulativeEnergy[i - 1] +
                                      0.5 * (stresses[i - 1] + stresses[i]) * (e[i] - e[i - 1]);
    }

    std::vector<std::size_t> bounds{0};
    bounds.insert(bounds.end(), metrics.reversals.begin(), metrics.reversals.end());
    // Half-cycles run from step 0 through each reversal to the last step, so k reversals give k+1
    // half-cycles that share boundary steps.
    bounds.push_back(n - 1);
    for (std::size_t k = 0; k + 1 < bounds.size(); ++k) {
        HalfCycle h;
        h.firstStep = bounds[k];
        h.lastStep = bounds[k + 1];
        h.strainStart = e[h.firstStep];
        h.strainEnd = e[h.lastStep];
        // A reversal step ends the half-cycle before; the peak is looked for after it.
        const std::size_t from =
            (k == 0 || h.firstStep == h.lastStep) ? h.firstStep : h.firstStep + 1;
        h.peakStress = stresses[from];
        h.peakStrain = e[from];
        for (std::size_t i = from; i <= h.lastStep; ++i) {
            // A NaN stress becomes the peak and ends the search, because fabs comparisons with NaN
            // are always false and would skip it.
            if (std::fabs(stresses[i]) > std::fabs(h.peakStress) || std::isnan(stresses[i])) {
                h.peakStress = stresses[i];
                h.peakStrain = e[i];
                if (std::isnan(stresses[i])) {
                    break;
                }
            }
        }
        double energy = 0.0;
        // These are the same trapezoids as cumulativeEnergy, limited to this half-cycle's steps.
        for (std::size_t i = h.firstStep; i < h.lastStep; ++i) {
            energy += 0.5 * (stresses[i] + stresses[i + 1]) * (e[i + 1] - e[i]);
        }
        h.energy = energy;
        h.cumulativeEnergy = metrics.cumulativeEnergy[h.lastStep];
        metrics.halfCycles.push_back(h);
    }
    return metrics;
}

double defaultRecordReversalBand(const std::vector<double>& strains) {
    if (strains.empty()) {
        return 0.0;
    }
    const auto [low, high] = std::minmax_element(strains.begin(), strains.end());
    // The band is 0.5% of the strain range: strains from −0.02 to 0.03 give 0.00025.
    return 0.005 * (*high - *low);
}

std::string metricsTableText(const std::vector<MetricsRows>& loops, char decimalSeparator) {
    std::string out = "loop,half_cycle,first_step,last_step,strain_start,strain_end,peak_stress,"
                      "peak_strain,energy,cumulative_energy\r\n";
    for (const MetricsRows& loop : loops) {
        std::size_t number = 0;
        for (const HalfCycle& h : loop.metrics->halfCycles) {
            out += loop.loop;
            // Half-cycles are numbered from 1 within each loop, and steps are written 1-based.
            out += ',' + std::to_string(++number) + ',' + std::to_string(h.firstStep + 1) + ',' +
                   std::to_string(h.lastStep + 1);
            for (const double value : {h.strainStart, h.strainEnd, h.peakStress, h.peakStrain,
                                       h.energy, h.cumulativeEnergy}) {
                out += ',';
                writeNumber(out, value, decimalSeparator);
            }
            out += "\r\n";
        }
    }
    return out;
}

Comparison compareStresses(const std::vector<double>& model, const std::vector<double>& test) {
    Comparison c;
    const std::size_t n = std::min(model.size(), test.size());
    double sumSquares = 0.0, peakTest = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double difference = model[i] - test[i];
        // One non-finite difference makes every measure NaN and reports its step, so a diverged
        // step is not averaged away.
        if (!std::isfinite(difference)) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            return {nan, nan, nan, i};
        }
        sumSquares += difference * difference;
        if (std::fabs(difference) > c.maxAbsError) {
            c.maxAbsError = std::fabs(difference);
            c.stepOfMax = i;
        }
        peakTest = std::max(peakTest, std::fabs(test[i]));
    }
    if (n > 0) {
        c.rms = std::sqrt(sumSquares / static_cast<double>(n));
        // An all-zero test gives NaN instead of dividing by zero.
        c.nrmse = peakTest > 0.0 ? c.rms / peakTest : std::numeric_limits<double>::quiet_NaN();
    }
    return c;
}

std::string comparisonTableText(const std::vector<ComparisonRow>& rows, char decimalSeparator) {
    std::string out = "material,rms,nrmse,max_abs_error,step_of_max\r\n";
    for (const ComparisonRow& row : rows) {
        out += row.material;
        for (const double value :
             {row.comparison.rms, row.comparison.nrmse, row.comparison.maxAbsError}) {
            out += ',';
            writeNumber(out, value, decimalSeparator);
        }
        // stepOfMax is 0-based and is written 1-based, like the steps in the metrics table.
        out += ',' + std::to_string(row.comparison.stepOfMax + 1) + "\r\n";
    }
    return out;
}

} // namespace looplab
