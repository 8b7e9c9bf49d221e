/*
 * Holds the fixed table of material models the program offers, and the lookups over it.
 * buildCatalogue gives one ModelEntry per model, with its identity, families and position, its
 * texts, its ordered parameters and its make and check functions. modelCatalogue builds that
 * vector once, and findModel and modelsInManagerCategory hand out pointers into it. A model's
 * values travel as a ParameterValues list in the order of its parameters: checkParameters applies
 * a magnitude rule common to all models and then the model's own check, and ModelEntry::factory
 * builds the material through a ParameterView over the same list.
 */
#include "materials/Catalogue.h"

#include "core/NumberText.h"

#include "materials/concrete/Concrete01.h"
#include "materials/concrete/Concrete02.h"
#include "materials/concrete/Concrete04.h"
#include "materials/concrete/Concrete06.h"
#include "materials/concrete/Concrete07.h"
#include "materials/concrete/ConcreteD.h"
#include "materials/standard/EPPGapMaterial.h"
#include "materials/standard/ElasticPPMaterial.h"
#include "materials/standard/HystereticMaterial.h"
#include "materials/steel/RambergOsgoodSteel.h"
#include "materials/steel/Steel01.h"
#include "materials/steel/Steel02.h"
#include "materials/steel/Steel4.h"
#include "materials/steel/SteelMPF.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace looplab {
namespace {

// D marks a parameter read as any double; every parameter in the table but two uses it.
constexpr ParameterType D = ParameterType::Double;
constexpr ParameterType I = ParameterType::Int;

// Short aliases for the unit roles keep each table row readable. Each role reaches the user as
// text through unitRoleName in parameterHelpText.
constexpr UnitRole Stress = UnitRole::Stress;
constexpr UnitRole Strain = UnitRole::Strain;
constexpr UnitRole Modulus = UnitRole::Modulus;
constexpr UnitRole Ratio = UnitRole::Ratio;
// Pure marks exponents, shape factors and amplitudes that carry no unit; unitRoleName shows it as
// dimensionless.
constexpr UnitRole Pure = UnitRole::Dimensionless;
// Count marks only Steel4's cycNum, and Switch marks only EPPGapMaterial's damage; both are
// integer parameters.
constexpr UnitRole Count = UnitRole::Count;
constexpr UnitRole Switch = UnitRole::Switch;

// The range of parameters that are not fitted: initial stresses and strains, the ultimate
// strengths of Steel4, the tension branch of Concrete04, the memory count and the damage switch.
constexpr FittingRange notFitted{};
// Bounds used as they stand, whatever the default: between(0.0, 0.2) gives 0 … 0.2 to every
// hardening ratio that carries it.
constexpr FittingRange between(double lower, double upper) {
    return {FittingRange::Kind::Absolute, lower, upper};
}
// Factors that fittingBounds multiplies by the parameter's default: scaled(0.5, 2.0) on Steel01's
// Fy of 300 gives 150 … 600.
constexpr FittingRange scaled(double lowerFactor, double upperFactor) {
    return {FittingRange::Kind::ScaledDefault, lowerFactor, upperFactor};
}

// Compression is negative throughout: compressive strengths and strains of the concrete
// models are typed as negative numbers unless a description says "as a positive magnitude".
// Fitting ranges: strengths, moduli and characteristic strains within 0.5× … 2× of their
// defaults; ratios and factors within their meaningful interval; curvature and transition
// exponents within the values that still bend the curve visibly.
std::vector<ModelEntry> buildCatalogue() {
    // Each entry gives, in order, the class name, the class tag, two families, a position number,
    // a title, a description, the parameters and the make and check functions; the two families
    // differ only for HystereticMaterial. Each parameter gives its name, type, default as text
    // with '.' as decimal point, label, description, unit role and fitting range. checkParameters
    // and the fuzzers pair values with parameters by index, so reordering or inserting a parameter
    // changes the meaning of every value list built for that model.
    return {
        {"Steel01",
         Steel01::classTagValue,
         ModelFamily::Steel,
         ModelFamily::Steel,
         0,
         "Steel01 Material",
         "Bilinear steel: elastic with modulus E up to the yield stress Fy, then hardening with "
         "slope b·E between two bounding lines that move with the strain (kinematic hardening); "
         "a1 to a4 add optional isotropic hardening after each reversal.",
         {{"Fy", D, "300", "Yield stress", "Yield stress.", Stress, scaled(0.5, 2.0)},
          {"E", D, "200000", "Elastic modulus", "Initial elastic modulus.", Modulus,
           scaled(0.5, 2.0)},
          {"b", D, "0.01", "Hardening ratio",
           "Strain-hardening ratio: the post-yield slope divided by E.", Ratio, between(0.0, 0.2)},
          {"a1", D, "0.0", "Compressive isotropic hardening amplitude",
           "Isotropic hardening of the compressive (lower) bound: amplitude; 0 leaves the bound "
           "where kinematic hardening puts it.",
           Pure, between(0.0, 0.5)},
          {"a2", D, "55.0", "Compressive isotropic hardening scale",
           "Isotropic hardening of the compressive bound: strain-range scale, in multiples of the "
           "yield strain Fy/E.",
           Ratio, scaled(0.5, 2.0)},
          {"a3", D, "0.0", "Tensile isotropic hardening amplitude",
           "Isotropic hardening of the tensile (upper) bound: amplitude; 0 leaves the bound where "
           "kinematic hardening puts it.",
           Pure, between(0.0, 0.5)},
          {"a4", D, "55.0", "Tensile isotropic hardening scale",
           "Isotropic hardening of the tensile bound: strain-range scale, in multiples of the "
           "yield strain Fy/E.",
           Ratio, scaled(0.5, 2.0)}},
         &makeSteel01,
         &checkSteel01Parameters},
        {"Steel02",
         Steel02::classTagValue,
         ModelFamily::Steel,
         ModelFamily::Steel,
         1,
         "Steel02 Material",
         "Steel with a smooth bend from the elastic line to the hardening line of slope b·E; the "
         "curvature exponent starts at R0 and falls with the plastic excursion through CR1 and "
         "CR2. a1 to a4 add optional isotropic hardening, sig0 an initial stress.",
         {{"Fy", D, "300", "Yield stress", "Yield stress.", Stress, scaled(0.5, 2.0)},
          {"E", D, "200000", "Elastic modulus", "Initial elastic modulus.", Modulus,
           scaled(0.5, 2.0)},
          {"b", D, "0.01", "Hardening ratio",
           "Strain-hardening ratio: the slope of the hardening asymptote divided by E.", Ratio,
           between(0.0, 0.2)},
          {"R0", D, "15.0", "Initial curvature exponent",
           "Curvature exponent of the elastic-to-plastic transition at the first loading; a "
           "larger value gives a sharper bend.",
           Pure, between(5.0, 30.0)},
          {"CR1", D, "0.925", "Curvature degradation amplitude",
           "Degradation of the curvature exponent with the plastic excursion: amplitude.", Pure,
           between(0.5, 0.98)},
          {"CR2", D, "0.15", "Curvature degradation scale",
           "Degradation of the curvature exponent with the plastic excursion: excursion scale.",
           Pure, between(0.01, 0.5)},
          {"a1", D, "0.0", "Compressive isotropic hardening amplitude",
           "Isotropic hardening of the compressive asymptote: amplitude.", Pure, between(0.0, 0.5)},
          {"a2", D, "1.0", "Compressive isotropic hardening scale",
           "Isotropic hardening of the compressive asymptote: strain-range scale, in multiples of "
           "the yield strain Fy/E.",
           Ratio, scaled(0.5, 2.0)},
          {"a3", D, "0.0", "Tensile isotropic hardening amplitude",
           "Isotropic hardening of the tensile asymptote: amplitude.", Pure, between(0.0, 0.5)},
          {"a4", D, "1.0", "Tensile isotropic hardening scale",
           "Isotropic hardening of the tensile asymptote: strain-range scale, in multiples of the "
           "yield strain Fy/E.",
           Ratio, scaled(0.5, 2.0)},
          {"sig0", D, "0.0", "Initial stress", "Initial stress.", Stress, notFitted}},
         &makeSteel02,
         &checkSteel02Parameters},
        {"Steel4",
         Steel4::classTagValue,
         ModelFamily::Steel,
         ModelFamily::Steel,
         2,
         "Steel4 Material",
         "Steel with smooth transition curves and separate kinematic (b_k, R_0, r_1, r_2) and "
         "isotropic (b_i, rho_i, b_l, R_i, l_yp) hardening in tension and compression (the "
         "parameters ending in c), an ultimate strength f_u / f_uc, and a memory of earlier "
         "branches switched on by a non-zero cycNum.",
         {{"Fy", D, "300", "Yield stress", "Initial yield stress, in tension and in compression.",
           Stress, scaled(0.5, 2.0)},
          {"E", D, "200000", "Elastic modulus", "Elastic modulus.", Modulus, scaled(0.5, 2.0)},
          {"b_k", D, "0.0", "Tensile kinematic hardening ratio",
           "Kinematic hardening in tension: slope of the hardening asymptote divided by E.", Ratio,
           between(0.0, 0.1)},
          {"R_0", D, "50.0", "Tensile initial transition exponent",
           "Kinematic hardening in tension: transition exponent of a branch that has swept no "
           "strain beyond its yield point.",
           Pure, between(5.0, 100.0)},
          {"r_1", D, "0.1", "Tensile exponent degradation fraction",
           "Kinematic hardening in tension: fraction of R_0 that the exponent loses as the swept "
           "strain grows without bound.",
           Ratio, between(0.0, 0.99)},
          {"r_2", D, "0.15", "Tensile exponent degradation scale",
           "Kinematic hardening in tension: swept strain, in multiples of the initial yield "
           "strain, at which half of that loss is reached.",
           Ratio, between(0.01, 1.0)},
          {"b_kc", D, "0.0", "Compressive kinematic hardening ratio",
           "Kinematic hardening in compression: slope of the hardening asymptote divided by E.",
           Ratio, between(0.0, 0.1)},
          {"R_0c", D, "50.0", "Compressive initial transition exponent",
           "Kinematic hardening in compression: transition exponent of a branch that has swept no "
           "strain beyond its yield point.",
           Pure, between(5.0, 100.0)},
          {"r_1c", D, "0.1", "Compressive exponent degradation fraction",
           "Kinematic hardening in compression: fraction of R_0c that the exponent loses as the "
           "swept strain grows without bound.",
           Ratio, between(0.0, 0.99)},
          {"r_2c", D, "0.15", "Compressive exponent degradation scale",
           "Kinematic hardening in compression: swept strain, in multiples of the initial yield "
           "strain, at which half of that loss is reached.",
           Ratio, between(0.01, 1.0)},
          {"b_i", D, "0.0", "Tensile isotropic initial slope ratio",
           "Isotropic hardening in tension: initial slope ratio.", Ratio, between(0.0, 0.1)},
          {"rho_i", D, "1.0", "Tensile isotropic level",
           "Isotropic hardening in tension: level, in multiples of Fy, at which the slope ratio "
           "changes from b_i to b_l.",
           Ratio, scaled(0.5, 2.0)},
          {"b_l", D, "0.0", "Tensile isotropic final slope ratio",
           "Isotropic hardening in tension: final slope ratio.", Ratio, between(0.0, 0.1)},
          {"R_i", D, "50.0", "Tensile isotropic transition exponent",
           "Isotropic hardening in tension: transition exponent.", Pure, between(5.0, 100.0)},
          {"l_yp", D, "0.0", "Yield plateau length",
           "Accumulated plastic strain, in multiples of the initial yield strain, below which "
           "there is no isotropic hardening (tension and compression).",
           Ratio, between(0.0, 20.0)},
          {"b_ic", D, "0.0", "Compressive isotropic initial slope ratio",
           "Isotropic hardening in compression: initial slope ratio.", Ratio, between(0.0, 0.1)},
          {"rho_ic", D, "1.0", "Compressive isotropic level",
           "Isotropic hardening in compression: level, in multiples of Fy, at which the slope "
           "ratio changes from b_ic to b_lc.",
           Ratio, scaled(0.5, 2.0)},
          {"b_lc", D, "0.0", "Compressive isotropic final slope ratio",
           "Isotropic hardening in compression: final slope ratio.", Ratio, between(0.0, 0.1)},
          {"R_ic", D, "50.0", "Compressive isotropic transition exponent",
           "Isotropic hardening in compression: transition exponent.", Pure, between(5.0, 100.0)},
          {"f_u", D, "500000000", "Ultimate tensile strength",
           "Ultimate tensile strength (positive).", Stress, notFitted},
          {"Ru", D, "50.0", "Tensile ultimate transition exponent",
           "Exponent of the transition to the ultimate tensile strength f_u.", Pure,
           between(5.0, 100.0)},
          {"f_uc", D, "500000000", "Ultimate compressive strength",
           "Ultimate compressive strength, as a positive magnitude.", Stress, notFitted},
          {"Ruc", D, "50.0", "Compressive ultimate transition exponent",
           "Exponent of the transition to the ultimate compressive strength -f_uc.", Pure,
           between(5.0, 100.0)},
          {"cycNum", I, "50", "Load-history memory size",
           "Load-history memory: its initial size and growth step; 0 switches the memory off.",
           Count, notFitted},
          {"sig_init", D, "0.0", "Initial stress", "Initial stress.", Stress, notFitted}},
         &makeSteel4,
         &checkSteel4Parameters},
        {"SteelMPF",
         SteelMPF::classTagValue,
         ModelFamily::Steel,
         ModelFamily::Steel,
         5,
         "SteelMPF Material",
         "Smooth-transition steel with separate yield strengths (fyp, fyn) and hardening ratios "
         "(bp, bn) in tension and compression; the curvature falls with the plastic excursion "
         "(R0, cR1, cR2); a1 to a4 add optional isotropic hardening.",
         {{"fyp", D, "340", "Tensile yield strength", "Yield strength in tension.", Stress,
           scaled(0.5, 2.0)},
          {"fyn", D, "340", "Compressive yield strength",
           "Yield strength in compression, as a positive magnitude.", Stress, scaled(0.5, 2.0)},
          {"E0", D, "200000", "Initial modulus", "Initial tangent modulus.", Modulus,
           scaled(0.5, 2.0)},
          {"bp", D, "0.002", "Tensile hardening ratio",
           "Strain-hardening ratio in tension: the hardening slope divided by E0.", Ratio,
           between(0.0, 0.2)},
          {"bn", D, "0.002", "Compressive hardening ratio",
           "Strain-hardening ratio in compression: the hardening slope divided by E0.", Ratio,
           between(0.0, 0.2)},
          {"R0", D, "20", "Initial curvature exponent",
           "Initial value of the curvature exponent of the transition.", Pure, between(5.0, 30.0)},
          {"cR1", D, "0.925", "Curvature degradation amplitude",
           "Curvature degradation with the plastic excursion: amplitude.", Pure,
           between(0.5, 0.98)},
          {"cR2", D, "0.15", "Curvature degradation scale",
           "Curvature degradation with the plastic excursion: excursion scale.", Pure,
           between(0.01, 0.5)},
          {"a1", D, "0.0", "Compressive isotropic hardening amplitude",
           "Isotropic hardening of compression branches: amplitude.", Pure, between(0.0, 0.5)},
          {"a2", D, "1.0", "Compressive isotropic hardening threshold",
           "Isotropic hardening of compression branches: threshold, in multiples of the tensile "
           "yield strain.",
           Ratio, scaled(0.5, 2.0)},
          {"a3", D, "0.0", "Tensile isotropic hardening amplitude",
           "Isotropic hardening of tension branches: amplitude.", Pure, between(0.0, 0.5)},
          {"a4", D, "1.0", "Tensile isotropic hardening threshold",
           "Isotropic hardening of tension branches: threshold, in multiples of the compressive "
           "yield strain.",
           Ratio, scaled(0.5, 2.0)}},
         &makeSteelMPF,
         &checkSteelMPFParameters},
        {"RambergOsgoodSteel",
         RambergOsgoodSteel::classTagValue,
         ModelFamily::Steel,
         ModelFamily::Steel,
         4,
         "RambergOsgoodSteel Material",
         "Steel whose branches follow a power law between strain and stress, measured from the "
         "last reversal point: the offset a at the yield stress fy and the exponent n shape the "
         "curve.",
         {{"fy", D, "400", "Yield strength", "Yield strength.", Stress, scaled(0.5, 2.0)},
          {"E0", D, "200000", "Initial modulus", "Initial elastic tangent.", Modulus,
           scaled(0.5, 2.0)},
          {"a", D, "0.002", "Yield offset",
           "Yield offset: the plastic strain reached when the stress, measured from the last "
           "reversal, has changed by fy on the first loading or by 2 fy after a reversal.",
           Strain, scaled(0.5, 2.0)},
          {"n", D, "5", "Hardening exponent",
           "Hardening exponent; a larger value gives a sharper knee.", Pure, between(2.0, 30.0)}},
         &makeRambergOsgoodSteel,
         &checkRambergOsgoodSteelParameters},
        {"Concrete01",
         Concrete01::classTagValue,
         ModelFamily::Concrete,
         ModelFamily::Concrete,
         0,
         "Concrete01 Material",
         "Concrete without tensile strength: a parabola up to the strength fpc at strain epsc0, a "
         "straight line down to the crushing strength fpcu at strain epsU, constant beyond; "
         "straight unloading and reloading lines.",
         {{"fpc", D, "-24.0", "Compressive strength",
           "Compressive strength (the peak stress); negative.", Stress, scaled(0.5, 2.0)},
          {"epsc0", D, "-0.002", "Strain at compressive strength",
           "Strain at the compressive strength; negative.", Strain, scaled(0.5, 2.0)},
          {"fpcu", D, "-4.0", "Crushing strength",
           "Crushing strength (the residual stress); negative.", Stress, scaled(0.5, 2.0)},
          {"epsU", D, "-0.005", "Strain at crushing strength",
           "Strain at the crushing strength; negative.", Strain, scaled(0.5, 2.0)}},
         &makeConcrete01,
         &checkConcrete01Parameters},
        {"Concrete02",
         Concrete02::classTagValue,
         ModelFamily::Concrete,
         ModelFamily::Concrete,
         1,
         "Concrete02 Material",
         "Concrete with tensile strength ft and linear tension softening (slope Ets); the same "
         "compression backbone as Concrete01, with unloading and reloading lines steered by "
         "lambda, the ratio of unloading slope to initial slope.",
         {{"fpc", D, "-24.0", "Compressive strength",
           "Compressive strength (the peak stress); negative.", Stress, scaled(0.5, 2.0)},
          {"epsc0", D, "-0.002", "Strain at compressive strength",
           "Strain at the compressive strength; negative.", Strain, scaled(0.5, 2.0)},
          {"fpcu", D, "-4.0", "Crushing strength",
           "Crushing strength (the residual stress); negative.", Stress, scaled(0.5, 2.0)},
          {"epsU", D, "-0.005", "Strain at crushing strength",
           "Strain at the crushing strength; negative.", Strain, scaled(0.5, 2.0)},
          {"lambda", D, "0.1", "Unloading slope ratio",
           "Ratio of the unloading slope at epsU to the initial slope.", Ratio, between(0.01, 0.9)},
          {"ft", D, "4", "Tensile strength", "Tensile strength; positive.", Stress,
           scaled(0.5, 2.0)},
          {"Ets", D, "20000", "Tension softening stiffness",
           "Tension softening stiffness; positive (the softening slope is -Ets).", Modulus,
           scaled(0.5, 2.0)}},
         &makeConcrete02,
         &checkConcrete02Parameters},
        {"Concrete04",
         Concrete04::classTagValue,
         ModelFamily::Concrete,
         ModelFamily::Concrete,
         2,
         "Concrete04 Material",
         "Concrete whose compression curve is set by its peak (fc, ec) and its initial stiffness "
         "Ec, with zero stress beyond the crushing strain ecu; an optional tension branch of "
         "strength fct with exponential softening set by et and beta.",
         {{"fc", D, "-24.0", "Compressive strength",
           "Compressive strength (the peak stress); negative.", Stress, scaled(0.5, 2.0)},
          {"ec", D, "-0.002", "Strain at compressive strength",
           "Strain at the compressive strength; negative.", Strain, scaled(0.5, 2.0)},
          {"ecu", D, "-0.005", "Crushing strain",
           "Crushing strain; negative. Beyond it the concrete carries no stress.", Strain,
           scaled(0.5, 2.0)},
          {"Ec", D, "20000", "Initial stiffness", "Initial stiffness.", Modulus, scaled(0.5, 2.0)},
          {"fct", D, "0.0", "Tensile strength", "Tensile strength; a negative value counts as 0.",
           Stress, notFitted},
          {"et", D, "0.0", "Ultimate tensile strain", "Ultimate tensile strain.", Strain,
           notFitted},
          {"beta", D, "0.1", "Tension softening base",
           "Base of the exponential tension softening: the stress at et is beta times fct.", Ratio,
           between(0.01, 1.0)}},
         &makeConcrete04,
         &checkConcrete04Parameters},
        {"Concrete06",
         Concrete06::classTagValue,
         ModelFamily::Concrete,
         ModelFamily::Concrete,
         3,
         "Concrete06 Material",
         "Concrete with plastic strains in compression and tension: a rational compression curve "
         "shaped by n (and n·k after the peak), a linear tension branch up to fcr at ecr followed "
         "by tension stiffening with exponent b; alph1 and alph2 set the plastic strains.",
         {{"fc", D, "-24.0", "Compressive strength",
           "Compressive strength (the peak stress); a positive value is taken as its negative.",
           Stress, scaled(0.5, 2.0)},
          {"e0", D, "-0.002", "Strain at compressive strength",
           "Strain at the compressive strength; a positive value is taken as its negative.", Strain,
           scaled(0.5, 2.0)},
          {"n", D, "2", "Compressive shape factor", "Compressive shape factor.", Pure,
           between(1.2, 5.0)},
          {"k", D, "1", "Post-peak shape factor", "Post-peak compressive shape factor.", Pure,
           between(0.5, 3.0)},
          {"alph1", D, "0.32", "Compressive plastic-strain factor",
           "Factor of the compressive plastic-strain rule.", Pure, between(0.0, 1.0)},
          {"fcr", D, "3", "Tensile strength", "Tensile strength.", Stress, scaled(0.5, 2.0)},
          {"ecr", D, "0.00008", "Strain at tensile strength",
           "Tensile strain at the tensile strength.", Strain, scaled(0.5, 2.0)},
          {"b", D, "4", "Tension stiffening exponent", "Exponent of the tension stiffening curve.",
           Pure, between(1.0, 10.0)},
          {"alph2", D, "0.08", "Tensile plastic-strain factor",
           "Factor of the tensile plastic-strain rule.", Pure, between(0.0, 1.0)}},
         &makeConcrete06,
         &checkConcrete06Parameters},
        {"Concrete07",
         Concrete07::classTagValue,
         ModelFamily::Concrete,
         ModelFamily::Concrete,
         4,
         "Concrete07 Material",
         "Concrete with tensile strength, cracking and crack closure: envelope curves in "
         "compression and tension (shape factor r) continued by straight lines beyond the strain "
         "ratios xn and xp, and detailed rules for partial unloading and reloading.",
         {{"fc", D, "-24.0", "Compressive strength",
           "Compressive strength (the peak stress); negative.", Stress, scaled(0.5, 2.0)},
          {"ec", D, "-0.002", "Strain at compressive strength",
           "Strain at the compressive strength; negative.", Strain, scaled(0.5, 2.0)},
          {"Ec", D, "27000", "Elastic modulus", "Initial elastic modulus.", Modulus,
           scaled(0.5, 2.0)},
          {"ft", D, "3", "Tensile strength", "Tensile strength.", Stress, scaled(0.5, 2.0)},
          {"et", D, "0.00008", "Strain at tensile strength",
           "Tensile strain at the peak tensile stress.", Strain, scaled(0.5, 2.0)},
          {"xp", D, "2", "Tensile straight-line ratio",
           "Strain ratio (strain divided by et) at which the tension envelope turns into its "
           "straight descending line.",
           Ratio, between(1.2, 5.0)},
          {"xn", D, "2.3", "Compressive straight-line ratio",
           "Strain ratio (strain divided by ec) at which the compression envelope turns into its "
           "straight descending line.",
           Ratio, between(1.2, 5.0)},
          {"r", D, "2.7", "Envelope shape exponent",
           "Shape exponent of the envelope equation, in tension and in compression; it steers the "
           "nonlinear descending branch.",
           Pure, between(1.5, 6.0)}},
         &makeConcrete07,
         &checkConcrete07Parameters},
        {"ConcreteD",
         ConcreteD::classTagValue,
         ModelFamily::Concrete,
         ModelFamily::Concrete,
         5,
         "ConcreteD",
         "Damage-mechanics concrete: the stress is Ec times the strain measured from a plastic "
         "strain, reduced by a compressive and a tensile damage that grow with the strain "
         "(alphac, alphat); cesp and etap set the plastic strain.",
         {{"fc", D, "-27.6", "Compressive strength",
           "Compressive strength (the peak stress); negative.", Stress, scaled(0.5, 2.0)},
          {"epsc", D, "-0.002", "Strain at compressive strength",
           "Strain at the compressive strength; negative.", Strain, scaled(0.5, 2.0)},
          {"ft", D, "3", "Tensile strength", "Tensile strength.", Stress, scaled(0.5, 1.1)},
          {"epst", D, "0.0001", "Strain at tensile strength",
           "Tensile strain at the peak tensile stress.", Strain, scaled(0.9, 2.0)},
          {"Ec", D, "35000", "Elastic modulus", "Initial elastic modulus.", Modulus,
           scaled(0.9, 2.0)},
          {"alphac", D, "1.0", "Compressive descending parameter",
           "Compressive descending parameter: shapes the damage growth in compression.", Pure,
           between(0.1, 5.0)},
          {"alphat", D, "0.1", "Tensile descending parameter",
           "Tensile descending parameter: shapes the damage growth in tension.", Pure,
           between(0.01, 1.0)},
          {"cesp", D, "0.25", "Plastic strain scale",
           "Plastic parameter: scale of the plastic strain.", Pure, between(0.05, 1.0)},
          {"etap", D, "1.15", "Plastic strain growth rate",
           "Plastic parameter: growth rate of the plastic strain.", Pure, between(0.5, 3.0)}},
         &makeConcreteD,
         &checkConcreteDParameters},
        {"ElasticPPMaterial",
         ElasticPPMaterial::classTagValue,
         ModelFamily::Standard,
         ModelFamily::Standard,
         0,
         "Elastic-Perfectly Plastic Material",
         "Elastic–perfectly plastic: elastic with modulus E up to the tensile yield strain epsyP "
         "or the compressive yield strain epsyN, no stiffness beyond, elastic unloading; eps0 is "
         "an initial strain.",
         {{"E", D, "200000", "Elastic modulus", "Elastic modulus.", Modulus, scaled(0.5, 2.0)},
          {"epsyP", D, "0.002", "Tensile yield strain", "Yield strain in tension.", Strain,
           scaled(0.5, 2.0)},
          {"epsyN", D, "-0.002", "Compressive yield strain",
           "Yield strain in compression; negative.", Strain, scaled(0.5, 2.0)},
          {"eps0", D, "0", "Initial strain",
           "Initial strain: the strain at which the stress is zero before any yielding.", Strain,
           notFitted}},
         &makeElasticPPMaterial,
         &checkElasticPPMaterialParameters},
        {"EPPGapMaterial",
         EPPGapMaterial::classTagValue,
         ModelFamily::Standard,
         ModelFamily::Standard,
         1,
         "Elastic-Perfectly Plastic Gap Material",
         "Elastic–plastic gap: no stress until the strain has closed the gap, then elastic with "
         "modulus E up to Fy and hardening with slope eta·E; it carries stress in one direction "
         "only (tension for Fy ≥ 0, compression for Fy < 0). Plastic deformation widens the gap; "
         "with damage 0 a widened gap can close back, with any other value it cannot.",
         {{"E", D, "200000", "Elastic modulus", "Elastic modulus.", Modulus, scaled(0.5, 2.0)},
          {"Fy", D, "300", "Yield stress",
           "Yield stress; its sign selects a tension gap (0 or more) or a compression gap "
           "(negative).",
           Stress, scaled(0.5, 2.0)},
          {"gap", D, "-0.002", "Initial gap", "Initial gap, as a strain.", Strain,
           scaled(0.5, 2.0)},
          {"eta", D, "0.01", "Hardening ratio",
           "Hardening ratio: the post-yield slope divided by E.", Ratio, between(0.0, 0.2)},
          {"damage", I, "0", "Gap damage switch",
           "0: a gap widened by plastic deformation can close back; any other value: it cannot.",
           Switch, notFitted}},
         &makeEPPGapMaterial,
         &checkEPPGapMaterialParameters},
        {"HystereticMaterial",
         HystereticMaterial::classTagValue,
         ModelFamily::Standard,
         ModelFamily::Steel,
         3,
         "Hysteretic Material",
         "General hysteretic model: a trilinear envelope on each side, given by three (strain, "
         "stress) points (e1p/s1p … e3n/s3n), with pinching (pinchx, pinchy), damage (damage1, "
         "damage2) and unloading-stiffness degradation (beta).",
         {{"s1p", D, "300", "First positive stress",
           "Stress at the first point of the positive envelope.", Stress, scaled(0.5, 2.0)},
          {"e1p", D, "0.002", "First positive strain",
           "Strain at the first point of the positive envelope.", Strain, scaled(0.5, 2.0)},
          {"s2p", D, "400", "Second positive stress",
           "Stress at the second point of the positive envelope.", Stress, scaled(0.5, 2.0)},
          {"e2p", D, "0.02", "Second positive strain",
           "Strain at the second point of the positive envelope.", Strain, scaled(0.5, 2.0)},
          {"s3p", D, "410", "Third positive stress",
           "Stress at the third point of the positive envelope.", Stress, scaled(0.5, 2.0)},
          {"e3p", D, "0.05", "Third positive strain",
           "Strain at the third point of the positive envelope.", Strain, scaled(0.5, 2.0)},
          {"s1n", D, "-200", "First negative stress",
           "Stress at the first point of the negative envelope.", Stress, scaled(0.5, 2.0)},
          {"e1n", D, "-0.002", "First negative strain",
           "Strain at the first point of the negative envelope.", Strain, scaled(0.5, 2.0)},
          {"s2n", D, "-400", "Second negative stress",
           "Stress at the second point of the negative envelope.", Stress, scaled(0.5, 2.0)},
          {"e2n", D, "-0.02", "Second negative strain",
           "Strain at the second point of the negative envelope.", Strain, scaled(0.5, 2.0)},
          {"s3n", D, "-410", "Third negative stress",
           "Stress at the third point of the negative envelope.", Stress, scaled(0.5, 2.0)},
          {"e3n", D, "-0.05", "Third negative strain",
           "Strain at the third point of the negative envelope.", Strain, scaled(0.5, 2.0)},
          {"pinchx", D, "1", "Strain pinching factor", "Pinching factor for strain.", Ratio,
           between(0.0, 1.0)},
          {"pinchy", D, "1", "Stress pinching factor", "Pinching factor for stress.", Ratio,
           between(0.0, 1.0)},
          {"damage1", D, "0.0", "Ductility damage factor", "Damage factor of the ductility term.",
           Pure, between(0.0, 1.0)},
          {"damage2", D, "0.0", "Energy damage factor", "Damage factor of the energy term.", Pure,
           between(0.0, 1.0)},
          {"beta", D, "0.0", "Stiffness degradation exponent",
           "Exponent of the unloading-stiffness degradation.", Pure, between(0.0, 1.0)}},
         &makeHystereticMaterial,
         &checkHystereticMaterialParameters},
    };
}

} // namespace

