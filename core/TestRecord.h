#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace looplab {

// A measured stress–strain record: a laboratory's export of columns (not a file of our own), read
// as a strain path to drive the models along and a stress to compare them with.

enum class Delimiter { Detect, Tab, Semicolon, Comma, Blank };

// "tab", "semicolon", "comma", "blank" ("detect" for Detect).
std::string_view delimiterName(Delimiter delimiter);

// A column, by its 1-based number or by its header name (when name is not empty).
struct ColumnChoice {
    int number = 0;
    std::string name;
};

struct TestRecordOptions {
    Delimiter delimiter = Delimiter::Detect;
    char decimalSeparator = 0; ///< '.' or ','; 0: detect
    int firstDataLine = 0;     ///< 1-based line of the first data row; 0: detect
    ColumnChoice strainColumn{1, {}};
    ColumnChoice stressColumn{2, {}};
    double strainScale = 1.0; ///< 0.01 for strains in %, say
    double stressScale = 1.0; ///< 1/area for forces, say
};

// What reading a record gave. The settings are those detected or given, so that a dialog can
// show them and a second read with them gives the same rows.
struct TestRecord {
    std::vector<double> strains;          ///< scaled
    std::vector<double> stresses;         ///< scaled, one per strain
    std::vector<std::string> columnNames; ///< from the header; "" where a column has none
    int columnCount = 0;                  ///< fields of the first data row
    Delimiter delimiter = Delimiter::Blank;
    char decimalSeparator = '.';
    int firstDataLine = 0; ///< 1-based
    int strainColumn = 0;  ///< 1-based, resolved
    int stressColumn = 0;  ///< 1-based, resolved
    std::string error;     ///< no rows at all: the file, a column or the data could not be used
    std::string warning;   ///< the reading stopped early; the rows above are kept
    bool ok() const { return error.empty(); }
};

// Reads a record from its bytes. The byte-order mark and line ends are handled as the history
// reader does; blank lines and lines starting with '#' are skipped; the delimiter (tab, semicolon,
// comma, runs of blanks) and the decimal separator ('.' unless the numbers use ',' and the
// delimiter is not a comma) are detected unless given; the first data line is the first line
// from which the chosen columns convert, unless given, and the last header line before it names
// the columns (a units line after a names line, every field in brackets, is joined to the
// names: "Strain [%]"). Reading stops at the first data line whose chosen fields do not
// convert, with a warning naming its number and text, keeping the rows above.
TestRecord readTestRecordText(std::string_view bytes, const TestRecordOptions& options);
// The same from a file; a file that cannot be read gives the "Cannot open file" error.
TestRecord readTestRecordFile(const std::string& path, const TestRecordOptions& options);

// The first lines of a file split into fields with the given (or detected) delimiter, for a
// preview: at most maxLines lines, skipped lines included as they stand (one field).
struct RecordPreview {
    std::vector<std::vector<std::string>> rows;
    Delimiter delimiter = Delimiter::Blank;
};
RecordPreview previewTestRecord(std::string_view bytes, Delimiter delimiter, int maxLines = 20);

} // namespace looplab
