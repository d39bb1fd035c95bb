#include "OutputPath.h"

#include <sys/stat.h>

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

}  // namespace ravo::cli