// The lower-case name of a unit role, as parameterHelpText shows it after "Unit role: ".
std::string_view unitRoleName(UnitRole role) {
    switch (role) {
    case UnitRole::Stress:
        return "stress";
    case UnitRole::Strain:
        return "strain";
    case UnitRole::Modulus:
        return "modulus";
    case UnitRole::Ratio:
        return "ratio";
    case UnitRole::Dimensionless:
        return "dimensionless";
    case UnitRole::Count:
        return "count";
    case UnitRole::Switch:
        return "switch";
    }
    // The switch names all seven roles and has no default, so this line is reached only by a value
    // outside them, which then reads as dimensionless.
    return "dimensionless";
}

// The lower-case name of a model family.
std::string_view familyName(ModelFamily family) {
    switch (family) {
    case ModelFamily::Steel:
        return "steel";
    case ModelFamily::Concrete:
        return "concrete";
    case ModelFamily::Standard:
        return "standard";
    }
    // Reached only by a value outside the three families, which then reads as standard.
    return "standard";
}

// Gives a parameter's default as a number, read from its default text with '.' as the decimal
// separator whatever notation the user prefers. Steel4's f_u gives 500000000 and Concrete01's fpc
// gives -24. The model fuzzer takes it as the fallback of every parameter it does not vary.
double defaultValue(const ParameterEntry& parameter) {
    double value = 0.0;
    // The catalogue's own texts; a test reads every one of them.
    parseDouble(parameter.defaultText, '.', value);
    return value;
}

