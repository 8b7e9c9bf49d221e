// --calibrate: fits chosen parameters of one material to a test record and prints the fitted
// material in the form --material takes, with a summary line on standard error.

#include "analysis/Calibration.h"
#include "cli/BatchInputs.h"
#include "cli/BatchOptions.h"
#include "core/NumberText.h"
#include "materials/Catalogue.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>

namespace looplab::batch {

namespace {

// 17 significant digits, so that the text reads back to the same double, with the locale's
// decimal separator (the one --material reads).
std::string exactNumber(double value, char separator) {
    // The 40-character buffer holds the longest 17-digit result: sign, digits, point and a
    // three-digit exponent.
    char buffer[40];
    // General format with precision 17 picks fixed or exponent form. For example, 0.1 comes out as
    // 0.10000000000000001, which reads back as exactly the same double.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17).ptr;
    std::string text(buffer, end);
    // Only the point is swapped. With separator ',' the text becomes 0,10000000000000001, and an
    // exponent such as e-05 is left alone.
    for (char& c : text) {
        if (c == '.') {
            c = separator;
        }
    }
    return text;
}

// Splits at commas, trims each piece and drops empty ones, so "E, fy,,b" gives E, fy and b. The
// last piece runs from the final comma to the end, because substr clamps the length computed from
// npos.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(',', start);
        const std::string_view name = trimText(std::string_view(list).substr(start, end - start));
        if (!name.empty()) {
            names.emplace_back(name);
        }
        if (end == std::string::npos) {
            return names;
        }
        start = end + 1;
    }
}

// "P=LO:HI" with the locale's decimal separator.
std::string parseBounds(const std::string& text, char separator, FitParameter& bound) {
    const std::size_t equals = text.find('=');
    // The colon is searched for from the equals sign, so "E=1:5" splits into E, 1 and 5. A missing
    // '=' or ':' is reported before any part is read.
    const std::size_t colon = text.find(':', equals == std::string::npos ? 0 : equals);
    if (equals == std::string::npos || colon == std::string::npos) {
        return "--bounds \"" + text + "\": give P=LO:HI";
    }
    bound.name = std::string(trimText(std::string_view(text).substr(0, equals)));
    const std::string_view low =
        trimText(std::string_view(text).substr(equals + 1, colon - equals - 1));
    const std::string_view high = trimText(std::string_view(text).substr(colon + 1));
    // Both bounds are read with the locale's separator, so under a decimal comma "fy=2,5:7" gives
    // 2.5 and 7. Their order is not checked here.
    if (!parseDouble(low, separator, bound.lower)) {
        return "--bounds " + bound.name + ": " + floatConversionError(low);
    }
    if (!parseDouble(high, separator, bound.upper)) {
        return "--bounds " + bound.name + ": " + floatConversionError(high);
    }
    return {};
}

