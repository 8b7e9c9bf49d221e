/*
 * Reads a laboratory's delimited text of numbers into strain and stress columns, detecting
 * whatever the options leave open. readTestRecordText samples up to 200 data-like lines so that
 * detectFormat can pick the delimiter and decimal separator. It then walks the text to find the
 * first data row and the header lines above it, names the columns from those headers and resolves
 * the chosen columns by number or name. Finally it collects scaled rows until one fails to
 * convert. Every pass splits lines with splitFields and cleanField, so detection, naming and
 * reading see the same fields, and previewTestRecord shares the delimiter detection.
 */
#include "core/TestRecord.h"

#include "core/NumberText.h"
#include "core/TextFile.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace looplab {

namespace {

// Lines looked at to detect the delimiter and the decimal separator.
constexpr std::size_t sampleLines = 200;

// Uses the same rule as trimText: any byte up to 32.
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// A blank line or a comment ('#' as its first non-blank character) carries no data.
bool isSkipped(std::string_view line) {
    const std::string_view trimmed = trimText(line);
    return trimmed.empty() || trimmed.front() == '#';
}

// A field without its surrounding blanks and double quotes.
std::string_view cleanField(std::string_view field) {
    field = trimText(field);
    // Quotes are taken off only when both ends have one, and blanks inside them are trimmed too: "
    // 1,5 " in quotes gives "1,5".
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        field = trimText(field.substr(1, field.size() - 2));
    }
    return field;
}

char delimiterChar(Delimiter delimiter) {
    switch (delimiter) {
    case Delimiter::Tab:
        return '\t';
    case Delimiter::Semicolon:
        return ';';
    case Delimiter::Comma:
        return ',';
    default:
        return ' ';
    }
}

// Splits a line into its fields, reusing `fields`.
void splitFields(std::string_view line, Delimiter delimiter,
                 std::vector<std::string_view>& fields) {
    fields.clear();
    // Runs of blanks act as one delimiter here, so leading, trailing or repeated blanks never make
    // empty fields.
    if (delimiter == Delimiter::Blank) {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && isBlank(line[i])) {
                ++i;
            }
            const std::size_t start = i;
            while (i < line.size() && !isBlank(line[i])) {
                ++i;
            }
            if (i > start) {
                fields.push_back(cleanField(line.substr(start, i - start)));
            }
        }
        return;
    }
    const char separator = delimiterChar(delimiter);
    std::size_t start = 0;
    for (;;) {
        // Each separator ends a field, so "1;;2" gives three fields with an empty middle one, and
        // a trailing separator gives an empty last field. For the last field end is npos, and
        // substr takes the rest of the line.
        const std::size_t end = line.find(separator, start);
        fields.push_back(cleanField(line.substr(start, end - start)));
        if (end == std::string_view::npos) {
            return;
        }
        start = end + 1;
    }
}

bool converts(std::string_view field, char decimal, double& value) {
    return parseDouble(field, decimal, value);
}

struct Line {
    int number; ///< 1-based
    std::string_view text;
};

// The chosen column as a 0-based index, or -1 while it is chosen by name.
int indexOf(const ColumnChoice& column) {
    // Number 1 maps to index 0. A number below 1 also comes out negative and is then treated like
    // a name, so every field has to convert.
    return column.name.empty() ? column.number - 1 : -1;
}

// A line is a data row when the chosen columns convert; a column chosen by name is not known
// yet, so every field must convert then.
bool isDataRow(const std::vector<std::string_view>& fields, char decimal, int strainIndex,
               int stressIndex) {
    double value = 0.0;
    if (strainIndex < 0 || stressIndex < 0) {
        return !fields.empty() && std::all_of(fields.begin(), fields.end(),
                                              [&](auto f) { return converts(f, decimal, value); });
    }
    // A row too short to hold a chosen column is not a data row.
    const auto fieldConverts = [&](int index) {
        return index < static_cast<int>(fields.size()) &&
               converts(fields[static_cast<std::size_t>(index)], decimal, value);
    };
    return fieldConverts(strainIndex) && fieldConverts(stressIndex);
}

struct Format {
    Delimiter delimiter;
    char decimal;
};

