// The catalogue table, building materials from it, and the protocol properties every model of
// it must have.

#include "core/NumberText.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"
#include "materials/ParameterView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace looplab;

namespace {

// Reversals into tension and compression of steel and concrete size.
const std::vector<double> probeHistory{0.0005, 0.002, 0.0,    -0.001,  -0.0035, -0.002,
                                       0.0001, 0.004, 0.01,   -0.004,  -0.0006, 0.0,
                                       0.02,   -0.02, 0.0003, -0.0003, 0.0};

// Applies each probe strain at rate 0, records stress then tangent, and commits. Two runs
// therefore compare as one flat vector.
std::vector<double> run(UniaxialMaterial& m) {
    std::vector<double> out;
    for (const double e : probeHistory) {
        m.applyTrialStrain(e, 0.0);
        out.push_back(m.currentStress());
        out.push_back(m.currentTangent());
        m.commit();
    }
    return out;
}

// NaN-aware bitwise equality of two runs.
bool sameRun(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // NaN does not equal itself, so NaNs at the same place are counted as a match.
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) {
            return false;
        }
    }
    return true;
}

std::unique_ptr<UniaxialMaterial> buildDefaults(const ModelEntry& model) {
    // Builds from the entry's default values; a failed build is reported with the class name and
    // the builder's message.
    BuildOutcome outcome = buildMaterial(model, defaultValues(model));
    EXPECT_TRUE(outcome.built()) << model.className << ": " << outcome.message;
    return std::move(outcome.material);
}

} // namespace

TEST(Catalogue, EveryEntryIsComplete) {
    const auto& catalogue = modelCatalogue();
    // The model count is fixed at 14, so adding a model means updating this number.
    EXPECT_EQ(catalogue.size(), 14u);
    std::set<std::string_view> classNames;
    std::set<int> classTags;
    std::set<std::pair<ModelFamily, int>> managerPlaces;
    for (const ModelEntry& model : catalogue) {
        EXPECT_TRUE(classNames.insert(model.className).second) << model.className;
        EXPECT_TRUE(classTags.insert(model.classTag).second) << model.className;
        // Class names, class tags and (manager category, position) pairs must each be unique;
        // insert's second member is false on a repeat.
        EXPECT_TRUE(managerPlaces.insert({model.managerCategory, model.managerPosition}).second)
            << model.className << " shares its place in the manager's lists";
        EXPECT_FALSE(model.managerLabel.empty()) << model.className;
        EXPECT_GT(model.summary.size(), 40u) << model.className;
        EXPECT_NE(model.makeFromView, nullptr) << model.className;
        EXPECT_NE(model.checkFromView, nullptr) << model.className;
        // findModel returns the catalogue entry itself. Its lookup is case-sensitive, as "steel01"
        // gives null further down.
        EXPECT_EQ(findModel(model.className), &model);
        std::set<std::string_view> names;
        for (const ParameterEntry& p : model.parameters) {
            EXPECT_TRUE(names.insert(p.name).second) << model.className << " repeats " << p.name;
            // parameterIndex must equal the entry's position in the parameters vector, found here
            // by pointer subtraction. An unknown name gives -1.
            EXPECT_EQ(model.parameterIndex(p.name), &p - model.parameters.data());
            EXPECT_FALSE(p.label.empty()) << model.className << " " << p.name;
            EXPECT_FALSE(p.description.empty()) << model.className << " " << p.name;
            // Every default text converts as the dialogs convert it.
            if (p.type == ParameterType::Int) {
                int v = 0;
                // Int parameters must read with parseInt32 and have no fitting range. The others
                // must read with '.' to exactly defaultValue.
                EXPECT_TRUE(parseInt32(p.defaultText, v)) << model.className << " " << p.name;
                EXPECT_EQ(p.fitting.kind, FittingRange::Kind::None) << p.name;
            } else {
                double v = 0.0;
                EXPECT_TRUE(parseDouble(p.defaultText, '.', v)) << model.className << " " << p.name;
                EXPECT_EQ(defaultValue(p), v);
            }
        }
        EXPECT_EQ(model.parameterIndex("no such parameter"), -1);
    }
    EXPECT_EQ(findModel("steel01"), nullptr);
    // The manager's lists hold every model once, in the positions 0, 1, 2, … of their list.
    std::size_t listed = 0;
    for (const ModelFamily category :
         {ModelFamily::Steel, ModelFamily::Concrete, ModelFamily::Standard}) {
        // Each category's list must run in managerPosition order from 0, and the three lists
        // together must hold every entry.
        const std::vector<const ModelEntry*> models = modelsInManagerCategory(category);
        for (std::size_t i = 0; i < models.size(); ++i) {
            EXPECT_EQ(models[i]->managerPosition, static_cast<int>(i)) << models[i]->className;
        }
        listed += models.size();
    }
    EXPECT_EQ(listed, catalogue.size());
}

