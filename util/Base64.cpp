/*
 * Turns Base64 text into bytes, four characters to three, through a lookup table built at compile
 * time. The public decoders share one internal routine, which skips line breaks, reports
 * characters outside the alphabet by its result and throws on an incomplete last group. Each of
 * them decodes into a fresh string first, so an exception leaves the caller's string or buffer as
 * it was.
 */
#include "util/Base64.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace ravo::util {

namespace {

// Outside the values 0 to 63, yet its low six bits are all set, so such a character contributes
// the same bits as "/".
constexpr std::uint8_t kInvalid = 255;
// Its low six bits are zero, so padding adds no bits to the bytes built from a group.
constexpr std::uint8_t kPad = 64;

const char* const kNotMultipleOfFour = "Invalid source, size is not a multiple of 4";
const char* const kInvalidParameter = "Invalid parameter";
const char* const kBufferTooSmall = "Output buffer too small";

constexpr std::array<std::uint8_t, 128> makeTable() {
    std::array<std::uint8_t, 128> table{};
    for (auto& entry : table) {
        entry = kInvalid;
    }
    for (int i = 0; i < 26; ++i) {
        table['A' + i] = static_cast<std::uint8_t>(i);
        table['a' + i] = static_cast<std::uint8_t>(26 + i);
    }
    for (int i = 0; i < 10; ++i) {
        table['0' + i] = static_cast<std::uint8_t>(52 + i);
    }
    table['+'] = 62;
    table['/'] = 63;
    table['='] = kPad;
    return table;
}

constexpr std::array<std::uint8_t, 128> kTable = makeTable();

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// Decodes the whole input; true when every character was in the alphabet.
bool decode(const char* data, std::size_t length, std::string& decoded) {
    bool valid = true;
    std::size_t count = 0;
    std::uint8_t group[4];
    std::size_t filled = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = data[i];
        if (isLineBreak(c)) {
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        // The table covers ASCII only; the range test must come before the lookup.
        const std::uint8_t value = byte < 128 ? kTable[byte] : kInvalid;
        if (value == kInvalid) {
            valid = false;
        }
        // Stored even when invalid, so that later characters keep their place in their groups.
        group[filled++] = value;
        if (filled < 4) {
            continue;
        }
        const std::uint8_t a = group[0], b = group[1], cc = group[2], d = group[3];
        // "TWFu" has the values 19, 22, 5 and 46: 76 | 1 gives 77 "M", 96 | 1 gives 97 "a", 64 |
        // 46 gives 110 "n".
        decoded += static_cast<char>(((a * 4) % 256) | ((b >> 4) & 3));
        decoded += static_cast<char>(((b * 16) % 256) | ((cc >> 2) & 15));
        decoded += static_cast<char>(((cc * 64) % 256) | (d & 63));
        std::size_t bytes = 3;
        // "TQ==" counts one byte, "TWE=" two.
        if (d == kPad) {
            --bytes;
            if (cc == kPad) {
                --bytes;
            }
        }
        count += bytes;
        filled = 0;
    }
    if (filled != 0) {
        throw std::runtime_error(kNotMultipleOfFour);
    }
    // Three bytes were appended for each group; this cuts the surplus from padding. It relies on
    // the string having been empty at the start.
    decoded.resize(count);
    return valid;
}

}  // namespace

bool decodeBase64(const char* data, std::size_t length, std::string& out) {
    if (data == nullptr) {
        return true;
    }
    std::string decoded;
    const bool valid = decode(data, length, decoded);
    // Appended even when the result is false; only an exception keeps the bytes back.
    out += decoded;
    return valid;
}

std::string decodeBase64Text(const std::string& text) {
    std::string decoded;
    decodeBase64(text.data(), text.size(), decoded);
    return decoded;
}

std::size_t decodeBase64Into(std::uint8_t* buffer, std::size_t capacity, const char* data, std::size_t length) {
    if (buffer == nullptr || data == nullptr) {
        throw std::runtime_error(kInvalidParameter);
    }
    std::string decoded;
    decode(data, length, decoded);
    // Compares the actual size, so "TQ==" fits a buffer of one byte although decodedSizeLimit(4)
    // is 3.
    if (decoded.size() > capacity) {
        throw std::runtime_error(kBufferTooSmall);
    }
    std::memcpy(buffer, decoded.data(), decoded.size());
    return decoded.size();
}

std::size_t decodedSizeLimit(std::size_t length) {
    if (length % 4 != 0) {
        throw std::runtime_error(kNotMultipleOfFour);
    }
    return (length / 4) * 3;
}

}  // namespace ravo::util
