#pragma once

#include "cli/BatchOptions.h"
#include "core/TestRecord.h"
#include "core/UniaxialMaterial.h"
#include "materials/ParameterCheck.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace looplab::batch {

// Prints "looplab-batch: MESSAGE" on standard error and returns code.
int fail(int code, const std::string& message);

// A material the command line defines, with what a session keeps of it.
struct DefinedMaterial {
    std::string type;
    ParameterValues values;
    std::unique_ptr<UniaxialMaterial> material;
};

// Builds one material from "TYPE NAME [P1 ...]" as a definition dialog would and appends it;
// returns the reason when it cannot (a name already defined included).
std::string defineMaterial(std::string_view definition, char separator,
                           std::vector<DefinedMaterial>& defined);

// Reads --test-data with its options. Returns exitDone, or the exit status after printing why
// the record cannot be used; a reading that stopped early prints its warning and is used.
int readRecord(const Options& options, char separator, TestRecord& record);

} // namespace looplab::batch
