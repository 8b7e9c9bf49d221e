#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace looplab {

// Receives a file's text in pieces; returns false when the piece could not be written.
using TextSink = std::function<bool(std::string_view piece)>;
// Produces a file's whole text into the sink; returns false to give up (or when the sink did).
using TextProducer = std::function<bool(const TextSink& sink)>;

// Writes a file so that nothing is lost when writing fails: an existing regular file is replaced
// only once the whole text is safely in a temporary file beside it (renamed over it, keeping its
// permissions); a link is followed, not replaced; a device or pipe is written directly. A folder,
// or a file nobody may write (even where the system would let this user), is refused. Returns ""
// on success, else "Cannot create file "<path>". <reason>"; the existing file is then as it was.
std::string writeFileAtomically(const std::string& path, const TextProducer& produce);

// The same for a text held in memory.
std::string writeTextFileAtomically(const std::string& path, std::string_view text);

// "Cannot create file "<path>". <reason>"
std::string cannotCreateFileError(std::string_view path, std::string_view reason);

} // namespace looplab
