/*
 * Checks the Path class and the free functions around it in three groups. The first works on text
 * alone and needs no file to exist. The second runs against real files in a temporary directory
 * that the fixture creates for each test and removes afterwards; some of its tests also change the
 * process's working directory or TMPDIR and put them back. The last compares module paths with
 * what the system reports for the running program. Expected failures are caught as a
 * RavoException, whose code and German text are then compared.
 */
#include "util/Path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "util/RavoException.h"

namespace {

using ravo::exception::RavoException;
using ravo::util::Path;
namespace u = ravo::util;

// Runs the call and returns the RavoException it throws.
template <typename Call>
std::optional<RavoException> thrown(Call call) {
    // Only RavoException is caught; any other exception leaves the helper and fails the test. The
    // exception is returned as a copy, so it can be examined after the handler has ended, and an
    // empty result means that nothing was thrown.
    try {
        call();
    } catch (const RavoException& e) {
        return e;
    }
    return std::nullopt;
}

// ---- Text operations ----

TEST(PathTextTest, ConstructionKeepsTheTextAsGiven) {
    EXPECT_EQ(Path("a/b").str(), "a/b");
    EXPECT_EQ(Path(std::string("a\\b")).str(), "a\\b");  // a backslash is an ordinary name character
    // A null pointer counts as empty text, in construction, assignment, comparison and appending
    // alike.
    EXPECT_EQ(Path(static_cast<const char*>(nullptr)).str(), "");
    EXPECT_EQ(Path().str(), "");
    Path p;
    p = "x/y";
    EXPECT_TRUE(p == "x/y");
    EXPECT_TRUE(p == std::string("x/y"));
    EXPECT_TRUE(p == Path("x/y"));
    // Comparison goes by the text, so a slash at the end makes a different path even where both
    // would name the same directory.
    EXPECT_TRUE(p != "x/y/");
    EXPECT_FALSE(p == static_cast<const char*>(nullptr));
    p = static_cast<const char*>(nullptr);
    EXPECT_EQ(p.str(), "");
    EXPECT_TRUE(p == static_cast<const char*>(nullptr));
    EXPECT_STREQ(Path("q").c_str(), "q");
    std::ostringstream out;
    out << Path("/a/b");
    EXPECT_EQ(out.str(), "/a/b");
}

TEST(PathTextTest, ConcatenationAddsNoSeparator) {
    // The slash in the result comes from the operand "/x"; the operators join the texts as they
    // are, unlike append().
    Path p("dir");
    p += Path("/x");
    p += "y";
    p += std::string("z");
    p += '.';
    EXPECT_EQ(p.str(), "dir/xyz.");
    EXPECT_EQ((Path("a") + "b").str(), "ab");
    EXPECT_EQ((Path("a") + Path("b") + 'c' + std::string("d")).str(), "abcd");
    std::string text = "pre";
    u::appendPathText(text, Path("/p"));
    u::appendPathText(text, "/q");
    u::appendPathText(text, static_cast<const char*>(nullptr));
    u::appendPathText(text, std::string("/r"));
    EXPECT_EQ(text, "pre/p/q/r");
    Path assigned;
    u::assignNormalizedPath(assigned, "n/m");
    EXPECT_EQ(assigned.str(), "n/m");
}

TEST(PathTextTest, AppendInsertsOneSeparatorOnlyWhereNeeded) {
    struct Case {
        const char* base;
        const char* other;
        const char* expected;
    };
    // A separator is added only if both sides have text and neither brings a slash at the joint.
    // Slashes on both sides are both kept, so "a/" and "/b" give "a//b".
    const Case cases[] = {
        {"a/", "b", "a/b"}, {"a", "/b", "a/b"}, {"", "b", "b"},   {"a/", "/b", "a//b"},
        {"a", "", "a"},     {"a", "b", "a/b"},  {"", "/b", "/b"}, {"/", "etc", "/etc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Path(c.base).append(c.other).str(), c.expected) << c.base << " + " << c.other;
        EXPECT_EQ(Path(c.base).append(std::string(c.other)).str(), c.expected);
        EXPECT_EQ(Path(c.base).append(Path(c.other)).str(), c.expected);
        // append() changes the object it is called on, while appended() returns a new path and
        // leaves its base alone, which the const base and the last check confirm.
        const Path base(c.base);
        EXPECT_EQ(base.appended(Path(c.other)).str(), c.expected);
        EXPECT_EQ(base.str(), c.base);
    }
}

TEST(PathTextTest, Split) {
    struct Case {
        const char* path;
        const char* directory;
        const char* stem;
        const char* extension;
    };
    // The last slash ends the directory and is dropped, except where it is the root, so "/a.txt"
    // has the directory "/". The last dot of the name starts the extension, which makes ".profile"
    // all extension, but "." and ".." are whole stems. Nothing after the last slash gives the stem
    // ".", as for "a/", though not for "/" itself.
    const Case cases[] = {
        {"x/y/a.txt", "x/y", "a", ".txt"},
        {"/a.txt", "/", "a", ".txt"},
        {"a/", "a", ".", ""},
        {".profile", "", "", ".profile"},
        {"..", "", "..", ""},
        {".", "", ".", ""},
        {"a.b.c", "", "a.b", ".c"},
        {"", "", "", ""},
        {"/", "/", "", ""},
        {"x/..", "x", "..", ""},
        {"x.d/y", "x.d", "y", ""},
        {"//a", "/", "a", ""},
        {"/usr/lib/", "/usr/lib", ".", ""},
        {"a.", "", "a", "."},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that a part which split() left untouched would show up, also where
        // the expected text is empty.
        std::string directory = "junk", stem = "junk", extension = "junk";
        const Path p(c.path);
        p.split(directory, stem, extension);
        EXPECT_EQ(directory, c.directory) << c.path;
        EXPECT_EQ(stem, c.stem) << c.path;
        EXPECT_EQ(extension, c.extension) << c.path;
        EXPECT_EQ(p.stem(), c.stem) << c.path;
        EXPECT_EQ(p.extension(), c.extension) << c.path;
        EXPECT_EQ(p.fileName(), std::string(c.stem) + c.extension) << c.path;
    }
}

TEST(PathTextTest, ReplaceExtension) {
    struct Case {
        const char* path;
        const char* extension;
        const char* expected;
    };
    // The dot is supplied if the given extension lacks one, and an empty extension removes the old
    // one with its dot. A dot in a directory name does not count, so "x.d/y" gains ".pdf" at its
    // end. The name ".." has no extension, hence "x/...pdf", and ".profile" has no stem, hence
    // ".pdf".
    const Case cases[] = {
        {"x/y.txt", "pdf", "x/y.pdf"}, {"x/y", "pdf", "x/y.pdf"},
        {"x.d/y", "pdf", "x.d/y.pdf"}, {"x/y.txt", ".pdf", "x/y.pdf"},
        {"x/y.txt", "", "x/y"},        {"x/y", "", "x/y"},
        {"x/..", "pdf", "x/...pdf"},   {".profile", "pdf", ".pdf"},
        {"a.b.c", "d", "a.b.d"},       {"", "pdf", ".pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Path(c.path).replaceExtension(c.extension).str(), c.expected) << c.path << " with " << c.extension;
    }
}

TEST(PathTextTest, RemoveLastComponentAndParent) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // A slash at the end counts as being followed by an empty component, so "a/b/" only becomes
    // "a/b" and a second call is needed to reach "a". The root stays as it is, and a single
    // relative name leaves empty text.
    const Case cases[] = {
        {"/a/b", "/a"}, {"/a", "/"}, {"/", "/"},   {"a/b/", "a/b"},        {"a", ""},
        {"a/b", "a"},   {"", ""},    {"//a", "/"}, {"/a/b/c.txt", "/a/b"},
    };
    for (const auto& c : cases) {
        const Path p(c.path);
        EXPECT_EQ(p.parentPath().str(), c.expected) << c.path;
        EXPECT_EQ(p.str(), c.path);
        Path q(c.path);
        EXPECT_EQ(q.removeLastComponent().str(), c.expected) << c.path;
    }
}

TEST(PathTextTest, PathTypeAndAbsoluteness) {
    EXPECT_EQ(u::pathType(Path("/")), u::kPathTypeRooted);
    EXPECT_EQ(u::pathType(Path("/usr/lib")), u::kPathTypeRooted);
    EXPECT_EQ(u::pathType(Path("usr/lib")), u::kPathTypeRelative);
    EXPECT_EQ(u::pathType(Path("./x")), u::kPathTypeRelative);
    EXPECT_EQ(u::pathType(Path("")), u::kPathTypeRelative);
    EXPECT_TRUE(u::isAbsolutePath(Path("/x")));
    // Drive letters have no meaning here; only a leading slash makes a path absolute.
    EXPECT_FALSE(u::isAbsolutePath(Path("C:\\x")));
    EXPECT_EQ(u::libraryFileName("libravo"), "libravo.so");
}

// ---- File system ----

class PathFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string. The
        // root is set only after that has worked: if the assertion fails, TearDown still runs,
        // finds the root empty and deletes nothing.
        std::string pattern = u::tempDirectory().str() + "/ravo-path-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        root = pattern;
    }

