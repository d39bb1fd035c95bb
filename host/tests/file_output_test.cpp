// Files the stand-in host writes are written whole or not at all: what stood
// there before stays when the write fails, no half-written file is left, and
// the failure names the system's reason.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ravo/host/FileOutput.h"
#include "testing/Unprivileged.h"

namespace {

namespace fs = std::filesystem;
using ravo::host::writeWholeFile;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FileOutput : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/file-output-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The names in the folder: no part file may be left behind.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
};

TEST_F(FileOutput, WritesANewFileAndReplacesAnExistingOneKeepingItsMode) {
    const fs::path file = dir / "block.xml";
    EXPECT_EQ(writeWholeFile(file, "eins"), std::nullopt);
    EXPECT_EQ(contentOf(file), "eins");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(writeWholeFile(file, "zwei"), std::nullopt);
    EXPECT_EQ(contentOf(file), "zwei");
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(names(), std::vector<std::string>{"block.xml"});
}

TEST_F(FileOutput, ThroughALinkTheFileItLeadsToIsReplaced) {
    const fs::path file = dir / "ziel.pdf";
    const fs::path link = dir / "link.pdf";
    std::ofstream(file) << "alt";
    fs::create_symlink(file, link);
    EXPECT_EQ(writeWholeFile(link, "neu"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contentOf(file), "neu");
}

TEST_F(FileOutput, ALinkToNoFileIsNeitherFollowedNorReplaced) {
    const fs::path link = dir / "link.pdf";
    fs::create_symlink("fehlt.pdf", link);
    EXPECT_EQ(writeWholeFile(link, "neu"), std::optional<std::string>("No such file or directory"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "fehlt.pdf");
    EXPECT_EQ(names(), std::vector<std::string>{"link.pdf"});
}

TEST_F(FileOutput, AFailedWriteNamesTheReasonAndLeavesNothingHalfWritten) {
    const fs::path file = dir / "datei";
    std::ofstream(file) << "davor";
    struct Case {
        const char* name;
        fs::path path;
        const char* reason;
    };
    const Case cases[] = {
        {"FullDevice", "/dev/full", "No space left on device"},
        {"MissingFolder", dir / "fehlt" / "block.xml", "No such file or directory"},
        {"Folder", dir, "Is a directory"},
        {"FolderThatIsAFile", file / "block.xml", "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(writeWholeFile(c.path, "Inhalt"), std::optional<std::string>(c.reason));
    }
    EXPECT_EQ(names(), std::vector<std::string>{"datei"});
    EXPECT_EQ(contentOf(file), "davor");
}

TEST_F(FileOutput, AWriteCutShortKeepsTheFileThatStoodThere) {
    // A limit on the file size stands in for a disk that fills up.
    const fs::path file = dir / "block.pdf";
    std::ofstream(file) << "vorher";
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto reason = writeWholeFile(file, std::string(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(reason, std::optional<std::string>("File too large"));
    EXPECT_EQ(contentOf(file), "vorher");
    EXPECT_EQ(names(), std::vector<std::string>{"block.pdf"});
}

// The folder would take a new file, so only the file's own mode refuses it;
// root may write every file, so this is checked as a user without its
// privileges.
TEST_F(FileOutput, AFileThatMayNotBeWrittenIsRefused) {
    const fs::path file = dir / "fest.xml";
    std::ofstream(file) << "fest";
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(test_support::handToUnprivilegedUser(dir));
    const auto reason = test_support::runUnprivileged([&] { return writeWholeFile(file, "neu").value_or("written"); });
    EXPECT_EQ(reason, std::optional<std::string>("Permission denied"));
    EXPECT_EQ(contentOf(file), "fest");
    EXPECT_EQ(names(), std::vector<std::string>{"fest.xml"});
}

}  // namespace
