#include "ravo/host/FileOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace ravo::host {
namespace {

std::string reasonOf(int error) { return std::strerror(error); }

// The most links followed from one name, as the system follows them.
constexpr int kMaxLinks = 40;
// How often a write starts over when the name turned into another kind of
// file between finding it and opening it.
constexpr int kMaxAttempts = 4;

struct Settings {
    std::mutex lock;
    std::shared_ptr<const std::vector<KeptFile>> kept = std::make_shared<const std::vector<KeptFile>>();
    void (*hook)(void*) = nullptr;
    void* hookData = nullptr;
};

Settings& settings() {
    static Settings instance;
    return instance;
}

std::shared_ptr<const std::vector<KeptFile>> keptFiles() {
    Settings& s = settings();
    const std::lock_guard<std::mutex> guard(s.lock);
    return s.kept;
}

void runHook() {
    Settings& s = settings();
    void (*hook)(void*) = nullptr;
    void* data = nullptr;
    {
        const std::lock_guard<std::mutex> guard(s.lock);
        hook = s.hook;
        data = s.hookData;
    }
    if (hook != nullptr) hook(data);
}

const KeptFile* keptAt(const struct stat& st, const std::vector<KeptFile>& kept) {
    for (const KeptFile& file : kept) {
        if (file.device == static_cast<std::uint64_t>(st.st_dev) &&
            file.inode == static_cast<std::uint64_t>(st.st_ino)) {
            return &file;
        }
    }
    return nullptr;
}

std::string keptReason(const KeptFile& file) {
    return "it leads to the " + file.what + (file.path.empty() ? "" : " \"" + file.path + "\"") + " (left as it is)";
}

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(-1); }
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

// Where a name leads: the folder that holds the entry, held open so that it
// stays the same folder whatever happens to the names on the way to it; the
// entry's name in it, which is no symbolic link when it was looked at; and
// what the entry then was.
struct Place {
    Descriptor folder;
    std::string name;
    bool exists = false;
    struct stat st {};
};

// "a/b" is "b" in "a", "b" is "b" in ".", "/b" is "b" in "/".
std::pair<std::string, std::string> splitName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

int openFolder(int at, const std::string& name) { return ::openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); }

// The text of the link, or errno.
int readLink(int folder, const std::string& name, std::string& target) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            target = std::move(buffer);
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Follows the name through its links to the entry it leads to, as the
// system would resolve it. Answers 0 with the place found, or errno: a link
// that leads to no file is ENOENT, as resolving it is, while a name that is
// not there is a place where no file is yet.
int locate(const std::string& given, Place& place) {
    if (given.empty()) return ENOENT;
    if (given.back() == '/') {
        // "x/" names a folder or nothing at all.
        struct stat st {};
        if (::stat(given.c_str(), &st) != 0) return errno;
        return S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR;
    }
    auto [folder, name] = splitName(given);
    place.folder.reset(openFolder(AT_FDCWD, folder));
    if (place.folder.get() < 0) return errno;
    place.name = std::move(name);
    bool throughLink = false;
    for (int looks = 0;; ++looks) {
        if (::fstatat(place.folder.get(), place.name.c_str(), &place.st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && !throughLink) {
                place.exists = false;
                return 0;
            }
            return errno;
        }
        if (!S_ISLNK(place.st.st_mode)) {
            place.exists = true;
            return 0;
        }
        if (looks == kMaxLinks) return ELOOP;
        std::string target;
        if (const int error = readLink(place.folder.get(), place.name, target); error != 0) {
            // The link was removed or replaced since it was looked at: look again.
            if (error == ENOENT || error == EINVAL) continue;
            return error;
        }
        if (target.empty()) return ENOENT;
        if (target.back() == '/') {
            struct stat st {};
            if (::fstatat(place.folder.get(), target.c_str(), &st, 0) != 0) return errno;
            return S_ISDIR(st.st_mode) ? EISDIR : ENOTDIR;
        }
        // A relative link leads on from the folder that holds it.
        auto [next, nextName] = splitName(target);
        const int nextFolder = openFolder(place.folder.get(), next);
        if (nextFolder < 0) return errno;
        place.folder.reset(nextFolder);
        place.name = std::move(nextName);
        throughLink = true;
    }
}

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

