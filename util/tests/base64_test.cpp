/*
 * Runs one table of encoded texts through three decoder entry points: appending to a string,
 * returning a new string and filling a caller's buffer. The table also holds malformed texts,
 * because the decoder still yields bytes for them and reports the defect only through the result
 * of decodeBase64. Wrong lengths and unusable buffers are separate tests that compare the exact
 * exception text.
 */
#include "util/Base64.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace ravo::util;

const char* const kNotMultiple = "Invalid source, size is not a multiple of 4";

// Only std::runtime_error is caught, so an exception of another type leaves the helper and fails
// the calling test.
template <typename Call>
void expectRuntimeError(Call call, const char* message) {
    try {
        call();
        ADD_FAILURE() << "no exception, expected " << message;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

struct Case {
    std::string encoded;
    // For invalid texts too, this is what the decoder produces. Rows with zero bytes pass an
    // explicit length, since a plain literal would end at the first zero.
    std::string decoded;
    bool valid;
};

// RFC 4648, section 10, and the edge cases of the decoder.
const std::vector<Case> kCases = {
    {"", "", true},
    {"Zg==", "f", true},
    {"Zm8=", "fo", true},
    {"Zm9v", "foo", true},
    {"Zm9vYg==", "foob", true},
    {"Zm9vYmE=", "fooba", true},
    {"Zm9vYmFy", "foobar", true},
    {"TWFu", "Man", true},
    {"TWE=", "Ma", true},
    {"TQ==", "M", true},
    {"TW\r\nFu", "Man", true},
    {"\r\nTW\nFu\r\n", "Man", true},
    {"TW=u", std::string("\x4D\x60\x2E", 3), true},    // "=" inside a group only adds zero bits
    {"TQ=u", std::string("\x4D\x00\x2E", 3), true},    // c is "=" but d is not: three bytes
    {"TQ==TWFu", std::string("M\x00\x00M", 4), true},  // the count is cut only at the end
    {"+/+/", "\xFB\xFF\xBF", true},
    {"TW!u", std::string("\x4D\x6F\xEE", 3), false},        // "!" reads as 255 and still decodes
    {"TW\xC3\xA4", std::string("\x4D\x6F\xFF", 3), false},  // bytes from 128 up as well
};

TEST(Base64Test, DecodesVectorsAndReportsValidity) {
    for (const auto& c : kCases) {
        // The prefix shows that decoding appends and keeps what the string already held.
        std::string out = "prefix:";
        EXPECT_EQ(decodeBase64(c.encoded.data(), c.encoded.size(), out), c.valid) << c.encoded;
        EXPECT_EQ(out, "prefix:" + c.decoded) << c.encoded;
        EXPECT_EQ(decodeBase64Text(c.encoded), c.decoded) << c.encoded;
    }
}

TEST(Base64Test, LengthThatIsNoMultipleOfFourThrows) {
    // Line breaks do not count towards the length: CR LF inside "TW\r\nF" leaves three characters,
    // which is refused, while "TW\r\nFu" in the table leaves four.
    for (const std::string text : {"TWF", "T", "TWFuT", "TW\r\nF", "Zg="}) {
        expectRuntimeError([&] { decodeBase64Text(text); }, kNotMultiple);
        std::string out = "kept";
        expectRuntimeError([&] { decodeBase64(text.data(), text.size(), out); }, kNotMultiple);
        // The length is refused before anything is appended.
        EXPECT_EQ(out, "kept") << text;
    }
}

TEST(Base64Test, NullInputAppendsNothing) {
    std::string out = "x";
    // A null source counts as empty input here, even with a size of 10, whereas decodeBase64Into
    // throws for it.
    EXPECT_TRUE(decodeBase64(nullptr, 10, out));
    EXPECT_EQ(out, "x");
}

TEST(Base64Test, DecodeIntoBuffer) {
    for (const auto& c : kCases) {
        // Four spare bytes filled with 0xAA reveal a write past the end, and they keep the buffer
        // non-empty for the row that decodes to nothing.
        std::vector<std::uint8_t> buffer(c.decoded.size() + 4, 0xAA);
        EXPECT_EQ(decodeBase64Into(buffer.data(), buffer.size(), c.encoded.data(), c.encoded.size()), c.decoded.size())
            << c.encoded;
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(c.decoded.size())),
                  c.decoded);
        EXPECT_EQ(buffer[c.decoded.size()], 0xAA) << c.encoded << ": wrote past the decoded bytes";
    }
    // Eight characters without padding give 8 / 4 * 3 = 6 bytes, so a buffer of exactly that size
    // has to do.
    std::uint8_t exact[6];
    EXPECT_EQ(decodeBase64Into(exact, sizeof exact, "Zm9vYmFy", 8), 6u);

    std::uint8_t small[5] = {0, 0, 0, 0, 0};
    expectRuntimeError([&] { decodeBase64Into(small, sizeof small, "Zm9vYmFy", 8); }, "Output buffer too small");
    // Had decoding begun before the size check, this byte would be 'f'.
    EXPECT_EQ(small[0], 0);
    expectRuntimeError([&] { decodeBase64Into(nullptr, 10, "Zm9v", 4); }, "Invalid parameter");
    expectRuntimeError([&] { decodeBase64Into(small, sizeof small, nullptr, 4); }, "Invalid parameter");
    expectRuntimeError([&] { decodeBase64Into(small, sizeof small, "Zm9", 3); }, kNotMultiple);
}

// The limit comes from the length alone and ignores padding: four characters give 3, though "Zg=="
// decodes to one byte.
TEST(Base64Test, DecodedSizeLimit) {
    EXPECT_EQ(decodedSizeLimit(0), 0u);
    EXPECT_EQ(decodedSizeLimit(4), 3u);
    EXPECT_EQ(decodedSizeLimit(8), 6u);
    expectRuntimeError([] { decodedSizeLimit(6); }, kNotMultiple);
}

}  // namespace
