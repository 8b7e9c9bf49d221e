/*
 * Reads and writes LoopLab session files as JSON, using nlohmann's ordered_json. readSessionText
 * turns the library's parse exceptions into messages with line and column. It then walks the tree
 * with sessionAt through small *At helpers, each of which checks one value's kind. On failure a
 * helper throws a Refusal whose message starts with a dotted place such as
 * "materials[1].parameters.Fy", and the first Refusal becomes the result's error. sessionText
 * writes by hand, in a fixed key order, with one material and one number array per line;
 * writeSessionFile stores that text through an atomic write.
 */
#include "analysis/Session.h"

#include "core/AtomicFile.h"
#include "core/NumberText.h"
#include "core/TextFile.h"
#include "materials/MaterialBuilder.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

namespace looplab {

namespace {

using Json = nlohmann::ordered_json;

// The format tag every session must carry and the version written; files of a higher version are
// refused.
constexpr std::string_view formatName = "looplab-session";
constexpr int formatVersion = 1;

// A refusal that names its place in the file.
struct Refusal {
    std::string message;
};

// An empty place leaves the message alone; otherwise "place: what".
[[noreturn]] void refuse(const std::string& place, const std::string& what) {
    throw Refusal{place.empty() ? what : place + ": " + what};
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Line and column (from 1) of a byte offset.
std::pair<std::size_t, std::size_t> lineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// A missing key is reported at its parent's place, since the key itself has no place yet.
const Json& member(const Json& object, const char* key, const std::string& place) {
    const auto it = object.find(key);
    if (it == object.end()) {
        refuse(place, std::string("\"") + key + "\" is missing");
    }
    return *it;
}

const Json& objectAt(const Json& value, const std::string& place) {
    if (!value.is_object()) {
        refuse(place, "an object {...} is needed");
    }
    return value;
}

std::string stringAt(const Json& value, const std::string& place) {
    if (!value.is_string()) {
        refuse(place, "a text is needed");
    }
    return value.get<std::string>();
}

bool boolAt(const Json& value, const std::string& place) {
    if (!value.is_boolean()) {
        refuse(place, "true or false is needed");
    }
    return value.get<bool>();
}

// Integer and floating JSON numbers are both accepted and read as double.
double finiteNumberAt(const Json& value, const std::string& place) {
    if (!value.is_number()) {
        refuse(place, "a number is needed");
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        refuse(place, "the number is beyond the double range");
    }
    return number;
}

// The range check runs on the 64-bit value before narrowing, so an out-of-range number is refused
// rather than wrapped.
int intAt(const Json& value, const std::string& place) {
    if (!value.is_number_integer()) {
        refuse(place, "a whole number is needed");
    }
    const std::int64_t number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        refuse(place, "the whole number is beyond the 32-bit range");
    }
    return static_cast<int>(number);
}

// Each element's place carries its index, as "history.values[3]".
std::vector<double> numbersAt(const Json& value, const std::string& place) {
    if (!value.is_array()) {
        refuse(place, "an array [...] of numbers is needed");
    }
    std::vector<double> numbers;
    numbers.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const Json& element = value[i];
        const std::string here = place + "[" + std::to_string(i) + "]";
        if (!element.is_number()) {
            refuse(here, "not a number");
        }
        const double number = element.get<double>();
        if (!std::isfinite(number)) {
            refuse(here, "not a finite number");
        }
        numbers.push_back(number);
    }
    return numbers;
}

// A missing chart or flag leaves the default false.
AxisInversion axisInversionAt(const Json& view, const char* key, const std::string& place) {
    AxisInversion inversion;
    const auto it = view.find(key);
    if (it == view.end()) {
        return inversion;
    }
    const std::string here = place + "." + key;
    const Json& chart = objectAt(*it, here);
    if (const auto x = chart.find("xInverted"); x != chart.end()) {
        inversion.x = boolAt(*x, here + ".xInverted");
    }
    if (const auto y = chart.find("yInverted"); y != chart.end()) {
        inversion.y = boolAt(*y, here + ".yInverted");
    }
    return inversion;
}

// The type is read first because the parameter names and defaults depend on the model it names.
SessionMaterial materialAt(const Json& value, const std::string& place) {
    const Json& object = objectAt(value, place);
    SessionMaterial material;
    material.type = stringAt(member(object, "type", place), place + ".type");
    const ModelEntry* model = findModel(material.type);
    if (model == nullptr) {
        refuse(place + ".type", "unknown material type " + inQuotes(material.type));
    }
    // The name is trimmed before the emptiness check, so a name of spaces alone is refused.
    material.name = std::string(trimText(stringAt(member(object, "name", place), place + ".name")));
    if (material.name.empty()) {
        refuse(place + ".name", "the name is empty");
    }
    if (const auto checked = object.find("checked"); checked != object.end()) {
        material.checked = boolAt(*checked, place + ".checked");
    }

    // Defaults are filled first, so a parameter missing from the file keeps its default value.
    material.parameters = defaultValues(*model);
    if (const auto parameters = object.find("parameters"); parameters != object.end()) {
        const std::string here = place + ".parameters";
        for (const auto& [name, number] : objectAt(*parameters, here).items()) {
            const int index = model->parameterIndex(name);
            if (index < 0) {
                refuse(here, material.type + " has no parameter " + inQuotes(name));
            }
            const ParameterEntry& parameter = model->parameters[static_cast<std::size_t>(index)];
            // Integer parameters need a JSON integer (2.0 is refused) but are stored as double
            // like the others.
            material.parameters[static_cast<std::size_t>(index)] =
                parameter.type == ParameterType::Int ? intAt(number, here + "." + name)
                                                     : finiteNumberAt(number, here + "." + name);
        }
    }
    // The whole set is checked only after every value is read, and the place includes the
    // material's name.
    if (const std::string refusal = checkParameters(*model, material.parameters);
        !refusal.empty()) {
        refuse(place + " (" + material.name + ")", refusal);
    }
    return material;
}

Session sessionAt(const Json& root) {
    objectAt(root, "the file");
    const Json& format = member(root, "format", "the file");
    // The dump replaces invalid UTF-8 rather than throwing, so any format value can be quoted in
    // the message.
    if (!format.is_string() || format.get<std::string>() != formatName) {
        refuse("format", "this is not a LoopLab session (\"format\" is " +
                             format.dump(-1, ' ', false, Json::error_handler_t::replace) +
                             ", not \"looplab-session\")");
    }
    const int version = intAt(member(root, "version", "the file"), "version");
    // A version above formatVersion is refused before a version below 1, so each gets its own
    // message.
    if (version > formatVersion) {
        refuse("version", "the file was written by a newer LoopLab (session version " +
                              std::to_string(version) + "); this one reads version " +
                              std::to_string(formatVersion));
    }
    if (version < 1) {
        refuse("version", "no session version " + std::to_string(version) + " exists");
    }

    Session session;
    const Json& materials = member(root, "materials", "the file");
    if (!materials.is_array()) {
        refuse("materials", "an array [...] of materials is needed");
    }
    std::set<std::string> names;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const std::string place = "materials[" + std::to_string(i) + "]";
        SessionMaterial material = materialAt(materials[i], place);
        // Duplicates are compared after trimming, so " S02" and "S02" clash.
        if (!names.insert(material.name).second) {
            refuse(place + ".name", inQuotes(material.name) + " is used by an earlier material");
        }
        session.materials.push_back(std::move(material));
    }

