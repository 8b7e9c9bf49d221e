// The looplab Python module: thin bindings over the catalogue, the builder, the loop computation,
// the readers and writers, the loop metrics, calibration and sessions. Arrays in and out are
// numpy float64; the computations release the GIL.

#include "analysis/Calibration.h"
#include "analysis/Session.h"
#include "core/HistoryFile.h"
#include "core/LoopComputation.h"
#include "core/LoopExport.h"
#include "core/LoopMetrics.h"
#include "core/TestRecord.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace py = pybind11;
using namespace looplab;

namespace {

// A material as Python sees it: a model, a name and every parameter value. It is a definition,
// not a state: every run builds its own objects from it.
struct Material {
    const ModelEntry* model = nullptr;
    std::string name;
    ParameterValues values;

    // Dereferences model without a check, so a Material needs a non-null model; every construction
    // path shown here sets it from a catalogue lookup.
    std::string type() const { return std::string(model->className); }

    // Walks values in step with model->parameters, so values must hold one entry per catalogue
    // parameter in catalogue order. Integer-typed parameters go to Python as int by truncation
    // (3.0 becomes 3); all others stay float.
    py::dict parameters() const {
        py::dict out;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const ParameterEntry& p = model->parameters[i];
            if (p.type == ParameterType::Int) {
                out[py::str(std::string(p.name))] = static_cast<long long>(values[i]);
            } else {
                out[py::str(std::string(p.name))] = values[i];
            }
        }
        return out;
    }

    // Passes tag 0 and stamps the Python-side name on the result. Each call yields a fresh object,
    // so separate runs never share material state.
    std::unique_ptr<UniaxialMaterial> build() const {
        auto material = model->factory(0, values);
        material->name = name;
        return material;
    }
};

// Returns a reference rather than the pointer so callers such as makeMaterial and the unpickler
// can keep its address in Material::model; a missing entry becomes KeyError, as a dict lookup
// would.
const ModelEntry& modelNamed(const std::string& type) {
    const ModelEntry* model = findModel(type);
    if (model == nullptr) {
        throw py::key_error("unknown material type \"" + type + "\"");
    }
    return *model;
}

// Builds from parameter values by name; the exceptions a Python user expects.
Material makeMaterial(const ModelEntry& model, const std::string& name, const NamedValues& named) {
    // An unknown parameter name maps to TypeError, which matches Python's own error for an
    // unexpected keyword argument; every other refusal from buildMaterial becomes ValueError.
    BuildOutcome outcome = buildMaterial(model, named);
    if (!outcome.built()) {
        if (outcome.problem == BuildOutcome::Problem::UnknownParameter) {
            throw py::type_error(outcome.message);
        }
        throw py::value_error(outcome.message);
    }
    return {&model, name, std::move(outcome.values)};
}

// Keeps the keyword order of the dict, so NamedValues lists names in the order the caller gave
// them.
NamedValues namedValuesOf(const py::dict& kwargs) {
    NamedValues named;
    for (const auto& [key, value] : kwargs) {
        const std::string name = py::str(key);
        // bool is tested first because Python's bool is a subclass of int and would otherwise pass
        // as 0 or 1. Objects with __float__, such as numpy scalars, are accepted alongside int and
        // float.
        if (py::isinstance<py::bool_>(value) ||
            !(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value) ||
              py::hasattr(value, "__float__"))) {
            throw py::type_error("parameter \"" + name + "\" needs a number");
        }
        named.emplace_back(name, value.cast<double>());
    }
    return named;
}