// Every default lies inside its fitting range, and a set with one parameter at either bound
// (the others at their defaults) is accepted: the range is one a calibration can search.
TEST(Catalogue, FittingRangesHoldTheDefaultsAndAcceptedValues) {
    for (const ModelEntry& model : modelCatalogue()) {
        for (std::size_t i = 0; i < model.parameters.size(); ++i) {
            const ParameterEntry& p = model.parameters[i];
            if (p.fitting.kind == FittingRange::Kind::None) {
                continue;
            }
            const double value = defaultValue(p);
            // fittingBounds takes the parameter's value, so a range can scale with it.
            const auto [lower, upper] = fittingBounds(p, value);
            EXPECT_LT(lower, upper) << model.className << " " << p.name;
            EXPECT_LE(lower, value) << model.className << " " << p.name;
            EXPECT_GE(upper, value) << model.className << " " << p.name;
            for (const double bound : {lower, upper}) {
                ParameterValues values = defaultValues(model);
                // Only parameter i moves to a bound while the others stay at their defaults; an
                // empty string from checkParameters means the set is accepted.
                values[i] = bound;
                EXPECT_EQ(checkParameters(model, values), "")
                    << model.className << " " << p.name << " = " << bound;
            }
        }
    }
    // A scaled range of a negative default keeps its bounds in order.
    const ParameterEntry& fpc = findModel("Concrete01")->parameters[0];
    // Concrete01's first parameter at -24 gets a scaled range of -48 to -12. Twice the value
    // becomes the lower bound, which keeps lower below upper.
    EXPECT_EQ(fittingBounds(fpc, -24.0), (std::pair<double, double>{-48.0, -12.0}));
}

TEST(MaterialBuilder, BuildsFromValuesNamesAndTexts) {
    const ModelEntry& steel = *findModel("Steel01");
    // Values in constructor order; the missing ones take their defaults.
    BuildOutcome byPosition = buildMaterial(steel, ParameterValues{350.0, 210000.0});
    ASSERT_TRUE(byPosition.built()) << byPosition.message;
    // Fy and E come from the two values given; the remaining five are the Steel01 defaults 0.01,
    // 0.0, 55.0, 0.0 and 55.0.
    EXPECT_EQ(byPosition.values, (ParameterValues{350.0, 210000.0, 0.01, 0.0, 55.0, 0.0, 55.0}));
    // By name, in any order.
    BuildOutcome byName = buildMaterial(steel, NamedValues{{"E", 210000.0}, {"Fy", 350.0}});
    ASSERT_TRUE(byName.built());
    EXPECT_EQ(byName.values, byPosition.values);
    // The same values give the same stress and tangent history, whichever way they were supplied.
    EXPECT_TRUE(sameRun(run(*byName.material), run(*byPosition.material)));
    // Texts, trimmed and read with the given separator.
    BuildOutcome byText = buildMaterialFromTexts(steel, {" 350,0 ", "210000"}, ',');
    ASSERT_TRUE(byText.built());
    EXPECT_EQ(byText.values, byPosition.values);
    EXPECT_EQ(byText.material->materialTag(), 0);
    EXPECT_TRUE(byText.material->name.empty());
}

