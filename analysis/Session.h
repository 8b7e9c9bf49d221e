#pragma once

#include "materials/Catalogue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace looplab {

// A session: what the user defined and imported, kept in a ".looplab" file (JSON):
//
//   {"format": "looplab-session", "version": 1,
//    "materials": [{"type": "Steel02", "name": "S02", "checked": true,
//                   "parameters": {"Fy": 300, "E": 200000, "b": 0.01}}],
//    "history": {"source": "steel-cyclic.txt", "firstLine": 1, "values": [0.001, 0.002]},
//    "view": {"loops": {"xInverted": false, "yInverted": false},
//             "history": {"xInverted": false, "yInverted": false}},
//    "testRecord": {"source": "coupon.txt", "strains": [...], "stresses": [...]}}
//
// Parameter values are keyed by catalogue name (a missing one takes its default); the history
// and the test record hold their values, so that a session opens on any machine ("source" is
// only informative). "history", "view" and "testRecord" may be absent.

struct SessionMaterial {
    std::string type;           ///< the model's class name
    std::string name;           ///< unique, not empty, trimmed
    bool checked = true;        ///< checked for Plot Loops
    ParameterValues parameters; ///< every parameter in constructor order
};

struct SessionHistory {
    std::string source; ///< the file it was read from, for information only
    int firstLine = 1;
    std::vector<double> values;
};

struct SessionTestRecord {
    std::string source;
    std::vector<double> strains;  ///< after scaling
    std::vector<double> stresses; ///< after scaling, one per strain
};

struct AxisInversion {
    bool x = false;
    bool y = false;
    bool operator==(const AxisInversion&) const = default;
};

struct Session {
    std::vector<SessionMaterial> materials;
    std::optional<SessionHistory> history;
    AxisInversion loopsView;   ///< "view.loops"
    AxisInversion historyView; ///< "view.history"
    std::optional<SessionTestRecord> testRecord;
};

// What reading a session gave: the session, or the first problem found, named by its place
// ("materials[1].parameters.Fy: ..."); nothing of a refused file is returned.
struct SessionReadResult {
    Session session;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Reads a session from its JSON text. Refused: malformed JSON (with line and column), another
// "format", a "version" newer than 1, an unknown type or parameter name, a value of the wrong
// kind, a non-finite value, a parameter set the model's check refuses (its message), a duplicate
// or empty name, a history or test-record value that is not a finite number.
SessionReadResult readSessionText(std::string_view text);
// Reads a session file; a file that cannot be read is refused with the reason.
SessionReadResult readSessionFile(const std::string& path);

// The session as JSON text: numbers read back to the same doubles, integers for integer
// parameters; the same session always gives the same bytes.
std::string sessionText(const Session& session);
// Writes the session atomically (a temporary file, then renamed); returns "" or the error.
std::string writeSessionFile(const std::string& path, const Session& session);

} // namespace looplab