// A one-dimensional float64 array from any sequence of numbers; anything else is a TypeError.
std::vector<double> numbersOf(const py::handle& object, const char* what) {
    py::array array;
    // Some inputs make ensure throw and others make it return a null array; the catch folds both
    // cases into the same TypeError below.
    try {
        array = py::array::ensure(object);
    } catch (const py::error_already_set&) {
        array = py::array();
    }
    // A scalar gives ndim 0 and a nested list gives 2, so both are refused. An empty list becomes
    // an empty float64 array and yields an empty vector.
    if (!array || array.ndim() != 1) {
        throw py::type_error(std::string(what) + " must be a one-dimensional sequence of numbers");
    }
    const char kind = array.dtype().kind();
    // Accepts only float, signed and unsigned integer dtypes. Bool ('b'), complex, object and
    // string arrays are refused here instead of being coerced by the forcecast below.
    if (kind != 'f' && kind != 'i' && kind != 'u') {
        throw py::type_error(std::string(what) + " must be numbers, not " +
                             std::string(py::str(array.dtype())));
    }
    // forcecast converts integer arrays to float64, and c_style makes the data contiguous, so the
    // pointer range copied below is exactly the elements in order.
    const auto values =
        array.cast<py::array_t<double, py::array::c_style | py::array::forcecast>>();
    return {values.data(), values.data() + values.size()};
}

py::array_t<double> arrayOf(const std::vector<double>& values) {
    // Copies the values into a new 1-D array, so the returned array does not depend on the
    // vector's lifetime.
    py::array_t<double> out(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), out.mutable_data());
    return out;
}

char decimalOf(const std::string& decimal) {
    if (decimal != "." && decimal != ",") {
        throw py::value_error("decimal must be \".\" or \",\"");
    }
    // Hands on the single separator character; the check above guarantees the string is exactly
    // one of those two characters.
    return decimal[0];
}

// The result of run(): the strains and the loops of every material.
struct RunResult {
    LoopResult loops;
    bool tangents = false;

    // Uses the first strain vector because run passes a single history to computeLoops.
    py::array_t<double> strains() const { return arrayOf(loops.strains.front()); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Loop& loop : loops.loops) {
            out.push_back(loop.name);
        }
        return out;
    }
    // Builds a row-major array with one row per material and one column per step. Row r starts at
    // r·steps, so each loop's vector must hold exactly as many entries as the strain vector.
    // Example: 2 materials over 500 steps fill a 2×500 array.
    py::array_t<double> matrix(bool ofTangents) const {
        const std::size_t rows = loops.loops.size();
        const std::size_t steps = loops.strains.front().size();
        py::array_t<double> out({rows, steps});
        double* data = out.mutable_data();
        for (std::size_t r = 0; r < rows; ++r) {
            const std::vector<double>& v =
                ofTangents ? loops.loops[r].tangents : loops.loops[r].stresses;
            std::copy(v.begin(), v.end(), data + r * steps);
        }
        return out;
    }
    std::vector<long long> firstNonFinite() const {
        std::vector<long long> out;
        for (const Loop& loop : loops.loops) {
            out.push_back(loop.firstNonFiniteStep);
        }
        return out;
    }
};

RunResult run(const std::vector<Material>& materials, const py::handle& strainsObject,
              bool tangents) {
    DispHistory history;
    // The strains are converted while the GIL is still held, because numbersOf works on Python
    // objects and nothing inside the released block may.
    history.values = numbersOf(strainsObject, "strains");
    RunResult result;
    result.tangents = tangents;
    {
        py::gil_scoped_release release;
        // built owns the materials until computeLoops returns; selected holds non-owning pointers
        // into it in the same order as materials, so the loop names come out in the order given.
        std::vector<std::unique_ptr<UniaxialMaterial>> built;
        std::vector<UniaxialMaterial*> selected;
        for (const Material& m : materials) {
            built.push_back(m.build());
            selected.push_back(built.back().get());
        }
        LoopOptions options;
        options.recordTangents = tangents;
        result.loops = computeLoops(selected, {&history}, options);
    }
    return result;
}

void warn(const std::string& message) {
    // Stack level 1 attributes the warning to the caller of the bound function.
    PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 1);
}