TEST(MaterialBuilder, RefusalsNameTheParameter) {
    const ModelEntry& steel = *findModel("Steel01");
    const ModelEntry& gap = *findModel("EPPGapMaterial");
    struct Case {
        BuildOutcome outcome;
        BuildOutcome::Problem problem;
        std::string parameter;
        std::string message;
    };
    // Each refusal carries a problem kind, the parameter involved (empty when the count is wrong)
    // and a message checked as a prefix. "1.5" fails under the ',' separator. The fifth
    // EPPGapMaterial text is the integer parameter damage. E = 1e13 lies outside 1e-12 to 1e12.
    Case cases[] = {
        {buildMaterialFromTexts(steel, {"300", "abc"}, '.'), BuildOutcome::Problem::Conversion, "E",
         "'abc' is not a valid floating point value"},
        {buildMaterialFromTexts(steel, {"1.5"}, ','), BuildOutcome::Problem::Conversion, "Fy",
         "'1.5' is not a valid floating point value"},
        {buildMaterialFromTexts(gap, {"1", "2", "3", "4", "1.5"}, '.'),
         BuildOutcome::Problem::Conversion, "damage", "''1.5'' is not a valid integer value"},
        {buildMaterialFromTexts(steel, {"1", "2", "3", "4", "5", "6", "7", "8"}, '.'),
         BuildOutcome::Problem::TooManyParameters, "", "Steel01 takes 7 parameters, 8 given"},
        {buildMaterial(steel, NamedValues{{"Fyy", 1.0}}), BuildOutcome::Problem::UnknownParameter,
         "Fyy", "Steel01 has no parameter \"Fyy\""},
        {buildMaterial(gap, NamedValues{{"damage", 0.5}}), BuildOutcome::Problem::NotInteger,
         "damage", "damage = 0.5 is refused: it takes a whole number within the 32-bit range."},
        {buildMaterial(steel, NamedValues{{"E", 0.0}}), BuildOutcome::Problem::Refused, "E",
         "E = 0 is refused: "},
        {buildMaterial(steel, NamedValues{{"E", 1e13}}), BuildOutcome::Problem::Refused, "E",
         "E = 10000000000000 is refused: a value other than 0 must lie between 1e-12 and 1e12"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.outcome.built()) << c.message;
        EXPECT_EQ(c.outcome.problem, c.problem) << c.message;
        EXPECT_EQ(c.outcome.parameter, c.parameter) << c.message;
        EXPECT_EQ(c.outcome.message.rfind(c.message, 0), 0u) << c.outcome.message;
    }
}

TEST(ParameterView, ReadsByNameAndFailsLoudlyOnAMisspeltOne) {
    const ModelEntry& steel = *findModel("Steel01");
    const ParameterValues values{350.0, 210000.0, 0.02, 0.1, 40.0, 0.2, 45.0};
    const ParameterView view(steel, values);
    EXPECT_EQ(view["Fy"], 350.0);
    EXPECT_EQ(view["a4"], 45.0);
    // Lookup by name is case-sensitive, and an unknown name throws logic_error. A values vector
    // shorter than the parameter list throws out_of_range on access.
    EXPECT_THROW(view["fy"], std::logic_error);
    // refuse formats "name = value is refused: reason." with formatNumber-style text for the
    // value.
    EXPECT_EQ(view.refuse("E", "a reason"), "E = 210000 is refused: a reason.");
    const ParameterValues shorter{350.0};
    EXPECT_THROW(ParameterView(steel, shorter)["E"], std::out_of_range);
    EXPECT_THROW(viewOf("Steel99", values), std::logic_error);
    EXPECT_EQ(viewOf("Steel01", values)["b"], 0.02);
}

class EveryModel : public ::testing::TestWithParam<const ModelEntry*> {};

