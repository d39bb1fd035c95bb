/*
 * Treats file paths as plain byte text and asks the operating system about them in separate
 * functions. Text given to the constructors and text assignments runs through
 * assignNormalizedPath, which stores it as it is; resolving "." and ".." is left to canonicalPath.
 * split() is the base of extension(), stem() and fileName(). The queries also lean on one another:
 * canonicalPath needs currentDirectory for relative paths, and modulePath turns to exeFilePath for
 * the executable. getPathKind, canonicalPath and currentDirectory throw on failure, while
 * modulePath and exeFilePath return the empty path.
 */
#include "util/Path.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/RavoException.h"
#include "util/StatusCodes.h"

namespace ravo::util {

using ravo::exception::RavoException;

namespace {

constexpr char kSeparator = '/';
constexpr std::size_t kMaxCanonicalLength = 32767;
// A buffer that has reached this size is not grown again. Doubling from 256, currentDirectory
// makes its last try with 8388608 bytes, the first size above the limit.
constexpr std::size_t kMaxExePathBuffer = 5242880;

// modulePath looks this address up when the caller gives none, which finds the module that this
// code was linked into.
const char anchor = 0;  // an address inside this module

// Position one after the last separator; 0 when there is none.
std::size_t nameStart(const std::string& text) {
    const std::size_t last = text.rfind(kSeparator);
    return last == std::string::npos ? 0 : last + 1;
}

bool isDotName(std::string_view name) { return name == "." || name == ".."; }

std::string errorCode(int code) { return std::to_string(code); }

}  // namespace

// ---- Path ----

Path::Path(const std::string& text) { assignNormalizedPath(*this, text); }

Path::Path(const char* text) {
    // Null must be caught here, because building a std::string from it is undefined.
    if (text != nullptr) {
        assignNormalizedPath(*this, text);
    }
}

Path::Path(SpecialDirectory kind) {
    switch (kind) {
        case TempDirectory: *this = tempDirectory(); break;
        case CurrentDirectory: *this = currentDirectory(); break;
        default: break;
    }
}

Path& Path::operator=(const std::string& text) {
    assignNormalizedPath(*this, text);
    return *this;
}

Path& Path::operator=(const char* text) {
    assignNormalizedPath(*this, text != nullptr ? std::string(text) : std::string());
    return *this;
}

Path& Path::assign(const Path& other) {
    text_ = other.text_;
    return *this;
}

// Null equals the empty path, in line with the constructor, which turns null into one.
bool Path::operator==(const char* other) const { return other != nullptr ? text_ == other : text_.empty(); }

Path& Path::operator+=(const Path& other) {
    text_ += other.text_;
    return *this;
}

Path& Path::operator+=(const std::string& text) {
    appendPathText(text_, text);
    return *this;
}

Path& Path::operator+=(const char* text) {
    appendPathText(text_, text);
    return *this;
}

Path& Path::operator+=(char c) {
    text_ += c;
    return *this;
}

Path Path::operator+(const Path& other) const { return Path(*this) += other; }
Path Path::operator+(const std::string& text) const { return Path(*this) += text; }
Path Path::operator+(const char* text) const { return Path(*this) += text; }
Path Path::operator+(char c) const { return Path(*this) += c; }

Path& Path::append(const Path& other) {
    // The empty tests come first because back() and front() are undefined on an empty string.
    if (!text_.empty() && !other.text_.empty() && text_.back() != kSeparator && other.text_.front() != kSeparator) {
        text_ += kSeparator;
    }
    text_ += other.text_;
    return *this;
}

Path& Path::append(const std::string& other) { return append(Path(other)); }

// Null becomes the empty Path, so it appends nothing.
Path& Path::append(const char* other) { return append(Path(other)); }

Path Path::appended(const Path& other) const { return Path(*this).append(other); }

void Path::split(std::string& directory, std::string& stem, std::string& extension) const {
    directory.clear();
    stem.clear();
    extension.clear();
    if (text_.empty()) {
        return;
    }
    // The root is the leading separator, which belongs to the directory.
    constexpr std::size_t rootMark = 0;
    const std::size_t start = nameStart(text_);
    const std::string_view name = std::string_view(text_).substr(start);

    std::size_t dot = std::string::npos;
    // The dots of "." and ".." are the name itself and do not start an extension.
    if (!isDotName(name)) {
        const std::size_t lastDot = name.rfind('.');
        if (lastDot != std::string_view::npos) {
            dot = lastDot;
        }
    }
    if (dot == std::string::npos) {
        stem = name;
    } else {
        // The last dot decides and stays with the extension: "a.b.c" gives "a.b" and ".c", and
        // ".profile" gives an empty stem.
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }

    if (start > 0) {
        // A start of 1 means that the separator before the name is the root, which must stay. In a
        // longer directory the closing separator is dropped.
        if (rootMark + 1 >= start) {
            directory = text_.substr(0, start);
        } else {
            directory = text_.substr(0, start - 1);
        }
    }
    // A trailing separator leaves an empty name, so "a/" gets the stem ".". The root "/" is left
    // out, because its directory already ends with the separator.
    if (text_.back() == kSeparator && (directory.empty() || directory.back() != kSeparator)) {
        stem = ".";
    }
}

std::string Path::extension() const {
    std::string directory, stem, ext;
    split(directory, stem, ext);
    return ext;
}

std::string Path::stem() const {
    std::string directory, st, extension;
    split(directory, st, extension);
    return st;
}

std::string Path::fileName() const {
    std::string directory, st, ext;
    split(directory, st, ext);
    return st + ext;
}

Path& Path::replaceExtension(const std::string& extension) {
    std::string newExtension;
    if (!extension.empty() && extension.front() != '.') {
        newExtension = ".";
    }
    appendPathText(newExtension, extension);

    const std::size_t start = nameStart(text_);
    const std::size_t dot = text_.rfind('.');
    // The dot must lie in the last component. In "a.b/c" it is at 1 while the name starts at 4, so
    // the new extension "txt" is appended and gives "a.b/c.txt".
    const bool hasPosition =
        dot != std::string::npos && dot >= start && !isDotName(std::string_view(text_).substr(start));
    if (hasPosition) {
        text_.erase(dot);
    }
    text_ += newExtension;
    return *this;
}

Path& Path::removeLastComponent() {
    // The added dot gives a trailing separator a component to lose: "a/b/" becomes "a/b/." and
    // then "a/b".
    if (!text_.empty() && text_.back() == kSeparator) {
        text_ += '.';
    }
    const std::size_t last = text_.rfind(kSeparator);
    if (last == std::string::npos) {
        text_.clear();
        return *this;
    }
    // The root is a leading separator.
    const bool hasRoot = text_.front() == kSeparator;
    constexpr std::size_t rootEnd = 0;
    // In "/a" the last separator is the root at 0, so it is kept and only the text after it is
    // erased.
    if (!hasRoot || rootEnd < last) {
        text_.erase(last);
    } else {
        text_.erase(rootEnd + 1);
    }
    return *this;
}

Path Path::parentPath() const { return Path(*this).removeLastComponent(); }

std::ostream& operator<<(std::ostream& out, const Path& path) { return out << path.text(); }

void assignNormalizedPath(Path& path, const std::string& text) { path.text_ = text; }

void appendPathText(std::string& target, const char* text) {
    if (text != nullptr) {
        target += text;
    }
}

void appendPathText(std::string& target, const std::string& text) { target += text; }

void appendPathText(std::string& target, const Path& path) { target += path.text(); }

// ---- File system ----

int getPathKind(const Path& path) {
    const std::string& text = path.text();
    // stat() would stop at the zero byte and answer for the shorter name in front of it.
    if (text.find('\0') != std::string::npos) {
        return kPathMissing;  // no file-system name holds a zero byte
    }
    struct stat info {};
    // stat() follows symbolic links, so a link to a directory counts as a directory and a link to
    // nothing as missing.
    if (::stat(text.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode) ? kPathDirectory : kPathFile;
    }
    // errno is saved at once, since building the message below may change it.
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR) {
        return kPathMissing;
    }
    throw RavoException(
        status::RAVO_GLOBAL_DATEIZUGRIFF_VERWEIGERT,
        "Die Dateiattribute von " + text + " konnten nicht gelesen werden, Systemfehlercode " + errorCode(code));
}