// Gives the lower and upper bounds a fit may give the parameter. A ScaledDefault range multiplies
// both of its factors by defaultValue, which the caller passes in; any other kind returns its own
// bounds unchanged.
std::pair<double, double> fittingBounds(const ParameterEntry& parameter, double defaultValue) {
    const FittingRange& range = parameter.fitting;
    if (range.kind == FittingRange::Kind::ScaledDefault) {
        const double a = range.lower * defaultValue;
        const double b = range.upper * defaultValue;
        // fmin and fmax put the bounds in order, since a negative default swaps them. Concrete01's
        // fpc of -24 with factors 0.5 and 2.0 gives -12 and -48, returned as -48 … -12. A default
        // of 0 would give 0 … 0.
        return {std::fmin(a, b), std::fmax(a, b)};
    }
    return {range.lower, range.upper};
}

// Gives the position of the parameter with exactly this name in the entry's list, the first match
// if names repeat. The comparison is case-sensitive, so "fy" finds RambergOsgoodSteel's first
// parameter but not Steel01's "Fy".
int ModelEntry::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    // -1 means that no parameter has that name; a caller has to test for it before using the
    // result as an index.
    return -1;
}

// Builds a material of this model under the given tag from values in parameter order. No check
// runs here; checkParameters and check are separate calls.
std::unique_ptr<UniaxialMaterial> ModelEntry::factory(int tag,
                                                      const ParameterValues& values) const {
    // An entry without a make function throws std::logic_error naming its class instead of calling
    // through a null pointer. Every entry of the table supplies one.
    if (makeFromView == nullptr) {
        throw std::logic_error(std::string(className) + " has no factory");
    }
    // The view carries this entry and the values together, so the make function can read each
    // value through its parameter. The returned pointer owns the new material.
    return makeFromView(tag, ParameterView(*this, values));
}

