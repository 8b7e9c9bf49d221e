#include "core/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace looplab {

namespace {

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Writes the whole text to an open descriptor; returns 0 or the errno of the failure.
int writeAll(int fd, const TextProducer& produce) {
    int writeError = 0;
    const bool written = produce([&](std::string_view piece) {
        while (!piece.empty()) {
            const ssize_t n = ::write(fd, piece.data(), piece.size());
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                writeError = errno;
                return false;
            }
            piece.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    });
    if (!written && writeError == 0) {
        writeError = EIO;
    }
    return writeError;
}

} // namespace

std::string cannotCreateFileError(std::string_view path, std::string_view reason) {
    std::string message = "Cannot create file \"";
    message.append(path).append("\". ").append(reason);
    return message;
}

std::string writeFileAtomically(const std::string& chosenPath, const TextProducer& produce) {
    auto failure = [&](int error) {
        return cannotCreateFileError(chosenPath, std::strerror(error));
    };

    // Replace what a link points to, not the link.
    std::string path = chosenPath;
    struct stat existing {};
    const bool exists = ::stat(chosenPath.c_str(), &existing) == 0;
    if (exists) {
        if (char* resolved = ::realpath(chosenPath.c_str(), nullptr)) {
            path = resolved;
            std::free(resolved);
        }
    }
    if (exists && S_ISDIR(existing.st_mode)) {
        return failure(EISDIR);
    }
    // A file nobody may write is not replaced, even by a user whom the system would let.
    if (exists && (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return failure(EACCES);
    }

    // A device or pipe is written to directly; it cannot be replaced by renaming.
    if (exists && !S_ISREG(existing.st_mode)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) {
            return failure(errno);
        }
        int error = writeAll(fd, produce);
        if (::close(fd) != 0 && error == 0) {
            error = errno;
        }
        return error == 0 ? std::string() : failure(error);
    }

    // A regular file is replaced only once the whole text is safely in a file beside it.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return failure(errno);
    }
    int error = writeAll(fd, produce);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
    if (error == 0 && ::fchmod(fd, mode) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return failure(error);
    }
    return {};
}

std::string writeTextFileAtomically(const std::string& path, std::string_view text) {
    return writeFileAtomically(path, [text](const TextSink& sink) { return sink(text); });
}

} // namespace looplab
