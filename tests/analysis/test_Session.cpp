// Session files: the round trip, the exact refusals, atomic writing.

#include "analysis/Session.h"
#include "materials/MaterialBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace looplab;
namespace fs = std::filesystem;

namespace {

Session sampleSession() {
    Session s;
    SessionMaterial steel{"Steel02", "S02", true, defaultValues(*findModel("Steel02"))};
    // 0.1 + 0.2 is the double just above 0.3, so only a 17-digit form such as 0.30000000000000004
    // reads back as the same bits. Index 0 of Steel02 is the parameter keyed "Fy", as the round
    // trip test checks.
    steel.parameters[0] = 0.1 + 0.2; // not the shortest decimal: must still read back exactly
    steel.parameters[2] = 1.0 / 3.0;
    SessionMaterial memory{"Steel4", "S4 with a long name", false,
                           defaultValues(*findModel("Steel4"))};
    // Index 23 of Steel4 is written under the key "cycNum", as the round trip test checks.
    memory.parameters[23] = 12; // cycNum, an integer parameter
    SessionMaterial concrete{"Concrete07", "C07", true, defaultValues(*findModel("Concrete07"))};
    s.materials = {steel, memory, concrete};
    // The history holds a first line of 3 and values of both signs, including 1e-300 near the low
    // end of the double range, so the number writer must keep tiny magnitudes exactly.
    s.history = SessionHistory{"steel-cyclic.txt", 3, {0.001, -2.5e-7, 1e-300, 0.0, -0.03}};
    // Each pair holds two different flags, so a writer or reader that swapped them would fail the
    // comparison.
    s.loopsView = {true, false};
    s.historyView = {false, true};
    s.testRecord = SessionTestRecord{"coupon.txt", {0.0, 0.001}, {0.0, 199.5}};
    return s;
}

// Compares two sessions field by field with exact equality, so a double that changes by one ulp
// fails. The test record's source is not compared here, only its strains and stresses.
void expectSameSession(const Session& a, const Session& b) {
    ASSERT_EQ(a.materials.size(), b.materials.size());
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
        EXPECT_EQ(a.materials[i].type, b.materials[i].type);
        EXPECT_EQ(a.materials[i].name, b.materials[i].name);
        EXPECT_EQ(a.materials[i].checked, b.materials[i].checked);
        EXPECT_EQ(a.materials[i].parameters, b.materials[i].parameters); // bit for bit
    }
    // The presence checks are ASSERTs so that a mismatch returns from this function before the
    // dereferences below.
    ASSERT_EQ(a.history.has_value(), b.history.has_value());
    if (a.history) {
        EXPECT_EQ(a.history->source, b.history->source);
        EXPECT_EQ(a.history->firstLine, b.history->firstLine);
        EXPECT_EQ(a.history->values, b.history->values);
    }
    EXPECT_EQ(a.loopsView, b.loopsView);
    EXPECT_EQ(a.historyView, b.historyView);
    ASSERT_EQ(a.testRecord.has_value(), b.testRecord.has_value());
    if (a.testRecord) {
        EXPECT_EQ(a.testRecord->strains, b.testRecord->strains);
        EXPECT_EQ(a.testRecord->stresses, b.testRecord->stresses);
    }
}

// A minimal valid session with one material line replaced.
std::string withMaterial(const std::string& material) {
    // The argument is pasted into the array as it stands, so it may be empty, giving "materials":
    // [], or hold several comma-separated objects, as the duplicate-name case uses.
    return R"({"format": "looplab-session", "version": 1, "materials": [)" + material + "]}";
}

} // namespace

TEST(Session, RoundTripKeepsEveryValueAndTheBytes) {
    const Session original = sampleSession();
    // Writes the sample, reads the text back, then writes again, so both the values and the exact
    // bytes must survive one full cycle.
    const std::string text = sessionText(original);
    const SessionReadResult read = readSessionText(text);
    ASSERT_TRUE(read.ok()) << read.error;
    expectSameSession(read.session, original);
    EXPECT_EQ(sessionText(read.session), text); // a second save gives the same bytes
    // Integers for integer parameters, numbers keyed by catalogue name.
    EXPECT_NE(text.find("\"cycNum\":12,"), std::string::npos) << text;
    // The integer parameter is written without a decimal point, and the doubles carry all the
    // digits needed to read back exactly.
    EXPECT_NE(text.find("\"Fy\":0.30000000000000004"), std::string::npos) << text;
}

TEST(Session, TheIssueExampleReadsWithDefaultsForMissingParameters) {
    const SessionReadResult read = readSessionText(R"({"format": "looplab-session", "version": 1,
 "materials": [{"type": "Steel02", "name": "S02", "checked": true,
                "parameters": {"Fy": 300, "E": 200000, "b": 0.01}}],
 "history": {"source": "steel-cyclic.txt", "firstLine": 1, "values": [0.001, 0.002]},
 "view": {"loops": {"xInverted": false, "yInverted": false},
          "history": {"xInverted": false, "yInverted": false}}})");
    ASSERT_TRUE(read.ok()) << read.error;
    ASSERT_EQ(read.session.materials.size(), 1u);
    // The three values given equal the Steel02 defaults, so the whole vector matches the defaults
    // only if every parameter the file leaves out also takes its default.
    EXPECT_EQ(read.session.materials[0].parameters, defaultValues(*findModel("Steel02")));
    EXPECT_EQ(read.session.history->values, (std::vector<double>{0.001, 0.002}));
    EXPECT_FALSE(read.session.testRecord.has_value());
    // Without history and view.
    const SessionReadResult bare = readSessionText(withMaterial(""));
    ASSERT_TRUE(bare.ok()) << bare.error;
    EXPECT_TRUE(bare.session.materials.empty());
    EXPECT_FALSE(bare.session.history.has_value());
}

