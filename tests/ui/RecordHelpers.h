#pragma once

// What the test-record and calibration window tests share: a cyclic strain path, the stresses a
// model answers along it, and a record file of both that reads back to the same bits.

#include "WindowHelpers.h"

#include "core/HistoryFile.h"
#include "core/LoopComputation.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <vector>

namespace looplab::test {

// 0 → +peak → −peak → +peak in steps of peak/steps.
inline std::vector<double> cyclicStrains(double peak = 0.004, int steps = 20) {
    std::vector<double> strains;
    const double step = peak / steps;
    for (int i = 0; i <= steps; ++i) {
        strains.push_back(i * step);
    }
    for (int i = steps - 1; i >= -steps; --i) {
        strains.push_back(i * step);
    }
    for (int i = -steps + 1; i <= steps; ++i) {
        strains.push_back(i * step);
    }
    return strains;
}

// The stresses the model with these values answers along the strains, as Plot Loops computes
// them.
inline std::vector<double> modelStresses(const char* className, const std::vector<double>& values,
                                         const std::vector<double>& strains) {
    BuildOutcome built = buildMaterial(*findModel(className), values);
    DispHistory history;
    history.values = strains;
    LoopResult result = computeLoops({built.material.get()}, {&history});
    return result.loops.front().stresses;
}

// A tab-separated record with a header line; every value with 17 significant digits.
inline QByteArray recordText(const std::vector<double>& strains,
                             const std::vector<double>& stresses) {
    QByteArray text = "strain\tstress\n";
    char line[96];
    for (std::size_t i = 0; i < strains.size(); ++i) {
        std::snprintf(line, sizeof line, "%.17g\t%.17g\n", strains[i], stresses[i]);
        text += line;
    }
    return text;
}

} // namespace looplab::test