py::array_t<double> readHistory(const std::string& path, int firstLine,
                                const std::string& decimal) {
    // The integer is turned back into text so that it goes through the same first-line validation
    // as text input, and is refused with that validation's message.
    const FirstLineResult first = parseFirstLine(std::to_string(firstLine));
    if (!first.ok()) {
        throw py::value_error(first.error);
    }
    HistoryReadResult read;
    {
        py::gil_scoped_release release;
        read = readHistoryFile(path, first.firstLine, decimalOf(decimal));
    }
    // Only a failed open is an error. A partial read becomes a UserWarning, and the values that
    // were read are still returned.
    if (read.openFailed) {
        throw py::value_error(read.error);
    }
    if (!read.complete()) {
        warn(read.error);
    }
    return arrayOf(read.values);
}

void writeLoops(const std::string& path, const RunResult& result, const std::string& decimal) {
    // Validated before the GIL is released, because decimalOf can raise a Python exception.
    const char separator = decimalOf(decimal);
    std::string error;
    {
        py::gil_scoped_release release;
        // An empty error string means the file was written.
        error = writeLoopCsvFile(path, result.loops, loopColumns(result.loops, result.tangents),
                                 separator);
    }
    if (!error.empty()) {
        throw py::value_error(error);
    }
}

ColumnChoice columnOf(const py::object& column, const char* what) {
    // A string selects a column by header and carries number 0; an int selects a 1-based column
    // and carries an empty name.
    if (py::isinstance<py::str>(column)) {
        return {0, column.cast<std::string>()};
    }
    if (py::isinstance<py::int_>(column)) {
        return {column.cast<int>(), {}};
    }
    throw py::type_error(std::string(what) + " must be a column number (from 1) or a header name");
}

py::dict readTestRecord(const std::string& path, const py::object& strainColumn,
                        const py::object& stressColumn, const py::object& delimiter,
                        const py::object& decimal, const py::object& firstLine, double strainScale,
                        double stressScale) {
    TestRecordOptions options;
    options.strainColumn = columnOf(strainColumn, "strain_column");
    options.stressColumn = columnOf(stressColumn, "stress_column");
    if (!delimiter.is_none()) {
        const std::string name = delimiter.cast<std::string>();
        // Detect is used only as a "not matched" marker while the four names are compared. A name
        // that matches none of them leaves it in place and is refused, so Detect cannot be
        // requested by name; passing None leaves the options' own default.
        options.delimiter = Delimiter::Detect;
        for (const Delimiter d :
             {Delimiter::Tab, Delimiter::Semicolon, Delimiter::Comma, Delimiter::Blank}) {
            if (name == delimiterName(d)) {
                options.delimiter = d;
            }
        }
        if (options.delimiter == Delimiter::Detect) {
            throw py::value_error(
                "delimiter must be \"tab\", \"semicolon\", \"comma\" or \"blank\"");
        }
    }
    if (!decimal.is_none()) {
        options.decimalSeparator = decimalOf(decimal.cast<std::string>());
    }
    if (!firstLine.is_none()) {
        options.firstDataLine = firstLine.cast<int>();
        if (options.firstDataLine < 1) {
            throw py::value_error("first_line must be 1 or more");
        }
    }
    // Only exact zero is refused. A negative scale passes and flips the sign of every value.
    if (strainScale == 0.0 || stressScale == 0.0) {
        throw py::value_error("a scale of 0 would make every value 0");
    }
    options.strainScale = strainScale;
    options.stressScale = stressScale;
    TestRecord record;
    {
        py::gil_scoped_release release;
        record = readTestRecordFile(path, options);
    }
    if (!record.ok()) {
        throw py::value_error(record.error);
    }
    if (!record.warning.empty()) {
        warn(record.warning);
    }
    // Reports the settings the reader actually used, including any it detected, so a caller can
    // see and reuse them; first_line and the column entries come from the record.
    py::dict out;
    out["strains"] = arrayOf(record.strains);
    out["stresses"] = arrayOf(record.stresses);
    out["column_names"] = record.columnNames;
    out["delimiter"] = std::string(delimiterName(record.delimiter));
    out["decimal"] = std::string(1, record.decimalSeparator);
    out["first_line"] = record.firstDataLine;
    out["strain_column"] = record.strainColumn;
    out["stress_column"] = record.stressColumn;
    return out;
}

