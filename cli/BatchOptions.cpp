/*
 * Parses looplab-batch's command line into an Options value and checks which combinations can run.
 * Flags set booleans, and --material and --bounds append to lists. Plain one-value options are
 * looked up in a table of member pointers, each storing its value into the matching Options field.
 * Nothing is converted here: numbers, columns and paths stay text for later steps, and only
 * missing values, unknown arguments and option conflicts are caught. A --calibrate run gets its
 * own conflict check in place of the general history requirement.
 */
#include "cli/BatchOptions.h"

#include <map>
#include <string_view>

namespace looplab::batch {

// main prints this text on standard error after the reason for a bad command line, and on standard
// output for --help. It describes the three forms: listing, loop computation and calibration.
const char* const usageText =
    "usage: looplab-batch --list\n"
    "       looplab-batch [--session FILE] [--history FILE [--first-line N]]\n"
    "                     [--material \"TYPE NAME [P1 P2 ...]\"]...\n"
    "                     [--output FILE] [--tangents] [--save-session FILE]\n"
    "                     [--test-data FILE [record options]] [--compare FILE]\n"
    "                     [--metrics FILE [--reversal-band D]]\n"
    "       looplab-batch --calibrate \"TYPE NAME [P1 ...]\" --test-data FILE [record options]\n"
    "                     --fit P,Q,... [--bounds P=LO:HI]... [--max-evaluations N]\n"
    "                     [--seed S] [--local-only]\n"
    "\n"
    "  --list          print every model of the catalogue with its parameters and defaults\n"
    "  --session       a session file (.looplab): its checked materials, in order, and its\n"
    "                  history; --history replaces the history, --material adds materials\n"
    "  --history       the strain history, one number per line\n"
    "  --first-line    the first line of data (default 1); earlier lines are skipped\n"
    "  --material      a model class name, a material name without blanks, then its parameters\n"
    "                  in constructor order; omitted trailing parameters take their defaults\n"
    "  --output        the CSV file to write (exactly this path); standard output otherwise\n"
    "  --tangents      add a \"NAME tangent\" column after each loop's stress column\n"
    "  --save-session  write the session this command line describes (its materials, all\n"
    "                  checked, and its history) and stop, unless --output is also given\n"
    "\n"
    "A test record (a laboratory's measured stress-strain columns):\n"
    "  --test-data FILE   read a record; its strains are the history unless --history is given\n"
    "                     (then both must have the same number of steps)\n"
    "  --strain-column C  the strain column: a number from 1 or a header name (default 1)\n"
    "  --stress-column C  the stress column (default 2)\n"
    "  --data-first-line N  the first data line (default: the first line of numbers)\n"
    "  --delimiter D      tab, semicolon, comma or blank (default: detected)\n"
    "  --decimal-comma    the record's numbers use a decimal comma (default: detected)\n"
    "  --strain-scale K   multiply the strains by K (0.01 for strains in %)\n"
    "  --stress-scale K   multiply the stresses by K (1/area for forces)\n"
    "  --compare FILE     write material,rms,nrmse,max_abs_error,step_of_max per material\n"
    "  --metrics FILE     write the half-cycles of every loop (and of the record, as TEST)\n"
    "  --reversal-band D  ignore strain turns smaller than D (default 0 for loops, 0.5 % of\n"
    "                     the strain range for the record)\n"
    "\n"
    "A calibration (fits a material to a test record and prints it as --material takes it):\n"
    "  --calibrate \"TYPE NAME [P1 ...]\"  the material and its start values\n"
    "  --fit P,Q,...        the parameters to fit\n"
    "  --bounds P=LO:HI     a closed interval for P (repeat per parameter; default: the\n"
    "                       catalogue's fitting range)\n"
    "  --max-evaluations N  the budget of model runs (default 4000)\n"
    "  --seed S             the seed of the global search (default 1)\n"
    "  --local-only         no global search: polish from the start values\n"
    "\n"
    "Numbers use the decimal separator of the numeric locale (LC_ALL, LC_NUMERIC, LANG).\n";

namespace {

// The options that take one value and only store it.
struct ValueOption {
    // A pointer to a string member of Options, so one table entry can store into its field through
    // options.*member.
    std::string Options::*member;
    // The words completing "OPTION needs ..." when the value is missing.
    const char* what;
};

const std::map<std::string_view, ValueOption>& valueOptions() {
    // Built on first use and kept. The keys view string literals, which live for the whole
    // program.
    static const std::map<std::string_view, ValueOption> options{
        {"--test-data", {&Options::testDataPath, "a file name"}},
        {"--strain-column", {&Options::strainColumn, "a column number or name"}},
        {"--stress-column", {&Options::stressColumn, "a column number or name"}},
        {"--data-first-line", {&Options::dataFirstLineText, "a line number"}},
        {"--delimiter", {&Options::delimiterText, "tab, semicolon, comma or blank"}},
        {"--strain-scale", {&Options::strainScaleText, "a number"}},
        {"--stress-scale", {&Options::stressScaleText, "a number"}},
        {"--calibrate", {&Options::calibrateDefinition, "\"TYPE NAME [P1 P2 ...]\""}},
        {"--fit", {&Options::fitList, "parameter names separated by commas"}},
        {"--max-evaluations", {&Options::maxEvaluationsText, "a number of evaluations"}},
        {"--seed", {&Options::seedText, "a whole number"}},
        {"--compare", {&Options::comparePath, "a file name"}},
        {"--metrics", {&Options::metricsPath, "a file name"}},
        {"--reversal-band", {&Options::reversalBandText, "a number"}},
    };
    return options;
}

// --calibrate fits one material to a record and prints it; it computes no loops.
std::string calibrationConflicts(const Options& options) {
    // A calibration needs a record and a fit list. It refuses every option of the loop
    // computation: materials, history, output, sessions, comparison, metrics and tangents.
    if (options.testDataPath.empty()) {
        return "--calibrate needs a test record: --test-data FILE";
    }
    if (options.fitList.empty()) {
        return "--calibrate needs the parameters to fit: --fit P,Q,...";
    }
    if (!options.materials.empty() || !options.historyPath.empty() || options.haveOutput ||
        !options.sessionPath.empty() || !options.saveSessionPath.empty() ||
        !options.comparePath.empty() || !options.metricsPath.empty() || options.tangents) {
        return "--calibrate takes only a test record and the calibration options";
    }
    return {};
}

} // namespace

std::string parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the value and advances i past it, so the loop never reads
        // that value as an option. Any next argument counts, even one starting with --; the lambda
        // fails only when the option is the last argument.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        // --list, --tangents, --decimal-comma and --local-only take no value, and repeating one
        // changes nothing.
        if (arg == "--list") {
            options.list = true;
        } else if (arg == "--tangents") {
            options.tangents = true;
        } else if (arg == "--history") {
            if (!value(options.historyPath)) {
                return "--history needs a file name";
            }
        } else if (arg == "--first-line") {
            if (!value(options.firstLineText)) {
                return "--first-line needs a line number";
            }
        } else if (arg == "--output") {
            if (!value(options.outputPath)) {
                return "--output needs a file name";
            }
            // haveOutput, not a non-empty path, marks that --output was given, so even an empty
            // path counts as given.
            options.haveOutput = true;
        } else if (arg == "--material") {
            std::string definition;
            if (!value(definition)) {
                return "--material needs \"TYPE NAME [P1 P2 ...]\"";
            }
            // Each --material is appended, keeping the command line's order.
            options.materials.push_back(definition);
        } else if (arg == "--session") {
            if (!value(options.sessionPath)) {
                return "--session needs a file name";
            }
        } else if (arg == "--save-session") {
            if (!value(options.saveSessionPath)) {
                return "--save-session needs a file name";
            }
        } else if (arg == "--decimal-comma") {
            options.decimalComma = true;
        } else if (arg == "--local-only") {
            options.localOnly = true;
        } else if (arg == "--bounds") {
            std::string bound;
            if (!value(bound)) {
                return "--bounds needs P=LO:HI";
            }
            options.bounds.push_back(bound);
        } else if (const auto it = valueOptions().find(arg); it != valueOptions().end()) {
            if (!value(options.*(it->second.member))) {
                return std::string(arg) + " needs " + it->second.what;
            }
        } else {
            // Anything not matched, positional text included, is reported at once as an unknown
            // argument.
            return "unknown argument \"" + std::string(arg) + "\"";
        }
    }
    // A calibration skips the history requirement below; its own checks decide.
    if (!options.calibrateDefinition.empty()) {
        return calibrationConflicts(options);
    }
    // Loops are computed unless --save-session is given without --output; only then is no history
    // source needed.
    const bool computes = options.saveSessionPath.empty() || options.haveOutput;
    // Apart from --list, a computing run needs a strain source: --history, --test-data or a
    // session.
    if (!options.list && computes && options.historyPath.empty() && options.sessionPath.empty() &&
        options.testDataPath.empty()) {
        return "--history FILE (or --test-data FILE, or a --session with a history) is required";
    }
    return {};
}

} // namespace looplab::batch