    void TearDown() override {
        if (!root.empty()) {
            const std::string command = "rm -rf '" + root + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
    }

    // Creates an empty file below the root and returns its full path; its directory must exist,
    // and a file already there is accepted. The check is an EXPECT because a fatal assertion
    // cannot be used in a function that returns a value.
    std::string makeFile(const std::string& relative) {
        const std::string path = root + "/" + relative;
        const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        EXPECT_GE(fd, 0) << path << ": " << std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return path;
    }

    // Creates one level only, so parents have to be made first; a directory that already exists
    // fails the check.
    std::string makeDir(const std::string& relative) {
        const std::string path = root + "/" + relative;
        EXPECT_EQ(::mkdir(path.c_str(), 0700), 0) << path << ": " << std::strerror(errno);
        return path;
    }

    std::string root;
};

TEST_F(PathFileSystemTest, KindsOfExistingAndMissingPaths) {
    const std::string file = makeFile("f.txt");
    const std::string dir = makeDir("d");
    struct Case {
        std::string path;
        int kind;
    };
    // Whatever exists and is no directory counts as a file, even a device such as /dev/null. The
    // entry with a zero byte must be missing: cut off at that byte, its text would name the
    // existing file.
    const std::vector<Case> cases = {
        {file, u::kPathFile},
        {dir, u::kPathDirectory},
        {dir + "/", u::kPathDirectory},
        {root + "/missing.txt", u::kPathMissing},
        {root + "/nodir/x.txt", u::kPathMissing},
        {file + "/x", u::kPathMissing},  // a file used as a directory
        {"", u::kPathMissing},
        {std::string(file) + std::string(1, '\0') + "x", u::kPathMissing},
        {"/dev/null", u::kPathFile},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(u::getPathKind(Path(c.path)), c.kind) << c.path;
        EXPECT_EQ(u::pathExists(Path(c.path)), c.kind != u::kPathMissing) << c.path;
    }
}

TEST_F(PathFileSystemTest, LongPathsAreAnsweredLikeShortOnes) {
    // A chain of nested directories longer than a thousand characters; files
    // in them give paths of exactly 260, 261 and 1000 characters.
    std::vector<std::string> chain;
    std::string relative;
    while (chain.empty() || chain.back().size() < 1000) {
        // Each round adds a name of 50 characters and, after the first, a slash, so every level is
        // 51 characters longer than the one before and no single name comes near the usual limit
        // of 255.
        relative += (relative.empty() ? "" : "/") + std::string(50, 'd');
        chain.push_back(makeDir(relative));
    }
    for (const std::size_t target : {260u, 261u, 1000u}) {
        std::string dir = root;
        for (const auto& d : chain) {
            // Leaves room for a slash and at least one character of the file name. The chain grows
            // in length, so the last match is the longest directory that fits. With a root of 30
            // characters and a target of 260, that is the fourth level with 30 + 4 * 51 = 234, and
            // the file name gets 260 - 234 - 1 = 25 characters.
            if (d.size() + 2 <= target) {
                dir = d;
            }
        }
        const std::string file = dir + "/" + std::string(target - dir.size() - 1, 'f');
        ASSERT_EQ(file.size(), target);
        EXPECT_EQ(u::getPathKind(Path(file)), u::kPathMissing) << target;
        // makeFile() puts the root in front again, so the root and its slash are cut off here.
        makeFile(file.substr(root.size() + 1));
        EXPECT_EQ(u::getPathKind(Path(file)), u::kPathFile) << target;
        EXPECT_EQ(u::getPathKind(Path(dir)), u::kPathDirectory) << target;
    }
}

TEST_F(PathFileSystemTest, OtherFailuresRaiseTheModuleException) {
    const std::string loop = root + "/loop";
    // A link that points to itself can never be resolved, so the system reports ELOOP. That is no
    // proof of a missing file, and the answer is therefore an exception and not kPathMissing.
    ASSERT_EQ(::symlink(loop.c_str(), loop.c_str()), 0);
    const auto looped = thrown([&] { u::getPathKind(Path(loop)); });
    ASSERT_TRUE(looped.has_value());
    EXPECT_EQ(looped->getCode(), 610001053u);
    EXPECT_EQ(looped->getText(), "Die Dateiattribute von " + loop + " konnten nicht gelesen werden, Systemfehlercode " +
                                     std::to_string(ELOOP));
    // pathExists() lets the same exception through instead of answering false.
    EXPECT_THROW(u::pathExists(Path(loop)), RavoException);

    // 300 characters are more than the 255 that Linux file systems usually allow for one name,
    // which gives ENAMETOOLONG.
    const std::string longName = root + "/" + std::string(300, 'n');
    const auto tooLong = thrown([&] { u::getPathKind(Path(longName)); });
    ASSERT_TRUE(tooLong.has_value());
    EXPECT_EQ(tooLong->getCode(), 610001053u);
    EXPECT_NE(tooLong->getText().find("Systemfehlercode " + std::to_string(ENAMETOOLONG)), std::string::npos);
}

TEST_F(PathFileSystemTest, CurrentAndTemporaryDirectory) {
    char buffer[4096];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(u::currentDirectory().str(), buffer);
    EXPECT_EQ(Path(Path::CurrentDirectory).str(), buffer);
    // A value that stands for no known directory gives an empty path and no exception.
    EXPECT_EQ(Path(static_cast<Path::SpecialDirectory>(7)).str(), "");

    const char* saved = std::getenv("TMPDIR");
    // Copied before the first setenv, which may invalidate the pointer from getenv. The optional
    // keeps an unset variable apart from one set to empty text, so that the end of the test can
    // restore either.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("TMPDIR", root.c_str(), 1);
    EXPECT_EQ(u::tempDirectory().str(), root);
    EXPECT_EQ(Path(Path::TempDirectory).str(), root);
    ::setenv("TMPDIR", "", 1);
    // An empty TMPDIR is treated like an unset one, and both fall back to /tmp.
    EXPECT_EQ(u::tempDirectory().str(), "/tmp");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(u::tempDirectory().str(), "/tmp");
    if (previous) {
        ::setenv("TMPDIR", previous->c_str(), 1);
    }
}

TEST_F(PathFileSystemTest, CurrentDirectoryThatWasRemovedRaisesTheModuleException) {
    // An open descriptor is enough to return to the old directory later with fchdir, without
    // knowing its path.
    const int saved = ::open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(saved, 0);
    const std::string gone = makeDir("gone");
    ASSERT_EQ(::chdir(gone.c_str()), 0);
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    // Both calls run while the working directory no longer exists, but their results are checked
    // only after the return, so a failed check cannot leave later tests in a removed directory.
    const auto current = thrown([] { u::currentDirectory(); });
    const auto canonical = thrown([] { u::canonicalPath(Path("rel")); });
    ASSERT_EQ(::fchdir(saved), 0);
    ::close(saved);

    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(current->getCode(), 610001014u);
    EXPECT_EQ(current->getText(),
              "Konnte das aktuelle Arbeitsverzeichnis nicht ermitteln, Systemfehlercode " + std::to_string(ENOENT));
    ASSERT_TRUE(canonical.has_value());
    // A relative path needs the working directory, so this call fails for the same reason, but it
    // reports its own code and names the path it was given.
    EXPECT_EQ(canonical->getCode(), 610001053u);
    EXPECT_EQ(canonical->getText(), "Der Dateipfad von \"rel\" konnte nicht kanonisiert werden");
}

TEST_F(PathFileSystemTest, CanonicalPath) {
    const std::string cwd = u::currentDirectory().str();
    struct Case {
        std::string path;
        std::string expected;
    };
    // The work is done on the text, so the path need not exist. Single dots and doubled slashes
    // go, and ".." takes the name before it away but stops at the root: "/a/./b/../c" becomes
    // "/a/c" and "/.." becomes "/". A slash at the end stays, and relative or empty text starts
    // from the working directory.
    const std::vector<Case> cases = {
        {"/a/./b/../c", "/a/c"},
        {"/a//b/", "/a/b/"},
        {"/..", "/"},
        {"/a/..", "/"},
        {"/", "/"},
        {"/does/not/exist.txt", "/does/not/exist.txt"},
        {"x/y", cwd + "/x/y"},
        {"./x/../y", cwd + "/y"},
        {"", cwd},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(u::canonicalPath(Path(c.path)).str(), c.expected) << c.path;
    }
    // A long text whose canonical form is short stays within the limit.
    std::string detour = "/a";
    // Each round adds 7 characters that cancel out, so 140002 characters shrink to the two of
    // "/a". The shorter text below, with 40001 characters, fails because nothing in it can be
    // dropped.
    for (int i = 0; i < 20000; ++i) {
        detour += "/./b/..";
    }
    EXPECT_EQ(u::canonicalPath(Path(detour)).str(), "/a");
    const std::string huge = "/" + std::string(40000, 'h');
    const auto failed = thrown([&] { u::canonicalPath(Path(huge)); });
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->getCode(), 610001053u);
    EXPECT_EQ(failed->getText(), "Der Dateipfad von \"" + huge + "\" konnte nicht kanonisiert werden");
}

TEST(PathModuleTest, ModuleAndExecutablePaths) {
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    ASSERT_GT(length, 0);
    // readlink does not write a terminating zero, so the length it returns has to set the end of
    // the text.
    const std::string exe(buffer, static_cast<std::size_t>(length));

    EXPECT_EQ(u::exeFilePath().str(), exe);
    // The library is linked into this test program, so its module is the program.
    EXPECT_EQ(u::modulePath().str(), exe);
    EXPECT_EQ(u::moduleDirectory().str(), Path(exe).parentPath().str());

    // The address of a function in the C++ runtime belongs to another module than the test
    // program, so the path found must be that of the library.
    const Path library = u::modulePath(reinterpret_cast<const void*>(&std::terminate));
    EXPECT_NE(library.fileName().find("libstdc++"), std::string::npos) << library;
    EXPECT_EQ(u::moduleDirectory(reinterpret_cast<const void*>(&std::terminate)), library.parentPath());
    // No module is loaded at address 16, and the answer is an empty path.
    EXPECT_EQ(u::modulePath(reinterpret_cast<const void*>(std::uintptr_t{16})).str(), "");
}

}  // namespace
