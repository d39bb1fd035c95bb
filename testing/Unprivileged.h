#pragma once

// Parts of a test that need the system's permission checks to hold: a file
// that may not be written is one only for a user without the privileges of
// root. A test run by such a user runs the part directly; a test run by root
// runs it in a child process that has given up root for the user "nobody".
// The part answers a text, which the child hands back through a pipe; it
// must not use the test framework's checks. Files and folders the part works
// on are handed to that user first, so that it meets them as their owner.

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace test_support {

struct UnprivilegedUser {
    uid_t uid;
    gid_t gid;
};

// The user the parts run as: the test's own user, or "nobody" for root.
inline UnprivilegedUser unprivilegedUser() {
    if (::geteuid() != 0) return {::geteuid(), ::getegid()};
    if (const passwd* entry = ::getpwnam("nobody")) return {entry->pw_uid, entry->pw_gid};
    return {65534, 65534};
}

// Hands the file or folder, and everything below a folder, to that user;
// false when one of them could not be handed over.
inline bool handToUnprivilegedUser(const std::filesystem::path& path) {
    if (::geteuid() != 0) return true;
    const UnprivilegedUser user = unprivilegedUser();
    bool handed = ::lchown(path.c_str(), user.uid, user.gid) == 0;
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path))) return handed;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        handed = ::lchown(entry.path().c_str(), user.uid, user.gid) == 0 && handed;
    }
    return handed;
}

// The text the part answered as that user; nothing when root could not be
// given up or the child ended otherwise.
inline std::optional<std::string> runUnprivileged(const std::function<std::string()>& part) {
    if (::geteuid() != 0) return part();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        const UnprivilegedUser user = unprivilegedUser();
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0 || ::geteuid() == 0) {
            ::_exit(2);
        }
        std::string text;
        try {
            text = part();
        } catch (...) {
            ::_exit(3);
        }
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(pipeEnds[1], text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ::_exit(4);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

}  // namespace test_support