py::list loopMetricsOf(const py::handle& strainsObject, const py::handle& stressesObject,
                       double band) {
    const std::vector<double> strains = numbersOf(strainsObject, "strains");
    const std::vector<double> stresses = numbersOf(stressesObject, "stresses");
    // The metrics pair the two arrays element by element, so they must have equal length.
    if (strains.size() != stresses.size()) {
        throw py::value_error("strains and stresses differ in length");
    }
    // Written as a negated comparison so that NaN fails as well as negative values.
    if (!(band >= 0.0)) {
        throw py::value_error("band must not be negative");
    }
    const LoopMetrics metrics = loopMetrics(strains, stresses, band);
    py::list out;
    for (std::size_t k = 0; k < metrics.halfCycles.size(); ++k) {
        const HalfCycle& h = metrics.halfCycles[k];
        py::dict row;
        // Half-cycle numbers and step indices are shifted to count from 1 for Python callers; step
        // 0 in C++ appears as first_step 1.
        row["half_cycle"] = k + 1;
        row["first_step"] = h.firstStep + 1;
        row["last_step"] = h.lastStep + 1;
        row["strain_start"] = h.strainStart;
        row["strain_end"] = h.strainEnd;
        row["peak_stress"] = h.peakStress;
        row["peak_strain"] = h.peakStrain;
        row["energy"] = h.energy;
        row["cumulative_energy"] = h.cumulativeEnergy;
        out.append(row);
    }
    return out;
}

py::tuple calibrateMaterial(const Material& material, const py::handle& strainsObject,
                            const py::handle& stressesObject, const std::vector<std::string>& fit,
                            const py::object& bounds, int maxEvaluations, unsigned seed,
                            bool localOnly) {
    CalibrationProblem problem;
    problem.model = material.model;
    problem.start = material.values;
    problem.strains = numbersOf(strainsObject, "strains");
    problem.stresses = numbersOf(stressesObject, "stresses");
    // Each fitted name takes its bounds from the bounds dict when present, given as a two-number
    // pair, and otherwise from the model's default range. A name with neither raises ValueError.
    // Entries in bounds that are not in fit are ignored.
    for (const std::string& name : fit) {
        FitParameter parameter;
        if (!bounds.is_none() && bounds.contains(py::str(name))) {
            const auto pair = bounds[py::str(name)].cast<std::pair<double, double>>();
            parameter = {name, pair.first, pair.second};
        } else if (const std::string error =
                       defaultFitBounds(*material.model, name, problem.start, parameter);
                   !error.empty()) {
            throw py::value_error(error);
        }
        problem.fit.push_back(parameter);
    }
    // The whole problem is checked while the GIL is held, so a bad setup raises before the
    // calibration starts.
    if (const std::string error = checkCalibrationProblem(problem); !error.empty()) {
        throw py::value_error(error);
    }
    CalibrationOptions options;
    options.maxEvaluations = maxEvaluations;
    options.seed = seed;
    options.globalPhase = !localOnly;
    CalibrationResult result;
    {
        py::gil_scoped_release release;
        result = calibrate(problem, options);
    }
    // The fitted set goes into a new Material with the same model and name, so the material passed
    // in keeps its values.
    Material fitted{material.model, material.name, result.fitted};
    py::dict report;
    report["rms_before"] = result.rmsBefore;
    report["rms_after"] = result.rmsAfter;
    report["nrmse_before"] = result.nrmseBefore;
    report["nrmse_after"] = result.nrmseAfter;
    report["evaluations"] = result.evaluations;
    report["seconds"] = result.seconds;
    report["stop"] = std::string(calibrationStopName(result.stop));
    return py::make_tuple(fitted, report);
}

