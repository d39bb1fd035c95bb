#pragma once

// Punycode (RFC 3492) and the conversion of internationalised domain names
// between their ASCII and Unicode forms.

#include <stdexcept>
#include <string>

namespace ravo::util::utf8str {

// Error of the Punycode conversion.
class PunycodeException : public std::runtime_error {
public:
    explicit PunycodeException(const std::string& message);
    ~PunycodeException() override;
};

// The domain of an address (the part after the last "@", or the whole text
// without one) converted label by label from its ASCII form: every label that
// begins with "xn--" is decoded. True with the result in `out`; false, with
// `out` set to the unchanged text, on a Punycode error or when the result is
// not valid UTF-8 of at most three bytes per character.
bool toUnicodeDomain(const std::string& text, std::string& out);

// The reverse: every label with a non-ASCII character becomes "xn--" and the
// Punycode of the lower-cased label. False, with `out` emptied, when the text
// is not valid UTF-8 or cannot be encoded.
bool toAsciiDomain(const std::string& text, std::string& out);

// A label that begins with exactly "xn--" decoded; any other label unchanged.
std::string decodeLabel(const std::string& label);
// A label with a code point from 128 up as "xn--" and the Punycode of the
// lower-cased label; any other label unchanged.
std::string encodeLabel(const std::string& label);

// RFC 3492 Punycode without the "xn--" prefix to UTF-8, and back. Throw
// PunycodeException on invalid input and on overflow.
std::string punycodeDecode(const std::string& text);
std::string punycodeEncode(const std::string& text);

}  // namespace ravo::util::utf8str
