/*
 * Checks the Steel02 uniaxial steel model against worked stress and tangent values, then pins down
 * its edge behaviour: which isotropic-hardening pair acts at each reversal, the strict
 * first-loading tolerance, initial stress carried as a strain shift, the trial/commit/revert
 * protocol, cloning, the catalogue's make and check hooks, and reversals a few ulps back on the
 * hardening asymptote. Tests drive a material with applyTrialStrain followed by commit, because
 * each trial restarts from the committed state. Several tests run two instances side by side so
 * that only the tested difference can change the result.
 */
#include "materials/steel/Steel02.h"
#include "tests/materials/StepTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace looplab;
using looplab::test::closeTo;
using looplab::test::ExpectedStep;
using looplab::test::expectSteps;

namespace {

// ToleranceIsStrict shows a strain one double below this value leaves the material at rest, while
// exactly this value starts first loading in either sign.
constexpr double firstLoadingTolerance = 2.220446049250313e-15; // 10·2^-52

// Dialog defaults, with optional isotropic hardening and initial stress.
Steel02 defaults(double a1 = 0.0, double a2 = 1.0, double a3 = 0.0, double a4 = 1.0,
                 double sig0 = 0.0) {
    // Arguments in constructor order are the tag, then Fy 300, E 200000, b 0.01, R0 15, CR1 0.925,
    // CR2 0.15, a1..a4 and sig0, as the catalogue check names them. The yield strain is 300/200000
    // = 0.0015 and the hardening slope is 0.01·200000 = 2000, which gives the asymptote 300 +
    // 2000·(ε − 0.0015) used by later tests.
    return Steel02(0, 300.0, 200000.0, 0.01, 15.0, 0.925, 0.15, a1, a2, a3, a4, sig0);
}

// A value quoted to a given last digit: within half a unit of that digit.
::testing::AssertionResult printedAs(double actual, double printed, double lastDigit) {
    // For example, printed 199.970 with lastDigit 0.001 allows a difference of up to 0.0005, so
    // the full-precision 199.96989… passes because it is only 0.00011 off.
    if (std::fabs(actual - printed) <= 0.5 * lastDigit) {
        return ::testing::AssertionSuccess();
    }
    // The message prints both numbers, so a failure shows how far the computed value is from the
    // quoted one.
    return ::testing::AssertionFailure() << actual << " does not round to " << printed;
}

// Commits after every strain so that the next trial continues from it; without the commit each
// trial would restart from the same committed state. The second argument is always passed as 0.0.
void applyAndCommit(UniaxialMaterial& m, const std::vector<double>& strains) {
    for (double strain : strains) {
        m.applyTrialStrain(strain, 0.0);
        m.commit();
    }
}

// A cyclic history with growing amplitude, crossing zero and reversing on both sides.
const std::vector<double> cyclicHistory = {0.0005, 0.002, 0.004, 0.001,  -0.003, -0.006, -0.002,
                                           0.001,  0.008, 0.008, -0.008, -0.01,  0.0,    0.012};

} // namespace

// ---- Worked examples -----------------------------------------------------------------------

TEST(Steel02Examples, FirstLoadingWithDialogDefaults) {
    // Shows first loading to 0.001: the stress is just under the elastic 200 and the tangent just
    // under E, because the curve already bends towards yield. The step table gives the full values
    // 199.9699 and 199518.8.
    Steel02 m = defaults();
    m.applyTrialStrain(0.001, 0.0);
    EXPECT_TRUE(printedAs(m.currentStress(), 199.970, 0.001));
    EXPECT_TRUE(printedAs(m.currentTangent(), 199519.0, 1.0));
}