py::tuple loadSession(const std::string& path) {
    const SessionReadResult read = readSessionFile(path);
    if (!read.ok()) {
        throw py::value_error(read.error);
    }
    py::list materials;
    for (const SessionMaterial& m : read.session.materials) {
        // Unchecked materials in the session are skipped entirely, so the list can be shorter than
        // the session's material list.
        if (m.checked) {
            materials.append(Material{findModel(m.type), m.name, m.parameters});
        }
    }
    // A session without a history gives None in place of an array.
    py::object strains = read.session.history ? py::object(arrayOf(read.session.history->values))
                                              : py::object(py::none());
    return py::make_tuple(materials, strains);
}

// One chunk of a sweep: for each variation (base values with some replaced by name) the stresses
// along the strains. A refused variation is named by its index in the whole sweep.
py::array_t<double> sweepChunk(const std::string& type, const py::dict& base,
                               const py::list& variations, const py::handle& strainsObject,
                               long long firstIndex) {
    const ModelEntry& model = modelNamed(type);
    const NamedValues baseValues = namedValuesOf(base);
    std::vector<ParameterValues> sets;
    // Every variation is built and checked before any strain is applied, so a refused variation
    // raises before any computation starts.
    for (std::size_t v = 0; v < variations.size(); ++v) {
        NamedValues named = baseValues;
        const NamedValues changes = namedValuesOf(variations[v].cast<py::dict>());
        named.insert(named.end(), changes.begin(), changes.end());
        BuildOutcome outcome = buildMaterial(model, named);
        if (!outcome.built()) {
            const std::string where =
                "variation " + std::to_string(firstIndex + static_cast<long long>(v)) + ": ";
            if (outcome.problem == BuildOutcome::Problem::UnknownParameter) {
                throw py::type_error(where + outcome.message);
            }
            throw py::value_error(where + outcome.message);
        }
        sets.push_back(std::move(outcome.values));
    }
    const std::vector<double> strains = numbersOf(strainsObject, "strains");
    // One row per variation and one column per strain step; each row is written at offset v·steps.
    py::array_t<double> out({sets.size(), strains.size()});
    double* data = out.mutable_data();
    {
        py::gil_scoped_release release;
        for (std::size_t v = 0; v < sets.size(); ++v) {
            // Each variation gets its own object, reset to its initial state and then driven in
            // order: trial strain with rate 0, read the stress, commit. This is the same per-step
            // sequence that the calibration tests use to make their records.
            const std::unique_ptr<UniaxialMaterial> material = model.factory(0, sets[v]);
            material->revertToInitial();
            double* row = data + v * strains.size();
            for (std::size_t i = 0; i < strains.size(); ++i) {
                material->applyTrialStrain(strains[i], 0.0);
                row[i] = material->currentStress();
                material->commit();
            }
        }
    }
    return out;
}

py::list models() {
    py::list out;
    for (const ModelEntry& model : modelCatalogue()) {
        py::list parameters;
        for (const ParameterEntry& p : model.parameters) {
            py::dict parameter;
            parameter["name"] = std::string(p.name);
            // Integer parameters report their default as a Python int, so the kinds of the
            // defaults match the "kind" entry.
            parameter["kind"] = p.type == ParameterType::Int ? "int" : "double";
            if (p.type == ParameterType::Int) {
                parameter["default"] = static_cast<long long>(defaultValue(p));
            } else {
                parameter["default"] = defaultValue(p);
            }
            parameter["label"] = std::string(p.label);
            parameter["description"] = std::string(p.description);
            parameter["unit"] = std::string(unitRoleName(p.unitRole));
            // Parameters without a fitting range report None; for the others the range is computed
            // around the default value.
            if (p.fitting.kind == FittingRange::Kind::None) {
                parameter["fit_range"] = py::none();
            } else {
                const auto [lower, upper] = fittingBounds(p, defaultValue(p));
                parameter["fit_range"] = py::make_tuple(lower, upper);
            }
            parameters.append(parameter);
        }
        py::dict entry;
        entry["type"] = std::string(model.className);
        entry["family"] = std::string(familyName(model.family));
        entry["class_tag"] = model.classTag;
        entry["summary"] = std::string(model.summary);
        entry["parameters"] = parameters;
        out.append(entry);
    }
    return out;
}

} // namespace

