#pragma once

#include "core/UniaxialMaterial.h"
#include "materials/Catalogue.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace looplab {

// Parameter values given by catalogue name, in any order.
using NamedValues = std::vector<std::pair<std::string, double>>;

// What building a material gave: the material (tag 0, empty name), or why there is none.
struct BuildOutcome {
    enum class Problem {
        None,
        UnknownParameter,  ///< a name the model does not have
        TooManyParameters, ///< more values than the model takes
        Conversion,        ///< a text that does not convert (message: the conversion error)
        NotInteger,        ///< a non-whole value for an integer parameter
        Refused,           ///< the parameter check refused the set (message: its reason)
    };

    std::unique_ptr<UniaxialMaterial> material;
    Problem problem = Problem::None;
    std::string parameter;  ///< the parameter concerned; "" when none is (a count of values)
    std::string message;    ///< the message for the user; "" when built
    ParameterValues values; ///< the values in constructor order, as far as they were known

    bool built() const { return material != nullptr; }
};

// The defaults of every parameter, in constructor order.
ParameterValues defaultValues(const ModelEntry& model);

// Builds from values in constructor order; fewer values than parameters take the defaults of
// the rest.
BuildOutcome buildMaterial(const ModelEntry& model, ParameterValues values);

// Builds from values by name; a parameter not named takes its default.
BuildOutcome buildMaterial(const ModelEntry& model, const NamedValues& values);

// Builds from texts in constructor order, converted as the definition dialogs convert them
// (trimmed; integers as 32-bit integers; reals with the given decimal separator); fewer texts
// than parameters take the defaults of the rest.
BuildOutcome buildMaterialFromTexts(const ModelEntry& model,
                                    const std::vector<std::string_view>& texts,
                                    char decimalSeparator);

} // namespace looplab
