// looplab-batch: the scriptable face of LoopLab. Lists the model catalogue, or drives the
// materials given on the command line (or kept in a session file) through a history and writes
// the loop table as CSV, exactly as the program's Save Loops does; writes sessions.
//
// Exit status: 0 done (also when the history reading stopped early: its message goes to
// standard error and the values read are used); 1 bad command line, material definition or
// session file; 2 history file that cannot be opened or bad first line; 3 output file that
// cannot be written.

#include "analysis/Session.h"
#include "cli/BatchInputs.h"
#include "cli/BatchOptions.h"
#include "core/HistoryFile.h"
#include "core/LoopComputation.h"
#include "core/LoopExport.h"
#include "core/LoopMetrics.h"
#include "core/NumberText.h"
#include "core/TestRecord.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

using namespace looplab;
using namespace looplab::batch;

namespace {

// Prints one line per catalogue model: its class name, then NAME=DEFAULT for each parameter in
// order, separated by blanks.
void printCatalogue() {
    for (const ModelEntry& model : modelCatalogue()) {
        std::string line(model.className);
        for (const ParameterEntry& parameter : model.parameters) {
            line.append(" ").append(parameter.name).append("=").append(parameter.defaultText);
        }
        std::printf("%s\n", line.c_str());
    }
}

// The session's checked materials, in order.
std::string defineSessionMaterials(const Session& session, std::vector<DefinedMaterial>& defined) {
    // Unchecked materials are skipped, so only checked ones are built, in session order. findModel
    // is dereferenced without a test.
    for (const SessionMaterial& m : session.materials) {
        if (!m.checked) {
            continue;
        }
        BuildOutcome outcome = buildMaterial(*findModel(m.type), m.parameters);
        if (!outcome.built()) { // the reader has checked every set already
            return m.name + ": " + outcome.message;
        }
        outcome.material->name = m.name;
        defined.push_back({m.type, std::move(outcome.values), std::move(outcome.material)});
    }
    return {};
}

// The session the command line describes: its materials, all checked, and its history.
Session describedSession(const std::vector<DefinedMaterial>& defined,
                         const std::optional<SessionHistory>& history,
                         const std::optional<SessionTestRecord>& record, const Session* loaded) {
    // Every material is written as checked, with the values it was built from. The history and
    // record are copied as given, possibly empty.
    Session session;
    for (const DefinedMaterial& m : defined) {
        session.materials.push_back({m.type, m.material->name, true, m.values});
    }
    session.history = history;
    session.testRecord = record;
    // Only the view settings come from a loaded session, so saving keeps how its loops and history
    // were shown.
    if (loaded != nullptr) {
        session.loopsView = loaded->loopsView;
        session.historyView = loaded->historyView;
    }
    return session;
}

bool writeToStandardOutput(const LoopResult& result, const std::vector<LoopColumn>& columns,
                           char separator) {
    // The callback writes each piece to standard output and reports whether every byte went out.
    const bool written =
        LoopTableWriter::write(result, columns, separator, ',', [](std::string_view piece) {
            return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
        });
    // fflush is evaluated first, so output is flushed even after a failed write; either failure
    // gives false.
    return std::fflush(stdout) == 0 && written;
}

void reportNonFinite(const LoopResult& result) {
    for (const Loop& loop : result.loops) {
        // A negative firstNonFiniteStep means the loop stayed finite throughout.
        if (loop.firstNonFiniteStep < 0) {
            continue;
        }
        // Steps are printed counting from 1. nonFiniteStateOnly separates a model whose state went
        // non-finite while its stresses did not.
        if (loop.nonFiniteStateOnly) {
            std::fprintf(stderr,
                         "looplab-batch: %s: the model's state is not finite from step %lld (its "
                         "stresses may still read finite, but no longer mean anything)\n",
                         loop.name.c_str(), loop.firstNonFiniteStep + 1);
        } else {
            std::fprintf(stderr, "looplab-batch: %s: the stress is not finite from step %lld\n",
                         loop.name.c_str(), loop.firstNonFiniteStep + 1);
        }
    }
}

// The reversal band of --reversal-band, if given.
std::string reversalBand(const Options& options, char separator, std::optional<double>& band) {
    // An absent --reversal-band leaves band empty, so callers fall back to 0 for loops and to
    // defaultRecordReversalBand for the record. Zero is accepted; a negative value is refused.
    if (options.reversalBandText.empty()) {
        return {};
    }
    const std::string_view trimmed = trimText(options.reversalBandText);
    double value = 0.0;
    if (!parseDouble(trimmed, separator, value)) {
        return "--reversal-band: " + floatConversionError(trimmed);
    }
    if (value < 0.0) {
        return "--reversal-band must not be negative";
    }
    band = value;
    return {};
}

std::string writeTable(const std::string& path, const std::string& text) {
    // The error text from writeTextFileAtomically, empty on success, is returned as the table's
    // result.
    return writeTextFileAtomically(path, text);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // With no arguments, the usage goes to standard error as an error. --help or -h prints it to
    // standard output only when it is the sole argument.
    if (argc == 1) {
        std::fputs(usageText, stderr);
        return exitUsage;
    }
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usageText, stdout);
        return exitDone;
    }
    // A parse error is shown followed by the whole usage text.
    if (std::string error = parseOptions(argc, argv, options); !error.empty()) {
        std::fprintf(stderr, "looplab-batch: %s\n\n%s", error.c_str(), usageText);
        return exitUsage;
    }
    if (options.list) {
        printCatalogue();
        return exitDone;
    }

    // The separator comes from the numeric locale and is used for every number read or written
    // from here on. A calibration leaves main at this point.
    const char separator = systemDecimalSeparator();
    if (!options.calibrateDefinition.empty()) {
        return runCalibration(options, separator);
    }
    std::optional<Session> loaded;
    std::vector<DefinedMaterial> defined;
    // Session materials are defined first and --material ones appended after them. A --material
    // name equal to a session material's name is therefore rejected as a duplicate.
    if (!options.sessionPath.empty()) {
        SessionReadResult read = readSessionFile(options.sessionPath);
        if (!read.ok()) {
            return fail(exitUsage, options.sessionPath + ": " + read.error);
        }
        loaded = std::move(read.session);
        if (std::string error = defineSessionMaterials(*loaded, defined); !error.empty()) {
            return fail(exitUsage, error);
        }
    }
    for (const std::string& definition : options.materials) {
        if (std::string error = defineMaterial(definition, separator, defined); !error.empty()) {
            return fail(exitUsage, error);
        }
    }

    std::optional<double> band;
    if (std::string error = reversalBand(options, separator, band); !error.empty()) {
        return fail(exitUsage, error);
    }

    // The test record: --test-data, or the session's.
    std::optional<SessionTestRecord> record;
    // A --test-data record takes precedence over the session's and keeps its path as the source.
    if (!options.testDataPath.empty()) {
        TestRecord read;
        if (const int status = readRecord(options, separator, read); status != exitDone) {
            return status;
        }
        record = SessionTestRecord{options.testDataPath, std::move(read.strains),
                                   std::move(read.stresses)};
    } else if (loaded && loaded->testRecord) {
        record = loaded->testRecord;
    }

    std::optional<SessionHistory> history;
    // The history comes from the first of these that is present: --history, the --test-data
    // strains, the session's history, then the strains of the session's record.
    if (!options.historyPath.empty()) {
        const FirstLineResult firstLine = parseFirstLine(options.firstLineText);
        if (!firstLine.ok()) {
            return fail(exitHistory, firstLine.error);
        }
        HistoryReadResult read =
            readHistoryFile(options.historyPath, firstLine.firstLine, separator);
        if (read.openFailed) {
            return fail(exitHistory, read.error);
        }
        // An incomplete reading prints its message and the values read are used; the exit status
        // can still be 0.
        if (!read.complete()) {
            std::fprintf(stderr, "looplab-batch: %s\n", read.error.c_str());
        }
        history = SessionHistory{options.historyPath, firstLine.firstLine, std::move(read.values)};
    } else if (!options.testDataPath.empty()) {
        // record was set above from --test-data, so its strains are present.
        history = SessionHistory{options.testDataPath, 1, record->strains};
    } else if (loaded && loaded->history) {
        history = loaded->history;
    } else if (record) {
        history = SessionHistory{record->source, 1, record->strains};
    }
    // With --test-data, both history and record are set here. A --history whose length differs
    // from the record's is a usage error.
    if (!options.testDataPath.empty() && history->values.size() != record->strains.size()) {
        return fail(exitUsage, "the history has " + std::to_string(history->values.size()) +
                                   " steps and the test record " +
                                   std::to_string(record->strains.size()) +
                                   ": they must have the same number of steps");
    }
    if (!options.comparePath.empty()) {
        if (!record) {
            return fail(exitUsage, "--compare needs a test record (--test-data FILE, or a "
                                   "session with one)");
        }
        // A comparison needs one computed stress per record step, so the history must match the
        // record's length. This also catches a session whose record and history differ.
        if (!history || history->values.size() != record->strains.size()) {
            return fail(exitUsage, "--compare needs the loops computed on the test record's "
                                   "strains: the history and the record differ in length");
        }
    }

    // Saving happens before any computation, so the session is written even if a later step fails.
    // Without --output the run ends here and nothing goes to standard output.
    if (!options.saveSessionPath.empty()) {
        const Session session =
            describedSession(defined, history, record, loaded ? &*loaded : nullptr);
        if (std::string error = writeSessionFile(options.saveSessionPath, session);
            !error.empty()) {
            return fail(exitOutput, error);
        }
        if (!options.haveOutput) {
            return exitDone;
        }
    }
    // A missing history becomes fatal only here, after a session could be saved without one.
    if (!history) {
        return fail(exitUsage, "no history: give --history FILE, or a session that has one");
    }
    // With no materials, --metrics given, a record present and no --output, only the record's
    // half-cycles are written, labelled TEST. No loop table is produced in that case.
    if (defined.empty() && !options.metricsPath.empty() && record && !options.haveOutput) {
        // The record measured alone.
        const LoopMetrics metrics =
            loopMetrics(record->strains, record->stresses,
                        band.value_or(defaultRecordReversalBand(record->strains)));
        if (std::string error =
                writeTable(options.metricsPath, metricsTableText({{"TEST", &metrics}}, separator));
            !error.empty()) {
            return fail(exitOutput, error);
        }
        return exitDone;
    }

    DispHistory strains;
    // The history's values are moved out, so history must not be read after this.
    strains.values = std::move(history->values);
    std::vector<UniaxialMaterial*> selected;
    for (const DefinedMaterial& m : defined) {
        // The loops borrow the materials; defined owns them and outlives result.
        selected.push_back(m.material.get());
    }
    LoopOptions loopOptions;
    loopOptions.recordTangents = options.tangents;
    const auto computeStart = std::chrono::steady_clock::now();
    const LoopResult result = computeLoops(selected, {&strains}, loopOptions);
    // For benchmarks: the time of the computation alone, without reading and writing.
    if (const char* timing = std::getenv("LOOPLAB_BATCH_TIMING");
        timing != nullptr && *timing == '1') {
        const std::chrono::duration<double> seconds =
            std::chrono::steady_clock::now() - computeStart;
        std::fprintf(stderr, "compute_seconds=%.6f\n", seconds.count());
    }
    const std::vector<LoopColumn> columns = loopColumns(result, options.tangents);
    reportNonFinite(result);

    if (!options.comparePath.empty()) {
        std::vector<ComparisonRow> rows;
        for (const Loop& loop : result.loops) {
            // One comparison row is produced per loop, under the loop's name.
            rows.push_back({loop.name, compareStresses(loop.stresses, record->stresses)});
        }
        if (std::string error =
                writeTable(options.comparePath, comparisonTableText(rows, separator));
            !error.empty()) {
            return fail(exitOutput, error);
        }
    }
    if (!options.metricsPath.empty()) {
        std::vector<LoopMetrics> metrics;
        // Space for every loop plus the record is reserved up front because rows keep pointers
        // into metrics; a reallocation during push_back would leave them dangling.
        metrics.reserve(result.loops.size() + 1);
        std::vector<MetricsRows> rows;
        for (const Loop& loop : result.loops) {
            metrics.push_back(
                loopMetrics(result.strainsOf(loop), loop.stresses, band.value_or(0.0)));
            rows.push_back({loop.name, &metrics.back()});
        }
        if (record) {
            metrics.push_back(
                loopMetrics(record->strains, record->stresses,
                            band.value_or(defaultRecordReversalBand(record->strains))));
            rows.push_back({"TEST", &metrics.back()});
        }
        if (std::string error = writeTable(options.metricsPath, metricsTableText(rows, separator));
            !error.empty()) {
            return fail(exitOutput, error);
        }
    }

    // The loop table goes to the --output file, or else to standard output. It is written last,
    // after the comparison and metrics files.
    if (options.haveOutput) {
        if (std::string error = writeLoopCsvFile(options.outputPath, result, columns, separator);
            !error.empty()) {
            return fail(exitOutput, error);
        }
    } else if (!writeToStandardOutput(result, columns, separator)) {
        return fail(exitOutput, "cannot write to standard output");
    }
    return exitDone;
}
