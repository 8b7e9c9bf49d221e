// looplab-batch end to end: a history file in, the exact CSV bytes and exit codes out.

#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>

using namespace looplab;
namespace fs = std::filesystem;

namespace {

// Holds what one run of the tool left behind. exitCode stays -1 when the process did not end
// through a normal exit, for example when a signal stopped it.
struct BatchRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string readFile(const fs::path& path) {
    // Binary mode keeps the "\r\n" line ends, so the tests can compare exact bytes.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Wraps the text in single quotes for the POSIX shell. Each embedded ' becomes '\'' (close the
// quote, add an escaped quote, reopen), so it's turns into 'it'\''s' and paths with spaces or
// quotes reach the tool as one argument.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

class Batch : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder name holds the process id and the test name, so each test gets its own folder
        // and TearDown can remove all of it.
        folder = fs::temp_directory_path() /
                 ("looplab_batch_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path file(const std::string& name, const std::string& bytes) {
        const fs::path path = folder / name;
        // The bytes are written in binary mode, so "\r\n" endings and a missing final newline
        // reach the tool just as each case gives them.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Runs the tool through the shell with LC_ALL set, by default "C", where a dot is the decimal
    // mark. Its stdout and stderr go to files in the folder, which each run truncates and which
    // are read back afterwards.
    BatchRun run(const std::vector<std::string>& args, const std::string& locale = "C") {
        std::string command = "LC_ALL=" + locale + " " + quote(LOOPLAB_BATCH_PATH);
        for (const std::string& a : args) {
            command += " " + quote(a);
        }
        command += " >" + quote((folder / "stdout").string()) + " 2>" +
                   quote((folder / "stderr").string());
        const int status = std::system(command.c_str());
        BatchRun r;
        // std::system returns a wait status. WEXITSTATUS gives the code from exit(), and any other
        // end is mapped to -1.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readFile(folder / "stdout");
        r.err = readFile(folder / "stderr");
        return r;
    }

    fs::path folder;
};

} // namespace

TEST_F(Batch, ListShowsEveryModelWithItsDefaults) {
    const BatchRun r = run({"--list"});
    EXPECT_EQ(r.exitCode, 0);
    std::istringstream lines(r.out);
    std::string line;
    std::size_t i = 0;
    // The lines must follow the catalogue order one for one, and each must start with the class
    // name and a space. The count after the loop catches lines that are missing.
    while (std::getline(lines, line)) {
        ASSERT_LT(i, modelCatalogue().size());
        const ModelEntry& model = modelCatalogue()[i++];
        EXPECT_EQ(line.rfind(std::string(model.className) + " ", 0), 0u) << line;
    }
    EXPECT_EQ(i, modelCatalogue().size());
    // Each default is printed as the shortest text that reads back to it, so the value 0.0 shows
    // as "0.0" for Steel01 but as "0" for ElasticPPMaterial.
    EXPECT_NE(r.out.find("Steel01 Fy=300 E=200000 b=0.01 a1=0.0 a2=55.0 a3=0.0 a4=55.0\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("ElasticPPMaterial E=200000 epsyP=0.002 epsyN=-0.002 eps0=0\n"),
              std::string::npos);
}

TEST_F(Batch, ReproducesTheSteel01AndElasticPPExamples) {
    // With the Steel01 defaults (Fy 300, E 200000, b 0.01) it yields at 300 / 200000 = 0.0015. A
    // strain of 0.002 gives 300 + 0.01 * 200000 * 0.0005 = 301, and unloading by 0.001 at E gives
    // 101. Each row ends with a comma before "\r\n".
    const fs::path history = file("h.txt", "0.002\r\n0.001\r\n");
    BatchRun r = run({"--history", history.string(), "--material", "Steel01 S01"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Disp.,S01,\r\n0.002,301,\r\n0.001,101,\r\n");

    // EPP yields at 0.002 with E 200000: 0.001 gives 200, 0.003 gives the plateau of 400 with
    // tangent 0, and 0.002 unloads to 200. Steel01 at 0.003 gives 300 + 2000 * 0.0015 = 303, then
    // 103 after unloading.
    const fs::path epp = file("epp.txt", "0.001\n0.003\n0.002\n");
    r = run({"--history", epp.string(), "--material", "ElasticPPMaterial EPP", "--material",
             "Steel01 S01 300 200000 0.01", "--tangents"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Disp.,EPP,EPP tangent,S01,S01 tangent,\r\n"
                     "0.001,200,200000,200,200000,\r\n"
                     "0.003,400,0,303,2000,\r\n"
                     "0.002,200,200000,103,200000,\r\n");
}

TEST_F(Batch, FirstLineSkipsHeadersAndOutputGoesToTheExactPath) {
    const fs::path history = file("h.txt", "Strain history\nstep 1 to 2\n0.001\n-0.001\n");
    const fs::path output = folder / "result.txt";
    const BatchRun r = run({"--history", history.string(), "--first-line", "3", "--material",
                            "ElasticPPMaterial e", "--output", output.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(output), "Disp.,e,\r\n0.001,200,\r\n-0.001,-200,\r\n");
}

TEST_F(Batch, ReadingStoppedEarlyGoesOnWithTheValuesRead) {
    // The blank second line stops the reading. The run still succeeds and computes only the value
    // read before it, and stderr names the text it could not read.
    const fs::path history = file("h.txt", "0.001\n\n0.003\n");
    const BatchRun r = run({"--history", history.string(), "--material", "Steel01 S01"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Disp.,S01,\r\n0.001,200,\r\n");
    EXPECT_EQ(r.err, "looplab-batch: '' is not a valid floating point value\n");
}

TEST_F(Batch, NoMaterialGivesTheHeaderOnly) {
    const fs::path history = file("h.txt", "0.001\n");
    const BatchRun r = run({"--history", history.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Disp.,\r\n");
}

// Each case must fail before anything is computed: exit code 1, no output file created and nothing
// on stdout. In the C locale "1,5" is not a number, and Steel01 takes the seven values Fy, E, b
// and a1 to a4.
TEST_F(Batch, BadDefinitionsWriteNothingAndExitOne) {
    const fs::path history = file("h.txt", "0.001\n");
    const fs::path output = folder / "never.csv";
    struct Case {
        std::vector<std::string> materials;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"Steel99 S"}, "unknown material type \"Steel99\""},
        {{"Steel01"}, "needs a material name"},
        {{"Steel01 S 1 2 3 4 5 6 7 8"}, "S: Steel01 takes 7 parameters, 8 given"},
        {{"Steel01 S abc"}, "S: Fy: 'abc' is not a valid floating point value"},
        {{"Steel01 S 1,5"}, "S: Fy: '1,5' is not a valid floating point value"},
        {{"Steel01 S 300 0"}, "S: E = 0 is refused: "},
        {{"ElasticPPMaterial A", "Steel01 A"}, "A: Duplicate Material Name!"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--history", history.string(), "--output", output.string()};
        for (const std::string& m : c.materials) {
            args.push_back("--material");
            args.push_back(m);
        }
        const BatchRun r = run(args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(output)) << c.message;
        EXPECT_EQ(r.out, "");
    }
}

// Problems with the history file or --first-line exit with 2, unlike material errors, which exit
// with 1. The bad integer is shown inside doubled quotes.
TEST_F(Batch, HistoryProblemsExitTwo) {
    const fs::path history = file("h.txt", "0.001\n");
    BatchRun r = run({"--history", (folder / "missing.txt").string(), "--material", "Steel01 S"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "looplab-batch: Cannot open file \"" + (folder / "missing.txt").string() +
                         "\". No such file or directory\n");
    r = run({"--history", history.string(), "--first-line", "0"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "looplab-batch: First Line must be greater than 0!\n");
    r = run({"--history", history.string(), "--first-line", "x1"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "looplab-batch: ''x1'' is not a valid integer value\n");
    EXPECT_EQ(r.out, "");
}

// Running with no arguments, giving a material without a history, or giving an unknown option is a
// usage error, while --help succeeds.
TEST_F(Batch, UsageErrorsExitOne) {
    EXPECT_EQ(run({}).exitCode, 1);
    EXPECT_EQ(run({"--material", "Steel01 S"}).exitCode, 1);
    EXPECT_EQ(run({"--bogus"}).exitCode, 1);
    EXPECT_EQ(run({"--help"}).exitCode, 0);
}

// Under de_DE.UTF-8 the comma is the decimal mark for input and output alike. With Fy 300.5 the
// yield strain is 0.0015025, so 0.0025 gives 300.5 + 2000 * 0.0009975 = 302.495, written "302,495"
// inside the comma-separated row.
TEST_F(Batch, CommaLocaleReadsAndWritesCommas) {
    // The project's bootstrap generates this locale for the tests.
    const fs::path history = file("h.txt", "0,001\n0,0025\n");
    const BatchRun r =
        run({"--history", history.string(), "--material", "Steel01 S 300,5"}, "de_DE.UTF-8");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Disp.,S,\r\n0,001,200,\r\n0,0025,302,495,\r\n");
    // In this locale the dot form is refused just as a comma is in "C".
    const BatchRun dot =
        run({"--history", history.string(), "--material", "Steel01 S 300.5"}, "de_DE.UTF-8");
    EXPECT_EQ(dot.exitCode, 1);
    EXPECT_NE(dot.err.find("'300.5' is not a valid floating point value"), std::string::npos);
}

// Everyday histories that once gave NaN: each ends on the value the model's algorithm gives
// when a branch whose two ends coincide takes its limit.
TEST_F(Batch, EverydayInputsGiveFiniteResults) {
    struct Case {
        std::string material;
        std::string history;
        double lastStress;
        double lastTangent;
    };
    // Each case repeats a strain, or comes back to it within an ulp or so, and the last row must
    // then hold exactly the expected stress and tangent to within 1e-9.
    const Case cases[] = {
        {"Concrete07 C", "-0.007\n-0.003\n", 0.0, 0.0},
        {"Concrete07 C", "-0.0095\n-0.0094\n-0.0097\n-0.0096\n-0.00955\n", 0.0, 0.0},
        {"Steel02 S", "0.0129\n0.012899999999999998\n0.0129\n0.014\n", 325.0, 2000.0},
        {"Steel02 S", "0.05\n0.04999999999999999\n0.05\n0.06\n", 417.0, 2000.0},
    };
    for (const Case& c : cases) {
        const fs::path history = file("h.txt", c.history);
        const BatchRun r =
            run({"--history", history.string(), "--material", c.material, "--tangents"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "") << c.material << ": " << c.history;
        EXPECT_EQ(r.out.find("NaN"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Inf"), std::string::npos) << r.out;
        // The last line: strain, stress, tangent.
        const std::size_t end = r.out.rfind("\r\n", r.out.size() - 3);
        ASSERT_NE(end, std::string::npos) << r.out;
        double strain = 0.0, stress = 0.0, tangent = 0.0;
        // The row is parsed as strain, stress and tangent separated by commas, which only works
        // because the default locale writes dots.
        ASSERT_EQ(std::sscanf(r.out.c_str() + end + 2, "%lf,%lf,%lf,", &strain, &stress, &tangent),
                  3)
            << r.out;
        EXPECT_NEAR(stress, c.lastStress, 1e-9) << c.history;
        EXPECT_NEAR(tangent, c.lastTangent, 1e-9) << c.history;
    }
}

// A state that overflows while the stresses still read finite is named with its step.
TEST_F(Batch, OverflowingStateIsNamedWithItsStep) {
    // Growing cycles with many small reversals: the ductility damage inflates the extremes at
    // every reversal until they overflow.
    std::string history;
    // 400 cycles of four steps each, 1,600 steps in all, each peak followed by a reversal of only
    // 0.0001.
    for (int cycle = 0; cycle < 400; ++cycle) {
        history += "0.03\n0.0299\n-0.03\n-0.0299\n";
    }
    const fs::path path = file("h.txt", history);
    // The 17 numbers after the name are passed in order to HystereticMaterial, so any change to
    // its parameter order changes this case.
    const BatchRun r =
        run({"--history", path.string(), "--material",
             "HystereticMaterial H 300 0.002 400 0.02 250 0.05 -300 -0.002 -420 -0.02 -300 -0.05 "
             "0.6 0.4 0.5 0.01 0.3"});
    // The run still exits with 0: the overflow is reported on stderr with its step, and no NaN may
    // appear in the table.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("looplab-batch: H: the model's state is not finite from step "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out.find("NaN"), std::string::npos);
}

// ---- sessions ---------------------------------------------------------------------------------

TEST_F(Batch, ASavedSessionReproducesTheRun) {
    const fs::path history = file("h.txt", "0.001\n0.003\n-0.002\n0.004\n");
    const std::string session = (folder / "run.looplab").string();
    const std::vector<std::string> materials = {"--material", "Steel02 S02 350", "--material",
                                                "ElasticPPMaterial EPP"};
    std::vector<std::string> args = {"--history", history.string()};
    args.insert(args.end(), materials.begin(), materials.end());
    // The direct run is the reference that the session runs below must match byte for byte.
    const BatchRun direct = run(args);
    ASSERT_EQ(direct.exitCode, 0) << direct.err;

    // --save-session alone writes the session and computes nothing.
    args.insert(args.end(), {"--save-session", session});
    const BatchRun saved = run(args);
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(saved.out, "");
    const std::string text = readFile(session);
    EXPECT_NE(text.find("\"format\": \"looplab-session\""), std::string::npos) << text;
    // Fy was given as 350 and is written as "350.0", a double with its decimal point, unlike an
    // integer parameter such as cycNum.
    EXPECT_NE(text.find("\"Fy\":350.0"), std::string::npos) << text;

    const BatchRun fromSession = run({"--session", session});
    EXPECT_EQ(fromSession.exitCode, 0) << fromSession.err;
    EXPECT_EQ(fromSession.out, direct.out);

    // --history replaces the session's history; --material adds after its materials.
    const fs::path other = file("other.txt", "0.002\n");
    const BatchRun combined =
        run({"--session", session, "--history", other.string(), "--material", "Steel01 S01"});
    EXPECT_EQ(combined.exitCode, 0) << combined.err;
    EXPECT_EQ(combined.out.substr(0, combined.out.find("\r\n")), "Disp.,S02,EPP,S01,");
    EXPECT_EQ(std::count(combined.out.begin(), combined.out.end(), '\n'), 2);

    // With --output the session is written and the table too.
    const std::string again = (folder / "again.looplab").string();
    const fs::path csv = folder / "loops.csv";
    // Reading the session and saving it again must give the original bytes, and the table written
    // alongside equals the direct run.
    const BatchRun both =
        run({"--session", session, "--save-session", again, "--output", csv.string()});
    EXPECT_EQ(both.exitCode, 0) << both.err;
    EXPECT_EQ(readFile(csv), direct.out);
    EXPECT_EQ(readFile(again), text); // the same session, byte for byte
}

TEST_F(Batch, SessionMaterialsThatAreNotCheckedAreLeftOut) {
    // A material without "checked" counts as checked, so only B, the one not marked false, appears
    // in the table.
    const fs::path session = file("s.looplab", R"({"format": "looplab-session", "version": 1,
        "materials": [{"type": "Steel01", "name": "A", "checked": false},
                      {"type": "Steel01", "name": "B"}],
        "history": {"values": [0.001]}})");
    const BatchRun r = run({"--session", session.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Disp.,B,\r\n0.001,200,\r\n");
}

TEST_F(Batch, BadSessionsExitOneWithTheReadingMessage) {
    struct Case {
        std::string text;
        std::vector<std::string> more;
        std::string error;
    };
    // Every session problem exits with 1, even a missing session file, while a missing history
    // file exits with 2. The third case shows that names given with --material are checked against
    // the session's names.
    const std::vector<Case> cases = {
        {"{", {}, "The session file is not valid JSON (line 1, column 2)"},
        {R"({"format": "looplab-session", "version": 3, "materials": []})",
         {},
         "version: the file was written by a newer LoopLab"},
        {R"({"format": "looplab-session", "version": 1, "materials": [{"type": "Steel01",
             "name": "A"}]})",
         {"--material", "Steel02 A"},
         "A: Duplicate Material Name!"},
        {R"({"format": "looplab-session", "version": 1, "materials": []})",
         {},
         "no history: give --history FILE, or a session that has one"},
    };
    for (const Case& c : cases) {
        const fs::path session = file("bad.looplab", c.text);
        std::vector<std::string> args = {"--session", session.string()};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const BatchRun r = run(args);
        EXPECT_EQ(r.exitCode, 1) << c.text;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const BatchRun missing = run({"--session", (folder / "none.looplab").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Cannot open file"), std::string::npos) << missing.err;
}

// ---- test records -----------------------------------------------------------------------------

TEST_F(Batch, SampleRecordsAreReadWithTheirDetectedSettings) {
    // The folder of sample records comes from the build as a compile definition.
    const std::string examples = LOOPLAB_EXAMPLES_DIR;
    const fs::path compare = folder / "compare.csv";
    const fs::path metrics = folder / "metrics.csv";
    const fs::path loops = folder / "loops.csv";
    BatchRun r =
        run({"--test-data", examples + "/steel-coupon-record.txt", "--material",
             "Steel02 S02 355 205000 0.008 18 0.9 0.15", "--material", "Steel01 S01", "--compare",
             compare.string(), "--metrics", metrics.string(), "--output", loops.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // 1,661 rows: the loop table has one line per row.
    const std::string table = readFile(loops);
    // One header line and 1,661 rows, one per row of the record.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 1661);
    // The model the record was made from is within its noise (3 MPa); the other is not.
    const std::string comparison = readFile(compare);
    // The comparison lists materials in the order given, so S02 is the first data row.
    EXPECT_EQ(comparison.rfind("material,rms,nrmse,max_abs_error,step_of_max\r\nS02,", 0), 0u)
        << comparison;
    double rms = 0.0;
    ASSERT_EQ(std::sscanf(comparison.c_str() + comparison.find("S02,") + 4, "%lf", &rms), 1);
    EXPECT_GT(rms, 2.5);
    EXPECT_LT(rms, 3.5);
    // Every loop and the record: 7 cycles and a last half-cycle back to 0 each.
    const std::string rows = readFile(metrics);
    EXPECT_NE(rows.find("\r\nS02,15,"), std::string::npos) << rows.substr(0, 300);
    EXPECT_NE(rows.find("\r\nS01,15,"), std::string::npos);
    EXPECT_NE(rows.find("\r\nTEST,15,"), std::string::npos);
    // Checking that row 15 exists and row 16 does not means the record has exactly 15 half-cycles,
    // 7 full cycles and one last half-cycle.
    EXPECT_EQ(rows.find("\r\nTEST,16,"), std::string::npos);

    // Columns can be chosen by number or by header name, both forms in one run here.
    r = run({"--test-data", examples + "/concrete-cylinder-record.txt", "--strain-column", "2",
             "--stress-column", "stress", "--material",
             "Concrete02 C02 -32 -0.0022 -6 -0.0045 0.1 3 18000", "--compare", compare.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string concrete = readFile(compare);
    ASSERT_EQ(std::sscanf(concrete.c_str() + concrete.find("C02,") + 4, "%lf", &rms), 1);
    EXPECT_LT(rms, 0.2);
}

TEST_F(Batch, ARecordAloneIsMeasuredAndABadRowStopsTheReading) {
    const fs::path record = file("r.txt", "e;s\n0;0\n0.01;1\n-0.01;-1\n0;0\nend of test\n");
    const fs::path metrics = folder / "m.csv";
    const BatchRun r = run({"--test-data", record.string(), "--metrics", metrics.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Reading stopped at line 6"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile(metrics),
              "loop,half_cycle,first_step,last_step,strain_start,strain_end,peak_stress,"
              "peak_strain,energy,cumulative_energy\r\n"
              "TEST,1,1,2,0,0.01,1,0.01,0.005,0.005\r\n"
              "TEST,2,2,3,0.01,-0.01,-1,-0.01,0,0.005\r\n"
              "TEST,3,3,4,-0.01,0,0,0,-0.005,0\r\n");
}

TEST_F(Batch, RecordErrorsExitOneOrTwoAndWriteNothing) {
    const fs::path record = file("r.txt", "Strain;Stress\n0;0\n0.001;200\n");
    const fs::path history = file("h.txt", "0\n0.001\n0.002\n");
    const fs::path out = folder / "never.csv";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string error;
    };
    // A missing record exits with 2 like a missing history, while every other record problem exits
    // with 1. The history has 3 steps against the record's 2 data rows.
    const std::vector<Case> cases = {
        {{"--test-data", record.string(), "--stress-column", "5"},
         1,
         "column 5 does not exist: the data has 2 columns"},
        {{"--test-data", record.string(), "--stress-column", "Force"},
         1,
         "no column is named \"Force\"; the columns are: \"Strain\", \"Stress\""},
        {{"--test-data", record.string(), "--history", history.string()},
         1,
         "the history has 3 steps and the test record 2"},
        {{"--test-data", record.string(), "--delimiter", "pipe"}, 1, "--delimiter \"pipe\""},
        {{"--test-data", record.string(), "--strain-scale", "x"},
         1,
         "--strain-scale: 'x' is not a valid floating point value"},
        {{"--history", history.string(), "--compare", out.string()},
         1,
         "--compare needs a test record"},
        {{"--test-data", (folder / "missing.txt").string()}, 2, "Cannot open file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--material", "Steel01 S", "--output", out.string()});
        const BatchRun r = run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        // --output is added to every case, and no case may create it.
        EXPECT_FALSE(fs::exists(out)) << c.error;
    }
}

TEST_F(Batch, ASessionKeepsTheRecord) {
    // The record uses decimal commas with ';' and is still read although the run uses the default
    // "C" locale.
    const fs::path record = file("r.txt", "0;0\n0,001;150\n0,002;250\n");
    const std::string session = (folder / "s.looplab").string();
    BatchRun r =
        run({"--test-data", record.string(), "--material", "Steel01 S", "--save-session", session});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(readFile(session).find("\"testRecord\": {\"source\":"), std::string::npos);
    const fs::path compare = folder / "c.csv";
    // Only the session is given, so the record must come from it. Steel01 gives 0, 200 and 301, so
    // rms = sqrt((0 + 50² + 51²) / 3) = sqrt(1700.33) ≈ 41.235. Dividing by the record's peak
    // stress of 250 gives nrmse ≈ 0.16494, and the largest error, 51, is at step 3.
    r = run({"--session", session, "--compare", compare.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Steel01's defaults give 0, 200 and 301 against 0, 150 and 250: differences 0, 50 and 51.
    EXPECT_EQ(readFile(compare), "material,rms,nrmse,max_abs_error,step_of_max\r\n"
                                 "S,41.2350983184633,0.164940393273853,51,3\r\n");
}

// ---- calibration ------------------------------------------------------------------------------

TEST_F(Batch, CalibrationPrintsAMaterialThatReproducesTheFit) {
    // A record the tool makes itself: Steel02 with Fy 350 and b 0.02.
    std::string strains;
    // 401 strains on a sine whose amplitude grows from 0.015 toward 0.03. std::to_string keeps six
    // decimals, so the history holds the rounded strains, and the record is computed from those
    // same values.
    for (int i = 0; i <= 400; ++i) {
        strains += std::to_string(0.015 * std::sin(i * 0.05) * (1.0 + i / 400.0)) + "\n";
    }
    const fs::path history = file("h.txt", strains);
    const BatchRun made =
        run({"--history", history.string(), "--material", "Steel02 T 350 200000 0.02"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // The remaining rows are strain, stress and trailing comma, separated by commas, and are read
    // back as a test record.
    std::string record = made.out.substr(made.out.find("\r\n") + 2); // without the header
    const fs::path recordFile = file("record.csv", record);

    const BatchRun fit = run({"--calibrate", "Steel02 F 300 200000 0.01", "--test-data",
                              recordFile.string(), "--fit", "Fy,b", "--seed", "3"});
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    // The fit prints exactly one line, the material definition. The fit summary, with rms_before,
    // rms_after and stop, goes to stderr.
    ASSERT_EQ(std::count(fit.out.begin(), fit.out.end(), '\n'), 1) << fit.out;
    EXPECT_EQ(fit.out.rfind("Steel02 F ", 0), 0u) << fit.out;
    double Fy = 0.0, E = 0.0, b = 0.0;
    ASSERT_EQ(std::sscanf(fit.out.c_str(), "Steel02 F %lf %lf %lf", &Fy, &E, &b), 3);
    EXPECT_NEAR(Fy, 350.0, 0.35);
    EXPECT_NEAR(b, 0.02, 2e-5);
    // E was not fitted, so it must come back exactly as given.
    EXPECT_EQ(E, 200000.0);
    EXPECT_NE(fit.err.find("rms_before="), std::string::npos) << fit.err;
    EXPECT_NE(fit.err.find(" stop=converged\n"), std::string::npos) << fit.err;

    // The line feeds --material as it stands and gives the fitted loop: its misfit against the
    // record is the one the fit reported.
    const std::string line = fit.out.substr(0, fit.out.size() - 1);
    const fs::path compare = folder / "compare.csv";
    const BatchRun again = run({"--test-data", recordFile.string(), "--material", line, "--compare",
                                compare.string(), "--output", (folder / "loops.csv").string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // "rms_after=" is 10 characters long, and the value runs up to the next space. The two values
    // are compared as text, so the table and the fit summary must print the same digits.
    const std::string rmsAfter = fit.err.substr(fit.err.find("rms_after=") + 10);
    const std::string comparison = readFile(compare);
    EXPECT_EQ(comparison.substr(comparison.find("\r\nF,") + 4, rmsAfter.find(' ')),
              rmsAfter.substr(0, rmsAfter.find(' ')));
    // The same seed gives the same line.
    EXPECT_EQ(run({"--calibrate", "Steel02 F 300 200000 0.01", "--test-data", recordFile.string(),
                   "--fit", "Fy,b", "--seed", "3"})
                  .out,
              fit.out);
}

TEST_F(Batch, BadCalibrationsExitOne) {
    const fs::path record = file("r.txt", "0;0\n0.001;200\n0.002;300\n");
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Each case is added to "--calibrate Steel02 S" with a record. The start value of Fy is the
    // default, 300, which lies outside 400:500.
    const std::vector<Case> cases = {
        {{"--fit", "Fyy"}, "Steel02 has no parameter \"Fyy\""},
        {{"--fit", "Fy", "--bounds", "Fy=500:400"}, "Fy: the lower bound must be below"},
        {{"--fit", "Fy", "--bounds", "Fy=400:500"}, "Fy: the start value lies outside its bounds"},
        {{"--fit", "Fy", "--bounds", "b=0:1"}, "--bounds names b, which --fit does not"},
        {{"--fit", "Fy", "--max-evaluations", "0"}, "--max-evaluations needs a whole number"},
        {{}, "--calibrate needs the parameters to fit"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--calibrate", "Steel02 S", "--test-data",
                                         record.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const BatchRun r = run(args);
        EXPECT_EQ(r.exitCode, 1) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Calibrating without a record, or fitting the integer parameter cycNum, also exits with 1.
    const BatchRun noRecord = run({"--calibrate", "Steel02 S", "--fit", "Fy"});
    EXPECT_EQ(noRecord.exitCode, 1);
    EXPECT_NE(noRecord.err.find("--calibrate needs a test record"), std::string::npos);
    const BatchRun integer =
        run({"--calibrate", "Steel4 S", "--test-data", record.string(), "--fit", "cycNum"});
    EXPECT_EQ(integer.exitCode, 1);
    EXPECT_NE(integer.err.find("cycNum is a whole number and cannot be fitted"), std::string::npos);
}

// Records the test computes itself (noise-free and with 2 % seeded noise), written as a
// laboratory would: the batch tool recovers the parameters they were made from.
TEST_F(Batch, CalibrationRecoversKnownParametersFromRecordsItDidNotMake) {
    const ModelEntry& model = *findModel("Steel02");
    // Three named values replace their defaults. The .values of the result is the full parameter
    // vector, passed again below to build the material.
    const ParameterValues truth =
        buildMaterial(model, NamedValues{{"Fy", 355.0}, {"b", 0.015}, {"R0", 18.0}}).values;
    auto material = buildMaterial(model, truth).material;
    std::vector<double> strains, stresses;
    // 2,000 steps with a period of 250 steps give 8 cycles whose amplitude grows linearly up to
    // 0.02.
    for (int i = 0; i < 2000; ++i) {
        strains.push_back(0.02 * (i + 1) / 2000.0 * std::sin(2.0 * M_PI * i / 250.0));
        material->applyTrialStrain(strains.back(), 0.0);
        stresses.push_back(material->currentStress());
        material->commit();
    }
    // Writes a tab-separated record with a header row. %.17g prints each double with enough digits
    // to read back to the same value.
    const auto writeRecord = [&](const std::string& name, const std::vector<double>& s) {
        std::string text = "Strain\tStress\n";
        char line[80];
        for (std::size_t i = 0; i < strains.size(); ++i) {
            std::snprintf(line, sizeof line, "%.17g\t%.17g\n", strains[i], s[i]);
            text += line;
        }
        return file(name, text);
    };
    // Skips the model name, the material name and index further words, then reads the next one:
    // index 0 reads Fy, 2 reads b and 3 reads R0.
    const auto fitted = [](const BatchRun& r, int index) {
        std::istringstream words(r.out);
        std::string word;
        for (int i = 0; i < index + 2; ++i) {
            words >> word;
        }
        double value = 0.0;
        words >> value;
        return value;
    };
    // Noise-free, 30 % off: each parameter within 1e-3.
    const BatchRun clean = run({"--calibrate", "Steel02 F 248.5 200000 0.0195 12.6", "--test-data",
                                writeRecord("clean.txt", stresses).string(), "--fit", "Fy,b,R0"});
    ASSERT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_NEAR(fitted(clean, 0), 355.0, 355.0e-3) << clean.out;
    EXPECT_NEAR(fitted(clean, 2), 0.015, 0.015e-3) << clean.out;
    EXPECT_NEAR(fitted(clean, 3), 18.0, 18.0e-3) << clean.out;

    // 2 % Gaussian noise: the fitted NRMSE is within 10 % of the noise's own.
    std::mt19937 generator(9);
    // The noise has a standard deviation of 0.02 * 360 = 7.2 MPa.
    std::normal_distribution<double> noise(0.0, 0.02 * 360.0);
    std::vector<double> noisy = stresses;
    double squares = 0.0, peak = 0.0;
    for (double& s : noisy) {
        const double n = noise(generator);
        s += n;
        squares += n * n;
    }
    for (const double s : noisy) {
        peak = std::max(peak, std::fabs(s));
    }
    // The noise's own NRMSE is the rms of the added noise divided by the peak absolute noisy
    // stress, the figure the fit's misfit is held against.
    const double noiseNrmse = std::sqrt(squares / noisy.size()) / peak;
    const BatchRun rough = run({"--calibrate", "Steel02 F 248.5 200000 0.0195 12.6", "--test-data",
                                writeRecord("noisy.txt", noisy).string(), "--fit", "Fy,b,R0"});
    ASSERT_EQ(rough.exitCode, 0) << rough.err;
    const std::size_t at = rough.err.find("nrmse_after=");
    ASSERT_NE(at, std::string::npos) << rough.err;
    // "nrmse_after=" is 12 characters long, and strtod reads the number that follows it.
    const double nrmse = std::strtod(rough.err.c_str() + at + 12, nullptr);
    EXPECT_NEAR(nrmse, noiseNrmse, 0.1 * noiseNrmse) << rough.err;
}