// Runs the model's own check of the values. An empty string means accepted and any other string is
// the message; an entry without a check function accepts everything.
std::string ModelEntry::check(const ParameterValues& values) const {
    return checkFromView != nullptr ? checkFromView(ParameterView(*this, values)) : std::string();
}

// Builds help text from the description, a line break and the unit role: Steel01's Fy gives "Yield
// stress." followed by "Unit role: stress".
std::string parameterHelpText(const ParameterEntry& parameter) {
    std::string text(parameter.description);
    text += "\nUnit role: ";
    text += unitRoleName(parameter.unitRole);
    return text;
}

// Gives the default text in the user's notation, with each '.' swapped for decimalSeparator:
// Steel02's CR1 "0.925" with ',' reads "0,925".
std::string localizedDefaultText(const ParameterEntry& parameter, char decimalSeparator) {
    std::string text(parameter.defaultText);
    // Only '.' is swapped, so signs and digits stay: "-0.002" reads "-0,002", and a default
    // without a point, such as "300", comes back unchanged.
    for (char& c : text) {
        if (c == '.') {
            c = decimalSeparator;
        }
    }
    return text;
}

// The full check of a parameter list: first a magnitude rule common to all models, then the
// model's own check. An empty result means accepted; otherwise the message of the first refusal is
// returned.
std::string checkParameters(const ModelEntry& model, const ParameterValues& values) {
    // Exactly 0 is exempt from these bounds, since 0 is the default of many parameters, such as
    // the isotropic hardening amplitudes and Steel02's sig0.
    constexpr double smallest = 1e-12;
    constexpr double largest = 1e12;
    // Pairs values with parameters by index and stops at the shorter list; any values beyond the
    // parameter count reach only the model's check.
    for (std::size_t i = 0; i < values.size() && i < model.parameters.size(); ++i) {
        const double magnitude = std::fabs(values[i]);
        // The range test is negated so that NaN, for which every comparison is false, is refused
        // along with infinities: fabs(NaN) is not 0, and !(NaN >= 1e-12 && …) is true. 5e-13 is
        // refused, 1e-12 and -1e12 pass, and Int parameters skip the rule.
        if (model.parameters[i].type == ParameterType::Double && magnitude != 0.0 &&
            !(magnitude >= smallest && magnitude <= largest)) {
            // The message names the parameter and the refused value. The loop returns at the first
            // refusal, so at most one parameter is reported.
            return refuseParameter(model.parameters[i].name, values[i],
                                   "a value other than 0 must lie between 1e-12 and 1e12 in "
                                   "magnitude, or the model's arithmetic can leave the range of "
                                   "double precision");
        }
    }
    // Reached only when every paired Double passed. The model's check then sees the whole list,
    // including any values beyond the parameter count.
    return model.check(values);
}

