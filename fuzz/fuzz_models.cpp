// Every model of the catalogue driven through a fuzzer-chosen strain sequence.
//
// Input: byte 0 picks the model, byte 1 the strain amplitude; then per parameter a selector
// byte (default, a value from a small pool, a bounded decimal value, or any finite double /
// any int) and its bytes; then up to maxSteps steps of an operation byte and two strain bytes.
// Strains stay within ±1.
//
// Parameters the catalogue refuses end the run. With accepted parameters every stress, tangent
// and strain must be finite, with one exception: a model whose own state has left the finite
// numbers says so (stateIsFinite), as HystereticMaterial does when its damage inflates an
// extreme to infinity. That growth is the model's algorithm; it is printed once per model, and
// the run is not judged again until revertToInitial. Any other non-finite answer is a finding.

#include "FuzzInput.h"

#include "core/UniaxialMaterial.h"
#include "materials/Catalogue.h"
#include "materials/MaterialBuilder.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using looplab::fuzz::ByteReader;

namespace {

constexpr int maxSteps = 4000;
const char* onlyModel = nullptr; ///< LOOPLAB_FUZZ_MODEL: fuzz this model alone
bool trace = false;              ///< LOOPLAB_FUZZ_TRACE: print every trial step
constexpr double amplitudes[] = {1e-4, 1e-3, 5e-3, 2e-2, 0.1, 1.0};
constexpr double doublePool[] = {0.0,  1.0,   -1.0,  0.5,   2.0,  -2.0,  0.1,   -0.1,
                                 10.0, -10.0, 1e-3,  -1e-3, 2e-3, -2e-3, 100.0, 1e3,
                                 -1e3, 2e5,   0.925, 0.15,  20.0, 1e-9,  -1e-9, 1e6};
constexpr int intPool[] = {0, 1, 2, 3, -1, 5, 10, 50, 100, 1000};

struct Parameters {
    looplab::ParameterValues values;
};

// sign · m · 10^e with m in [1, 10) and e in [-13, 13].
double boundedValue(ByteReader& in) {
    const std::uint8_t shape = in.byte();
    const double mantissa = 1.0 + 9.0 * in.u16() / 65536.0;
    const double value = mantissa * std::pow(10.0, static_cast<int>(shape % 27) - 13);
    return (shape & 0x80) != 0 ? -value : value;
}

double pickDouble(ByteReader& in, double fallback) {
    const std::uint8_t selector = in.byte();
    if (selector < 112) {
        return fallback;
    }
    if (selector < 160) {
        return doublePool[selector % std::size(doublePool)];
    }
    if (selector < 176) {
        // The default scaled or mirrored.
        constexpr double factors[] = {-1.0, 2.0, 0.5, -0.5, 10.0, 0.1, 1.0 + 1e-9, 1.0 - 1e-9};
        return fallback * factors[selector % std::size(factors)];
    }
    if (selector < 248) {
        return boundedValue(in);
    }
    const double raw = in.rawDouble();
    return std::isfinite(raw) ? raw : fallback; // no text converts to a non-finite value
}

double pickInt(ByteReader& in, double fallback) {
    const std::uint8_t selector = in.byte();
    if (selector < 112) {
        return fallback;
    }
    if (selector < 224) {
        return intPool[selector % std::size(intPool)];
    }
    if (selector < 248) {
        return static_cast<int>(in.u16() % 20001) - 1000;
    }
    return static_cast<std::int32_t>(in.u32());
}

Parameters pickParameters(ByteReader& in, const looplab::ModelEntry& model) {
    Parameters p;
    for (const looplab::ParameterEntry& parameter : model.parameters) {
        const double fallback = looplab::defaultValue(parameter);
        p.values.push_back(parameter.type == looplab::ParameterType::Int
                               ? pickInt(in, fallback)
                               : pickDouble(in, fallback));
    }
    return p;
}

void printParameters(const looplab::ModelEntry& model, const Parameters& p, int step, double strain,
                     const char* what, double value) {
    std::fprintf(stderr, "%.*s: %s %g at step %d (strain %.17g), parameters:",
                 static_cast<int>(model.className.size()), model.className.data(), what, value,
                 step, strain);
    for (std::size_t i = 0; i < p.values.size(); ++i) {
        std::fprintf(stderr, " %.*s=%.17g", static_cast<int>(model.parameters[i].name.size()),
                     model.parameters[i].name.data(), p.values[i]);
    }
    std::fprintf(stderr, "\n");
}

class Driver {
  public:
    Driver(const looplab::ModelEntry& model, const Parameters& p,
           std::unique_ptr<looplab::UniaxialMaterial> material)
        : model(model), parameters(p), material(std::move(material)) {}

    // Called after each operation on the material: a non-finite value is a finding unless the
    // material reports that its own state has overflowed.
    void expectFinite(const char* what, double value) {
        if (std::isfinite(value) || stateOverflowed) {
            return;
        }
        if (!material->stateIsFinite()) {
            noteStateOverflow(what, value);
            return;
        }
        std::fprintf(stderr, "non-finite answer from accepted parameters, ");
        printParameters(model, parameters, step, strain, what, value);
        std::abort();
    }

    void judge() {
        expectFinite("stress", material->currentStress());
        expectFinite("tangent", material->currentTangent());
        expectFinite("strain", material->currentStrain());
    }

