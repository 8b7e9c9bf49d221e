/*
 * Checks `computeLoops`, which drives each material through each displacement history and gathers
 * one loop of stresses, and optionally tangents, per pair. `FakeMaterial` adds to its stress the
 * number of commits made since its last `revertToInitial`, so the stresses show whether each loop
 * was reset and each step committed. Other tests cover loop order, empty inputs, progress reports,
 * the first non-finite step, and results that outlive their inputs.
 */
#include "core/LoopComputation.h"

#include "FakeMaterial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace looplab;
using looplab::test::FakeMaterial;

namespace {
// Builds a history with the given values and the default name.
DispHistory historyOf(std::vector<double> values) {
    DispHistory h;
    h.values = std::move(values);
    return h;
}
} // namespace

TEST(DispHistory, StartsEmptyNamedDisp) {
    const DispHistory h;
    EXPECT_TRUE(h.values.empty());
    EXPECT_EQ(h.name, "Disp");
}

TEST(ComputeLoops, TwoMaterialsGiveTwoLoopsInOrderWithEveryPoint) {
    FakeMaterial a("A", 10.0), b("B", -1.0);
    const DispHistory h = historyOf({0.1, 0.2, -0.3});
    // Loops follow the order of the materials. The strains are stored per history and read back
    // through `strainsOf`. Tangents stay empty unless requested.
    const LoopResult r = computeLoops({&a, &b}, {&h});
    ASSERT_EQ(r.loopCount(), 2);
    EXPECT_EQ(r.pointCount(), 3);
    EXPECT_EQ(r.loops[0].name, "A");
    EXPECT_EQ(r.loops[1].name, "B");
    EXPECT_EQ(r.strainsOf(r.loops[1]), h.values);
    // stress = k·strain + steps committed before this one
    EXPECT_EQ(r.loops[0].stresses, (std::vector<double>{10 * 0.1, 10 * 0.2 + 1, 10 * -0.3 + 2}));
    // B has k = -1, so its stresses are -0.1, -0.2 + 1 and 0.3 + 2.
    EXPECT_EQ(r.loops[1].stresses, (std::vector<double>{-0.1, -0.2 + 1, 0.3 + 2}));
    EXPECT_TRUE(r.loops[0].tangents.empty());
    // `lastRate` starts at -1, so reading 0 shows that a strain rate of zero was passed.
    EXPECT_EQ(a.lastRate, 0.0);
}

TEST(ComputeLoops, ResetsBeforeEachLoopAndCallsInProtocolOrder) {
    std::vector<std::string> log;
    FakeMaterial a("A", 1.0, &log);
    const DispHistory h = historyOf({1.0, 2.0});
    computeLoops({&a}, {&h});
    // The second run uses the same material. With the reset it gives 1·1 + 0 = 1 and 1·2 + 1 = 3;
    // without it, the two earlier commits would give 3 and 5.
    const LoopResult second = computeLoops({&a}, {&h});
    EXPECT_EQ(second.loops[0].stresses, (std::vector<double>{1.0, 3.0})) << "reset was missed";
    // Each run makes one revert, then an apply and a commit for each step, in that order.
    const std::vector<std::string> oneRun{"A:revert", "A:apply", "A:commit", "A:apply", "A:commit"};
    ASSERT_EQ(log.size(), 2 * oneRun.size());
    EXPECT_TRUE(std::equal(oneRun.begin(), oneRun.end(), log.begin()));
}

TEST(ComputeLoops, EmptyCases) {
    FakeMaterial a("A", 1.0);
    const DispHistory h = historyOf({1.0});
    // No materials give no loops even when a history is present, while an empty history still
    // gives one loop, with no points.
    const LoopResult none = computeLoops({}, {&h});
    EXPECT_EQ(none.loopCount(), 0);
    EXPECT_EQ(none.pointCount(), 0);

    const DispHistory empty;
    const LoopResult noSteps = computeLoops({&a}, {&empty});
    EXPECT_EQ(noSteps.loopCount(), 1);
    EXPECT_EQ(noSteps.pointCount(), 0);
}