TEST(Steel02Examples, FirstLoadingApproachesHardeningAsymptote) {
    Steel02 m = defaults();
    // Starts at infinity so that the first gap always counts as closer.
    double previousGap = std::numeric_limits<double>::infinity();
    for (double strain : {0.001, 0.0015, 0.002, 0.005, 0.01}) {
        m.applyTrialStrain(strain, 0.0);
        const double asymptote = 300.0 + 2000.0 * (strain - 0.0015);
        const double gap = asymptote - m.currentStress();
        // A positive gap means the curve stays below the hardening line, and a shrinking gap means
        // it approaches that line.
        EXPECT_GT(gap, 0.0) << "below the asymptote at " << strain;
        EXPECT_LT(gap, previousGap) << "closer to the asymptote at " << strain;
        previousGap = gap;
        m.commit();
    }
    // At 0.01 the asymptote is 300 + 2000·0.0085 = 317, and the stress 316.99999… rounds to it.
    // The tangent has converged to the hardening slope 2000.
    EXPECT_TRUE(printedAs(m.currentStress(), 317.0, 0.1));
    EXPECT_TRUE(printedAs(m.currentTangent(), 2000.0, 1.0));
}

TEST(Steel02Examples, ReversalFromTensionStartsNewBranch) {
    Steel02 m = defaults();
    applyAndCommit(m, {0.001, 0.0015, 0.002, 0.005, 0.01});
    // This reverses from the committed point (0.01, 317). A purely elastic drop of 0.005 would
    // reach 317 − 1000 = −683, so −151.33 shows that the new branch has already curved away from
    // the elastic line.
    m.applyTrialStrain(0.005, 0.0);
    EXPECT_TRUE(printedAs(m.currentStress(), -151.33, 0.01));
}

// Full-precision values worked out independently from the algorithm; the last step reverses
// from (0.01, 317) towards the intersection (0.007, -283) with R ≈ 1.4828.
TEST(Steel02Examples, DialogDefaultsStepTable) {
    Steel02 m = defaults();
    // Each row holds a strain, its expected stress and its expected tangent. The rows replay the
    // asymptote test's five strains and then the reversal to 0.005, restating −151.33 at full
    // precision.
    expectSteps(m, {
                       {0.001, 199.96989236757278, 199518.82686698952},
                       {0.0015, 286.58795636139371, 96529.31878713124},
                       {0.002, 300.73727211401774, 3956.5719106368065},
                       {0.005, 306.9999997158917, 2000.0008523250626},
                       {0.01, 316.99999999999136, 2000.0000000130055},
                       {0.005, -151.32758695129132, 31259.521170018899},
                   });
}

// Isotropic hardening on both sides, worked out independently from the algorithm.
TEST(Steel02Examples, IsotropicHardeningStepTable) {
    // Here a1 = 0.4, a2 = 1.5, a3 = 0.3 and a4 = 2.0, so both pairs are active. The row at 0.002
    // equals the dialog-default table bit for bit, because no reversal has yet computed a shift.
    Steel02 m(0, 300.0, 200000.0, 0.01, 15.0, 0.925, 0.15, 0.4, 1.5, 0.3, 2.0, 0.0);
    expectSteps(m,
                {
                    {0.002, 300.73727211401774, 3956.5719106368065},
                    {0.004, 304.99999192515651, 2000.0302806563834},
                    {-0.003, -397.78075080397019, 17209.837859131632},
                    {-0.006, -429.9988943838726, 6711.5693020103954},
                    {0.001, 263.28239508247162, 31899.139552617096},
                    {0.008, 381.53754135962691, 8951.0366993168172},
                    {-0.008, -507.42138114505775, 9966.6969535206263},
                },
                1e-10);
}

// ---- Isotropic hardening: which pair acts at which reversal --------------------------------

TEST(Steel02Hardening, CompressiveReversalUsesA1AndA2Only) {
    Steel02 plain = defaults();
    Steel02 tensileHardening = defaults(0.0, 1.0, 0.7, 3.0);
    Steel02 compressiveHardening = defaults(0.5, 1.0);
    const std::vector<double> toTension = {0.001, 0.0015, 0.002, 0.005, 0.01};
    // All three materials load identically to 0.01 and then reverse to 0.005, so only their
    // hardening pairs differ.
    for (Steel02* m : {&plain, &tensileHardening, &compressiveHardening}) {
        applyAndCommit(*m, toTension);
        m->applyTrialStrain(0.005, 0.0);
    }
    // Exact equality: the tensile pair a3/a4 leaves a compressive reversal unchanged in every bit.
    EXPECT_EQ(tensileHardening.currentStress(), plain.currentStress());
    EXPECT_EQ(tensileHardening.currentTangent(), plain.currentTangent());
    // Shift 1 + 0.5·(0.0115/0.003)^0.8 moves the compressive asymptote out.
    EXPECT_TRUE(closeTo(compressiveHardening.currentStress(), -347.86935770386015, 1e-12));
    EXPECT_TRUE(closeTo(compressiveHardening.currentTangent(), 69519.658683562826, 1e-12));
}

