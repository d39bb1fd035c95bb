#pragma once

// Base64 decoding of texts the host hands over in its settings and requests.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ravo::util {

// Base64 decoding (RFC 4648 alphabet, "=" padding). CR and LF anywhere in the
// input are skipped. An input whose length without them is no multiple of 4
// throws std::runtime_error "Invalid source, size is not a multiple of 4".

// Appends the decoded bytes to `out` (nothing when the input is rejected);
// true when every byte other than CR and LF was in the alphabet or "=".
// A null `data` appends nothing and gives true.
bool decodeBase64(const char* data, std::size_t length, std::string& out);

// The decoded bytes; bytes outside the alphabet are decoded all the same.
std::string decodeBase64Text(const std::string& text);

// Decodes into a caller's buffer of `capacity` bytes and returns the number of
// bytes written. Throws std::runtime_error "Invalid parameter" for a null
// buffer or input, and "Output buffer too small" when the decoded bytes do
// not fit.
std::size_t decodeBase64Into(std::uint8_t* buffer, std::size_t capacity, const char* data, std::size_t length);

// (length / 4) x 3, the most bytes that `length` Base64 characters decode to;
// throws for a length that is no multiple of 4.
std::size_t decodedSizeLimit(std::size_t length);

}  // namespace ravo::util