    if (const auto history = root.find("history"); history != root.end()) {
        const Json& object = objectAt(*history, "history");
        SessionHistory h;
        if (const auto source = object.find("source"); source != object.end()) {
            h.source = stringAt(*source, "history.source");
        }
        // Without firstLine the struct default of 1 stays.
        if (const auto firstLine = object.find("firstLine"); firstLine != object.end()) {
            h.firstLine = intAt(*firstLine, "history.firstLine");
        }
        h.values = numbersAt(member(object, "values", "history"), "history.values");
        session.history = std::move(h);
    }

    if (const auto view = root.find("view"); view != root.end()) {
        const Json& object = objectAt(*view, "view");
        session.loopsView = axisInversionAt(object, "loops", "view");
        session.historyView = axisInversionAt(object, "history", "view");
    }

    if (const auto record = root.find("testRecord"); record != root.end()) {
        const Json& object = objectAt(*record, "testRecord");
        SessionTestRecord r;
        if (const auto source = object.find("source"); source != object.end()) {
            r.source = stringAt(*source, "testRecord.source");
        }
        r.strains = numbersAt(member(object, "strains", "testRecord"), "testRecord.strains");
        r.stresses = numbersAt(member(object, "stresses", "testRecord"), "testRecord.stresses");
        // Stresses must pair one-to-one with strains, as calibration requires.
        if (r.strains.size() != r.stresses.size()) {
            refuse("testRecord", std::to_string(r.strains.size()) + " strains but " +
                                     std::to_string(r.stresses.size()) + " stresses");
        }
        session.testRecord = std::move(r);
    }
    return session;
}

Json numbersJson(const std::vector<double>& values) {
    Json array = Json::array();
    // Reserving through the underlying vector avoids regrowth for long records.
    array.get_ref<Json::array_t&>().reserve(values.size());
    for (const double v : values) {
        array.push_back(v);
    }
    return array;
}