TEST(Steel02Hardening, TensileReversalUsesA3AndA4Only) {
    Steel02 plain = defaults();
    // This mirrors the previous test on the compressive side: load to −0.01, then reverse to
    // −0.005. Here a1 = 0.7 and a2 = 3.0 must have no effect, while a3 = 0.5 must move the
    // response.
    Steel02 compressiveHardening = defaults(0.7, 3.0);
    Steel02 tensileHardening = defaults(0.0, 1.0, 0.5, 1.0);
    for (Steel02* m : {&plain, &compressiveHardening, &tensileHardening}) {
        applyAndCommit(*m, {-0.002, -0.01});
        m->applyTrialStrain(-0.005, 0.0);
    }
    EXPECT_EQ(compressiveHardening.currentStress(), plain.currentStress());
    EXPECT_EQ(compressiveHardening.currentTangent(), plain.currentTangent());
    // The test asserts only a rise of more than 1 over the plain stress, which shows the tensile
    // asymptote moved out without fixing its value.
    EXPECT_GT(tensileHardening.currentStress(), plain.currentStress() + 1.0);
}

// The shift is evaluated even without hardening, so a zero scale gives 0·∞ at a reversal.
TEST(Steel02Hardening, ZeroScaleGivesNaNAtReversalEvenWithoutHardening) {
    Steel02 noA2 = defaults(0.0, 0.0);
    // Loading 0.002 then 0.004 stays on the first branch, so no shift is computed and the stress
    // stays finite; only the reversal to 0.003 computes one.
    applyAndCommit(noA2, {0.002, 0.004});
    EXPECT_FALSE(std::isnan(noA2.currentStress()));
    noA2.applyTrialStrain(0.003, 0.0);
    EXPECT_TRUE(std::isnan(noA2.currentStress()));

    Steel02 noA4 = defaults(0.0, 1.0, 0.0, 0.0);
    // This is the compressive mirror: a4 = 0 takes effect only at the reversal from −0.004 back to
    // −0.003.
    applyAndCommit(noA4, {-0.002, -0.004});
    EXPECT_FALSE(std::isnan(noA4.currentStress()));
    noA4.applyTrialStrain(-0.003, 0.0);
    EXPECT_TRUE(std::isnan(noA4.currentStress()));
}

// ---- Initial point, tolerance and reversal sensitivity -------------------------------------

TEST(Steel02InitialPoint, NoEffectiveChangeKeepsInitialPoint) {
    Steel02 m = defaults();
    // All three strains are below the tolerance, so each returns zero stress and the elastic
    // tangent, and the committed state stays at the origin.
    expectSteps(m, {{0.0, 0.0, 200000.0}, {1e-15, 0.0, 200000.0}, {-1e-15, 0.0, 200000.0}});
    // The next effective increment is still a first loading from the origin.
    Steel02 fresh = defaults();
    m.applyTrialStrain(0.001, 0.0);
    fresh.applyTrialStrain(0.001, 0.0);
    EXPECT_EQ(m.currentStress(), fresh.currentStress());
    EXPECT_EQ(m.currentTangent(), fresh.currentTangent());
}

TEST(Steel02InitialPoint, ToleranceIsStrict) {
    Steel02 below = defaults();
    // nextafter towards zero gives the largest double below the tolerance.
    below.applyTrialStrain(std::nextafter(firstLoadingTolerance, 0.0), 0.0);
    EXPECT_EQ(below.currentStress(), 0.0);
    EXPECT_EQ(below.currentTangent(), 200000.0);

    Steel02 at = defaults();
    at.applyTrialStrain(firstLoadingTolerance, 0.0);
    EXPECT_GT(at.currentStress(), 0.0);
    Steel02 atCompression = defaults();
    atCompression.applyTrialStrain(-firstLoadingTolerance, 0.0);
    EXPECT_LT(atCompression.currentStress(), 0.0);
}

