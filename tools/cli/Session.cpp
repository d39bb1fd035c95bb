/*
 * Derives the default module path from the running executable and picks the newest host log line
 * of level 4 or higher.
 */
#include "Session.h"

#include <unistd.h>

#include <climits>
#include <filesystem>

namespace ravo::cli {

std::string defaultModulePath() {
    char self[PATH_MAX];
    // readlink writes no terminating zero, so one byte stays free for it.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) return RAVO_DEFAULT_MODULE_NAME;
    self[n] = '\0';
    const std::filesystem::path exe(self);
    return (exe.parent_path().parent_path() / "lib" / RAVO_DEFAULT_MODULE_NAME).string();
}

std::string lastErrorLine() {
    const auto lines = ravo::host::hostLogger().lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->level >= 4) return it->text;
    }
    return {};
}

}  // namespace ravo::cli
