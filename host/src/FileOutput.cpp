#include "ravo/host/FileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ravo::host {
namespace {

std::string reasonOf(int error) { return std::strerror(error); }

// Writes all bytes to the descriptor; answers errno of the first failure, or 0.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

std::optional<std::string> writeInPlace(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return reasonOf(errno);
    const int error = writeAll(fd, bytes);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (error != 0) return reasonOf(error);
    if (closed != 0) return reasonOf(closed);
    return std::nullopt;
}

// A name beside the target that no other writer of this process or another
// one picks.
std::string siblingName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

std::optional<std::string> writeWholeFile(const std::string& given, std::string_view bytes) {
    // Through a link, the file it leads to is replaced, not the link; a link
    // that leads to no file is refused as the system refuses to resolve it,
    // so that neither is the link replaced nor a file made where it leads.
    std::string path = given;
    struct stat link {};
    if (::lstat(given.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(given.c_str(), resolved) == nullptr) return reasonOf(errno);
        path = resolved;
    }
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return reasonOf(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) return writeInPlace(path, bytes);
    // A file that exists but may not be written is refused as the system
    // would refuse it, though its directory would take the new file.
    if (exists && ::access(path.c_str(), W_OK) != 0) return reasonOf(errno);

    const std::string part = siblingName(path);
    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;  // a new file: as the umask allows
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return reasonOf(errno);
    if (exists) static_cast<void>(::fchmod(fd, mode));
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(part.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(part.c_str());
        return reasonOf(error);
    }
    return std::nullopt;
}

}  // namespace ravo::host
