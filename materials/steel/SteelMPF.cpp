#include "materials/steel/SteelMPF.h"

#include <cmath>

namespace looplab {

namespace {
// A step to exactly zero strain at zero rate leaves the response as it was.
bool isSkippedStep(double strain, double strainRate) {
    return strain == 0.0 && strainRate == 0.0;
}

// A branch's strain span at most this fraction of the strain scale is rounding noise.
constexpr double roundingNoiseFraction = 0x1p-32;
} // namespace

SteelMPF::SteelMPF(int tag, double fyp_, double fyn_, double E0_, double bp_, double bn_,
                   double R0_, double cR1_, double cR2_, double a1_, double a2_, double a3_,
                   double a4_)
    : UniaxialMaterial(tag, classTagValue), fyp(fyp_), fyn(fyn_), E0(E0_), bp(bp_), bn(bn_),
      R0(R0_), cR1(cR1_), cR2(cR2_), a1(a1_), a2(a2_), a3(a3_), a4(a4_),
      yieldStrainTension(fyp_ / E0_), yieldStrainCompression(fyn_ / E0_), k(cR1_ * R0_) {
    revertToInitial();
}

SteelMPF::History SteelMPF::initialHistory() const {
    History h{};
    h.loadingDirection = 0;
    h.tension = Branch{0.0, 0.0, 0.0, 0.0, R0};
    h.compression = Branch{0.0, 0.0, 0.0, 0.0, R0};
    h.previousTension = Branch{0.0, 0.0, 0.0, 0.0, 0.0};
    h.previousCompression = Branch{0.0, 0.0, 0.0, 0.0, 0.0};
    h.tensionRejoinBlocked = 0;
    h.compressionRejoinBlocked = 0;
    h.minStrain = 0.0;
    h.maxStrain = 0.0;
    h.reversalCount = 0;
    return h;
}

// Where x^R overflows, p/(p + 1) is inf/inf; its limit 1 leaves the hardening slope.
SteelMPF::BranchResponse SteelMPF::branchCurve(const Branch& branch, double b, double strain) {
    const double x =
        (strain - branch.reversalStrain) / (branch.asymptoteStrain - branch.reversalStrain);
    const double p = std::pow(x, branch.curvature);
    const double q = std::pow(1.0 + p, 1.0 / branch.curvature);
    const double pShare = std::isinf(p) ? 1.0 : p / (p + 1.0);
    BranchResponse r;
    r.stress = (branch.asymptoteStress - branch.reversalStress) * (b * x + (1.0 - b) / q * x) +
               branch.reversalStress;
    r.tangent = ((1.0 - b) / q * (1.0 - pShare) + b) *
                (branch.asymptoteStress - branch.reversalStress) /
                (branch.asymptoteStrain - branch.reversalStrain);
    return r;
}

// The response r of the branch being followed (towards tension or compression). A reversal on
// the hardening asymptote it turns towards (a few ulps away from it, or exactly on it) puts the
// asymptote intersection on the reversal point: the strain span is then zero or rounding noise,
// possibly of the wrong sign, and the curve divides by it, raises a negative ratio to the power
// R, or overflows x^R. A reversal behind that asymptote (where the tension and compression
// asymptotes cross, with bp != bn, or after a branch collapsed onto its hardening line under a
// curvature near 0) has the intersection behind it, and the curve raises a negative ratio to
// the power R. Only there, where the curve gives no finite stress and tangent, it is evaluated
// with E0 for the stress-to-strain ratio of the span, which it is by construction: the branch
// then bends from slope E0 at the reversal point towards the hardening line through it.
SteelMPF::BranchResponse SteelMPF::followedResponse(const BranchResponse& r, const Branch& branch,
                                                    double b, double yieldStrain, double strain,
                                                    bool towardsTension) const {
    const double strainSpan = branch.asymptoteStrain - branch.reversalStrain;
    const bool spanIsNoise =
        std::fabs(strainSpan) <=
        roundingNoiseFraction * std::fmax(std::fabs(branch.reversalStrain), yieldStrain);
    const bool intersectionBehind = towardsTension ? strainSpan < 0.0 : strainSpan > 0.0;
    if (!spanIsNoise && !intersectionBehind) {
        return r;
    }
    const double strainOffset = strain - branch.reversalStrain;
    // branchCurve's tangent takes its limit where x^R overflows; the curve's own was inf/inf.
    const bool powerOverflows = std::isinf(std::pow(strainOffset / strainSpan, branch.curvature));
    if (std::isfinite(r.stress) && std::isfinite(r.tangent) && !powerOverflows) {
        return r;
    }
    const double x = (strainOffset == 0.0) ? 0.0 : std::fabs(strainOffset / strainSpan);
    const double p = std::pow(x, branch.curvature);
    const double q = std::pow(1.0 + p, 1.0 / branch.curvature);
    const double pShare = std::isinf(p) ? 1.0 : p / (p + 1.0);
    BranchResponse limit;
    limit.stress = branch.reversalStress + E0 * strainOffset * (b + (1.0 - b) / q);
    limit.tangent = E0 * ((1.0 - b) / q * (1.0 - pShare) + b);
    return limit;
}

int SteelMPF::applyTrialStrain(double strain, double strainRate) {
    trial = committed; // the response (strain, stress, tangent) is not restored
    trialSkipped = isSkippedStep(strain, strainRate);
    if (trialSkipped) {
        return 0;
    }
    trialStrain = strain;
    determineTrialState(strain);
    return 0;
}

int SteelMPF::applyTrialStrainAndRespond(double strain, double& stress, double& tangent,
                                         double strainRate) {
    applyTrialStrain(strain, strainRate);
    if (!isSkippedStep(strain, strainRate)) {
        stress = trialStress;
        tangent = trialTangent;
    }
    return 0;
}

void SteelMPF::determineTrialState(double strain) {
    if (committed.loadingDirection == 0) {
        startFirstLoading(strain);
        return;
    }
    if (strain > committedStrain) {
        trial.loadingDirection = 1;
    } else if (strain < committedStrain) {
        trial.loadingDirection = -1;
    }
    if (committed.loadingDirection == 1) {
        if (strain < committedStrain) {
            reverseTowardsCompression(strain);
        } else {
            trial.tension.curvature = committed.tension.curvature;
            followTensionBranch(strain);
        }
    } else if (committed.loadingDirection == -1) {
        if (strain > committedStrain) {
            reverseTowardsTension(strain);
        } else {
            trial.compression.curvature = committed.compression.curvature;
            followCompressionBranch(strain);
        }
    }
}

void SteelMPF::startFirstLoading(double strain) {
    trial.previousTension.curvature = R0;
    trial.previousCompression.curvature = R0;
    trial.tensionRejoinBlocked = 1;
    trial.compressionRejoinBlocked = 1;
    trial.loadingDirection = (strain < 0.0) ? -1 : 1;

    // Both directions start at the origin and aim at the virgin yield points.
    const Branch virginTension{0.0, 0.0, yieldStrainTension, fyp, R0};
    const Branch virginCompression{0.0, 0.0, -yieldStrainCompression, -fyn, R0};
    trial.tension = virginTension;
    trial.previousTension = virginTension;
    trial.compression = virginCompression;
    trial.previousCompression = virginCompression;
    trial.minStrain = 0.0;
    trial.maxStrain = 0.0;
    trial.reversalCount = (strain == 0.0) ? 0 : 1;

    const BranchResponse r =
        (trial.loadingDirection == 1)
            ? followedResponse(branchCurve(trial.tension, bp, strain), trial.tension, bp,
                               yieldStrainTension, strain, true)
            : followedResponse(branchCurve(trial.compression, bn, strain), trial.compression, bn,
                               yieldStrainCompression, strain, false);
    trialStress = r.stress;
    trialTangent = r.tangent;
}

void SteelMPF::reverseTowardsCompression(double strain) {
    Branch& c = trial.compression;
    trial.previousCompression = committed.compression;
    c.reversalStrain = committedStrain;
    c.reversalStress = committedStress;
    trial.reversalCount = committed.reversalCount + 1;
    trial.maxStrain =
        (c.reversalStrain > committed.maxStrain) ? c.reversalStrain : committed.maxStrain;

    double shift = fyn * a1 * (std::fabs(trial.maxStrain) / yieldStrainTension - a2);
    if (std::fabs(trial.maxStrain) < yieldStrainTension) {
        shift = 0.0;
    }
    if (shift < 0.0) {
        shift = 0.0;
    }
    const double yieldLevel = -fyn - shift;

    c.asymptoteStrain =
        ((1.0 - bn) * yieldLevel + E0 * c.reversalStrain - c.reversalStress) / ((1.0 - bn) * E0);
    c.asymptoteStress = (c.asymptoteStrain - c.reversalStrain) * E0 + c.reversalStress;

    // The excursion that sets the new curvature.
    double reference;
    if (trial.reversalCount == 1) {
        reference = c.asymptoteStrain;
    } else if (trial.reversalCount == 2) {
        reference = -yieldStrainCompression;
    } else {
        reference = trial.tension.reversalStrain;
    }
    const double xi = std::fabs((reference - c.asymptoteStrain) / yieldStrainCompression);
    c.curvature = R0 - k * xi / (cR2 + xi);
    if (c.curvature > committed.compression.curvature) {
        c.curvature = committed.compression.curvature;
    }

    const double previousAtReversal =
        branchCurve(trial.previousCompression, bn, c.reversalStrain).stress;
    trial.compressionRejoinBlocked = (c.reversalStress < previousAtReversal) ? 1 : 0;

    followCompressionBranch(strain);
}

void SteelMPF::reverseTowardsTension(double strain) {
    Branch& t = trial.tension;
    trial.previousTension = committed.tension;
    t.reversalStrain = committedStrain;
    t.reversalStress = committedStress;
    trial.reversalCount = committed.reversalCount + 1;
    trial.minStrain =
        (t.reversalStrain < committed.minStrain) ? t.reversalStrain : committed.minStrain;

    double shift = fyp * a3 * (std::fabs(trial.minStrain) / yieldStrainCompression - a4);
    if (std::fabs(trial.minStrain) < yieldStrainCompression) {
        shift = 0.0;
    }
    if (shift < 0.0) {
        shift = 0.0;
    }
    const double yieldLevel = fyp + shift;

    t.asymptoteStrain =
        ((1.0 - bp) * yieldLevel + E0 * t.reversalStrain - t.reversalStress) / ((1.0 - bp) * E0);
    t.asymptoteStress = (t.asymptoteStrain - t.reversalStrain) * E0 + t.reversalStress;

    double reference;
    if (trial.reversalCount == 1) {
        reference = t.asymptoteStrain;
    } else if (trial.reversalCount == 2) {
        reference = yieldStrainTension;
    } else {
        reference = trial.compression.reversalStrain;
    }
    const double xi = std::fabs((reference - t.asymptoteStrain) / yieldStrainTension);
    t.curvature = R0 - k * xi / (cR2 + xi);
    if (t.curvature > committed.tension.curvature) {
        t.curvature = committed.tension.curvature;
    }

    const double previousAtReversal =
        branchCurve(trial.previousTension, bp, t.reversalStrain).stress;
    trial.tensionRejoinBlocked = (t.reversalStress > previousAtReversal) ? 1 : 0;

    followTensionBranch(strain);
}

// Stress on C; once C drops below the previous compression branch (that C started inside),
// the previous branch takes over.
void SteelMPF::followCompressionBranch(double strain) {
    Branch& c = trial.compression;
    const Branch& previous = trial.previousCompression;
    BranchResponse current = branchCurve(c, bn, strain);
    const BranchResponse onPrevious = branchCurve(previous, bn, strain);
    if (c.reversalStrain < previous.reversalStrain && trial.compressionRejoinBlocked == 0 &&
        current.stress < onPrevious.stress) {
        current = onPrevious;
        c = previous;
    }
    current = followedResponse(current, c, bn, yieldStrainCompression, strain, false);
    trialStress = current.stress;
    trialTangent = current.tangent;
}

// Mirror of followCompressionBranch for T and PT.
void SteelMPF::followTensionBranch(double strain) {
    Branch& t = trial.tension;
    const Branch& previous = trial.previousTension;
    BranchResponse current = branchCurve(t, bp, strain);
    const BranchResponse onPrevious = branchCurve(previous, bp, strain);
    if (t.reversalStrain > previous.reversalStrain && trial.tensionRejoinBlocked == 0 &&
        current.stress > onPrevious.stress) {
        current = onPrevious;
        t = previous;
    }
    current = followedResponse(current, t, bp, yieldStrainTension, strain, true);
    trialStress = current.stress;
    trialTangent = current.tangent;
}

// After a skipped trial the trial response may still be that of an earlier trial of the same
// step, computed from another history: committing it beside the committed history would pair
// a stress with the wrong branch. A skipped step changes nothing, so its commit keeps the
// committed response.
int SteelMPF::commit() {
    committed = trial;
    if (trialSkipped) {
        return 0;
    }
    committedStrain = trialStrain;
    committedStress = trialStress;
    committedTangent = trialTangent;
    return 0;
}

int SteelMPF::revertToCommitted() {
    trialSkipped = false;
    trial = committed;
    trialStrain = committedStrain;
    trialStress = committedStress;
    trialTangent = committedTangent;
    return 0;
}

int SteelMPF::revertToInitial() {
    yieldStrainTension = fyp / E0;
    yieldStrainCompression = fyn / E0;
    committed = initialHistory();
    trial = committed;
    trialSkipped = false;
    committedStrain = 0.0;
    committedStress = 0.0;
    committedTangent = E0;
    trialStrain = 0.0;
    trialStress = 0.0;
    trialTangent = E0;
    return 0;
}

std::unique_ptr<UniaxialMaterial> SteelMPF::clone() const {
    auto copy = std::make_unique<SteelMPF>(materialTag(), fyp, fyn, E0, bp, bn, R0, cR1, cR2, a1,
                                           a2, a3, a4);
    copy->committed = committed;
    copy->trial = trial;
    copy->committedStrain = committedStrain;
    copy->committedStress = committedStress;
    copy->committedTangent = committedTangent;
    copy->trialStrain = trialStrain;
    copy->trialStress = trialStress;
    copy->trialTangent = trialTangent;
    copy->trialSkipped = trialSkipped;
    return copy;
}

std::unique_ptr<UniaxialMaterial> makeSteelMPF(int tag, const ParameterView& p) {
    return std::make_unique<SteelMPF>(tag, p["fyp"], p["fyn"], p["E0"], p["bp"], p["bn"], p["R0"],
                                      p["cR1"], p["cR2"], p["a1"], p["a2"], p["a3"], p["a4"]);
}

namespace {
// The parameter names of one side, tension or compression, and the words its refusals use.
struct SteelMPFSide {
    const char* adjective; ///< "tensile" or "compressive"
    const char* side;      ///< "tension" or "compression"
    const char* fy;        ///< the yield strength, a positive magnitude
    const char* b;         ///< the hardening ratio
};

constexpr SteelMPFSide steelMPFTension{"tensile", "tension", "fyp", "bp"};
constexpr SteelMPFSide steelMPFCompression{"compressive", "compression", "fyn", "bn"};

// A zero yield strength gives a zero yield strain, which the side's branches divide by.
std::string refuseZeroYield(const ParameterView& p, const SteelMPFSide& s) {
    if (p[s.fy] == 0.0) {
        return p.refuse(s.fy, std::string("the ") + s.adjective + " yield strain " + s.fy +
                                  "/E0 is then zero and the " + s.side + " branches divide by it");
    }
    return {};
}

// A negative yield strain puts a branch's asymptote intersection behind its reversal point.
std::string refuseNegativeYield(const ParameterView& p, const SteelMPFSide& s) {
    if (p[s.fy] < 0.0) {
        return p.refuse(s.fy, std::string("a negative ") + s.adjective + " yield strain " + s.fy +
                                  "/E0 puts the " + s.side +
                                  " branches behind their reversal points, where the curve "
                                  "raises a negative strain ratio to the power R");
    }
    return {};
}

// A hardening ratio of 1 leaves no elastic-to-hardening slope difference to divide by.
std::string refuseUnitHardening(const ParameterView& p, const SteelMPFSide& s) {
    if (p[s.b] == 1.0) {
        return p.refuse(s.b, std::string("a reversal towards ") + s.side + " divides by (1 - " +
                                 s.b + ")*E0, which is then zero");
    }
    return {};
}

// The first refusal of a rule applied to the tension side, then to the compression side.
std::string refuseEitherSide(const ParameterView& p,
                             std::string (*rule)(const ParameterView&, const SteelMPFSide&)) {
    if (std::string refusal = rule(p, steelMPFTension); !refusal.empty()) {
        return refusal;
    }
    return rule(p, steelMPFCompression);
}
} // namespace

// Each side rule is applied to tension, then compression; the first refusal is the one reported,
// so the rules keep their place around the modulus checks.
std::string checkSteelMPFParameters(const ParameterView& p) {
    if (std::string refusal = refuseEitherSide(p, &refuseZeroYield); !refusal.empty()) {
        return refusal;
    }
    const double E0 = p["E0"];
    if (E0 == 0.0) {
        return p.refuse("E0", "the yield strains fyp/E0 and fyn/E0 divide by it");
    }
    // The fall-back to the previous branch compares stresses and assumes tension positive: a
    // negative E0 (even with fyp and fyn negative too) turns those comparisons around, and a
    // branch can then start behind its asymptote intersection, where the curve raises a
    // negative strain ratio to the non-integer power R.
    if (E0 < 0.0) {
        return p.refuse("E0", "a negative modulus turns the stress comparisons of the fall-back "
                              "to the previous branch around, and a branch can then start "
                              "behind its asymptote intersection, where the curve raises a "
                              "negative strain ratio to the power R");
    }
    if (std::string refusal = refuseEitherSide(p, &refuseNegativeYield); !refusal.empty()) {
        return refusal;
    }
    if (std::string refusal = refuseEitherSide(p, &refuseUnitHardening); !refusal.empty()) {
        return refusal;
    }
    const double R0 = p["R0"], cR1 = p["cR1"], cR2 = p["cR2"];
    if (R0 == 0.0) {
        return p.refuse("R0", "the curvature exponent then stays 0 and every branch divides by "
                              "it in 1/R");
    }
    // The curvature R = R0 - cR1*R0*xi/(cR2 + xi) of a new branch, for excursions xi >= 0, must
    // stay positive: a branch with R <= 0 overshoots its asymptotes, later branches then start
    // behind their asymptote intersections, and the curve raises a negative strain ratio to the
    // power R.
    constexpr const char* curvatureNotPositive =
        "the curvature R = R0 - cR1*R0*xi/(cR2 + xi) then reaches zero or below for some "
        "excursion xi; such a branch overshoots its asymptotes, and a later branch starting "
        "behind its asymptote intersection raises a negative strain ratio to the power R";
    if (R0 < 0.0) {
        return p.refuse("R0", curvatureNotPositive);
    }
    if (cR2 > 0.0 && cR1 > 1.0) {
        return p.refuse("cR1", curvatureNotPositive);
    }
    // A reversal from the elastic range puts the new asymptote intersection at the yield strain
    // the excursion is measured from, so xi = 0 there.
    if (cR2 == 0.0) {
        return p.refuse("cR2", "the curvature degradation cR1*R0*xi/(cR2 + xi) is then 0/0 at a "
                               "reversal from the elastic range, where the excursion xi is 0");
    }
    // A negative cR2 puts a pole at xi = -cR2: R runs to minus infinity beside it (0/0 on it
    // when cR1 is 0).
    if (cR2 < 0.0) {
        return p.refuse("cR2", curvatureNotPositive);
    }
    return {};
}

std::unique_ptr<UniaxialMaterial> makeSteelMPF(int tag, const ParameterValues& values) {
    return makeSteelMPF(tag, viewOf("SteelMPF", values));
}

std::string checkSteelMPFParameters(const ParameterValues& values) {
    return checkSteelMPFParameters(viewOf("SteelMPF", values));
}

} // namespace looplab
