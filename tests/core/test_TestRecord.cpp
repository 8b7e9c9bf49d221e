// Reading laboratory records: the file shapes engineers get, and the errors they make.

#include "core/TestRecord.h"

#include <gtest/gtest.h>

using namespace looplab;

namespace {

// Selects a column by its 1-based number, with no name.
ColumnChoice column(int number) {
    return {number, {}};
}
// Selects a column by name; number 0 marks the choice as not by number.
ColumnChoice column(const char* name) {
    return {0, name};
}

} // namespace

TEST(TestRecord, ReadsEveryFileShape) {
    struct Case {
        const char* what;
        std::string bytes;
        TestRecordOptions options;
        Delimiter delimiter;
        char decimal;
        int firstDataLine;
        std::vector<double> strains;
        std::vector<double> stresses;
        std::vector<std::string> names;
    };
    // Default options detect the delimiter, the decimal separator and the first data line, and
    // read strain from column 1 and stress from column 2.
    TestRecordOptions defaults;
    TestRecordOptions timeFirst;
    // The time column comes first in that case, so strain and stress move to columns 2 and 3.
    timeFirst.strainColumn = column(2);
    timeFirst.stressColumn = column(3);
    TestRecordOptions percent;
    // Scale factors multiply each value read: strain 1 becomes 0.01 and stress 100 becomes 200.
    percent.strainScale = 0.01;
    percent.stressScale = 2.0;
    const std::vector<Case> cases = {
        {"tab",
         "strain\tstress\n0.001\t200\n0.002\t300\n",
         defaults,
         Delimiter::Tab,
         '.',
         2,
         {0.001, 0.002},
         {200, 300},
         {"strain", "stress"}},
        {"semicolon, decimal comma, header block, units line",
         "Specimen: S1\nDate: 2026-05-01\nStrain;Stress\n[mm/mm];[MPa]\n0,001;200,5\n-0,002;-310\n",
         defaults,
         Delimiter::Semicolon,
         ',',
         5,
         {0.001, -0.002},
         {200.5, -310},
         {"Strain [mm/mm]", "Stress [MPa]"}},
        {"comma",
         "e,s\r\n1e-3,2E2\r\n2e-3,3e2\r\n",
         defaults,
         Delimiter::Comma,
         '.',
         2,
         {0.001, 0.002},
         {200, 300},
         {"e", "s"}},
        {"runs of blanks, CR only",
         "  e    s\r  0.001   200\r0.002 300\r",
         defaults,
         Delimiter::Blank,
         '.',
         2,
         {0.001, 0.002},
         {200, 300},
         {"e", "s"}},
        {"blanks with decimal commas",
         "0,001 200,5\n0,002 300\n",
         defaults,
         Delimiter::Blank,
         ',',
         1,
         {0.001, 0.002},
         {200.5, 300},
         {}},
        {"comments, blank lines and a byte-order mark",
         "\xEF\xBB\xBF# exported by the machine\n\nt;e;s\n# a note\n0;0.001;200\n\n1;0.002;300\n",
         timeFirst,
         Delimiter::Semicolon,
         '.',
         5,
         {0.001, 0.002},
         {200, 300},
         {"t", "e", "s"}},
        {"quoted fields",
         "\"e\",\"s\"\n\"0.001\",\"200\"\n",
         defaults,
         Delimiter::Comma,
         '.',
         2,
         {0.001},
         {200},
         {"e", "s"}},
        {"scale factors",
         "1\t100\n-2\t50\n",
         percent,
         Delimiter::Tab,
         '.',
         1,
         {0.01, -0.02},
         {200, 100},
         {}},
    };
    for (const Case& c : cases) {
        const TestRecord r = readTestRecordText(c.bytes, c.options);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
        // No case may stop early at a bad row, which would leave a warning.
        EXPECT_EQ(r.warning, "") << c.what;
        EXPECT_EQ(r.delimiter, c.delimiter) << c.what;
        EXPECT_EQ(r.decimalSeparator, c.decimal) << c.what;
        EXPECT_EQ(r.firstDataLine, c.firstDataLine) << c.what;
        EXPECT_EQ(r.strains, c.strains) << c.what;
        EXPECT_EQ(r.stresses, c.stresses) << c.what;
        EXPECT_EQ(r.columnNames, c.names) << c.what;
    }
}