TEST(Session, RefusalsNameThePlace) {
    // Opens a Steel02 object up to its parameters, so each case below only adds the parameter text
    // and the closing braces.
    const std::string steel = R"({"type": "Steel02", "name": "S", "parameters": {)";
    struct Case {
        std::string text;
        std::string error; // the start of the message
    };
    // Each case gives the start of the message it expects. JSON columns count from 1: in "
    // \"version\": 1,,}" the second comma is character 15. For 1e400 the prefixes from
    // withMaterial and steel come to 112 characters, so the number starts at column 113.
    const std::vector<Case> cases = {
        {"{\"format\": \"looplab-session\",\n \"version\": 1,,}",
         "The session file is not valid JSON (line 2, column 15): "},
        {"", "The session file is not valid JSON (line 1, column 1): "},
        {R"({"format": "other", "version": 1, "materials": []})",
         "format: this is not a LoopLab session (\"format\" is \"other\""},
        {R"({"version": 1, "materials": []})", "the file: \"format\" is missing"},
        {R"({"format": "looplab-session", "version": 2, "materials": []})",
         "version: the file was written by a newer LoopLab (session version 2)"},
        {R"({"format": "looplab-session", "version": 1.5, "materials": []})",
         "version: a whole number is needed"},
        {R"([1, 2])", "the file: an object {...} is needed"},
        {withMaterial(R"({"type": "Steel99", "name": "S"})"),
         "materials[0].type: unknown material type \"Steel99\""},
        {withMaterial(steel + R"("Fyy": 1}})"), "materials[0].parameters: Steel02 has no "
                                                "parameter \"Fyy\""},
        {withMaterial(steel + R"("Fy": "300"}})"),
         "materials[0].parameters.Fy: a number is needed"},
        {withMaterial(steel + R"("Fy": 1e400}})"),
         "The session file holds a number beyond the double range (line 1, column 113): 1e400"},
        {withMaterial(R"({"type": "Steel4", "name": "S", "parameters": {"cycNum": 2.5}})"),
         "materials[0].parameters.cycNum: a whole number is needed"},
        {withMaterial(steel + R"("E": 0}})"), "materials[0] (S): E = 0 is refused: "},
        {withMaterial(R"({"type": "Steel02", "name": "  "})"), "materials[0].name: the name is "
                                                               "empty"},
        {withMaterial(R"({"type": "Steel02", "name": "A"}, {"type": "Steel01", "name": " A "})"),
         "materials[1].name: \"A\" is used by an earlier material"},
        {withMaterial(R"({"type": "Steel02", "name": "A", "checked": 1})"),
         "materials[0].checked: true or false is needed"},
        {R"({"format": "looplab-session", "version": 1, "materials": [],
             "history": {"values": [0.1, "x"]}})",
         "history.values[1]: not a number"},
        {R"({"format": "looplab-session", "version": 1, "materials": [],
             "history": {"values": [0.1, -1e999]}})",
         "The session file holds a number beyond the double range (line 2, column 42): -1e999"},
        {R"({"format": "looplab-session", "version": 1, "materials": [],
             "testRecord": {"strains": [0.1], "stresses": []}})",
         "testRecord: 1 strains but 0 stresses"},
    };
    for (const Case& c : cases) {
        const SessionReadResult read = readSessionText(c.text);
        EXPECT_FALSE(read.ok()) << c.text;
        // rfind with position 0 only matches at the very start, so this is a starts-with check. An
        // empty material list after every refusal shows that a refused file leaves no partly read
        // session behind.
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << "got: " << read.error;
        EXPECT_TRUE(read.session.materials.empty()) << c.text;
    }
}

TEST(Session, FilesAreWrittenWhole) {
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing files.
    const fs::path folder =
        fs::temp_directory_path() / ("looplab_session_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "s.looplab").string();
    // An empty message means that writing succeeded.
    ASSERT_EQ(writeSessionFile(path, sampleSession()), "");
    const SessionReadResult read = readSessionFile(path);
    ASSERT_TRUE(read.ok()) << read.error;
    expectSameSession(read.session, sampleSession());
    // A folder cannot be replaced; nothing else is left behind.
    EXPECT_NE(writeSessionFile(folder.string(), sampleSession()), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // A missing file is reported as a message that starts with "Cannot open file", not as an
    // exception.
    EXPECT_EQ(
        readSessionFile((folder / "missing.looplab").string()).error.rfind("Cannot open file", 0),
        0u);
    fs::remove_all(folder);
}
