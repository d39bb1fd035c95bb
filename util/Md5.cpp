/*
 * Computes an MD5 digest over data that may arrive in pieces. update counts the bits, gathers
 * bytes in a 64-byte buffer and passes full blocks to transform, which folds them into the four
 * state words. finalize pads the message, adds its length and writes out the state. Nothing resets
 * the object afterwards, so it serves one message.
 */
#include "util/Md5.h"

#include <cstring>

namespace ravo::digest {

namespace {

// Rotation amounts, one row per round; the sixteen steps of a round use the four values in turn.
constexpr std::uint32_t S11 = 7, S12 = 12, S13 = 17, S14 = 22;
constexpr std::uint32_t S21 = 5, S22 = 9, S23 = 14, S24 = 20;
constexpr std::uint32_t S31 = 4, S32 = 11, S33 = 16, S34 = 23;
constexpr std::uint32_t S41 = 6, S42 = 10, S43 = 15, S44 = 21;

// n must lie between 1 and 31, since a shift by 32 is undefined; the amounts used here run from 4
// to 23.
inline std::uint32_t rotl(std::uint32_t x, std::uint32_t n) { return (x << n) | (x >> (32 - n)); }
// Bitwise choice: y where x has a 1, z where it has a 0. G does the same with z as the selector.
inline std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
inline std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
inline std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// One step of the first round; GG, HH and II differ only in the mixing function. Only a changes,
// and the sums are meant to wrap modulo 2^32.
inline void FF(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, std::uint32_t s,
               std::uint32_t ac) {
    a = rotl(a + F(b, c, d) + x + ac, s) + b;
}
inline void GG(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, std::uint32_t s,
               std::uint32_t ac) {
    a = rotl(a + G(b, c, d) + x + ac, s) + b;
}
inline void HH(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, std::uint32_t s,
               std::uint32_t ac) {
    a = rotl(a + H(b, c, d) + x + ac, s) + b;
}
inline void II(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t x, std::uint32_t s,
               std::uint32_t ac) {
    a = rotl(a + I(b, c, d) + x + ac, s) + b;
}

// Shifting the bytes out by hand gives the same order on every processor: 0x67452301 becomes 01 23
// 45 67. The output needs four bytes per word.
void encodeLittleEndian(std::uint8_t* out, const std::uint32_t* in, std::size_t words) {
    for (std::size_t i = 0; i < words; ++i) {
        out[4 * i] = static_cast<std::uint8_t>(in[i] & 0xFF);
        out[4 * i + 1] = static_cast<std::uint8_t>((in[i] >> 8) & 0xFF);
        out[4 * i + 2] = static_cast<std::uint8_t>((in[i] >> 16) & 0xFF);
        out[4 * i + 3] = static_cast<std::uint8_t>((in[i] >> 24) & 0xFF);
    }
}

}  // namespace

// The count is in bits, low word first; the state starts with MD5's standard values.
MD5::MD5() : count_{0, 0}, state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u}, buffer_{}, digest_{} {}

MD5::~MD5() = default;

void MD5::update(const std::uint8_t* data, std::uint32_t offset, std::uint32_t length) {
    // Returning early means data may be null when the length is 0.
    if (length == 0) {
        return;
    }
    const std::uint8_t* input = data + offset;
    // Bits divided by 8, modulo 64: the number of bytes already waiting in the buffer.
    std::uint32_t index = (count_[0] >> 3) & 0x3F;
    const std::uint32_t bitsLow = length << 3;
    count_[0] += bitsLow;
    // An unsigned sum smaller than its addend has wrapped, so one is carried into the high word.
    if (count_[0] < bitsLow) {
        ++count_[1];
    }
    // The three bits lost in length << 3 belong to the high word. A length of 2^29 bytes adds 0 to
    // the low word and 1 here.
    count_[1] += length >> 29;

    const std::uint32_t partLength = 64 - index;
    std::uint32_t i = 0;
    // With 60 bytes waiting and 100 arriving, 4 complete the buffer, 64 are hashed straight from
    // the input and the last 32 are kept for the next call.
    if (length >= partLength) {
        std::memcpy(&buffer_[index], input, partLength);
        transform(buffer_);
        for (i = partLength; i + 63 < length; i += 64) {
            transform(input + i);
        }
        index = 0;
    }
    std::memcpy(&buffer_[index], input + i, length - i);
}

const std::uint8_t* MD5::finalize() {
    static const std::uint8_t padding[64] = {0x80};

    std::uint8_t bits[8];
    // The length must be encoded before the padding, because update adds the padding to the count.
    encodeLittleEndian(bits, count_, 2);

    const std::uint32_t index = (count_[0] >> 3) & 0x3F;
    // Fills up to byte 56 of a block, leaving eight for the length. At least one byte is needed
    // for the 0x80 mark: index 55 takes 1, while index 56 takes 64 and runs into a further block.
    const std::uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    update(padding, 0, padLength);

    // The length goes into the last block directly: the count keeps the
    // padding bytes but not these eight.
    std::memcpy(&buffer_[56], bits, 8);
    transform(buffer_);

    encodeLittleEndian(digest_, state_, 4);
    // The pointer refers to the object's own storage, so the bytes must be copied if they are to
    // outlive it.
    return digest_;
}

// Data from earlier update calls counts too; the piece given here is the last one.
const std::uint8_t* MD5::digest(const std::uint8_t* data, std::uint32_t offset, std::uint32_t length) {
    update(data, offset, length);
    return finalize();
}