// The delimiter and decimal separator under which most sample lines are rows of numbers (two
// fields at least, all converting); failing that, under which the chosen columns convert in most
// lines. Ties go to the earlier of tab, semicolon, comma, blanks and to '.' before ','.
Format detectFormat(const std::vector<Line>& sample, const TestRecordOptions& options) {
    // A comma delimiter is tried only with '.', since it would split ',' decimals apart.
    static constexpr std::array<Format, 7> candidates{{{Delimiter::Tab, '.'},
                                                       {Delimiter::Tab, ','},
                                                       {Delimiter::Semicolon, '.'},
                                                       {Delimiter::Semicolon, ','},
                                                       {Delimiter::Comma, '.'},
                                                       {Delimiter::Blank, '.'},
                                                       {Delimiter::Blank, ','}}};
    const int strainIndex = indexOf(options.strainColumn);
    const int stressIndex = indexOf(options.stressColumn);
    // This starting value stands when the options rule out every candidate, as a comma delimiter
    // with ',' does, or when no sample line counts under any candidate. The given settings are
    // then returned, else blanks and '.'.
    Format best{options.delimiter == Delimiter::Detect ? Delimiter::Blank : options.delimiter,
                options.decimalSeparator != 0 ? options.decimalSeparator : '.'};
    int bestRows = 0, bestChosen = 0;
    std::vector<std::string_view> fields;
    for (const Format& candidate : candidates) {
        if ((options.delimiter != Delimiter::Detect && candidate.delimiter != options.delimiter) ||
            (options.decimalSeparator != 0 && candidate.decimal != options.decimalSeparator)) {
            continue;
        }
        int rows = 0, chosen = 0;
        for (const Line& line : sample) {
            splitFields(line.text, candidate.delimiter, fields);
            // A row needs two fields at least, so a line that splits into a single number never
            // votes for a delimiter.
            if (fields.size() >= 2 && isDataRow(fields, candidate.decimal, -1, -1)) {
                ++rows;
            }
            if (strainIndex >= 0 && stressIndex >= 0 &&
                isDataRow(fields, candidate.decimal, strainIndex, stressIndex)) {
                ++chosen;
            }
        }
        // Only a strictly larger count replaces the best, which gives ties to the earlier
        // candidate; the chosen-column count decides only while no candidate has found any full
        // row. Example: with lines like "1,5;2,5", semicolon with ',' makes every line a row,
        // while semicolon with '.' and all other candidates make none.
        if (rows > bestRows || (bestRows == 0 && rows == 0 && chosen > bestChosen)) {
            best = candidate;
            bestRows = rows;
            bestChosen = chosen;
        }
    }
    return best;
}

// The lines that may carry data, from the first data line if one is given, as far as detection
// needs them.
std::vector<Line> detectionSample(std::string_view text, int firstDataLine) {
    std::vector<Line> sample;
    int lineNumber = 0;
    // Lines before firstDataLine are counted for numbering but not kept; a firstDataLine of 0
    // keeps every data-like line from the start.
    forEachLine(text, [&](std::string_view line) {
        ++lineNumber;
        if (lineNumber >= firstDataLine && !isSkipped(line)) {
            sample.push_back({lineNumber, line});
        }
        // Returning false ends the walk once 200 lines are kept, so large files are not scanned
        // whole for detection.
        return sample.size() < sampleLines;
    });
    return sample;
}

// Every field of a units line is empty or in brackets: "[mm/mm]", "(MPa)".
bool isUnitsLine(const std::vector<std::string_view>& fields) {
    bool any = false;
    for (const std::string_view f : fields) {
        if (f.empty()) {
            continue;
        }
        // A field counts only when it both starts and ends with a matching bracket; a line of only
        // empty fields is no units line, since any stays false.
        const bool bracketed = f.size() >= 2 && ((f.front() == '[' && f.back() == ']') ||
                                                 (f.front() == '(' && f.back() == ')'));
        if (!bracketed) {
            return false;
        }
        any = true;
    }
    return any;
}

