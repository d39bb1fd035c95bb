/*
 * Checks the MD5 class against published digests and against fixed values for its chained
 * behaviour. Inputs go in either through digest(), which takes data and returns the result in one
 * call, or through update() calls closed by finalize(). The 16 result bytes are turned into hex
 * text for comparison. Most tests take a new object for each message, because an object that has
 * already given a digest does not start afresh.
 */
#include "util/Md5.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using ravo::digest::MD5;

std::string hex(const std::uint8_t* digest) {
    std::string out;
    // Two hex digits and the terminating zero that snprintf writes; 16 rounds give 32 characters.
    char buf[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", digest[i]);
        out += buf;
    }
    return out;
}

// The pointer is valid only while the string lives and stays unchanged, so callers pass named
// strings.
const std::uint8_t* bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

std::uint32_t size32(const std::string& s) { return static_cast<std::uint32_t>(s.size()); }

struct Vector {
    const char* message;
    const char* digest;
};

// RFC 1321, appendix A.5.
const Vector kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5Test, Rfc1321SuiteInOneUpdate) {
    for (const auto& v : kRfc1321Suite) {
        MD5 md5;
        const std::string message = v.message;
        EXPECT_EQ(hex(md5.digest(bytes(message), 0, size32(message))), v.digest) << '"' << message << '"';
    }
}

TEST(Md5Test, Rfc1321SuiteFedInPiecesOfEveryLength) {
    // Pieces that straddle the 64-byte block boundary in every possible way.
    for (const auto& v : kRfc1321Suite) {
        const std::string message = v.message;
        for (std::uint32_t piece = 1; piece <= 13; ++piece) {
            MD5 md5;
            // The empty message skips this loop, so finalize() is also tested without any update()
            // before it.
            for (std::uint32_t offset = 0; offset < message.size(); offset += piece) {
                // The last piece is cut to what is left: 26 letters in pieces of 4 give six full
                // pieces and one of 2. With 80 characters in pieces of 13, the fifth piece covers
                // bytes 52 to 64 and so crosses the block boundary.
                const std::uint32_t length = std::min<std::uint32_t>(piece, size32(message) - offset);
                md5.update(bytes(message), offset, length);
            }
            EXPECT_EQ(hex(md5.finalize()), v.digest) << '"' << message << "\" in pieces of " << piece;
        }
    }
}

TEST(Md5Test, OffsetSelectsTheFedRange) {
    const std::string framed = "xxabcyy";
    MD5 md5;
    EXPECT_EQ(hex(md5.digest(bytes(framed), 2, 3)), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5Test, ThreeUpdatesEqualOne) {
    const std::string a = "a", b = "b", c = "c";
    MD5 md5;
    md5.update(bytes(a), 0, 1);
    md5.update(bytes(b), 0, 1);
    md5.update(bytes(c), 0, 1);
    EXPECT_EQ(hex(md5.finalize()), "900150983cd24fb0d6963f7d28e17f72");
}

// A digest taken after an earlier one continues the chained computation: the
// state and count after the first padding, not a fresh start and not the
// digest of the concatenated input (md5("abcabc") = 440ac858...).
TEST(Md5Test, SecondDigestIsTheChainedValue) {
    const std::string abc = "abc";
    MD5 md5;
    EXPECT_EQ(hex(md5.digest(bytes(abc), 0, 3)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(hex(md5.digest(bytes(abc), 0, 3)), "eb4df768498685e58c0f2c11b98a5da8");
}

TEST(Md5Test, ChainedValueAcrossBlocksAndEmptyInputs) {
    MD5 empty;
    EXPECT_EQ(hex(empty.finalize()), "d41d8cd98f00b204e9800998ecf8427e");
    // Even without input the second result differs, since the first finalize() has already changed
    // the state.
    EXPECT_EQ(hex(empty.finalize()), "5d2735c78b4ad61d0f6b5933aef45e4f");

    // 100 bytes fill one 64-byte block and leave 36, and 70 bytes fill one and leave 6, so both
    // calls handle a full block as well as a remainder.
    const std::string xs(100, 'x'), ys(70, 'y');
    MD5 md5;
    EXPECT_EQ(hex(md5.digest(bytes(xs), 0, size32(xs))), "aed563ecafb4bcc5654c597a421547b2");
    EXPECT_EQ(hex(md5.digest(bytes(ys), 0, size32(ys))), "8d13899c5e04f8678487c9ed99d5c100");
}

}  // namespace
