/*
 * Reads whole regular files and turns their bytes into UTF-8 text for the program's readers and
 * messages. readRegularFile collects the bytes, or a message from cannotOpenFileError.
 * textWithoutByteOrderMark then drops a UTF-8 mark or converts UTF-16 into caller-owned storage
 * through utf16ToUtf8, and forEachLine in the header splits the result. displayText and utf8Text
 * test the text with isValidUtf8 and, when it fails, read each byte as Latin-1 through appendUtf8.
 */
#include "core/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace looplab {

namespace {

// Encodes one code point in one to four bytes, chosen by its size. The lead byte carries the high
// bits behind a length marker, and each further byte carries six bits behind 0x80. For U+00E9,
// 0xE9 >> 6 is 3, giving 0xC3, and 0x80 | 0x29 gives 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// UTF-16 (after its byte-order mark) to UTF-8; unpaired surrogates become U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size() / 2);
    // Builds one 16-bit unit from the two bytes at i; the first byte is the high one for
    // big-endian and the low one otherwise.
    auto unit = [&](std::size_t i) -> char32_t {
        const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        return static_cast<char32_t>((hi << 8) | lo);
    };
    const std::size_t units = bytes.size() / 2;
    for (std::size_t k = 0; k < units; ++k) {
        char32_t c = unit(2 * k);
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. When anything else follows, only the high unit becomes
        // U+FFFD, and the next unit is read on its own in the next round.
        if (c >= 0xD800 && c < 0xDC00 && k + 1 < units) {
            const char32_t next = unit(2 * (k + 1));
            if (next >= 0xDC00 && next < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                ++k;
            } else {
                c = 0xFFFD;
            }
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    // An odd trailing byte adds one U+FFFD.
    if (bytes.size() % 2 != 0) {
        appendUtf8(out, 0xFFFD);
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        if (c < 0x80) {
            length = 1;
        } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
            length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
        } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
            length = 4;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// At most this many characters of a failing line are quoted in its message; a longer line
// (a binary file, a file without line breaks) is cut, so that the message stays readable and
// a message box never has to lay out megabytes of text.
constexpr std::size_t quotedLineLimit = 200;

} // namespace

std::string displayText(std::string_view line) {
    // Decided once for the whole line: a single byte that breaks UTF-8 makes every byte of the
    // line a Latin-1 character, even those that formed valid sequences.
    const bool utf8 = isValidUtf8(line);
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++characters) {
        // Counts characters, not bytes. A line of exactly 200 characters is shown whole, because
        // the loop ends before this test; a longer one is cut and ends in an ellipsis.
        if (characters == quotedLineLimit) {
            out.append("\xE2\x80\xA6"); // …
            break;
        }
        const auto c = static_cast<unsigned char>(line[i]);
        // Each byte below 32 except tab becomes one U+FFFD, whichever way the line is read.
        if (c < 32 && c != '\t') {
            appendUtf8(out, 0xFFFD);
            ++i;
        } else if (!utf8) {
            appendUtf8(out, c);
            ++i;
        } else {
            // The line passed isValidUtf8, so its lead byte tells how many bytes the character
            // spans, and they are copied unchanged.
            std::size_t length = c < 0x80 ? 1 : (c < 0xE0 ? 2 : (c < 0xF0 ? 3 : 4));
            out.append(line.substr(i, length));
            i += length;
        }
    }
    return out;
}

std::string utf8Text(std::string_view text) {
    if (isValidUtf8(text)) {
        return std::string(text);
    }
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        appendUtf8(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string_view textWithoutByteOrderMark(std::string_view bytes, std::string& storage) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        return bytes.substr(3);
    }
    if (bytes.size() >= 2 &&
        (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        storage = utf16ToUtf8(bytes.substr(2), bytes[0] == '\xFE');
        // The view points into storage, which must outlive it and stay unchanged while it is used.
        return storage;
    }
    return bytes;
}

std::string cannotOpenFileError(std::string_view path, std::string_view reason) {
    std::string message = "Cannot open file \"";
    message.append(path).append("\". ").append(reason);
    return message;
}

FileBytes readRegularFile(const std::string& path) {
    auto failure = [&](int error, const char* reason = nullptr) {
        FileBytes result;
        result.error = cannotOpenFileError(path, reason != nullptr ? reason : std::strerror(error));
        return result;
    };
    // Non-blocking, so that a pipe chosen by mistake cannot hang the program on open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return failure(errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // errno is saved first, because close can overwrite it.
        const int error = errno;
        ::close(fd);
        return failure(error);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return failure(EISDIR);
    }
    // A device or a pipe is no text file: /dev/zero would never end.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        // The given reason replaces strerror, so the 0 passed here is never turned into text.
        return failure(0, "Not a regular file");
    }
    FileBytes result;
    // st_size only sizes the reservation; the loop reads to end of file whatever the size turns
    // out to be.
    if (info.st_size > 0) {
        result.bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A read interrupted by a signal is retried. Any other error drops the bytes read so
            // far and returns only the message.
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            return failure(error);
        }
        if (got == 0) {
            break;
        }
        result.bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return result;
}

} // namespace looplab