std::vector<std::string> columnNamesFrom(const std::vector<Line>& headers, Delimiter delimiter) {
    std::vector<std::string> names;
    if (headers.empty()) {
        return names;
    }
    std::vector<std::string_view> last, before;
    splitFields(headers.back().text, delimiter, last);
    // A units line is joined to the names line above only when both split into the same number of
    // fields: "Strain;Stress" over "[%];[MPa]" gives "Strain [%]" and "Stress [MPa]". Otherwise
    // the last header line alone names the columns.
    if (headers.size() >= 2 && isUnitsLine(last)) {
        splitFields(headers[headers.size() - 2].text, delimiter, before);
        if (before.size() == last.size()) {
            for (std::size_t i = 0; i < last.size(); ++i) {
                std::string name = utf8Text(before[i]);
                if (!last[i].empty()) {
                    // A column with a unit but no name takes the unit alone, without a leading
                    // space.
                    name += (name.empty() ? "" : " ") + utf8Text(last[i]);
                }
                names.push_back(std::move(name));
            }
            return names;
        }
    }
    for (const std::string_view f : last) {
        names.push_back(utf8Text(f));
    }
    return names;
}

std::string lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The 1-based column of a choice, or 0 with the reason in error.
int resolveColumn(const ColumnChoice& choice, const std::vector<std::string>& names, int columns,
                  std::string& error) {
    if (choice.name.empty()) {
        if (choice.number < 1) {
            error = "column numbers start at 1 (" + std::to_string(choice.number) + " given)";
            return 0;
        }
        // Column numbers are checked against the field count of the first data row, not of later
        // rows.
        if (choice.number > columns) {
            error = "column " + std::to_string(choice.number) + " does not exist: the data has " +
                    std::to_string(columns) + (columns == 1 ? " column" : " columns");
            return 0;
        }
        return choice.number;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        // An exact match wins first, even when the name would also match other columns loosely.
        if (names[i] == choice.name) {
            return static_cast<int>(i) + 1;
        }
    }
    // A name without its unit, or in other letter case, when that is unambiguous.
    int found = 0, matches = 0;
    const std::string wanted = lowercase(choice.name);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = lowercase(names[i]);
        // rfind at position 0 tests for a prefix, so "strain" matches "Strain", "Strain [%]" and
        // "strain (mm/mm)". Two such columns make the choice ambiguous, and it fails with the list
        // of names.
        if (name == wanted || name.rfind(wanted + " [", 0) == 0 ||
            name.rfind(wanted + " (", 0) == 0) {
            found = static_cast<int>(i) + 1;
            ++matches;
        }
    }
    if (matches == 1) {
        return found;
    }
    if (names.empty()) {
        error = "no column is named \"" + choice.name +
                "\": the file has no header line naming "
                "its columns";
    } else {
        error = "no column is named \"" + choice.name + "\"; the columns are:";
        for (std::size_t i = 0; i < names.size(); ++i) {
            error += (i == 0 ? " \"" : ", \"") + names[i] + "\"";
        }
    }
    return 0;
}

std::string columnsText(const TestRecord& record) {
    return "columns " + std::to_string(record.strainColumn) + " and " +
           std::to_string(record.stressColumn);
}

} // namespace

std::string_view delimiterName(Delimiter delimiter) {
    switch (delimiter) {
    case Delimiter::Detect:
        return "detect";
    case Delimiter::Tab:
        return "tab";
    case Delimiter::Semicolon:
        return "semicolon";
    case Delimiter::Comma:
        return "comma";
    case Delimiter::Blank:
        return "blank";
    }
    return "blank";
}