void MD5::transform(const std::uint8_t block[64]) {
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    std::uint32_t x[16];
    for (std::size_t i = 0; i < 16; ++i) {
        // Reads the words low byte first, whatever the processor's order. The casts come before
        // the shifts because a byte would otherwise promote to int, and << 24 could reach its sign
        // bit.
        x[i] = static_cast<std::uint32_t>(block[4 * i]) | (static_cast<std::uint32_t>(block[4 * i + 1]) << 8) |
               (static_cast<std::uint32_t>(block[4 * i + 2]) << 16) |
               (static_cast<std::uint32_t>(block[4 * i + 3]) << 24);
    }

    // The variables swap roles from step to step, so four steps renew each of them once. The first
    // round takes the words in order.
    FF(a, b, c, d, x[0], S11, 0xd76aa478);
    FF(d, a, b, c, x[1], S12, 0xe8c7b756);
    FF(c, d, a, b, x[2], S13, 0x242070db);
    FF(b, c, d, a, x[3], S14, 0xc1bdceee);
    FF(a, b, c, d, x[4], S11, 0xf57c0faf);
    FF(d, a, b, c, x[5], S12, 0x4787c62a);
    FF(c, d, a, b, x[6], S13, 0xa8304613);
    FF(b, c, d, a, x[7], S14, 0xfd469501);
    FF(a, b, c, d, x[8], S11, 0x698098d8);
    FF(d, a, b, c, x[9], S12, 0x8b44f7af);
    FF(c, d, a, b, x[10], S13, 0xffff5bb1);
    FF(b, c, d, a, x[11], S14, 0x895cd7be);
    FF(a, b, c, d, x[12], S11, 0x6b901122);
    FF(d, a, b, c, x[13], S12, 0xfd987193);
    FF(c, d, a, b, x[14], S13, 0xa679438e);
    FF(b, c, d, a, x[15], S14, 0x49b40821);

    // From here the word index advances by 5 modulo 16, starting at 1; the third round advances by
    // 3 from 5, the fourth by 7 from 0. Each round uses every word once.
    GG(a, b, c, d, x[1], S21, 0xf61e2562);
    GG(d, a, b, c, x[6], S22, 0xc040b340);
    GG(c, d, a, b, x[11], S23, 0x265e5a51);
    GG(b, c, d, a, x[0], S24, 0xe9b6c7aa);
    GG(a, b, c, d, x[5], S21, 0xd62f105d);
    GG(d, a, b, c, x[10], S22, 0x02441453);
    GG(c, d, a, b, x[15], S23, 0xd8a1e681);
    GG(b, c, d, a, x[4], S24, 0xe7d3fbc8);
    GG(a, b, c, d, x[9], S21, 0x21e1cde6);
    GG(d, a, b, c, x[14], S22, 0xc33707d6);
    GG(c, d, a, b, x[3], S23, 0xf4d50d87);
    GG(b, c, d, a, x[8], S24, 0x455a14ed);
    GG(a, b, c, d, x[13], S21, 0xa9e3e905);
    GG(d, a, b, c, x[2], S22, 0xfcefa3f8);
    GG(c, d, a, b, x[7], S23, 0x676f02d9);
    GG(b, c, d, a, x[12], S24, 0x8d2a4c8a);

    HH(a, b, c, d, x[5], S31, 0xfffa3942);
    HH(d, a, b, c, x[8], S32, 0x8771f681);
    HH(c, d, a, b, x[11], S33, 0x6d9d6122);
    HH(b, c, d, a, x[14], S34, 0xfde5380c);
    HH(a, b, c, d, x[1], S31, 0xa4beea44);
    HH(d, a, b, c, x[4], S32, 0x4bdecfa9);
    HH(c, d, a, b, x[7], S33, 0xf6bb4b60);
    HH(b, c, d, a, x[10], S34, 0xbebfbc70);
    HH(a, b, c, d, x[13], S31, 0x289b7ec6);
    HH(d, a, b, c, x[0], S32, 0xeaa127fa);
    HH(c, d, a, b, x[3], S33, 0xd4ef3085);
    HH(b, c, d, a, x[6], S34, 0x04881d05);
    HH(a, b, c, d, x[9], S31, 0xd9d4d039);
    HH(d, a, b, c, x[12], S32, 0xe6db99e5);
    HH(c, d, a, b, x[15], S33, 0x1fa27cf8);
    HH(b, c, d, a, x[2], S34, 0xc4ac5665);

    II(a, b, c, d, x[0], S41, 0xf4292244);
    II(d, a, b, c, x[7], S42, 0x432aff97);
    II(c, d, a, b, x[14], S43, 0xab9423a7);
    II(b, c, d, a, x[5], S44, 0xfc93a039);
    II(a, b, c, d, x[12], S41, 0x655b59c3);
    II(d, a, b, c, x[3], S42, 0x8f0ccc92);
    II(c, d, a, b, x[10], S43, 0xffeff47d);
    II(b, c, d, a, x[1], S44, 0x85845dd1);
    II(a, b, c, d, x[8], S41, 0x6fa87e4f);
    II(d, a, b, c, x[15], S42, 0xfe2ce6e0);
    II(c, d, a, b, x[6], S43, 0xa3014314);
    II(b, c, d, a, x[13], S44, 0x4e0811a1);
    II(a, b, c, d, x[4], S41, 0xf7537e82);
    II(d, a, b, c, x[11], S42, 0xbd3af235);
    II(c, d, a, b, x[2], S43, 0x2ad7d2bb);
    II(b, c, d, a, x[9], S44, 0xeb86d391);

    // Adding to the earlier state, not replacing it, chains the blocks, so they must be processed
    // in message order.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

}  // namespace ravo::digest