TEST(ComputeLoops, OneLoopPerMaterialAndHistoryMaterialsOutermost) {
    FakeMaterial a("A", 1.0), b("B", 2.0);
    const DispHistory h1 = historyOf({1.0, 2.0});
    const DispHistory h2 = historyOf({5.0});
    // Materials form the outer loop and histories the inner one: A with h1, A with h2, B with h1,
    // B with h2.
    const LoopResult r = computeLoops({&a, &b}, {&h1, &h2});
    ASSERT_EQ(r.loopCount(), 4);
    EXPECT_EQ(r.loops[0].name, "A");
    EXPECT_EQ(r.loops[0].history, 0u);
    EXPECT_EQ(r.loops[1].name, "A");
    EXPECT_EQ(r.loops[1].history, 1u);
    EXPECT_EQ(r.loops[2].name, "B");
    // A is reset before its second loop, so the single step gives 1·5 + 0 with no leftover
    // commits.
    EXPECT_EQ(r.loops[1].stresses, (std::vector<double>{5.0}));
    EXPECT_EQ(r.pointCount(), 2);
}

TEST(ComputeLoops, TangentsAndNonFiniteSteps) {
    FakeMaterial a("A", 2.0);
    const double inf = std::numeric_limits<double>::infinity();
    const DispHistory h = historyOf({1.0, inf, 3.0});
    LoopOptions options;
    options.recordTangents = true;
    std::size_t lastDone = 0, lastTotal = 0;
    options.progress = [&](std::size_t done, std::size_t total) {
        lastDone = done;
        lastTotal = total;
    };
    const LoopResult r = computeLoops({&a}, {&h}, options);
    // Each tangent is k + 0.5 = 2.5, recorded even for the infinite step. Step 1 (counted from
    // zero) is the first non-finite one because 2·∞ is infinite. The last progress call reports 3
    // of 3.
    EXPECT_EQ(r.loops[0].tangents, (std::vector<double>{2.5, 2.5, 2.5}));
    EXPECT_EQ(r.loops[0].firstNonFiniteStep, 1);
    EXPECT_EQ(lastDone, 3u);
    EXPECT_EQ(lastTotal, 3u);
}

// A state that overflows while the stress still reads finite counts as non-finite from the
// step whose commit overflowed it; a non-finite stress before that step wins.
TEST(ComputeLoops, NonFiniteStateCountsAsTheFirstNonFiniteStep) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> strains;
        int overflowAfter;
        long long firstNonFinite;
        bool stateOnly;
    };
    // Case 1: after step 0 commits, the count is 1 < 2; after step 1 it is 2, so the state
    // overflows at step 1. Case 2: the stress at step 1 is NaN while the state, 1 < 3, is still
    // finite. Case 3: the state overflows at step 1, before the NaN at step 3. Case 4: -1 never
    // overflows, and -1 means no non-finite step.
    const Case cases[] = {
        {{1.0, 2.0, 3.0, 4.0}, 2, 1, true},  // the second commit overflows the state
        {{1.0, nan, 3.0, 4.0}, 3, 1, false}, // the stress is NaN first
        {{1.0, 2.0, 3.0, nan}, 2, 1, true},  // the state first, a NaN stress later
        {{1.0, 2.0}, -1, -1, false},         // neither
    };
    for (const Case& c : cases) {
        FakeMaterial a("A", 1.0);
        a.stateOverflowsAfter = c.overflowAfter;
        const DispHistory h = historyOf(c.strains);
        const LoopResult r = computeLoops({&a}, {&h});
        EXPECT_EQ(r.loops[0].firstNonFiniteStep, c.firstNonFinite) << c.overflowAfter;
        EXPECT_EQ(r.loops[0].nonFiniteStateOnly, c.stateOnly) << c.overflowAfter;
    }
}

TEST(ComputeLoops, ResultIsACopyIndependentOfTheMaterialsAndHistory) {
    auto a = std::make_unique<FakeMaterial>("A", 1.0);
    DispHistory h = historyOf({1.0, 2.0});
    const LoopResult r = computeLoops({a.get()}, {&h});
    // The material is destroyed and the history cleared after the call; the result keeps its own
    // name and strains, so both still read back.
    a.reset();
    h.values.clear();
    EXPECT_EQ(r.loops[0].name, "A");
    EXPECT_EQ(r.strains[0], (std::vector<double>{1.0, 2.0}));
}
