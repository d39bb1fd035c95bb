#include "OutputPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ravo::cli {

std::optional<std::string> unwritableOutput(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::string(std::strerror(EISDIR));
        return std::nullopt;
    }
    // A new file (or a link that leads nowhere) is made beside the name given.
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::stat(folder.c_str(), &st) != 0) return std::string(std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return std::string(std::strerror(ENOTDIR));
    return std::nullopt;
}

std::optional<std::string> linkToNothing(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return std::nullopt;
    struct stat led {};
    if (::stat(path.c_str(), &led) == 0 || errno != ENOENT) return std::nullopt;
    std::string target(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 0) + 256, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    // A link removed meanwhile is none: what stands there when the file is
    // written is checked there.
    if (n <= 0) return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    return target;
}

}  // namespace ravo::cli