// A name beside the target that no other writer of this process or another
// one picks.
std::string siblingName(const std::string& name) {
    static std::atomic<unsigned> counter{0};
    return name + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

enum class Outcome { Done, StartOver };

// A file that is no regular one (a terminal, a pipe, a device), written in
// place. Opened without following a link, and checked once open: a name
// that became a link, or a regular file, since it was found is found anew.
Outcome writeInPlace(const Place& place, std::string_view bytes, const std::vector<KeptFile>& kept,
                     std::optional<std::string>& reason) {
    const int fd = ::openat(place.folder.get(), place.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP) return Outcome::StartOver;
        reason = reasonOf(errno);
        return Outcome::Done;
    }
    Descriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = reasonOf(errno);
        return Outcome::Done;
    }
    if (const KeptFile* keptFile = keptAt(st, kept)) {
        reason = keptReason(*keptFile);
        return Outcome::Done;
    }
    if (S_ISREG(st.st_mode)) return Outcome::StartOver;
    const int error = writeAll(fd, bytes);
    file.reset(-1);
    if (error != 0) reason = reasonOf(error);
    return Outcome::Done;
}

// A regular file, or a new one: written beside the target, which it then
// replaces. Right before it does, the name is followed again, and what it
// then leads to is what is replaced, unless it is a kept file. The rename
// replaces the entry itself and follows no link, so a link put there after
// that look is replaced, not the file it leads to.
std::optional<std::string> replaceWhole(const std::string& given, const Place& place, std::string_view bytes,
                                        const std::vector<KeptFile>& kept, bool& hookRun) {
    // A file that exists but may not be written is refused as the system
    // would refuse it, though its folder would take the new file.
    if (place.exists && ::faccessat(place.folder.get(), place.name.c_str(), W_OK, 0) != 0) return reasonOf(errno);
    const std::string part = siblingName(place.name);
    const mode_t mode = place.exists ? (place.st.st_mode & 07777) : 0666;  // a new file: as the umask allows
    const int fd = ::openat(place.folder.get(), part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return reasonOf(errno);
    if (place.exists) static_cast<void>(::fchmod(fd, mode));
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    std::optional<std::string> reason;
    if (error == 0) {
        if (!hookRun) {
            hookRun = true;
            runHook();
        }
        Place now;
        error = locate(given, now);
        if (error == 0 && now.exists) {
            if (const KeptFile* keptFile = keptAt(now.st, kept)) reason = keptReason(*keptFile);
        }
        if (error == 0 && !reason &&
            ::renameat(place.folder.get(), part.c_str(), now.folder.get(), now.name.c_str()) != 0) {
            error = errno;
        }
    }
    if (error != 0) reason = reasonOf(error);
    if (reason) ::unlinkat(place.folder.get(), part.c_str(), 0);
    return reason;
}

}  // namespace

void keepUnwritten(std::vector<KeptFile> files) {
    auto kept = std::make_shared<const std::vector<KeptFile>>(std::move(files));
    Settings& s = settings();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.kept = std::move(kept);
}

void setBeforeReplaceHook(void (*hook)(void* data), void* data) {
    Settings& s = settings();
    const std::lock_guard<std::mutex> guard(s.lock);
    s.hook = hook;
    s.hookData = data;
}

std::optional<std::string> writeWholeFile(const std::string& given, std::string_view bytes) {
    const std::shared_ptr<const std::vector<KeptFile>> kept = keptFiles();
    bool hookRun = false;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        Place place;
        if (const int error = locate(given, place); error != 0) return reasonOf(error);
        if (place.exists && S_ISDIR(place.st.st_mode)) return reasonOf(EISDIR);
        if (place.exists) {
            if (const KeptFile* keptFile = keptAt(place.st, *kept)) return keptReason(*keptFile);
        }
        if (!place.exists || S_ISREG(place.st.st_mode)) return replaceWhole(given, place, bytes, *kept, hookRun);
        if (!hookRun) {
            hookRun = true;
            runHook();
        }
        std::optional<std::string> reason;
        if (writeInPlace(place, bytes, *kept, reason) == Outcome::Done) return reason;
    }
    return std::string("the file changed while it was being written");
}

}  // namespace ravo::host
