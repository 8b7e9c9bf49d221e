/*
 * Turns command-line text into the inputs the batch commands use. Material definitions become
 * built, named materials appended to a caller's list, and the --test-data options become reading
 * settings and a read test record. Helpers return error messages as strings: defineMaterial hands
 * them back, while readRecord prints them through fail and returns an exit status. The list given
 * to defineMaterial grows across calls, and each call checks the new name against every material
 * already in it.
 */
#include "cli/BatchInputs.h"

#include "core/HistoryFile.h"
#include "core/NumberText.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"

#include <cstdio>
#include <tuple>

namespace looplab::batch {

namespace {

// Splits at characters whose code is 32 or less.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        // Any byte of 32 or below, tab and newline included, separates words, so " A  b " gives A
        // and b with no empty words.
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && static_cast<unsigned char>(text[i]) > 32) {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

std::string duplicateName(const std::vector<DefinedMaterial>& defined, const std::string& name) {
    for (const DefinedMaterial& other : defined) {
        // Names are compared exactly, case included.
        if (other.material->name == name) {
            return name + ": Duplicate Material Name!";
        }
    }
    return {};
}

// A column option: a number from 1, or a header name.
ColumnChoice columnChoice(const std::string& text, int fallback) {
    // An empty option gives the default column (1 for strain, 2 for stress). Text that reads as a
    // whole number after trimming is a column number. Anything else is kept as a header name with
    // number 0.
    if (text.empty()) {
        return {fallback, {}};
    }
    int number = 0;
    if (parseInt32(trimText(text), number)) {
        return {number, {}};
    }
    return {0, std::string(trimText(text))};
}

// The reading settings of --test-data and its options, or the reason they are wrong.
std::string recordOptions(const Options& options, char separator, TestRecordOptions& record) {
    record.strainColumn = columnChoice(options.strainColumn, 1);
    record.stressColumn = columnChoice(options.stressColumn, 2);
    if (!options.dataFirstLineText.empty()) {
        const FirstLineResult first = parseFirstLine(options.dataFirstLineText);
        if (!first.ok()) {
            return "--data-first-line: " + first.error;
        }
        record.firstDataLine = first.firstLine;
    }
    if (!options.delimiterText.empty()) {
        // Detect serves as a marker: it stays only when the text matched none of the four names,
        // and that case is an error.
        record.delimiter = Delimiter::Detect;
        for (const Delimiter d :
             {Delimiter::Tab, Delimiter::Semicolon, Delimiter::Comma, Delimiter::Blank}) {
            if (options.delimiterText == delimiterName(d)) {
                record.delimiter = d;
            }
        }
        if (record.delimiter == Delimiter::Detect) {
            return "--delimiter \"" + options.delimiterText +
                   "\": give tab, semicolon, comma or blank";
        }
    }
    // Without --decimal-comma the record's separator keeps its default, which the usage text calls
    // detected.
    if (options.decimalComma) {
        record.decimalSeparator = ',';
    }
    // Both scales share one loop over (text, target, option name). A scale is read with the
    // locale's separator, not the record's, and an empty text leaves its target unchanged.
    for (const auto& [text, scale, name] :
         {std::tuple{&options.strainScaleText, &record.strainScale, "--strain-scale"},
          std::tuple{&options.stressScaleText, &record.stressScale, "--stress-scale"}}) {
        if (text->empty()) {
            continue;
        }
        const std::string_view trimmed = trimText(*text);
        if (!parseDouble(trimmed, separator, *scale)) {
            return std::string(name) + ": " + floatConversionError(trimmed);
        }
        // A zero scale is rejected; a negative one is accepted.
        if (*scale == 0.0) {
            return std::string(name) + " 0 would make every value 0";
        }
    }
    return {};
}

} // namespace

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "looplab-batch: %s\n", message.c_str());
    return code;
}

std::string defineMaterial(std::string_view definition, char separator,
                           std::vector<DefinedMaterial>& defined) {
    // The words are TYPE, NAME, then parameter texts in constructor order. The type is looked up
    // before the name is required.
    const std::vector<std::string_view> words = splitWords(definition);
    if (words.empty()) {
        return "--material needs \"TYPE NAME [P1 P2 ...]\"";
    }
    const std::string type(words[0]);
    const ModelEntry* model = findModel(type);
    if (model == nullptr) {
        return "unknown material type \"" + type + "\" (looplab-batch --list shows the catalogue)";
    }
    if (words.size() < 2) {
        return "--material \"" + type + " ...\" needs a material name after the type";
    }
    const std::string name(words[1]);
    // A duplicate name is refused before anything is built. On any error the list is left as it
    // was.
    if (std::string duplicate = duplicateName(defined, name); !duplicate.empty()) {
        return duplicate;
    }
    const std::vector<std::string_view> texts(words.begin() + 2, words.end());
    BuildOutcome outcome = buildMaterialFromTexts(*model, texts, separator);
    if (!outcome.built()) {
        if (outcome.problem == BuildOutcome::Problem::Conversion) {
            return name + ": " + outcome.parameter + ": " + outcome.message;
        }
        return name + ": " + outcome.message;
    }
    // The built material carries the given name, which later duplicate checks compare against.
    outcome.material->name = name;
    defined.push_back({type, std::move(outcome.values), std::move(outcome.material)});
    return {};
}

int readRecord(const Options& options, char separator, TestRecord& record) {
    TestRecordOptions readOptions;
    if (std::string error = recordOptions(options, separator, readOptions); !error.empty()) {
        return fail(exitUsage, error);
    }
    record = readTestRecordFile(options.testDataPath, readOptions);
    if (!record.ok()) {
        // An error text beginning with "Cannot open file" marks an unreadable file: it exits with
        // exitHistory and is printed as is. Any other reading error is a usage error prefixed with
        // the path.
        const bool unreadable = record.error.rfind("Cannot open file", 0) == 0;
        return fail(unreadable ? exitHistory : exitUsage,
                    unreadable ? record.error : options.testDataPath + ": " + record.error);
    }
    // A warning, such as from a reading that stopped early, is printed, and the record is still
    // returned as usable.
    if (!record.warning.empty()) {
        std::fprintf(stderr, "looplab-batch: %s: %s\n", options.testDataPath.c_str(),
                     record.warning.c_str());
    }
    return exitDone;
}

} // namespace looplab::batch