// The problem the options describe, or the reason it cannot be fitted.
std::string problemFrom(const Options& options, char separator, const TestRecord& record,
                        std::vector<DefinedMaterial>& defined, CalibrationProblem& problem) {
    // runCalibration passes an empty list, so on success the --calibrate material is the element
    // front() returns. defineMaterial has already rejected an unknown type, so findModel finds the
    // model.
    if (std::string error = defineMaterial(options.calibrateDefinition, separator, defined);
        !error.empty()) {
        return error;
    }
    const DefinedMaterial& material = defined.front();
    problem.model = findModel(material.type);
    problem.start = material.values;
    problem.strains = record.strains;
    problem.stresses = record.stresses;

    // Bounds are keyed by name, and a name given twice keeps its last interval.
    std::map<std::string, FitParameter> given;
    for (const std::string& text : options.bounds) {
        FitParameter bound;
        if (std::string error = parseBounds(text, separator, bound); !error.empty()) {
            return error;
        }
        given[bound.name] = bound;
    }
    const std::vector<std::string> names = splitList(options.fitList);
    // Each --fit name, in the listed order, takes its --bounds interval if one was given, else the
    // catalogue's fitting range. An error from defaultFitBounds stops the fit.
    for (const std::string& name : names) {
        FitParameter parameter;
        if (const auto it = given.find(name); it != given.end()) {
            parameter = it->second;
        } else if (std::string error =
                       defaultFitBounds(*problem.model, name, problem.start, parameter);
                   !error.empty()) {
            return error;
        }
        problem.fit.push_back(parameter);
    }
    // A bound whose name is absent from --fit is an error rather than being ignored.
    for (const auto& [name, bound] : given) {
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            return "--bounds names " + name + ", which --fit does not";
        }
    }
    // The budget and seed are only validated here. runCalibration parses them again and relies on
    // this check having passed.
    if (!options.maxEvaluationsText.empty()) {
        int budget = 0;
        if (!parseInt32(trimText(options.maxEvaluationsText), budget) || budget < 1) {
            return "--max-evaluations needs a whole number of 1 or more";
        }
    }
    if (!options.seedText.empty()) {
        int seed = 0;
        if (!parseInt32(trimText(options.seedText), seed) || seed < 0) {
            return "--seed needs a whole number of 0 or more";
        }
    }
    // The assembled problem gets its remaining checks from checkCalibrationProblem, whose message
    // becomes the usage error.
    return checkCalibrationProblem(problem);
}

} // namespace

int runCalibration(const Options& options, char separator) {
    TestRecord record;
    // A record that cannot be used has already been reported, so its status is returned unchanged.
    if (const int status = readRecord(options, separator, record); status != exitDone) {
        return status;
    }
    std::vector<DefinedMaterial> defined;
    CalibrationProblem problem;
    if (std::string error = problemFrom(options, separator, record, defined, problem);
        !error.empty()) {
        return fail(exitUsage, error);
    }
    CalibrationOptions fitOptions;
    if (!options.maxEvaluationsText.empty()) {
        parseInt32(trimText(options.maxEvaluationsText), fitOptions.maxEvaluations);
    }
    if (!options.seedText.empty()) {
        // The seed is non-negative after problemFrom, so the cast to unsigned keeps its value.
        // Without --seed, fitOptions keeps the seed it was constructed with.
        int seed = 1;
        parseInt32(trimText(options.seedText), seed);
        fitOptions.seed = static_cast<unsigned>(seed);
    }
    // --local-only turns off the global phase.
    fitOptions.globalPhase = !options.localOnly;
    const CalibrationResult result = calibrate(problem, fitOptions);

    // The printed line is TYPE NAME followed by every fitted value, the same form --material
    // takes.
    std::string line = defined.front().type + " " + defined.front().material->name;
    for (std::size_t i = 0; i < result.fitted.size(); ++i) {
        line += ' ';
        // Each value is formatted by the type of the model parameter at the same index. An integer
        // parameter is truncated toward zero (3.7 prints as 3); any other uses exactNumber.
        line += problem.model->parameters[i].type == ParameterType::Int
                    ? std::to_string(static_cast<long long>(result.fitted[i]))
                    : exactNumber(result.fitted[i], separator);
    }
    std::printf("%s\n", line.c_str());
    // The summary goes to standard error, so standard output holds only the material line.
    std::fprintf(stderr,
                 "rms_before=%s rms_after=%s nrmse_before=%s nrmse_after=%s evaluations=%d "
                 "seconds=%s stop=%s\n",
                 formatNumber(result.rmsBefore, separator).c_str(),
                 formatNumber(result.rmsAfter, separator).c_str(),
                 formatNumber(result.nrmseBefore, separator).c_str(),
                 formatNumber(result.nrmseAfter, separator).c_str(), result.evaluations,
                 formatNumber(result.seconds, separator).c_str(), calibrationStopName(result.stop));
    // Only the flush of standard output decides the status; the summary write is not checked.
    return std::fflush(stdout) == 0 ? exitDone : exitOutput;
}

} // namespace looplab::batch
