#pragma once

#include <string>
#include <string_view>

namespace looplab {

// Reading text files the way every reader of the program does.

// The whole content of a regular file. A file that cannot be opened or read (a folder, a pipe or
// device, which could block or never end, a missing file) gives no bytes and the message
// "Cannot open file "<path>". <reason>".
struct FileBytes {
    std::string bytes;
    std::string error; ///< empty when the file was read
    bool ok() const { return error.empty(); }
};
FileBytes readRegularFile(const std::string& path);

// The message of a file that cannot be opened.
std::string cannotOpenFileError(std::string_view path, std::string_view reason);

// Text after its byte-order mark: UTF-8 with a mark loses the mark, UTF-16 (LE or BE, with a
// mark) is converted to UTF-8 (unpaired surrogates become U+FFFD); any other bytes are returned
// as they are (8-bit text). `storage` holds converted text; the result may view into it.
std::string_view textWithoutByteOrderMark(std::string_view bytes, std::string& storage);

// Calls line(text) for each line of text ending in CR LF, LF or CR (the break not included); a
// break after the last line adds no empty line. Stops early when line returns false.
template <typename LineFunction> void forEachLine(std::string_view text, LineFunction&& line) {
    std::size_t pos = 0;
    const std::size_t n = text.size();
    while (pos < n) {
        std::size_t end = pos;
        while (end < n && text[end] != '\n' && text[end] != '\r') {
            ++end;
        }
        if (!line(text.substr(pos, end - pos))) {
            return;
        }
        pos = end;
        if (pos < n && text[pos] == '\r') {
            ++pos;
            if (pos < n && text[pos] == '\n') {
                ++pos;
            }
        } else if (pos < n) {
            ++pos;
        }
    }
}

// A line as a message quotes it: 8-bit text that is not UTF-8 is read as Latin-1; control
// characters (a NUL of UTF-16 read as 8-bit text, say) are shown as U+FFFD so that they are seen,
// not swallowed; a line longer than 200 characters is cut ("…").
std::string displayText(std::string_view line);

// 8-bit text as UTF-8: kept when it is valid UTF-8, else read as Latin-1.
std::string utf8Text(std::string_view text);

} // namespace looplab