TestRecord readTestRecordText(std::string_view bytes, const TestRecordOptions& options) {
    std::string converted;
    const std::string_view text = textWithoutByteOrderMark(bytes, converted);
    TestRecord record;

    const Format format = detectFormat(detectionSample(text, options.firstDataLine), options);
    record.delimiter = format.delimiter;
    record.decimalSeparator = format.decimal;

    // The first data row, and the header lines above it. When no line has numbers in the chosen
    // columns, the first row of numbers still tells the columns there are, so that a column
    // beyond them is named as the problem.
    std::vector<Line> headers;
    std::vector<std::string_view> fields;
    // Runs once or twice; headers is cleared on each run, and record.firstDataLine stays 0 if no
    // line qualifies. With a given firstDataLine, the first line at or after it that is not
    // skipped is taken as data without checking its fields.
    const auto findData = [&](int strainIndex, int stressIndex) {
        headers.clear();
        int lineNumber = 0;
        forEachLine(text, [&](std::string_view line) {
            ++lineNumber;
            if (isSkipped(line)) {
                return true;
            }
            splitFields(line, record.delimiter, fields);
            const bool data = options.firstDataLine > 0 ? lineNumber >= options.firstDataLine
                                                        : isDataRow(fields, record.decimalSeparator,
                                                                    strainIndex, stressIndex);
            if (!data) {
                headers.push_back({lineNumber, line});
                return true;
            }
            record.firstDataLine = lineNumber;
            record.columnCount = static_cast<int>(fields.size());
            return false;
        });
    };
    findData(indexOf(options.strainColumn), indexOf(options.stressColumn));
    if (record.firstDataLine == 0) {
        // The fallback asks for a line whose fields are all numeric, so a chosen column beyond the
        // data's width still gets a columnCount and resolveColumn can name it as missing.
        findData(-1, -1);
    }
    record.columnNames = columnNamesFrom(headers, record.delimiter);
    if (record.firstDataLine == 0) {
        record.error = "no data rows: no line holds numbers in the chosen columns";
        return record;
    }
    // The stress column is resolved only after the strain column succeeds, so error keeps the
    // first problem.
    record.strainColumn =
        resolveColumn(options.strainColumn, record.columnNames, record.columnCount, record.error);
    if (record.ok()) {
        record.stressColumn = resolveColumn(options.stressColumn, record.columnNames,
                                            record.columnCount, record.error);
    }
    if (!record.ok()) {
        return record;
    }

    // The rows, until one does not convert.
    const std::size_t strainField = static_cast<std::size_t>(record.strainColumn - 1);
    const std::size_t stressField = static_cast<std::size_t>(record.stressColumn - 1);
    int lineNumber = 0;
    forEachLine(text, [&](std::string_view line) {
        ++lineNumber;
        // Blank and comment lines are skipped among the data rows too, so they do not stop the
        // reading.
        if (lineNumber < record.firstDataLine || isSkipped(line)) {
            return true;
        }
        splitFields(line, record.delimiter, fields);
        double strain = 0.0, stress = 0.0;
        // A row too short for either column, or with either field not converting, stops the
        // reading; the warning names the line and the count of rows kept.
        if (strainField >= fields.size() || stressField >= fields.size() ||
            !converts(fields[strainField], record.decimalSeparator, strain) ||
            !converts(fields[stressField], record.decimalSeparator, stress)) {
            const std::size_t rows = record.strains.size();
            record.warning = "Reading stopped at line " + std::to_string(lineNumber) +
                             ", which has no numbers in " + columnsText(record) + ": \"" +
                             displayText(trimText(line)) + "\". The " + std::to_string(rows) +
                             (rows == 1 ? " row" : " rows") + " above it are used.";
            return false;
        }
        // The scales are applied after conversion, so with strainScale 0.01 a strain written in %
        // reads as a fraction.
        record.strains.push_back(strain * options.strainScale);
        record.stresses.push_back(stress * options.stressScale);
        return true;
    });
    if (record.strains.empty()) {
        // When the first data line itself fails there are no rows, so this becomes an error and
        // the warning is dropped.
        record.error = "no data rows: line " + std::to_string(record.firstDataLine) +
                       " has no numbers in " + columnsText(record);
        record.warning.clear();
    }
    return record;
}

TestRecord readTestRecordFile(const std::string& path, const TestRecordOptions& options) {
    FileBytes file = readRegularFile(path);
    if (!file.ok()) {
        TestRecord record;
        record.error = std::move(file.error);
        return record;
    }
    return readTestRecordText(file.bytes, options);
}

RecordPreview previewTestRecord(std::string_view bytes, Delimiter delimiter, int maxLines) {
    std::string converted;
    const std::string_view text = textWithoutByteOrderMark(bytes, converted);
    RecordPreview preview;
    if (delimiter == Delimiter::Detect) {
        // Detection here uses the default options (columns 1 and 2, everything else detected), and
        // only its delimiter is kept.
        delimiter = detectFormat(detectionSample(text, 0), TestRecordOptions{}).delimiter;
    }
    preview.delimiter = delimiter;
    std::vector<std::string_view> fields;
    int lineNumber = 0;
    forEachLine(text, [&](std::string_view line) {
        std::vector<std::string> row;
        // A skipped line keeps its whole text, untrimmed, as a single field.
        if (isSkipped(line)) {
            row.push_back(utf8Text(line));
        } else {
            splitFields(line, delimiter, fields);
            for (const std::string_view f : fields) {
                row.push_back(utf8Text(f));
            }
        }
        preview.rows.push_back(std::move(row));
        return ++lineNumber < maxLines;
    });
    return preview;
}

} // namespace looplab