TEST(Steel02InitialPoint, FirstCompressionMirrorsFirstTension) {
    Steel02 tension = defaults();
    Steel02 compression = defaults();
    // No commits are made here, so each trial is a fresh first loading from the origin. Exact
    // equality requires the two signs to be antisymmetric bit for bit.
    for (double strain : {0.001, 0.002, 0.01}) {
        tension.applyTrialStrain(strain, 0.0);
        compression.applyTrialStrain(-strain, 0.0);
        EXPECT_EQ(compression.currentStress(), -tension.currentStress());
        EXPECT_EQ(compression.currentTangent(), tension.currentTangent());
    }
}

// Any decrease on a tensile branch, however small, starts a new branch with elastic slope.
TEST(Steel02Reversal, SmallestDecreaseReverses) {
    Steel02 m = defaults();
    applyAndCommit(m, {0.002});
    const double committedStress = m.currentStress();
    // One double below 0.002 is a decrease of about 4.3e-19. Even so, the tangent jumps from
    // 3956.6, the first-branch value at 0.002, to the elastic 200000.
    m.applyTrialStrain(std::nextafter(0.002, 0.0), 0.0);
    EXPECT_TRUE(closeTo(m.currentTangent(), 200000.0, 1e-9));
    EXPECT_TRUE(closeTo(m.currentStress(), committedStress, 1e-12));
    // The stress must not rise above the committed value, even by rounding.
    EXPECT_LE(m.currentStress(), committedStress);
}

// ---- Initial stress ------------------------------------------------------------------------

TEST(Steel02InitialStress, InitialPointCarriesSig0) {
    Steel02 m = defaults(0.0, 1.0, 0.0, 1.0, 50.0);
    // Before any trial, the current values report zero strain and stress and the elastic tangent.
    EXPECT_EQ(m.currentStrain(), 0.0);
    EXPECT_EQ(m.currentStress(), 0.0);
    EXPECT_EQ(m.currentTangent(), 200000.0);
    m.applyTrialStrain(0.0, 0.0);
    // After a trial at 0.0 the stress is sig0 = 50, and the reported strain is 0.0 + 50/200000 =
    // 0.00025, so the offset sig0/E is added to the applied strain.
    EXPECT_EQ(m.currentStress(), 50.0);
    EXPECT_EQ(m.currentTangent(), 200000.0);
    EXPECT_EQ(m.currentStrain(), 0.00025);
}

// The strain is shifted by sig0/E but the first branch still starts at the origin.
TEST(Steel02InitialStress, FirstBranchStartsAtOriginOfShiftedStrain) {
    Steel02 shifted = defaults(0.0, 1.0, 0.0, 1.0, 50.0);
    Steel02 plain = defaults();
    for (double strain : {0.001, 0.004}) {
        shifted.applyTrialStrain(strain, 0.0);
        // For example, the shifted material at 0.001 must match the plain one at 0.00125 exactly,
        // including the reported strain.
        plain.applyTrialStrain(strain + 50.0 / 200000.0, 0.0);
        EXPECT_EQ(shifted.currentStress(), plain.currentStress());
        EXPECT_EQ(shifted.currentTangent(), plain.currentTangent());
        EXPECT_EQ(shifted.currentStrain(), plain.currentStrain());
        shifted.commit();
        plain.commit();
    }
}

// ---- Trial/commit protocol -----------------------------------------------------------------

TEST(Steel02Protocol, SecondTrialRestartsFromCommittedState) {
    // Nonzero hardening pairs mean that a reversal leaking into the committed state would change
    // later shifts and show up below.
    Steel02 twice = defaults(0.3, 1.2, 0.2, 0.8);
    Steel02 once = defaults(0.3, 1.2, 0.2, 0.8);
    applyAndCommit(twice, {0.002, 0.006});
    applyAndCommit(once, {0.002, 0.006});
    twice.applyTrialStrain(-0.004, 0.0); // a reversal that must not stick
    twice.applyTrialStrain(0.007, 0.0);
    once.applyTrialStrain(0.007, 0.0);
    EXPECT_EQ(twice.currentStress(), once.currentStress());
    EXPECT_EQ(twice.currentTangent(), once.currentTangent());
    twice.commit();
    once.commit();
    // A later reversal to 0.003 also matches, so the dropped trial to −0.004 left nothing behind
    // in the data that later reversals use.
    twice.applyTrialStrain(0.003, 0.0);
    once.applyTrialStrain(0.003, 0.0);
    EXPECT_EQ(twice.currentStress(), once.currentStress());
}