// The exception of getPathKind passes through, so a path whose attributes cannot be read is not
// reported as missing.
bool pathExists(const Path& path) { return getPathKind(path) != kPathMissing; }

Path canonicalPath(const Path& path) {
    if (path.text().empty()) {
        return currentDirectory();
    }
    const auto fail = [&path]() {
        return RavoException(status::RAVO_GLOBAL_DATEIZUGRIFF_VERWEIGERT,
                             "Der Dateipfad von \"" + path.text() + "\" konnte nicht kanonisiert werden");
    };
    std::string full;
    if (path.text().front() == kSeparator) {
        full = path.text();
    } else {
        // A failed lookup is reported as a failure of the given path, with the same status as the
        // other failures below.
        try {
            full = currentDirectory().text();
        } catch (const RavoException&) {
            throw fail();
        }
        full += kSeparator;
        full += path.text();
    }
    if (full.find('\0') != std::string::npos) {
        throw fail();
    }

    // The views point into full, which must stay unchanged until the result is built.
    std::vector<std::string_view> components;
    std::string_view rest(full);
    while (!rest.empty()) {
        const std::size_t next = rest.find(kSeparator);
        const std::string_view component = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
        if (component.empty() || component == ".") {
            continue;
        }
        if (component == "..") {
            // At the root there is nothing to step back to, so "/../a" gives "/a".
            if (!components.empty()) {
                components.pop_back();
            }
            continue;
        }
        components.push_back(component);
    }
    std::string result;
    for (const auto& component : components) {
        result += kSeparator;
        result += component;
    }
    // An empty result is the root. A trailing separator survives: "/a/./b/../c/" gives "/a/c/".
    // Calling back() is valid because both branches above leave at least one separator in full.
    if (result.empty() || full.back() == kSeparator) {
        result += kSeparator;
    }
    // The limit holds for the canonical form, not for the text it came from.
    if (result.size() > kMaxCanonicalLength) {
        throw fail();
    }
    return Path(result);
}

