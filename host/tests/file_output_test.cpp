// Files the stand-in host writes are written whole or not at all: what stood
// there before stays when the write fails, no half-written file is left, and
// the failure names the system's reason. A file kept from writing (one the
// run reads) is never replaced, whatever the name leads to at the moment of
// replacing.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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
    void TearDown() override {
        ravo::host::keepUnwritten({});
        ravo::host::setBeforeReplaceHook(nullptr, nullptr);
        fs::remove_all(dir);
    }

    // Keeps the file from writing, as the declaration of the run.
    void keep(const fs::path& file) {
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        ravo::host::keepUnwritten({{"declaration", "decl.xml", static_cast<std::uint64_t>(st.st_dev),
                                    static_cast<std::uint64_t>(st.st_ino)}});
    }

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

constexpr const char* kKeptReason = "it leads to the declaration \"decl.xml\" (left as it is)";

TEST_F(FileOutput, ANameThatLeadsToAKeptFileIsRefused) {
    const fs::path kept = dir / "decl.xml";
    std::ofstream(kept) << "Erklaerung";
    fs::create_directory(dir / "sub");
    fs::create_symlink("../decl.xml", dir / "sub" / "relative.xml");
    fs::create_symlink(dir / "sub" / "relative.xml", dir / "chain.xml");
    fs::create_symlink(kept, dir / "absolute.xml");
    fs::create_hard_link(kept, dir / "hard.xml");
    keep(kept);
    struct Case {
        const char* name;
        fs::path path;
    };
    const Case cases[] = {
        {"TheFileItself", kept},
        {"AnotherPath", dir / "sub" / ".." / "decl.xml"},
        {"ALink", dir / "absolute.xml"},
        {"ARelativeLinkInAnotherFolder", dir / "sub" / "relative.xml"},
        {"ALinkToALink", dir / "chain.xml"},
        {"AHardLink", dir / "hard.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(writeWholeFile(c.path, "Datenteil"), std::optional<std::string>(kKeptReason));
        EXPECT_EQ(contentOf(kept), "Erklaerung");
    }
    EXPECT_TRUE(fs::is_symlink(dir / "chain.xml"));
    EXPECT_EQ(names(), (std::vector<std::string>{"absolute.xml", "chain.xml", "decl.xml", "hard.xml", "sub"}));
    EXPECT_EQ(writeWholeFile(dir / "other.xml", "Datenteil"), std::nullopt);
    EXPECT_EQ(contentOf(dir / "other.xml"), "Datenteil");
}

// The name is changed after the write found where it leads and wrote the
// new file beside it, right before it replaces: what the name then leads to
// is what counts.
TEST_F(FileOutput, WhatTheNameLeadsToWhenReplacingIsChecked) {
    struct Case {
        const char* name;
        bool existsBefore;  // block.xml is an ordinary file before, else there is none
        std::function<void(const fs::path& dir)> change;
        std::optional<std::string> reason;
        const char* keptAfter;   // the kept file's content afterwards
        const char* otherAfter;  // other.xml's content afterwards
    };
    const Case cases[] = {
        {"NoFileThenALinkToTheKeptFile", false,
         [](const fs::path& d) { fs::create_symlink("decl.xml", d / "block.xml"); }, kKeptReason, "Erklaerung",
         "anders"},
        {"AFileThenALinkToTheKeptFile", true,
         [](const fs::path& d) {
             fs::remove(d / "block.xml");
             fs::create_symlink(d / "decl.xml", d / "block.xml");
         },
         kKeptReason, "Erklaerung", "anders"},
        {"AFileThenAHardLinkOfTheKeptFile", true,
         [](const fs::path& d) {
             fs::remove(d / "block.xml");
             fs::create_hard_link(d / "decl.xml", d / "block.xml");
         },
         kKeptReason, "Erklaerung", "anders"},
        {"NoFileThenALinkToAnotherFile", false,
         [](const fs::path& d) { fs::create_symlink("other.xml", d / "block.xml"); }, std::nullopt, "Erklaerung",
         "Datenteil"},
        {"NoFileThenALinkToNoFile", false, [](const fs::path& d) { fs::create_symlink("fehlt.xml", d / "block.xml"); },
         std::optional<std::string>("No such file or directory"), "Erklaerung", "anders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
        std::ofstream(dir / "decl.xml") << "Erklaerung";
        std::ofstream(dir / "other.xml") << "anders";
        if (c.existsBefore) std::ofstream(dir / "block.xml") << "alt";
        keep(dir / "decl.xml");
        struct Change {
            const Case* c;
            const fs::path* dir;
            int calls = 0;
        } change{&c, &dir};
        ravo::host::setBeforeReplaceHook(
            [](void* data) {
                auto* at = static_cast<Change*>(data);
                ++at->calls;
                at->c->change(*at->dir);
            },
            &change);
        EXPECT_EQ(writeWholeFile(dir / "block.xml", "Datenteil"), c.reason);
        EXPECT_EQ(change.calls, 1);
        EXPECT_EQ(contentOf(dir / "decl.xml"), c.keptAfter);
        EXPECT_EQ(contentOf(dir / "other.xml"), c.otherAfter);
        // The name stays as the change left it, and no part file is left.
        EXPECT_EQ(names(), (std::vector<std::string>{"block.xml", "decl.xml", "other.xml"}));
        if (c.reason) {
            EXPECT_NE(contentOf(dir / "block.xml"), "Datenteil");
        }
    }
}

}  // namespace