TEST(Steel02Protocol, RevertToCommittedRestoresResponse) {
    Steel02 m = defaults();
    applyAndCommit(m, {0.002, 0.005});
    const double stress = m.currentStress();
    const double tangent = m.currentTangent();
    // A trial back to 0.0 would reverse the branch. revertToCommitted returns 0 and restores
    // strain, stress and tangent without needing a new trial.
    m.applyTrialStrain(0.0, 0.0);
    EXPECT_EQ(m.revertToCommitted(), 0);
    EXPECT_EQ(m.currentStrain(), 0.005);
    EXPECT_EQ(m.currentStress(), stress);
    EXPECT_EQ(m.currentTangent(), tangent);
}

TEST(Steel02Protocol, RevertToInitialRepeatsHistoryExactly) {
    // The constants differ from the defaults and include sig0 = 30, so the replay also covers the
    // initial strain offset.
    Steel02 m(3, 350.0, 210000.0, 0.02, 18.0, 0.9, 0.2, 0.2, 1.5, 0.1, 2.5, 30.0);
    std::vector<ExpectedStep> first;
    for (double strain : cyclicHistory) {
        m.applyTrialStrain(strain, 0.0);
        first.push_back({strain, m.currentStress(), m.currentTangent()});
        m.commit();
    }
    EXPECT_EQ(m.revertToInitial(), 0);
    // Before any new trial, the reset reports zero strain and stress and the elastic tangent
    // 210000, as a new material does.
    EXPECT_EQ(m.currentStrain(), 0.0);
    EXPECT_EQ(m.currentStress(), 0.0);
    EXPECT_EQ(m.currentTangent(), 210000.0);
    // The tolerance 0.0 demands that the replay reproduce each recorded stress and tangent
    // exactly.
    expectSteps(m, first, 0.0);
}

TEST(Steel02Protocol, CloneStartsUnloaded) {
    Steel02 m(9, 350.0, 210000.0, 0.02, 18.0, 0.9, 0.2, 0.2, 1.5, 0.1, 2.5, 30.0);
    m.name = "bar";
    applyAndCommit(m, {0.003, 0.006, -0.002});
    // The copy keeps the tag 9 and the class tag, but not the name or the loaded state. It is
    // compared with a freshly built material that has the same constants.
    const std::unique_ptr<UniaxialMaterial> copy = m.clone();
    Steel02 fresh(9, 350.0, 210000.0, 0.02, 18.0, 0.9, 0.2, 0.2, 1.5, 0.1, 2.5, 30.0);
    EXPECT_EQ(copy->materialTag(), 9);
    EXPECT_EQ(copy->classTag, Steel02::classTagValue);
    EXPECT_TRUE(copy->name.empty());
    EXPECT_EQ(copy->currentStress(), 0.0);
    copy->applyTrialStrain(0.001, 0.0);
    fresh.applyTrialStrain(0.001, 0.0);
    m.applyTrialStrain(0.001, 0.0);
    EXPECT_EQ(copy->currentStress(), fresh.currentStress());
    EXPECT_EQ(copy->currentTangent(), fresh.currentTangent());
    // The original continues from its committed −0.002, so its response to 0.001 must differ from
    // the copy's.
    EXPECT_NE(copy->currentStress(), m.currentStress());
}

TEST(Steel02Protocol, BaseSlotsKeepTheirBehaviour) {
    Steel02 m = defaults();
    double stress = -7.0;
    double tangent = -8.0;
    // The call returns 0 and leaves both output references untouched, while the material updates
    // exactly as a plain trial to 0.001 would.
    EXPECT_EQ(m.applyTrialStrainAndRespond(0.001, stress, tangent, 0.0), 0);
    EXPECT_EQ(stress, -7.0);
    EXPECT_EQ(tangent, -8.0);
    Steel02 direct = defaults();
    direct.applyTrialStrain(0.001, 0.0);
    EXPECT_EQ(m.currentStress(), direct.currentStress());

    Steel02 warm = defaults();
    // The call with arguments 500.0 and 3.0 must give the same stress as a plain trial at the same
    // strain.
    EXPECT_EQ(warm.applyTrialStrainAtTemperature(0.001, 500.0, 3.0), 0);
    EXPECT_EQ(warm.currentStress(), direct.currentStress());
    EXPECT_EQ(warm.currentStrainRate(), 0.0);
    EXPECT_EQ(warm.initialTangent(), 200000.0);
    EXPECT_EQ(warm.classTag, 26);
}

