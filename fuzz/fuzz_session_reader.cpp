// The session reader on arbitrary bytes: a refusal with a message or a valid session, never a
// crash, a hang or a leak. A session it accepts must save and read back to itself.

#include "FuzzInput.h"

#include "analysis/Session.h"
#include "materials/Catalogue.h"

#include <cmath>
#include <string>

using looplab::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const looplab::SessionReadResult read = looplab::readSessionText(text);
    if (!read.ok()) {
        require(!read.error.empty(), "a refusal says why");
        require(read.session.materials.empty(), "a refused file gives no materials");
        return 0;
    }
    for (const looplab::SessionMaterial& m : read.session.materials) {
        const looplab::ModelEntry* model = looplab::findModel(m.type);
        require(model != nullptr, "an accepted material has a known type");
        require(m.parameters.size() == model->parameters.size(), "every parameter is given");
        require(looplab::checkParameters(*model, m.parameters).empty(),
                "an accepted material passes its check");
        require(!m.name.empty(), "an accepted material has a name");
    }
    if (read.session.history) {
        for (const double v : read.session.history->values) {
            require(std::isfinite(v), "history values are finite");
        }
    }
    // Saving and reading again gives the same text.
    const std::string saved = looplab::sessionText(read.session);
    const looplab::SessionReadResult again = looplab::readSessionText(saved);
    require(again.ok(), "a saved session reads back");
    require(looplab::sessionText(again.session) == saved, "a saved session reads back to itself");
    return 0;
}
