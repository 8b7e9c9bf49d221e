// Loop metrics against hand-computed values, and the comparison with a record.

#include "core/LoopMetrics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace looplab;

namespace {

// A strain path through the given turning points in steps of `step` (turning points on the grid).
std::vector<double> path(const std::vector<double>& turns, double step) {
    std::vector<double> strains{turns.front()};
    for (std::size_t k = 1; k < turns.size(); ++k) {
        const double from = turns[k - 1], to = turns[k];
        const int n = static_cast<int>(std::lround(std::fabs(to - from) / step));
        for (int i = 1; i <= n; ++i) {
            strains.push_back(from + (to - from) * i / n);
        }
    }
    return strains;
}

// Elastic–perfectly plastic stresses along a strain path (E, yield stress fy).
std::vector<double> elasticPerfectlyPlastic(const std::vector<double>& strains, double E,
                                            double fy) {
    std::vector<double> stresses;
    double plastic = 0.0;
    for (const double e : strains) {
        double s = E * (e - plastic);
        if (s > fy) {
            plastic = e - fy / E;
            s = fy;
        } else if (s < -fy) {
            plastic = e + fy / E;
            s = -fy;
        }
        stresses.push_back(s);
    }
    return stresses;
}

} // namespace

TEST(LoopMetrics, ElasticPerfectlyPlasticCycleEnergy) {
    // Between ±0.01 with yield strain 0.002: each closed cycle dissipates 4·fy·(ε − εy).
    const double E = 200000.0, fy = 400.0, amplitude = 0.01;
    const std::vector<double> strains =
        path({0.0, amplitude, -amplitude, amplitude, -amplitude, amplitude}, 0.0005);
    const LoopMetrics m = loopMetrics(strains, elasticPerfectlyPlastic(strains, E, fy));
    ASSERT_EQ(m.reversals.size(), 4u);
    ASSERT_EQ(m.halfCycles.size(), 5u);
    // Half-cycles 2+3 and 4+5 are the closed cycles from +0.01 round to +0.01.
    const double expected = 4.0 * fy * (amplitude - fy / E);
    EXPECT_NEAR(m.halfCycles[1].energy + m.halfCycles[2].energy, expected, 1e-9);
    EXPECT_NEAR(m.halfCycles[3].energy + m.halfCycles[4].energy, expected, 1e-9);
    EXPECT_EQ(m.cycleCount(), 2u);
    EXPECT_EQ(m.halfCycles[1].peakStress, -fy);
    EXPECT_EQ(m.halfCycles[0].peakStress, fy);
    EXPECT_EQ(m.halfCycles[0].peakStrain, strains[4]); // first at yield, 0.002
    EXPECT_NEAR(m.cumulativeEnergy.back(), m.halfCycles.back().cumulativeEnergy, 0.0);
}

TEST(LoopMetrics, AnElasticLineDissipatesNothing) {
    const std::vector<double> strains = path({0.0, 0.001, -0.001, 0.001}, 0.0001);
    std::vector<double> stresses;
    for (const double e : strains) {
        stresses.push_back(200000.0 * e);
    }
    const LoopMetrics m = loopMetrics(strains, stresses);
    ASSERT_EQ(m.halfCycles.size(), 3u);
    EXPECT_NEAR(m.halfCycles[1].energy + m.halfCycles[2].energy, 0.0, 1e-12);
}

TEST(LoopMetrics, ReversalsSkipRepeatsAndHonourTheBand) {
    struct Case {
        std::vector<double> strains;
        double band;
        std::vector<std::size_t> reversals;
    };
    const std::vector<Case> cases = {
        // Repeated strains are skipped; the reversal is at the last of equal extremes.
        {{0, 1, 2, 2, 2, 1, 0, 0, 1}, 0.0, {4, 7}},
        // A wiggle within the band is no turn; beyond it, the reversal is at the extreme.
        {{0, 1, 2, 1.95, 2.5, 1, 0, 0.05, -0.5}, 0.1, {4}},
        {{0, 1, 2, 1.95, 2.5, 1, 0, 0.05, -0.5}, 0.0, {2, 3, 4, 6, 7}},
        // The first direction waits for the band too.
        {{0, 0.05, -0.02, 1, 0}, 0.1, {3}},
        {{1, 1, 1}, 0.0, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> stresses(c.strains.size(), 1.0);
        const LoopMetrics m = loopMetrics(c.strains, stresses, c.band);
        EXPECT_EQ(m.reversals, c.reversals) << "band " << c.band;
        // Half-cycles run from step 0 through every reversal to the last step.
        ASSERT_EQ(m.halfCycles.size(), c.reversals.size() + 1);
        EXPECT_EQ(m.halfCycles.front().firstStep, 0u);
        EXPECT_EQ(m.halfCycles.back().lastStep, c.strains.size() - 1);
        for (std::size_t k = 1; k < m.halfCycles.size(); ++k) {
            EXPECT_EQ(m.halfCycles[k].firstStep, m.halfCycles[k - 1].lastStep);
        }
    }
    EXPECT_TRUE(loopMetrics({}, {}).halfCycles.empty());
    EXPECT_EQ(defaultRecordReversalBand({-0.01, 0.03}), 0.005 * 0.04);
}

TEST(LoopMetrics, TableText) {
    const std::vector<double> strains{0.0, 0.5, 0.0};
    const LoopMetrics m = loopMetrics(strains, {0.0, 2.0, -1.0});
    EXPECT_EQ(metricsTableText({{"S02", &m}}, '.'),
              "loop,half_cycle,first_step,last_step,strain_start,strain_end,peak_stress,"
              "peak_strain,energy,cumulative_energy\r\n"
              "S02,1,1,2,0,0.5,2,0.5,0.5,0.5\r\n"
              "S02,2,2,3,0.5,0,-1,0,-0.25,0.25\r\n");
    EXPECT_NE(metricsTableText({{"T", &m}}, ',').find("T,1,1,2,0,0,5,2,0,5,"), std::string::npos);
}

TEST(Comparison, ZeroForTheSameStressesAndTheOffsetForAShift) {
    const std::vector<double> test{0.0, 100.0, -200.0, 50.0};
    Comparison c = compareStresses(test, test);
    EXPECT_EQ(c.rms, 0.0);
    EXPECT_EQ(c.nrmse, 0.0);
    EXPECT_EQ(c.maxAbsError, 0.0);

    std::vector<double> shifted = test;
    for (double& s : shifted) {
        s += 10.0;
    }
    shifted[2] -= 30.0; // one step off by 20 the other way
    c = compareStresses(shifted, test);
    EXPECT_DOUBLE_EQ(c.rms, std::sqrt((3 * 100.0 + 400.0) / 4.0));
    EXPECT_DOUBLE_EQ(c.nrmse, c.rms / 200.0);
    EXPECT_EQ(c.maxAbsError, 20.0);
    EXPECT_EQ(c.stepOfMax, 2u);

    shifted[1] = std::nan("");
    c = compareStresses(shifted, test);
    EXPECT_TRUE(std::isnan(c.rms));
    EXPECT_EQ(c.stepOfMax, 1u);
    EXPECT_EQ(comparisonTableText({{"S02", compareStresses(test, test)}}, '.'),
              "material,rms,nrmse,max_abs_error,step_of_max\r\nS02,0,0,0,1\r\n");
}
