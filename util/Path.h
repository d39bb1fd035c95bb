#pragma once

// File-system paths as text, their parts and the file-system queries on them:
// attributes, existence, current and temporary directories, the module's path.

#include <ostream>
#include <string>

namespace ravo::util {

// A file-system path held as text. The separator is "/". Paths are compared
// byte by byte. The text operations look at the text alone; the free
// functions below ask the file system.
class Path {
public:
    // Directories that a path can be built from.
    enum SpecialDirectory : int { TempDirectory = 0, CurrentDirectory = 1 };

    Path() = default;
    Path(const std::string& text);
    Path(const char* text);  // null gives the empty path
    // TempDirectory: tempDirectory(); CurrentDirectory: currentDirectory(); any other value: empty.
    explicit Path(SpecialDirectory kind);

    Path(const Path&) = default;
    Path(Path&&) noexcept = default;
    Path& operator=(const Path&) = default;
    Path& operator=(Path&&) noexcept = default;
    Path& operator=(const std::string& text);
    Path& operator=(const char* text);
    ~Path() = default;

    Path& assign(const Path& other);

    const std::string& str() const noexcept { return text_; }
    const std::string& text() const noexcept { return text_; }
    const char* c_str() const noexcept { return text_.c_str(); }

    bool operator==(const Path& other) const { return text_ == other.text_; }
    bool operator==(const std::string& other) const { return text_ == other; }
    bool operator==(const char* other) const;
    bool operator!=(const Path& other) const { return !(*this == other); }
    bool operator!=(const std::string& other) const { return !(*this == other); }
    bool operator!=(const char* other) const { return !(*this == other); }

    // Appends the text with no separator.
    Path& operator+=(const Path& other);
    Path& operator+=(const std::string& text);
    Path& operator+=(const char* text);
    Path& operator+=(char c);
    Path operator+(const Path& other) const;
    Path operator+(const std::string& text) const;
    Path operator+(const char* text) const;
    Path operator+(char c) const;

    // Appends the other text, with one "/" between them when both are not
    // empty, this text does not end with "/" and the other does not begin with
    // one. Two separators meeting at the joint are both kept.
    Path& append(const Path& other);
    Path& append(const std::string& other);
    Path& append(const char* other);
    // append() on a copy.
    Path appended(const Path& other) const;

    // Directory, stem and extension by text alone: "x/y/a.txt" gives "x/y",
    // "a", ".txt"; "/a.txt" gives "/", "a", ".txt"; "a/" gives "a", ".", "".
    void split(std::string& directory, std::string& stem, std::string& extension) const;
    std::string extension() const;
    std::string stem() const;
    // Stem followed by extension.
    std::string fileName() const;

    // Replaces the extension of the last component, or appends the new one
    // when there is none; a "." is put before a new extension that lacks it.
    // An empty new extension removes the extension.
    Path& replaceExtension(const std::string& extension);

    // "/a/b" becomes "/a", "/a" becomes "/", "/" stays "/", "a/b/" becomes
    // "a/b", "a" becomes empty.
    Path& removeLastComponent();
    Path parentPath() const;

private:
    friend void assignNormalizedPath(Path& path, const std::string& text);

    std::string text_;
};

std::ostream& operator<<(std::ostream& out, const Path& path);

// Copies outside text into a path (the one way text enters a Path).
void assignNormalizedPath(Path& path, const std::string& text);
// Append path text to a plain text.
void appendPathText(std::string& target, const char* text);
void appendPathText(std::string& target, const std::string& text);
void appendPathText(std::string& target, const Path& path);

// Answers of getPathKind.
inline constexpr int kPathMissing = 0;
inline constexpr int kPathFile = 2;
inline constexpr int kPathDirectory = 3;

// kPathMissing when the path does not exist, kPathDirectory for a directory,
// kPathFile for anything else that exists. Throws RavoException 610001053 when
// the attributes cannot be read for another reason than a missing path.
int getPathKind(const Path& path);
bool pathExists(const Path& path);

// The absolute path with "." and ".." components and repeated separators
// resolved by text (symbolic links are not followed); the empty path gives
// currentDirectory(). Throws RavoException 610001053 when it cannot be formed.
Path canonicalPath(const Path& path);

// Throws RavoException 610001014 when the directory cannot be determined.
Path currentDirectory();
// $TMPDIR, else "/tmp".
Path tempDirectory();

// The file of the module (executable or shared library) that contains the
// address; without an address, of the module that contains this library. The
// empty path when it cannot be determined.
Path modulePath(const void* address = nullptr);
Path moduleDirectory(const void* address = nullptr);
// The file of the running executable; empty when it cannot be determined.
Path exeFilePath();

// The name followed by ".so".
std::string libraryFileName(const std::string& name);

// Kinds of pathType.
inline constexpr int kPathTypeRooted = 2;
inline constexpr int kPathTypeRelative = 3;

// kPathTypeRooted for a text that begins with "/", else kPathTypeRelative.
int pathType(const Path& path);
bool isAbsolutePath(const Path& path);

}  // namespace ravo::util