// ---- Catalogue hooks -----------------------------------------------------------------------

TEST(Steel02Catalogue, MakePassesValuesInConstructorOrder) {
    // The eleven values follow constructor order after the tag. Exact comparison over the cyclic
    // history would reveal any two swapped values.
    const ParameterValues values = {350.0, 210000.0, 0.02, 18.0, 0.9, 0.2,
                                    0.2,   1.5,      0.1,  2.5,  30.0};
    const std::unique_ptr<UniaxialMaterial> made = makeSteel02(4, values);
    Steel02 direct(4, 350.0, 210000.0, 0.02, 18.0, 0.9, 0.2, 0.2, 1.5, 0.1, 2.5, 30.0);
    EXPECT_EQ(made->materialTag(), 4);
    EXPECT_EQ(made->classTag, 26);
    for (double strain : cyclicHistory) {
        made->applyTrialStrain(strain, 0.0);
        direct.applyTrialStrain(strain, 0.0);
        EXPECT_EQ(made->currentStress(), direct.currentStress()) << "at " << strain;
        made->commit();
        direct.commit();
    }
}

TEST(Steel02Catalogue, CheckRefusesDegenerateValues) {
    // These are the dialog defaults; an empty string means the values are accepted.
    const ParameterValues good = {300, 200000, 0.01, 15.0, 0.925, 0.15, 0.0, 1.0, 0.0, 1.0, 0.0};
    EXPECT_EQ(checkSteel02Parameters(good), "");

    struct Refusal {
        std::size_t index;
        double value;
        const char* prefix;
    };
    for (const Refusal& r : std::vector<Refusal>{{0, 0.0, "Fy = 0 is refused: "},
                                                 {1, 0.0, "E = 0 is refused: "},
                                                 // A negative yield strain Fy/E.
                                                 {0, -300.0, "Fy = -300 is refused: "},
                                                 {1, -200000.0, "Fy = 300 is refused: "},
                                                 {2, 1.0, "b = 1 is refused: "},
                                                 {3, 0.0, "R0 = 0 is refused: "},
                                                 {5, 0.0, "CR2 = 0 is refused: "},
                                                 // A curvature that can fall below zero.
                                                 {3, -4.0, "R0 = -4 is refused: "},
                                                 {4, 1.2, "CR1 = 1.2 is refused: "},
                                                 {5, -0.15, "CR2 = -0.15 is refused: "},
                                                 {7, 0.0, "a2 = 0 is refused: "},
                                                 {7, -1.0, "a2 = -1 is refused: "},
                                                 {9, 0.0, "a4 = 0 is refused: "},
                                                 {9, -0.5, "a4 = -0.5 is refused: "},
                                                 // Zero shift at a reversal from the elastic
                                                 // range: 1 + a·(1/1)^0.8 = 0.
                                                 {6, -1.0, "a1 = -1 is refused: "},
                                                 {8, -1.0, "a3 = -1 is refused: "},
                                                 {10, 300.5, "sig0 = 300.5 is refused: "},
                                                 {10, -301.0, "sig0 = -301 is refused: "}}) {
        // Each refusal changes a single value of the good set, so only that value can trigger the
        // message.
        ParameterValues values = good;
        values[r.index] = r.value;
        const std::string message = checkSteel02Parameters(values);
        // rfind with position 0 matches the prefix only at the start of the message.
        EXPECT_EQ(message.rfind(r.prefix, 0), 0u) << message;
        // This requires at least two characters after the prefix, so the message must also state a
        // reason.
        EXPECT_GT(message.size(), std::string(r.prefix).size() + 1) << "gives a reason";
    }
    ParameterValues zeroModulus = good;
    zeroModulus[1] = 0.0;
    EXPECT_EQ(checkSteel02Parameters(zeroModulus),
              "E = 0 is refused: the yield strain Fy/E divides by it.");

    // The first offending parameter is named.
    ParameterValues two = good;
    two[7] = 0.0;
    two[9] = 0.0;
    // Both a2 and a4 are zero here, and a2 comes first in constructor order, so it is the one
    // named.
    EXPECT_EQ(checkSteel02Parameters(two).rfind("a2 = 0", 0), 0u);

    // Unusual values that compute are accepted as typed.
    for (const auto& [index, value] : std::vector<std::pair<std::size_t, double>>{{2, 0.0},
                                                                                  {2, 1.5},
                                                                                  {3, 4.0},
                                                                                  {4, 0.0},
                                                                                  {4, 1.0},
                                                                                  {4, -0.5},
                                                                                  {5, 0.5},
                                                                                  {6, 0.5},
                                                                                  {6, -0.5},
                                                                                  {8, -0.2},
                                                                                  {9, 0.3},
                                                                                  {10, -80.0},
                                                                                  {10, 300.0},
                                                                                  {10, -300.0}}) {
        // These include b = 1.5, a negative CR1 and sig0 of exactly ±300. Together with the
        // refusals of 300.5 and −301, they place the sig0 limit at |sig0| = Fy.
        ParameterValues values = good;
        values[index] = value;
        EXPECT_EQ(checkSteel02Parameters(values), "") << "index " << index << " = " << value;
    }
    // Fy and E both negative keep the yield strain positive.
    ParameterValues mirrored = good;
    mirrored[0] = -300.0;
    mirrored[1] = -200000.0;
    // A negative Fy over a negative E gives 0.0015, the same yield strain as the defaults.
    EXPECT_EQ(checkSteel02Parameters(mirrored), "");
    // With a2 = 2 the shift at a reversal from the elastic range is 1 + a1·0.5^0.8, so a1 = -1
    // no longer zeroes it.
    ParameterValues scaled = good;
    scaled[6] = -1.0;
    scaled[7] = 2.0;
    // The shift is then 1 − 0.5^0.8 ≈ 0.43, which is nonzero.
    EXPECT_EQ(checkSteel02Parameters(scaled), "");
}