TEST_P(EveryModel, DefaultsBuildTheEntrysClass) {
    const ModelEntry& model = *GetParam();
    EXPECT_EQ(checkParameters(model, defaultValues(model)), "");
    // factory takes the material tag first. The object must carry the entry's classTag, that tag
    // and an empty name.
    auto m = model.factory(12, defaultValues(model));
    EXPECT_EQ(m->classTag, model.classTag);
    EXPECT_EQ(m->materialTag(), 12);
    EXPECT_TRUE(m->name.empty());
}

TEST_P(EveryModel, RevertToInitialRepeatsTheFirstRun) {
    const ModelEntry& model = *GetParam();
    auto m = buildDefaults(model);
    const std::vector<double> first = run(*m);
    // revertToInitial must clear all history, so a second run matches the first exactly, NaN
    // included.
    m->revertToInitial();
    EXPECT_TRUE(sameRun(run(*m), first));
    // A fresh object and a reset one answer alike.
    auto fresh = buildDefaults(model);
    // m is reset again after its second run before it is compared with an untouched fresh object.
    m->revertToInitial();
    EXPECT_TRUE(sameRun(run(*fresh), run(*m)));
}

// A second trial before the commit replaces the first: a run with an extra trial to another
// strain before each step's own answers exactly as the plain run. (A trial at exactly zero
// strain is left out: SteelMPF skips it by design and keeps the trial it had.)
TEST_P(EveryModel, ASecondTrialReplacesTheFirst) {
    const ModelEntry& model = *GetParam();
    auto plain = buildDefaults(model);
    auto twice = buildDefaults(model);
    double previous = 0.0;
    for (const double e : probeHistory) {
        if (e == 0.0) {
            continue;
        }
        plain->applyTrialStrain(e, 0.0);
        // -2e + previous lies away from both the step's own strain and the last committed one. For
        // example, 0.002 after 0.0005 gives -0.0035, so a first trial that was not replaced would
        // show.
        twice->applyTrialStrain(-2.0 * e + previous, 0.0); // somewhere else entirely
        twice->applyTrialStrain(e, 0.0);
        EXPECT_TRUE(sameRun({plain->currentStress(), plain->currentTangent()},
                            {twice->currentStress(), twice->currentTangent()}))
            << model.className << " at " << e;
        plain->commit();
        twice->commit();
        previous = e;
    }
}

TEST_P(EveryModel, BaseSlotsBehaveAsTheBaseSays) {
    const ModelEntry& model = *GetParam();
    auto a = buildDefaults(model);
    auto b = buildDefaults(model);
    for (const double e : probeHistory) {
        // The temperature variant must return and leave the same as applyTrialStrain. Then, for
        // each model, currentStrainRate stays 0, and integerHook and commit return 0.
        EXPECT_EQ(a->applyTrialStrainAtTemperature(e, 123.0, 0.5), b->applyTrialStrain(e, 0.5));
        EXPECT_TRUE(sameRun({a->currentStress(), a->currentTangent(), a->currentStrain()},
                            {b->currentStress(), b->currentTangent(), b->currentStrain()}));
        EXPECT_EQ(a->currentStrainRate(), 0.0);
        EXPECT_EQ(a->integerHook(), 0);
        EXPECT_EQ(a->commit(), 0);
        b->commit();
    }
    // The clone keeps the class and material tags, but its name is separate, so renaming the
    // original leaves the copy's name empty.
    auto copy = a->clone();
    a->name = "named";
    EXPECT_TRUE(copy->name.empty());
    EXPECT_EQ(copy->classTag, a->classTag);
    EXPECT_EQ(copy->materialTag(), a->materialTag());
}

namespace {
std::vector<const ModelEntry*> everyModel() {
    // The parameters point into the catalogue itself, the same entries findModel hands out.
    std::vector<const ModelEntry*> models;
    for (const ModelEntry& m : modelCatalogue()) {
        models.push_back(&m);
    }
    return models;
}
} // namespace

// Each instance is named after the model's class name, so a failure shows which model broke.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryModel, ::testing::ValuesIn(everyModel()),
                         [](const ::testing::TestParamInfo<const ModelEntry*>& info) {
                             return std::string(info.param->className);
                         });