Json inversionJson(const AxisInversion& inversion) {
    return Json{{"xInverted", inversion.x}, {"yInverted", inversion.y}};
}

} // namespace

SessionReadResult readSessionText(std::string_view text) {
    SessionReadResult result;
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // e.byte counts from 1; minus one makes it the offset lineAndColumn takes.
        const auto [line, column] = lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        if (const std::size_t colon = what.find(": "); colon != std::string::npos) {
            what = what.substr(colon + 2);
        }
        result.error = "The session file is not valid JSON (line " + std::to_string(line) +
                       ", column " + std::to_string(column) + "): " + what;
        return result;
    } catch (const Json::out_of_range& e) {
        // "... number overflow parsing '1e400'": the place is where that number stands.
        const std::string what = e.what();
        const std::size_t open = what.find('\'');
        const std::size_t close = what.rfind('\'');
        const std::string number =
            open < close ? what.substr(open + 1, close - open - 1) : std::string();
        const std::size_t at = number.empty() ? std::string_view::npos : text.find(number);
        const auto [line, column] = lineAndColumn(text, at == std::string_view::npos ? 0 : at);
        result.error = "The session file holds a number beyond the double range (line " +
                       std::to_string(line) + ", column " + std::to_string(column) + "): " + number;
        return result;
    } catch (const Json::exception& e) {
        result.error = std::string("The session file cannot be read: ") + e.what();
        return result;
    }
    // sessionAt is called only after a successful parse, and result.session is set only when no
    // Refusal is thrown.
    try {
        result.session = sessionAt(root);
    } catch (const Refusal& refusal) {
        result.error = refusal.message;
    }
    return result;
}

SessionReadResult readSessionFile(const std::string& path) {
    FileBytes file = readRegularFile(path);
    if (!file.ok()) {
        SessionReadResult result;
        result.error = std::move(file.error);
        return result;
    }
    return readSessionText(file.bytes);
}

// The header is written as fixed text, so format and version always come first and in the same
// order.
std::string sessionText(const Session& session) {
    // One material per line and each array of numbers on one line keep the file readable.
    std::string out = "{\n  \"format\": \"looplab-session\",\n  \"version\": 1,\n";
    out += "  \"materials\": [";
    for (std::size_t i = 0; i < session.materials.size(); ++i) {
        const SessionMaterial& m = session.materials[i];
        // An unknown type gets an empty parameters object, which readSessionText then fills with
        // defaults.
        const ModelEntry* model = findModel(m.type);
        Json parameters = Json::object();
        for (std::size_t p = 0; model != nullptr && p < model->parameters.size(); ++p) {
            const ParameterEntry& parameter = model->parameters[p];
            // A short parameter vector is completed with catalogue defaults.
            const double value =
                p < m.parameters.size() ? m.parameters[p] : defaultValue(parameter);
            if (parameter.type == ParameterType::Int) {
                // The cast truncates toward zero, so 2.7 is written as 2.
                parameters[std::string(parameter.name)] = static_cast<std::int64_t>(value);
            } else {
                parameters[std::string(parameter.name)] = value;
            }
        }
        const Json material{{"type", m.type},
                            {"name", m.name},
                            {"checked", m.checked},
                            {"parameters", std::move(parameters)}};
        // Each material is dumped compactly on its own line; invalid UTF-8 in a name is replaced
        // instead of throwing.
        out += (i == 0 ? "\n    " : ",\n    ") +
               material.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    // An empty list closes on the same line as "[".
    out += session.materials.empty() ? "]" : "\n  ]";
    if (session.history) {
        const Json history{{"source", session.history->source},
                           {"firstLine", session.history->firstLine},
                           {"values", numbersJson(session.history->values)}};
        out += ",\n  \"history\": " + history.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    const Json view{{"loops", inversionJson(session.loopsView)},
                    {"history", inversionJson(session.historyView)}};
    // The view is always written, even at its defaults; it holds only booleans, so the plain dump
    // cannot fail on encoding.
    out += ",\n  \"view\": " + view.dump();
    if (session.testRecord) {
        const Json record{{"source", session.testRecord->source},
                          {"strains", numbersJson(session.testRecord->strains)},
                          {"stresses", numbersJson(session.testRecord->stresses)}};
        out +=
            ",\n  \"testRecord\": " + record.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    // Ends with a newline after the closing brace.
    out += "\n}\n";
    return out;
}

// Returns "" or the writer's error text.
std::string writeSessionFile(const std::string& path, const Session& session) {
    return writeTextFileAtomically(path, sessionText(session));
}

} // namespace looplab
