/*
 * Resolves a model's parameter names to positions through its catalogue entry and reads the value
 * there, throwing with the model's class name in the message when the name is unknown or the
 * values stop short.
 */
#include "materials/ParameterView.h"

#include "materials/Catalogue.h"

#include <stdexcept>
#include <string>

namespace looplab {

double ParameterView::operator[](std::string_view name) const {
    const int index = model_.parameterIndex(name);
    if (index < 0) {
        throw std::logic_error(std::string(model_.className) + " has no parameter \"" +
                               std::string(name) + "\"");
    }
    // With three values given for a four-parameter model, reading the fourth throws "… has no
    // value: 3 of 4 values given".
    if (static_cast<std::size_t>(index) >= values_.size()) {
        throw std::out_of_range(std::string(model_.className) + " parameter \"" +
                                std::string(name) +
                                "\" has no value: " + std::to_string(values_.size()) + " of " +
                                std::to_string(model_.parameters.size()) + " values given");
    }
    return values_[static_cast<std::size_t>(index)];
}

std::string ParameterView::refuse(std::string_view name, std::string_view reason) const {
    return refuseParameter(name, (*this)[name], reason);
}

ParameterView viewOf(std::string_view className, const ParameterValues& values) {
    const ModelEntry* model = findModel(className);
    if (model == nullptr) {
        throw std::logic_error("no model is called \"" + std::string(className) + "\"");
    }
    return ParameterView(*model, values);
}

} // namespace looplab
