/*
 * Turns history text into strain values: readHistoryFile loads the bytes, readHistoryText drops
 * any byte-order mark and clamps the first line, and readLines converts one trimmed line at a time
 * until a line fails. parseFirstLine checks the user's first-line answer on its own, so
 * readHistoryText clamps a bad value instead of reporting it.
 */
#include "core/HistoryFile.h"

#include "core/NumberText.h"
#include "core/TextFile.h"

namespace looplab {

namespace {

// Converts each line from the first one on until one does not convert.
HistoryReadResult readLines(std::string_view text, int firstLine, char separator) {
    HistoryReadResult result;
    // firstLine is at least 1 here because readHistoryText clamps it, so this cannot wrap; a
    // firstLine of 3 skips line indices 0 and 1.
    const std::size_t firstIndex = static_cast<std::size_t>(firstLine) - 1;
    std::size_t lineIndex = 0;
    forEachLine(text, [&](std::string_view rawLine) {
        if (lineIndex++ < firstIndex) {
            return true;
        }
        const std::string_view line = trimText(rawLine);
        double value = 0.0;
        if (!parseDouble(line, separator, value)) {
            // The values pushed before this line stay in the result, so a caller gets a partial
            // history along with the message.
            result.error = floatConversionError(displayText(line));
            return false;
        }
        result.values.push_back(value);
        return true;
    });
    return result;
}

} // namespace

FirstLineResult parseFirstLine(std::string_view text) {
    FirstLineResult result;
    const std::string_view trimmed = trimText(text);
    int value = 0;
    if (!parseInt32(trimmed, value)) {
        result.error = integerConversionError(trimmed);
        return result;
    }
    if (value <= 0) {
        result.error = "First Line must be greater than 0!";
        return result;
    }
    result.firstLine = value;
    return result;
}

HistoryReadResult readHistoryText(std::string_view bytes, int firstLine, char decimalSeparator) {
    // Zero or a negative number reads from the first line instead of failing; only parseFirstLine
    // refuses such values.
    if (firstLine <= 0) {
        firstLine = 1;
    }
    std::string converted;
    return readLines(textWithoutByteOrderMark(bytes, converted), firstLine, decimalSeparator);
}

HistoryReadResult readHistoryFile(const std::string& path, int firstLine, char decimalSeparator) {
    FileBytes file = readRegularFile(path);
    if (!file.ok()) {
        HistoryReadResult result;
        result.openFailed = true;
        result.error = std::move(file.error);
        return result;
    }
    return readHistoryText(file.bytes, firstLine, decimalSeparator);
}

} // namespace looplab
