#pragma once

// The MD5 message digest, used to seed random identifiers.

#include <cstdint>

namespace ravo::digest {

// MD5 message digest (RFC 1321).
//
// The object is not reset by finalize(): a later update() continues from the
// state after the padding, and a later finalize() pads again. The first digest
// of a fresh object is the standard digest; later ones are a chained value.
class MD5 {
public:
    MD5();
    virtual ~MD5();

    // Feeds data[offset .. offset + length).
    void update(const std::uint8_t* data, std::uint32_t offset, std::uint32_t length);

    // Pads, takes the digest and returns the 16 digest bytes held by the object.
    const std::uint8_t* finalize();

    // update() followed by finalize().
    const std::uint8_t* digest(const std::uint8_t* data, std::uint32_t offset, std::uint32_t length);

private:
    void transform(const std::uint8_t block[64]);

    std::uint32_t count_[2];  // number of bits fed: low word, high word
    std::uint32_t state_[4];  // A, B, C, D
    std::uint8_t buffer_[64];
    std::uint8_t digest_[16];
};

}  // namespace ravo::digest