TEST(TestRecord, UTF16WithAByteOrderMark) {
    const std::string text = "e\ts\n0.5\t1\n";
    // Little-endian UTF-16: the byte-order mark, then each ASCII byte followed by a zero byte.
    std::string bytes = "\xFF\xFE";
    for (const char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    const TestRecord r = readTestRecordText(bytes, {});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.strains, (std::vector<double>{0.5}));
}

TEST(TestRecord, ColumnsByNameAndGivenSettings) {
    const std::string file = "Time;Strain;Stress\n[s];[-];[MPa]\n0;0,001;200\n1;0,002;300\n";
    TestRecordOptions byName;
    byName.strainColumn = column("Strain");       // the name without its unit
    byName.stressColumn = column("stress [mpa]"); // in other letter case
    TestRecord r = readTestRecordText(file, byName);
    ASSERT_TRUE(r.ok()) << r.error;
    // The names resolve to the 1-based column numbers 2 and 3 that the result reports.
    EXPECT_EQ(r.strainColumn, 2);
    EXPECT_EQ(r.stressColumn, 3);
    EXPECT_EQ(r.stresses, (std::vector<double>{200, 300}));

    // Given settings are used as they are: here the first data line skips a row.
    TestRecordOptions given;
    given.delimiter = Delimiter::Semicolon;
    given.decimalSeparator = ',';
    given.firstDataLine = 4;
    given.strainColumn = column(2);
    given.stressColumn = column(3);
    r = readTestRecordText(file, given);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.strains, (std::vector<double>{0.002}));
    EXPECT_EQ(r.columnNames, (std::vector<std::string>{"0", "0,001", "200"}));
}

TEST(TestRecord, StopsAtABadRowAndKeepsTheRowsAbove) {
    // Reading stops at the first row whose chosen columns do not both parse, even though a good
    // row follows. The warning gives the 1-based line number and how many rows were kept.
    const TestRecord r =
        readTestRecordText("e;s\n0.001;200\n0.002;300\n0.003;n/a\n0.004;400\n", {});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.strains, (std::vector<double>{0.001, 0.002}));
    EXPECT_EQ(r.warning, "Reading stopped at line 4, which has no numbers in columns 1 and 2: "
                         "\"0.003;n/a\". The 2 rows above it are used.");
}

TEST(TestRecord, ErrorsNameTheProblem) {
    TestRecordOptions fourth;
    fourth.stressColumn = column(4);
    TestRecordOptions named;
    named.stressColumn = column("Force");
    TestRecordOptions zero;
    zero.strainColumn = column(0);
    struct Case {
        std::string bytes;
        TestRecordOptions options;
        std::string error;
    };
    // Each error leaves strains empty instead of returning partial data. A column name that is not
    // found is answered with the header's names, or with a note that the file has no header.
    const std::vector<Case> cases = {
        {"a;b;c\n1;2;3\n", fourth, "column 4 does not exist: the data has 3 columns"},
        {"Strain;Stress\n1;2\n", named,
         "no column is named \"Force\"; the columns are: \"Strain\", \"Stress\""},
        {"1;2\n", named,
         "no column is named \"Force\": the file has no header line naming its "
         "columns"},
        {"only a header\nand words\n",
         {},
         "no data rows: no line holds numbers in the chosen "
         "columns"},
        {"", {}, "no data rows: no line holds numbers in the chosen columns"},
        {"1;2\n", zero, "column numbers start at 1 (0 given)"},
    };
    for (const Case& c : cases) {
        const TestRecord r = readTestRecordText(c.bytes, c.options);
        EXPECT_EQ(r.error, c.error) << c.bytes;
        EXPECT_TRUE(r.strains.empty()) << c.bytes;
    }
    // rfind at position 0 tests that the message starts with this text; the rest carries the
    // system's reason.
    EXPECT_EQ(readTestRecordFile("/nonexistent/record.txt", {}).error.rfind("Cannot open file", 0),
              0u);
}

TEST(TestRecord, PreviewSplitsTheFirstLines) {
    const std::string file = "# note\nStrain;Stress\n0,1;2\n0,2;3\n0,3;4\n";
    // The preview detects the delimiter and returns only the first 3 lines split into fields. The
    // comment line, which holds no semicolon, comes back as one field.
    const RecordPreview p = previewTestRecord(file, Delimiter::Detect, 3);
    EXPECT_EQ(p.delimiter, Delimiter::Semicolon);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[0], (std::vector<std::string>{"# note"}));
    EXPECT_EQ(p.rows[2], (std::vector<std::string>{"0,1", "2"}));
}