    void trial(double e) {
        strain = e;
        material->applyTrialStrain(e, 0.0);
        if (trace) {
            std::fprintf(stderr, "step %d: strain %.17g stress %.17g tangent %.17g\n", step, e,
                         material->currentStress(), material->currentTangent());
        }
        judge();
    }

    void commit() {
        material->commit();
        if (!stateOverflowed && !material->stateIsFinite()) {
            noteStateOverflow("committed state", 0.0);
        }
    }

    void run(ByteReader& in, double amplitude) {
        expectFinite("initial tangent", material->initialTangent());
        double previous = 0.0;
        for (step = 0; step < maxSteps && !in.empty(); ++step) {
            const std::uint8_t op = in.byte();
            const double e = nextStrain(op & 0x0F, in, previous, amplitude);
            switch (op >> 4) {
            case 12: { // a second trial before the commit replaces the first
                trial(e);
                trial(nextStrain(in.byte() & 0x0F, in, e, amplitude));
                commit();
                break;
            }
            case 13: // a trial that is dropped
                trial(e);
                material->revertToCommitted();
                if (trace) {
                    std::fprintf(stderr, "step %d: reverted to committed\n", step);
                }
                continue; // previous stays the committed strain
            case 14:
                material->revertToInitial();
                stateOverflowed = false;
                trial(e);
                commit();
                break;
            case 15: { // continue on a clone; the original takes one more step of its own
                std::unique_ptr<looplab::UniaxialMaterial> copy = material->clone();
                trial(e);
                commit();
                material = std::move(copy);
                expectFinite("clone's initial tangent", material->initialTangent());
                trial(e);
                commit();
                break;
            }
            default:
                if ((op & 0x40) != 0) {
                    double stress = 0.0, tangent = 0.0;
                    strain = e;
                    material->applyTrialStrainAndRespond(e, stress, tangent, 0.0);
                    if (trace) {
                        std::fprintf(stderr, "step %d: strain %.17g stress %.17g (respond)\n", step,
                                     e, material->currentStress());
                    }
                    judge();
                } else {
                    trial(e);
                }
                commit();
                break;
            }
            previous = material->currentStrain();
        }
    }

  private:
    // Prints the first state overflow of each model; the run is not judged again until
    // revertToInitial, since every later answer derives from the overflowed state.
    void noteStateOverflow(const char* what, double value) {
        stateOverflowed = true;
        static std::vector<std::string> printed;
        const std::string key(model.className);
        for (const std::string& p : printed) {
            if (p == key) {
                return;
            }
        }
        printed.push_back(key);
        std::fprintf(stderr, "the model's state overflowed (damage growth), ");
        printParameters(model, parameters, step, strain, what, value);
    }

    static double nextStrain(int kind, ByteReader& in, double previous, double amplitude) {
        double e = 0.0;
        switch (kind) {
        case 10:
            e = previous + 1e-17; // below the models' increment tolerance
            break;
        case 11:
            e = previous - 3e-16; // just above it
            break;
        case 12:
            e = previous;
            break;
        case 13:
            e = 0.0;
            break;
        case 14:
            e = previous + amplitude * static_cast<std::int8_t>(in.byte()) / 1270.0;
            break;
        case 9: { // one to four ulps either way
            const std::uint8_t ulps = in.byte();
            e = previous;
            for (int i = ulps % 4; i >= 0; --i) {
                e = std::nextafter(e, (ulps & 0x80) != 0 ? 2.0 : -2.0);
            }
            break;
        }
        default:
            e = amplitude * static_cast<std::int16_t>(in.u16()) / 32767.0;
            break;
        }
        return std::clamp(e, -1.0, 1.0);
    }

    const looplab::ModelEntry& model;
    const Parameters& parameters;
    std::unique_ptr<looplab::UniaxialMaterial> material;
    int step = 0;
    double strain = 0.0;
    bool stateOverflowed = false; ///< the state overflowed since the last revertToInitial
};

} // namespace

// Aids for working on a finding: LOOPLAB_FUZZ_MODEL=<class name> skips every other model;
// LOOPLAB_FUZZ_TRAP=1 turns invalid operations and divisions by zero into SIGFPE, so the
// sanitizer's stack trace points at the operation that made the first NaN or Inf;
// LOOPLAB_FUZZ_TRACE=1 prints every trial step.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    onlyModel = std::getenv("LOOPLAB_FUZZ_MODEL");
    if (const char* t = std::getenv("LOOPLAB_FUZZ_TRACE"); t != nullptr && *t == '1') {
        trace = true;
    }
    if (const char* trap = std::getenv("LOOPLAB_FUZZ_TRAP"); trap != nullptr && *trap == '1') {
        feenableexcept(FE_INVALID | FE_DIVBYZERO);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<looplab::ModelEntry>& catalogue = looplab::modelCatalogue();
    ByteReader in(data, size);
    const looplab::ModelEntry& model = catalogue[in.byte() % catalogue.size()];
    const double amplitude = amplitudes[in.byte() % std::size(amplitudes)];
    if (onlyModel != nullptr && model.className != onlyModel) {
        return 0;
    }
    const Parameters parameters = pickParameters(in, model);
    looplab::BuildOutcome built = looplab::buildMaterial(model, parameters.values);
    if (!built.built()) {
        return 0;
    }
    Driver driver(model, parameters, std::move(built.material));
    driver.run(in, amplitude);
    return 0;
}