// The single catalogue of the program, built by buildCatalogue on the first call; later calls
// return the same vector.
const std::vector<ModelEntry>& modelCatalogue() {
    // A function-local static is initialised once, even when the first calls come from several
    // threads at the same time. The vector is const and never changes, so the pointers to its
    // entries that findModel and modelsInManagerCategory hand out stay valid to the end of the
    // program.
    static const std::vector<ModelEntry> catalogue = buildCatalogue();
    return catalogue;
}

// Returns the entries whose managerCategory is category, in ascending managerPosition, as pointers
// into the catalogue; the list is empty when no entry has that category.
std::vector<const ModelEntry*> modelsInManagerCategory(ModelFamily category) {
    std::vector<const ModelEntry*> models;
    for (const ModelEntry& entry : modelCatalogue()) {
        if (entry.managerCategory == category) {
            models.push_back(&entry);
        }
    }
    // std::sort is not stable, so entries with equal positions would come out in an unspecified
    // order; the order rests on managerPosition alone.
    std::sort(models.begin(), models.end(), [](const ModelEntry* a, const ModelEntry* b) {
        return a->managerPosition < b->managerPosition;
    });
    return models;
}

// A linear, case-sensitive search by class name that returns the first matching entry or nullptr,
// so "steel01" is not found. The result points into the catalogue and must not be deleted.
const ModelEntry* findModel(std::string_view className) {
    for (const ModelEntry& entry : modelCatalogue()) {
        if (entry.className == className) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace looplab
