/*
 * Converts domain names between UTF-8 and their ASCII form, keeping the text up to the last "@" as
 * it is. toUnicodeDomain and toAsciiDomain pass decodeLabel or encodeLabel to convertAddress,
 * which applies it to each label; these two call the Punycode coder just for labels that need it.
 * Decoder and encoder share the digit mapping, threshold and adapt, and must update bias at the
 * same point with matching arguments, or one could not read what the other writes. Coding errors
 * travel as PunycodeException and become a false result in the two domain functions.
 */
#include "util/Punycode.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

#include "util/Utf8.h"

namespace ravo::util::utf8str {

namespace {

constexpr std::uint32_t kBase = 36;
constexpr std::uint32_t kTMin = 1;
constexpr std::uint32_t kTMax = 26;
constexpr std::uint32_t kSkew = 38;
constexpr std::uint32_t kDamp = 700;
constexpr std::uint32_t kInitialBias = 72;
constexpr std::uint32_t kInitialN = 128;
constexpr std::uint32_t kMaxInt = std::numeric_limits<std::uint32_t>::max();
constexpr char kDelimiter = '-';
constexpr std::uint32_t kNotADigit = kBase;
constexpr std::uint32_t kLargestCodePoint = 0x10FFFF;

const char* const kAcePrefix = "xn--";

const char* const kNonBasic = "Punycode decoding: Non-basic code points in source string";
const char* const kInvalid = "Punycode decoding: Invalid source string";
const char* const kDecodeOverflow = "Punycode decoding: Overflow";
const char* const kEncodeOverflow = "Punycode encoding: Overflow";

// Letters of either case count 0 to 25 and digits 26 to 35. Other characters return the base
// itself, which the decoder catches with digit >= kBase.
std::uint32_t digitValue(unsigned char c) {
    if (c >= 'a' && c <= 'z') {
        return c - 'a';
    }
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 26;
    }
    return kNotADigit;
}

char digitCharacter(std::uint32_t digit) { return static_cast<char>(digit < 26 ? 'a' + digit : '0' + (digit - 26)); }

// Keeps the result within 1 to 26: with bias 72, k = 72 gives 1, k = 80 gives 8 and k = 108 gives
// 26.
std::uint32_t threshold(std::uint32_t k, std::uint32_t bias) {
    if (k <= bias) {
        return kTMin;
    }
    if (k >= bias + kTMax) {
        return kTMax;
    }
    return k - bias;
}

// numPoints includes the code point just handled, so it is at least 1 and the division is defined.
// A first delta of 745 with 6 points becomes 745 / 700 = 1, the loop does not run, and the new
// bias is 36 * 1 / 39 = 0.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t numPoints, bool firstTime) {
    delta = firstTime ? delta / kDamp : delta >> 1;
    delta += delta / numPoints;
    std::uint32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

// The code points of a UTF-8 text, an undecodable sequence read as U+FFFF.
std::vector<std::uint32_t> codePoints(const std::string& text) {
    std::vector<std::uint32_t> result;
    std::ptrdiff_t pos = 0;
    // Advancing pos is left to decodeUtf8CodePoint; a negative position ends the loop just as the
    // end of the text does.
    while (pos >= 0 && static_cast<std::size_t>(pos) < text.size()) {
        result.push_back(decodeUtf8CodePoint(pos, text));
    }
    return result;
}

// Writes a decoded code point. Code points of the module's range go through
// utf8(); larger ones are written as four bytes, which the domain conversion
// then refuses, instead of being cut to 16 bits into another character.
void writeCodePoint(std::ostream& out, std::uint32_t codePoint) {
    if (codePoint <= 0xFFFF) {
        utf8(out, static_cast<CodePoint>(codePoint));
        return;
    }
    // The decoder stops at 0x10FFFF, so the lead byte lies between F0 and F4; U+1F600, for
    // instance, gives F0 9F 98 80.
    out.put(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.put(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.put(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.put(static_cast<char>(0x80 | (codePoint & 0x3F)));
}

// Searching from the right means that "a@b@c" keeps "a@b@" and converts only "c". An exception
// from convertLabel passes through, so no partly converted text is returned.
template <typename LabelFunction>
std::string convertAddress(const std::string& text, LabelFunction convertLabel) {
    std::string result;
    std::string domain;
    const std::size_t at = text.rfind('@');
    if (at != std::string::npos) {
        result = text.substr(0, at + 1);
        domain = text.substr(at + 1);
    } else {
        domain = text;
    }
    const std::vector<std::string> labels = split(domain, ".");
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            result += '.';
        }
        result += convertLabel(labels[i]);
    }
    return result;
}

}  // namespace

PunycodeException::PunycodeException(const std::string& message) : std::runtime_error(message) {}

PunycodeException::~PunycodeException() = default;

std::string punycodeDecode(const std::string& text) {
    std::vector<std::uint32_t> output;
    const std::size_t delimiter = text.rfind(kDelimiter);
    std::size_t in = 0;
    if (delimiter != std::string::npos) {
        for (std::size_t j = 0; j < delimiter; ++j) {
            const auto c = static_cast<unsigned char>(text[j]);
            if (c >= 128) {
                throw PunycodeException(kNonBasic);
            }
            output.push_back(c);
        }
        in = delimiter + 1;
    }

    // Each round reads one variable-length number into i, which encodes both the next code point
    // and its position. For "bcher-kva" the digits 10, 21 and 0 give i = 10 + 21 * 35 = 745; with
    // count 6, n grows by 124 to 252 (U+00FC) and the insert position is 745 % 6 = 1, after the
    // "b".
    std::uint32_t n = kInitialN;
    std::uint32_t i = 0;
    std::uint32_t bias = kInitialBias;
    while (in < text.size()) {
        const std::uint32_t oldI = i;
        std::uint32_t w = 1;
        for (std::uint32_t k = kBase;; k += kBase) {
            if (in >= text.size()) {
                throw PunycodeException(kInvalid);
            }
            const std::uint32_t digit = digitValue(static_cast<unsigned char>(text[in++]));
            if (digit >= kBase) {
                throw PunycodeException(kInvalid);
            }
            // The limit is tested by division before the multiplication, because unsigned
            // arithmetic would wrap silently and yield a wrong character.
            if (digit > (kMaxInt - i) / w) {
                throw PunycodeException(kDecodeOverflow);
            }
            i += digit * w;
            const std::uint32_t t = threshold(k, bias);
            if (digit < t) {
                break;
            }
            if (w > kMaxInt / (kBase - t)) {
                throw PunycodeException(kDecodeOverflow);
            }
            w *= kBase - t;
        }
        const auto count = static_cast<std::uint32_t>(output.size() + 1);
        // oldI is 0 just in the first round, since i is raised past each inserted code point; this
        // matches the encoder's handled == basicCount.
        bias = adapt(i - oldI, count, oldI == 0);
        if (i / count > kMaxInt - n) {
            throw PunycodeException(kDecodeOverflow);
        }
        n += i / count;
        i %= count;
        if (n > kLargestCodePoint) {
            throw PunycodeException(kInvalid);  // no Unicode character
        }
        output.insert(output.begin() + i, n);
        ++i;
    }

    std::ostringstream out;
    for (const std::uint32_t codePoint : output) {
        writeCodePoint(out, codePoint);
    }
    return out.str();
}

std::string punycodeEncode(const std::string& text) {
    const std::vector<std::uint32_t> input = codePoints(text);
    std::string output;
    for (const std::uint32_t c : input) {
        if (c < 128) {
            output += static_cast<char>(c);
        }
    }
    const auto basicCount = static_cast<std::uint32_t>(output.size());
    std::uint32_t handled = basicCount;
    // The delimiter is written only after ASCII characters, so "abc" alone encodes to "abc-",
    // which the decoder turns back into "abc".
    if (basicCount > 0) {
        output += kDelimiter;
    }

    std::uint32_t n = kInitialN;
    std::uint32_t delta = 0;
    std::uint32_t bias = kInitialBias;
    while (handled < input.size()) {
        std::uint32_t m = kMaxInt;
        for (const std::uint32_t c : input) {
            if (c >= n && c < m) {
                m = c;
            }
        }
        // m is the smallest code point not yet handled. Skipping from n to m costs handled + 1
        // insert positions per value: for U+00FC after five ASCII characters, (252 - 128) * 6 =
        // 744.
        if (m - n > (kMaxInt - delta) / (handled + 1)) {
            throw PunycodeException(kEncodeOverflow);
        }
        delta += (m - n) * (handled + 1);
        n = m;
        for (const std::uint32_t c : input) {
            // Each smaller code point is already in the decoder's output, so passing it moves the
            // insert position on by one: the "b" before U+00FC turns 744 into 745, written as
            // "kva".
            if (c < n) {
                if (++delta == 0) {
                    throw PunycodeException(kEncodeOverflow);
                }
            }
            if (c == n) {
                std::uint32_t q = delta;
                for (std::uint32_t k = kBase;; k += kBase) {
                    const std::uint32_t t = threshold(k, bias);
                    if (q < t) {
                        break;
                    }
                    output += digitCharacter(t + (q - t) % (kBase - t));
                    q = (q - t) / (kBase - t);
                }
                output += digitCharacter(q);
                bias = adapt(delta, handled + 1, handled == basicCount);
                delta = 0;
                ++handled;
            }
        }
        // The decoder's position also moves past the end of the text when it goes on to the next
        // value of n, so delta and n advance together.
        ++delta;
        ++n;
    }
    return output;
}

std::string decodeLabel(const std::string& label) {
    if (label.size() >= 4 && label.compare(0, 4, kAcePrefix) == 0) {
        return punycodeDecode(label.substr(4));
    }
    return label;
}

std::string encodeLabel(const std::string& label) {
    // One code point from 128 up is enough to encode the whole label; a pure ASCII label keeps its
    // upper case.
    for (const std::uint32_t c : codePoints(label)) {
        if (c >= 128) {
            return kAcePrefix + punycodeEncode(toLowerCase(label));
        }
    }
    return label;
}

bool toUnicodeDomain(const std::string& text, std::string& out) {
    std::string result;
    try {
        result = convertAddress(text, decodeLabel);
    } catch (const PunycodeException&) {
        out = text;
        return false;
    }
    // The check covers the whole result, including the untouched part before "@", so invalid bytes
    // there also make the conversion fail.
    if (!isValidUtf8(result)) {
        out = text;
        return false;
    }
    out = std::move(result);
    return true;
}

bool toAsciiDomain(const std::string& text, std::string& out) {
    // Checked first because codePoints would replace undecodable bytes by U+FFFF and encode that
    // instead of reporting an error.
    if (!isValidUtf8(text)) {
        out.clear();
        return false;
    }
    std::string result;
    try {
        result = convertAddress(text, encodeLabel);
    } catch (const PunycodeException&) {
        out.clear();
        return false;
    }
    out = std::move(result);
    return true;
}

}  // namespace ravo::util::utf8str
