/*
 * Builds the exported loop table. loopColumns chooses which stress and tangent vectors appear, and
 * LoopTableWriter formats rows and hands them to a sink in large pieces. loopTableText and
 * writeLoopCsvFile supply a string or an atomic file as that sink. Columns point into the
 * LoopResult, so the result must outlive them.
 */
#include "core/LoopExport.h"

#include "core/NumberText.h"

namespace looplab {

namespace {
// The buffer is handed to the sink once it reaches 256 KiB; the extra 4096 reserved below leaves
// room for the row that crosses that size.
constexpr std::size_t pieceSize = 1 << 18;
} // namespace

std::vector<LoopColumn> loopColumns(const LoopResult& result, bool withTangents) {
    std::vector<LoopColumn> columns;
    for (const Loop& loop : result.loops) {
        columns.push_back({loop.name, &loop.stresses});
        // A tangent column is added only when tangents were recorded, one per stress.
        if (withTangents && loop.tangents.size() == loop.stresses.size()) {
            columns.push_back({loop.name + " tangent", &loop.tangents});
        }
    }
    return columns;
}

bool LoopTableWriter::write(const LoopResult& result, const std::vector<LoopColumn>& columns,
                            char decimalSeparator, char fieldSeparator, const Sink& sink) {
    std::string buffer;
    buffer.reserve(pieceSize + 4096);
    buffer.append("Disp.").push_back(fieldSeparator);
    for (const LoopColumn& column : columns) {
        buffer.append(column.title).push_back(fieldSeparator);
    }
    buffer.append("\r\n");

    // The strain column is the history of the first loop; every row stays within the sizes
    // that exist, whatever the columns hold.
    const std::vector<double>* strains =
        result.loops.empty() ? nullptr : &result.strainsOf(result.loops.front());
    // Only the first loop sets the row count; without loops only the header is written, and
    // strains stays null but is never read because rows is 0.
    const std::size_t rows = result.loops.empty() ? 0 : result.loops.front().stresses.size();
    char number[40];
    for (std::size_t i = 0; i < rows; ++i) {
        const double strain = i < strains->size() ? (*strains)[i] : 0.0;
        buffer.append(number, formatNumber(strain, decimalSeparator, number));
        buffer.push_back(fieldSeparator);
        for (const LoopColumn& column : columns) {
            // A shorter column leaves its field empty but still writes the separator, so later
            // columns keep their place.
            if (i < column.values->size()) {
                buffer.append(number, formatNumber((*column.values)[i], decimalSeparator, number));
            }
            buffer.push_back(fieldSeparator);
        }
        buffer.append("\r\n");
        if (buffer.size() >= pieceSize) {
            if (!sink(buffer)) {
                return false;
            }
            // After a flush the buffer is cleared, so the final return sends only the remainder,
            // or nothing.
            buffer.clear();
        }
    }
    return buffer.empty() || sink(buffer);
}

std::string loopTableText(const LoopResult& result, const std::vector<LoopColumn>& columns,
                          char decimalSeparator, char fieldSeparator) {
    std::string text;
    LoopTableWriter::write(result, columns, decimalSeparator, fieldSeparator,
                           [&](std::string_view piece) {
                               text.append(piece);
                               return true;
                           });
    return text;
}

std::string csvFileName(std::string_view chosenPath) {
    const std::size_t nameStart = chosenPath.find_last_of('/');
    const std::size_t dot = chosenPath.find_last_of('.');
    std::string result(chosenPath);
    // Only a dot after the last '/' counts: "out/run.1/data" becomes "out/run.1/data.csv" and
    // "out/data.txt" becomes "out/data.csv".
    if (dot != std::string_view::npos && (nameStart == std::string_view::npos || dot > nameStart)) {
        result.resize(dot);
    }
    result.append(".csv");
    return result;
}

std::string writeLoopCsvFile(const std::string& path, const LoopResult& result,
                             const std::vector<LoopColumn>& columns, char decimalSeparator) {
    return writeFileAtomically(path, [&](const TextSink& sink) {
        return LoopTableWriter::write(result, columns, decimalSeparator, ',', sink);
    });
}

} // namespace looplab
