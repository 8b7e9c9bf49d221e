#pragma once

#include "materials/ParameterCheck.h"

#include <string>
#include <string_view>

namespace looplab {

struct ModelEntry;

// A model's parameter values read by their catalogue names, so that factories and checks never
// count positions. A name the model does not have is a programming error and throws
// std::logic_error, naming it; so does a name whose value is missing from shorter values
// (std::out_of_range, a std::logic_error).
class ParameterView {
  public:
    ParameterView(const ModelEntry& model, const ParameterValues& values)
        : model_(model), values_(values) {}
    // The view keeps a reference to the values: a temporary would be gone before it is read.
    ParameterView(const ModelEntry& model, ParameterValues&& values) = delete;

    double operator[](std::string_view name) const;
    const ModelEntry& model() const { return model_; }
    const ParameterValues& values() const { return values_; }

    // The refusal of the named parameter with its own value, as refuseParameter writes it.
    std::string refuse(std::string_view name, std::string_view reason) const;

  private:
    const ModelEntry& model_;
    const ParameterValues& values_;
};

// The view of a model's values found by its class name (for the models' own convenience
// overloads, which take the values in constructor order).
ParameterView viewOf(std::string_view className, const ParameterValues& values);
ParameterView viewOf(std::string_view className, ParameterValues&& values) = delete;

} // namespace looplab