PYBIND11_MODULE(_looplab, m) {
    m.doc() = "LoopLab's material models, loop computation, test records and calibration.";

    m.def("models", &models, "Every model of the catalogue with its parameters.");

    py::class_<Material>(m, "Material")
        .def(py::init([](const std::string& type, const std::string& name, const py::kwargs& kw) {
                 // The keyword arguments are the parameters by name; parameters not given take
                 // their defaults inside buildMaterial.
                 return makeMaterial(modelNamed(type), name, namedValuesOf(kw));
             }),
             py::arg("type"), py::arg("name"),
             "A material: a model type, a name, and parameters by name (the rest take their "
             "defaults). Raises KeyError for an unknown type, TypeError for an unknown "
             "parameter, ValueError for a set the model's check refuses.")
        .def_property_readonly("type", &Material::type)
        .def_readonly("name", &Material::name)
        .def_property_readonly("parameters", &Material::parameters)
        .def("__repr__",
             [](const Material& material) {
                 return "Material(\"" + material.type() + "\", \"" + material.name + "\")";
             })
        .def(py::pickle(
            [](const Material& material) {
                // Pickles the type name rather than the model pointer, so unpickling looks the
                // model up again in the catalogue.
                return py::make_tuple(material.type(), material.name, material.values);
            },
            [](const py::tuple& state) {
                // An unknown type name raises KeyError at load time. The values are restored as
                // stored, without the model's check.
                const ModelEntry& model = modelNamed(state[0].cast<std::string>());
                return Material{&model, state[1].cast<std::string>(),
                                state[2].cast<ParameterValues>()};
            }));

    py::class_<RunResult>(m, "RunResult")
        .def_property_readonly("strains", &RunResult::strains)
        .def_property_readonly("names", &RunResult::names)
        .def_property_readonly("stresses", [](const RunResult& r) { return r.matrix(false); })
        .def_property_readonly("tangents",
                               [](const RunResult& r) -> py::object {
                                   // tangents is None unless the run was asked to record them.
                                   return r.tangents ? py::object(r.matrix(true)) : py::none();
                               })
        .def_property_readonly("first_non_finite", &RunResult::firstNonFinite);

    m.def("run", &run, py::arg("materials"), py::arg("strains"), py::arg("tangents") = false,
          "Drives every material through the strains, as Plot Loops does.");
    m.def("read_history", &readHistory, py::arg("path"), py::arg("first_line") = 1,
          py::arg("decimal") = ".", "Reads a history file as Import does.");
    m.def("write_loops", &writeLoops, py::arg("path"), py::arg("result"), py::arg("decimal") = ".",
          "Writes the Save Loops CSV of a run.");
    m.def("read_test_record", &readTestRecord, py::arg("path"), py::arg("strain_column") = 1,
          py::arg("stress_column") = 2, py::arg("delimiter") = py::none(),
          py::arg("decimal") = py::none(), py::arg("first_line") = py::none(),
          py::arg("strain_scale") = 1.0, py::arg("stress_scale") = 1.0,
          "Reads a laboratory's column file; returns its strains, stresses and settings.");
    m.def("loop_metrics", &loopMetricsOf, py::arg("strains"), py::arg("stresses"),
          py::arg("band") = 0.0, "The half-cycles of a strain-stress sequence.");
    m.def("calibrate", &calibrateMaterial, py::arg("material"), py::arg("strains"),
          py::arg("stresses"), py::arg("fit"), py::arg("bounds") = py::none(),
          py::arg("max_evaluations") = 4000, py::arg("seed") = 1u, py::arg("local_only") = false,
          "Fits parameters of a material to a record; returns (fitted material, report).");
    m.def("load_session", &loadSession, py::arg("path"),
          "A session's checked materials and its history strains (None without one).");
    m.def("_sweep_chunk", &sweepChunk, py::arg("type"), py::arg("base"), py::arg("variations"),
          py::arg("strains"), py::arg("first_index") = 0);
}
