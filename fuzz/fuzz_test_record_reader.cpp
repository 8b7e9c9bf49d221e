// The test-record reader on arbitrary bytes and option combinations: rows or a message, never a
// crash, a hang or a leak.
//
// Input: byte 0 picks the delimiter (bits 0..2) and the decimal separator (bits 3..4); byte 1
// the first data line (0: detect); byte 2 the strain column and byte 3 the stress column (0:
// by name, the next bytes up to a NUL); then the file's content.

#include "FuzzInput.h"

#include "core/TestRecord.h"

#include <cmath>
#include <string>

using looplab::fuzz::ByteReader;
using looplab::fuzz::require;

namespace {

looplab::ColumnChoice pickColumn(ByteReader& in) {
    const std::uint8_t number = in.byte();
    if (number != 0) {
        return {number % 8, {}};
    }
    std::string name;
    while (!in.empty()) {
        const char c = static_cast<char>(in.byte());
        if (c == '\0' || name.size() > 16) {
            break;
        }
        name.push_back(c);
    }
    return {0, name};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    looplab::TestRecordOptions options;
    const std::uint8_t settings = in.byte();
    constexpr looplab::Delimiter delimiters[] = {
        looplab::Delimiter::Detect, looplab::Delimiter::Tab, looplab::Delimiter::Semicolon,
        looplab::Delimiter::Comma, looplab::Delimiter::Blank};
    options.delimiter = delimiters[(settings & 7) % 5];
    constexpr char decimals[] = {0, '.', ',', 0};
    options.decimalSeparator = decimals[(settings >> 3) & 3];
    options.firstDataLine = in.byte() % 16;
    options.strainColumn = pickColumn(in);
    options.stressColumn = pickColumn(in);
    const std::string_view bytes = in.rest();

    const looplab::TestRecord record = looplab::readTestRecordText(bytes, options);
    require(record.strains.size() == record.stresses.size(), "one stress per strain");
    if (!record.ok()) {
        require(record.strains.empty(), "a refused record gives no rows");
    } else {
        require(!record.strains.empty(), "an accepted record has rows");
        require(record.strainColumn >= 1 && record.strainColumn <= record.columnCount,
                "the strain column exists");
        require(record.stressColumn >= 1 && record.stressColumn <= record.columnCount,
                "the stress column exists");
        for (std::size_t i = 0; i < record.strains.size(); ++i) {
            require(std::isfinite(record.strains[i]) && std::isfinite(record.stresses[i]),
                    "values are finite");
        }
        // Reading again with the settings found gives the same rows.
        looplab::TestRecordOptions found = options;
        found.delimiter = record.delimiter;
        found.decimalSeparator = record.decimalSeparator;
        found.firstDataLine = record.firstDataLine;
        const looplab::TestRecord again = looplab::readTestRecordText(bytes, found);
        require(again.strains == record.strains && again.stresses == record.stresses,
                "the found settings read the same rows");
    }
    looplab::previewTestRecord(bytes, options.delimiter, 20);
    return 0;
}