Path currentDirectory() {
    std::vector<char> buffer(256);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            return Path(std::string(buffer.data()));
        }
        const int code = errno;
        // ERANGE says only that the buffer was too small and is worth another try; a different
        // error ends the loop at once.
        if (code != ERANGE || buffer.size() >= kMaxExePathBuffer) {
            throw RavoException(
                status::RAVO_GLOBAL_DATEI_NICHT_GEFUNDEN,
                "Konnte das aktuelle Arbeitsverzeichnis nicht ermitteln, Systemfehlercode " + errorCode(code));
        }
        buffer.resize(buffer.size() * 2);
    }
}

Path tempDirectory() {
    const char* dir = std::getenv("TMPDIR");
    // An empty variable counts as unset. Whether the directory exists is not checked.
    if (dir != nullptr && *dir != '\0') {
        return Path(dir);
    }
    return Path("/tmp");
}

Path modulePath(const void* address) {
    Dl_info info{};
    void* extra = nullptr;
    // The link map is asked for because it tells the executable, which has an empty l_name there,
    // from a shared library.
    if (::dladdr1(address != nullptr ? address : &anchor, &info, &extra, RTLD_DL_LINKMAP) == 0) {
        return Path();
    }
    const auto* map = static_cast<const link_map*>(extra);
    if (map != nullptr && (map->l_name == nullptr || map->l_name[0] == '\0')) {
        // The executable itself: its loader name is only what it was started as.
        return exeFilePath();
    }
    if (info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
        return Path();
    }
    return Path(info.dli_fname);
}

// When the module is unknown the result stays empty, as the parent of the empty path is empty.
Path moduleDirectory(const void* address) { return modulePath(address).parentPath(); }

Path exeFilePath() {
    std::vector<char> buffer(260);
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return Path();
        }
        // readlink() adds no terminating zero and cuts a long name without an error, so a
        // completely filled buffer counts as too small: 260 bytes in a buffer of 260 are read
        // again with 520.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            return Path(std::string(buffer.data(), static_cast<std::size_t>(length)));
        }
        if (buffer.size() >= kMaxExePathBuffer) {
            return Path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string libraryFileName(const std::string& name) { return name + ".so"; }

int pathType(const Path& path) {
    return !path.text().empty() && path.text().front() == kSeparator ? kPathTypeRooted : kPathTypeRelative;
}

bool isAbsolutePath(const Path& path) { return pathType(path) != kPathTypeRelative; }

}  // namespace ravo::util
