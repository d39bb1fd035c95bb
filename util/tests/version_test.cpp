/*
 * Checks how version texts are read into 16-bit parts, how versions compare and how they are
 * written back, along with the module's own fixed versions. Reading and writing are linked: a text
 * that was not read completely has no text form.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "util/Version.h"

using ravo::util::Version;

// Runs of digits are the parts; whatever stands between them, even a minus sign, separates. Fewer
// than four parts are filled with zeros and count as not parsed, while a fifth is kept. A part
// above 32767 ends the reading: 1.40000.2.3 leaves 1, 0, 0, 0.
TEST(VersionParse, Cases) {
    struct Case {
        const char* text;
        std::vector<std::int16_t> parts;
        bool parsed;
    };
    const Case cases[] = {
        {"2025, 43, 2, 4", {2025, 43, 2, 4}, true},
        {"2025.43.2.4", {2025, 43, 2, 4}, true},
        {"Version 2025/43/2/4", {2025, 43, 2, 4}, true},
        {"1.2.3", {1, 2, 3, 0}, false},
        {"1.2.3.4.5", {1, 2, 3, 4, 5}, true},
        {"40000.1.2.3", {0, 0, 0, 0}, false},
        {"1.40000.2.3", {1, 0, 0, 0}, false},
        {"", {0, 0, 0, 0}, false},
        {"abc", {0, 0, 0, 0}, false},
        {"-1.-2.-3.-4", {1, 2, 3, 4}, true},
        {"32767.0.0.0", {32767, 0, 0, 0}, true},
        {"007", {7, 0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        Version v(c.text);
        EXPECT_EQ(v.parts(), c.parts) << c.text;
        EXPECT_EQ(v.isParsed(), c.parsed) << c.text;
    }
}

TEST(VersionCompare, FirstDifferingPartDecides) {
    // The fifth part is kept but does not take part in the comparison.
    EXPECT_EQ(Version("1.2.3.4.5"), Version("1.2.3.4"));
    EXPECT_GT(Version("0.0.0.1"), Version("0.0.0.0"));
    EXPECT_LT(Version("1.9.9.9"), Version("2.0.0.0"));
    EXPECT_LE(Version(1, 2, 3, 4), Version("1.2.3.4"));
    EXPECT_NE(Version(1, 2, 3, 4), Version(1, 2, 4, 3));
    EXPECT_EQ(Version(1, 2, 3, 4).compare(Version(1, 2, 3, 5)), -1);
}

TEST(VersionText, ResourceForm) {
    EXPECT_EQ(Version("0.0.0.1").toText(), "0, 0, 0, 1");
    EXPECT_EQ(Version(1, 2, 3, 4).toText(), "1, 2, 3, 4");
    EXPECT_EQ(Version("abc").toText(), "");
    EXPECT_EQ(Version(12345, 0, 0, 0).toText(), "12345, 0, 0, 0");
    // A version filled through its setters has a text form without any parsing.
    Version v;
    v.setMajor(9);
    v.setRevision(1);
    std::ostringstream out;
    out << v;
    EXPECT_EQ(out.str(), "9, 0, 0, 1");
}

TEST(VersionFixed, ModuleVersions) {
    EXPECT_STREQ(ravo::util::pluginInterfaceVersion(), "42.0.0.0");
    // The function returns a C string, so the characters are compared, not the pointers.
    std::unique_ptr<Version> file(ravo::util::makeFileVersion());
    std::unique_ptr<Version> product(ravo::util::makeProductVersion());
    EXPECT_EQ(file->toText(), "2025, 43, 2, 4");
    EXPECT_EQ(product->toText(), "43, 2, 4, 0");
    EXPECT_TRUE(file->isParsed());
}
