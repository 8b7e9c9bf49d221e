#pragma once

#include "core/UniaxialMaterial.h"
#include "materials/ParameterCheck.h"
#include "materials/ParameterView.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace looplab {

enum class ParameterType { Double, Int };

// What kind of quantity a parameter is, and so in which units the user types it: stresses and
// moduli in the user's stress unit, strains as plain strains, the rest without a unit.
enum class UnitRole {
    Stress,        ///< a stress (or force)
    Strain,        ///< a strain (or deformation)
    Modulus,       ///< a stiffness: stress per unit strain
    Ratio,         ///< a ratio of two quantities of the model (a slope ratio, multiples of Fy)
    Dimensionless, ///< an exponent, shape factor or other pure number
    Count,         ///< a whole number that counts something
    Switch,        ///< a whole number that selects a behaviour
};

// The group a model belongs to: the kind of material it represents.
enum class ModelFamily { Steel, Concrete, Standard };

// The range a calibration searches for a parameter unless the user gives one: fixed bounds, or
// factors of the parameter's default (a yield strength within 0.5× … 2× of its default, say).
// Integer parameters, and values that an engineer sets rather than fits (an initial stress, a
// memory size), have none.
struct FittingRange {
    enum class Kind { None, Absolute, ScaledDefault };
    Kind kind = Kind::None;
    double lower = 0.0; ///< the lower bound, or the factor of the default giving one bound
    double upper = 0.0; ///< the upper bound, or the factor of the default giving the other
};

// One constructor parameter of a model.
struct ParameterEntry {
    std::string_view name;        ///< the constructor parameter's name
    ParameterType type;           ///< Int parameters are converted as 32-bit integers
    std::string_view defaultText; ///< the text the definition dialog is preloaded with, with '.'
    std::string_view label;       ///< a short name for lists and tables: "Yield stress"
    std::string_view description; ///< what the parameter means, in one or two sentences
    UnitRole unitRole = UnitRole::Dimensionless; ///< the kind of quantity it is
    FittingRange fitting = {};                   ///< the default search range of a calibration
};

// The name of a unit role as the help texts write it: "stress", "strain", "modulus", "ratio",
// "dimensionless", "count", "switch".
std::string_view unitRoleName(UnitRole role);
// "steel", "concrete" or "standard".
std::string_view familyName(ModelFamily family);

// The help text of a parameter, shown by the definition dialog's tooltips:
// "<description>\nUnit role: <unit role name>".
std::string parameterHelpText(const ParameterEntry& parameter);

// The default value of a parameter (its default text read with '.').
double defaultValue(const ParameterEntry& parameter);

// The closed interval a calibration searches by default, given the parameter's default value:
// {lower, upper} with lower <= upper (scaled bounds are ordered whatever the default's sign).
// Meaningless for a parameter whose fitting kind is None.
std::pair<double, double> fittingBounds(const ParameterEntry& parameter, double defaultValue);

// Builds a model from its tag and its parameter values, read by name.
using MaterialFactory = std::unique_ptr<UniaxialMaterial> (*)(int tag,
                                                              const ParameterView& parameters);

// One model of the catalogue: everything the program knows of it besides its class. Every
// consumer (manager, dialogs, guide, batch tool, sessions, calibration) reads it from here.
struct ModelEntry {
    std::string_view className; ///< the model class, also its type name in files
    int classTag = 0;           ///< the class tag its objects carry
    ModelFamily family = ModelFamily::Standard;
    ModelFamily managerCategory = ModelFamily::Standard; ///< the manager's class list it is in
    int managerPosition = 0;                ///< its place in that list's type list, from 0
    std::string_view managerLabel;          ///< its entry in the manager's type list
    std::string_view summary;               ///< one paragraph for the user guide (plain text)
    std::vector<ParameterEntry> parameters; ///< in constructor order, after the tag
    MaterialFactory makeFromView = nullptr;
    ParameterCheck checkFromView = nullptr;

    // The index of a parameter in `parameters`, or -1.
    int parameterIndex(std::string_view name) const;

    // The model built from its tag and values in constructor order (through makeFromView).
    std::unique_ptr<UniaxialMaterial> factory(int tag, const ParameterValues& values) const;
    // The model's own check of values in constructor order (through checkFromView): "" when
    // they are accepted, or when the model has no check.
    std::string check(const ParameterValues& values) const;
};

// A default text as the user's locale writes it: the catalogue's '.' replaced by the locale's
// decimal separator, so that a default always converts where it is shown.
std::string localizedDefaultText(const ParameterEntry& parameter, char decimalSeparator);

// All fourteen models, in catalogue order.
const std::vector<ModelEntry>& modelCatalogue();

// The entry of a class name (exact match), or nullptr.
const ModelEntry* findModel(std::string_view className);

// Every refusal of a parameter set, or "": first the rule that holds for every model (a real
// parameter other than 0 lies within 1e-12 … 1e12 in magnitude, so that no product or quotient
// of parameters and strains within ±1 leaves the double range), then the model's own check.
std::string checkParameters(const ModelEntry& model, const ParameterValues& values);

// The models of one manager category, in the order of its type list.
std::vector<const ModelEntry*> modelsInManagerCategory(ModelFamily category);

} // namespace looplab
