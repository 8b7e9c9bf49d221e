#pragma once

#include <string>
#include <vector>

namespace looplab::batch {

// Exit status of looplab-batch.
constexpr int exitDone = 0;
constexpr int exitUsage = 1;   ///< bad command line, material definition or session file
constexpr int exitHistory = 2; ///< history file that cannot be opened, or a bad first line
constexpr int exitOutput = 3;  ///< output file that cannot be written

extern const char* const usageText;

// The command line, as given.
struct Options {
    bool list = false;
    bool tangents = false;
    std::string historyPath;
    std::string firstLineText = "1";
    std::string outputPath;
    bool haveOutput = false;
    std::vector<std::string> materials; ///< "TYPE NAME [P1 ...]", in order
    std::string sessionPath;            ///< --session: materials and history to start from
    std::string saveSessionPath;        ///< --save-session: write the described session

    // A test record: its file and the reading settings as given (empty: detect / default).
    std::string testDataPath;
    std::string strainColumn; ///< a 1-based number or a header name
    std::string stressColumn;
    std::string dataFirstLineText;
    std::string delimiterText; ///< tab, semicolon, comma, blank
    bool decimalComma = false;
    std::string strainScaleText;
    std::string stressScaleText;

    // A calibration: the material to fit, the parameters, their bounds ("P=LO:HI" each).
    std::string calibrateDefinition;
    std::string fitList;
    std::vector<std::string> bounds;
    std::string maxEvaluationsText;
    std::string seedText;
    bool localOnly = false;

    std::string comparePath;      ///< --compare: the comparison table
    std::string metricsPath;      ///< --metrics: the loop metrics table
    std::string reversalBandText; ///< --reversal-band: δ of the metrics
};

// Parses the command line; returns "" or the reason it is wrong.
std::string parseOptions(int argc, char** argv, Options& options);

// --calibrate: fits the material to the test record and prints it; returns the exit status.
int runCalibration(const Options& options, char decimalSeparator);

} // namespace looplab::batch
