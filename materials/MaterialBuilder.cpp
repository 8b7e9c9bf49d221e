/*
 * Turns parameter values into a built material through a catalogue entry, by three routes that
 * meet in one place: texts are trimmed and converted in constructor order, named values overwrite
 * a copy of the defaults, and both hand positional values to the positional buildMaterial. That
 * function pads missing values with defaults, refuses non-whole integers, runs checkParameters and
 * only then calls the model's factory with tag 0. Every refusal comes back as a BuildOutcome with
 * a null material, a problem kind, the parameter concerned and the values known so far.
 */
#include "materials/MaterialBuilder.h"

#include "core/NumberText.h"

#include <cmath>
#include <limits>

namespace looplab {

namespace {

// The outcome's material stays null, so built() is false for every refusal made here.
BuildOutcome refused(BuildOutcome::Problem problem, std::string parameter, std::string message,
                     ParameterValues values = {}) {
    BuildOutcome outcome;
    outcome.problem = problem;
    outcome.parameter = std::move(parameter);
    outcome.message = std::move(message);
    outcome.values = std::move(values);
    return outcome;
}

std::string tooManyMessage(const ModelEntry& model, std::size_t given) {
    return std::string(model.className) + " takes " + std::to_string(model.parameters.size()) +
           " parameters, " + std::to_string(given) + " given";
}

// The parameter a check's refusal names: its messages begin "NAME = value is refused".
std::string refusedParameter(const ModelEntry& model, std::string_view message) {
    // The prefix before the first " = " counts only if it is one of the model's parameter names:
    // "E = 0 is refused: …" gives "E" when the model has E, and any other message gives "".
    const std::size_t end = message.find(" = ");
    if (end != std::string_view::npos && model.parameterIndex(message.substr(0, end)) >= 0) {
        return std::string(message.substr(0, end));
    }
    return {};
}

bool isInt32(double value) {
    // A fraction fails the trunc comparison, NaN fails every comparison, and an infinity passes
    // the trunc test but not the range: 3.0 passes, 2.5 and 3e9 do not.
    return value == std::trunc(value) && value >= std::numeric_limits<int>::min() &&
           value <= std::numeric_limits<int>::max();
}

} // namespace

ParameterValues defaultValues(const ModelEntry& model) {
    ParameterValues values;
    values.reserve(model.parameters.size());
    for (const ParameterEntry& parameter : model.parameters) {
        values.push_back(defaultValue(parameter));
    }
    return values;
}

BuildOutcome buildMaterial(const ModelEntry& model, ParameterValues values) {
    const std::size_t count = model.parameters.size();
    // Too many values are refused before any padding, so the outcome carries exactly the values
    // given.
    if (values.size() > count) {
        return refused(BuildOutcome::Problem::TooManyParameters, {},
                       tooManyMessage(model, values.size()), std::move(values));
    }
    for (std::size_t i = values.size(); i < count; ++i) {
        values.push_back(defaultValue(model.parameters[i]));
    }
    // Integer parameters are checked before checkParameters, so no model check or factory sees a
    // fractional value for an Int; only the first failing one is reported.
    for (std::size_t i = 0; i < count; ++i) {
        const ParameterEntry& parameter = model.parameters[i];
        if (parameter.type == ParameterType::Int && !isInt32(values[i])) {
            std::string message = refuseParameter(
                parameter.name, values[i], "it takes a whole number within the 32-bit range");
            return refused(BuildOutcome::Problem::NotInteger, std::string(parameter.name),
                           std::move(message), std::move(values));
        }
    }
    if (std::string refusal = checkParameters(model, values); !refusal.empty()) {
        std::string parameter = refusedParameter(model, refusal);
        return refused(BuildOutcome::Problem::Refused, std::move(parameter), std::move(refusal),
                       std::move(values));
    }
    BuildOutcome outcome;
    outcome.material = model.factory(0, values);
    outcome.values = std::move(values);
    return outcome;
}

BuildOutcome buildMaterial(const ModelEntry& model, const NamedValues& named) {
    ParameterValues values = defaultValues(model);
    // A name given twice keeps its last value; an unknown name is refused with empty values and
    // that name as the parameter.
    for (const auto& [name, value] : named) {
        const int index = model.parameterIndex(name);
        if (index < 0) {
            return refused(BuildOutcome::Problem::UnknownParameter, name,
                           std::string(model.className) + " has no parameter \"" + name + "\"");
        }
        values[static_cast<std::size_t>(index)] = value;
    }
    return buildMaterial(model, std::move(values));
}

BuildOutcome buildMaterialFromTexts(const ModelEntry& model,
                                    const std::vector<std::string_view>& texts,
                                    char decimalSeparator) {
    if (texts.size() > model.parameters.size()) {
        return refused(BuildOutcome::Problem::TooManyParameters, {},
                       tooManyMessage(model, texts.size()));
    }
    ParameterValues values;
    values.reserve(model.parameters.size());
    // On a failed conversion the outcome carries the values converted before it, one per earlier
    // text; texts left out are filled with defaults only later, by the positional buildMaterial.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ParameterEntry& parameter = model.parameters[i];
        const std::string_view text = trimText(texts[i]);
        if (parameter.type == ParameterType::Int) {
            int value = 0;
            if (!parseInt32(text, value)) {
                return refused(BuildOutcome::Problem::Conversion, std::string(parameter.name),
                               integerConversionError(text), std::move(values));
            }
            values.push_back(value);
        } else {
            double value = 0.0;
            if (!parseDouble(text, decimalSeparator, value)) {
                return refused(BuildOutcome::Problem::Conversion, std::string(parameter.name),
                               floatConversionError(text), std::move(values));
            }
            values.push_back(value);
        }
    }
    return buildMaterial(model, std::move(values));
}

} // namespace looplab