// ---- Reversals of a few ulps on the hardening asymptote ---------------------------------------

// A reversal a few ulps back from a point on the hardening asymptote puts the next branch's
// asymptote intersection on its reversal point; the branch is then the hardening line through
// it, and the history ends on the asymptote 300 + 2000·(ε − 0.0015) (with the defaults).
TEST(Steel02Reversal, FewUlpReversalOnTheAsymptoteStaysOnIt) {
    struct Case {
        double peak;
        int ulpsBack;
        double last;
        double stress;
    };
    // The expected stresses follow the asymptote: 300 + 2000·(0.014 − 0.0015) = 325 and 300 +
    // 2000·(0.06 − 0.0015) = 417.
    const Case cases[] = {{0.0129, 1, 0.014, 325.0}, {0.05, 2, 0.06, 417.0}};
    for (const Case& c : cases) {
        double back = c.peak;
        for (int i = 0; i < c.ulpsBack; ++i) {
            // Each call steps one double towards zero, so ulpsBack counts how many representable
            // strains the reversal goes back.
            back = std::nextafter(back, 0.0);
        }
        Steel02 m = defaults();
        for (double strain : {c.peak, back, c.peak, c.last}) {
            m.applyTrialStrain(strain, 0.0);
            // An assertion ends the case at the first non-finite value, since later steps would
            // only repeat it.
            ASSERT_TRUE(std::isfinite(m.currentStress())) << c.peak << " at " << strain;
            ASSERT_TRUE(std::isfinite(m.currentTangent())) << c.peak << " at " << strain;
            m.commit();
        }
        EXPECT_TRUE(closeTo(m.currentStress(), c.stress, 1e-12)) << c.peak;
        // A tangent of 2000 confirms that the final branch is the hardening line rather than an
        // elastic or curved segment.
        EXPECT_TRUE(closeTo(m.currentTangent(), 2000.0, 1e-12)) << c.peak;
    }
}
