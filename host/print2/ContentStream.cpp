// Page content operators in libharu's own spelling.

#include "ContentStream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace ravo::print2::detail {

namespace {

// "00" to "99".
constexpr auto kPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

char* writePair(char* p, std::int32_t value) {
    p[0] = kPairs[2 * value];
    p[1] = kPairs[2 * value + 1];
    return p + 2;
}

// Writes 0 <= whole <= 32767 in decimal digits.
char* writeWhole(char* p, std::int32_t whole) {
    if (whole < 10) {
        *p++ = static_cast<char>('0' + whole);
    } else if (whole < 100) {
        p = writePair(p, whole);
    } else if (whole < 1000) {
        *p++ = static_cast<char>('0' + whole / 100);
        p = writePair(p, whole % 100);
    } else if (whole < 10000) {
        p = writePair(p, whole / 100);
        p = writePair(p, whole % 100);
    } else {
        *p++ = static_cast<char>('0' + whole / 10000);
        p = writePair(p, whole / 100 % 100);
        p = writePair(p, whole % 100);
    }
    return p;
}

// Writes `value` as libharu writes a real at `p`; returns the end. At most 13 characters are written.
char* writeReal(char* p, float value) {
    constexpr float kLimit = 32767.0F;
    if (value > kLimit) {
        value = kLimit;
    } else if (value < -kLimit) {
        value = -kLimit;
    }
    if (value < 0) {
        *p++ = '-';
        value = -value;
    }
    // The integer part and five decimals, each rounded as libharu rounds them (the sum in double, the
    // fraction scaled in single precision); trailing zeros of the decimals and a bare point go. A tiny
    // negative value thus reads "-0", as libharu writes it.
    auto whole = static_cast<std::int32_t>(value + 0.000005);
    auto fraction = static_cast<std::int32_t>(static_cast<float>(value - static_cast<float>(whole) + 0.000005) * 100000);
    char decimals[5];
    if (fraction >= 0 && fraction < 100000) {
        writePair(decimals, fraction / 1000);
        writePair(decimals + 2, fraction / 10 % 100);
        decimals[4] = static_cast<char>('0' + fraction % 10);
    } else {
        // Only the last five digits are written.
        for (int i = 4; i >= 0; --i) {
            decimals[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
    }
    int kept = 5;
    while (kept > 0 && decimals[kept - 1] == '0') --kept;
    p = writeWhole(p, whole);
    // The point and all five decimals are written; the end is put after the last one kept.
    p[0] = '.';
    std::memcpy(p + 1, decimals, sizeof decimals);
    return kept > 0 ? p + 1 + kept : p;
}

// The bytes a literal string writes as an octal escape.
constexpr auto kEscaped = [] {
    std::array<unsigned char, 256> escaped{};  // 1 where escaped; bytes, so that eight can be or'ed
    for (int c = 0; c < 256; ++c) {
        escaped[c] = c < 0x20 || c > 0x7E || c == '\\' || c == '%' || c == '#' || c == '/' || c == '(' ||
                     c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}';
    }
    return escaped;
}();

char* writeLiteralByte(char* p, unsigned char c) {
    static constexpr char kOctal[] = "01234567";
    if (!kEscaped[c]) {
        *p++ = static_cast<char>(c);
        return p;
    }
    *p++ = '\\';
    *p++ = kOctal[c >> 6U];
    *p++ = kOctal[(c >> 3U) & 7U];
    *p++ = kOctal[c & 7U];
    return p;
}

// Writes `bytes` as a literal string at `p` (at most 2 + 4 * size characters); returns the end. Eight bytes
// none of which is escaped (most of every text) are copied at once.
char* writeLiteral(char* p, std::string_view bytes) {
    *p++ = '(';
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const unsigned char* c = in + i;
        const unsigned escaped = kEscaped[c[0]] | kEscaped[c[1]] | kEscaped[c[2]] | kEscaped[c[3]] | kEscaped[c[4]] |
                             kEscaped[c[5]] | kEscaped[c[6]] | kEscaped[c[7]];
        if (escaped == 0) {
            std::memcpy(p, c, 8);
            p += 8;
            continue;
        }
        for (std::size_t k = 0; k < 8; ++k) p = writeLiteralByte(p, c[k]);
    }
    for (; i < size; ++i) p = writeLiteralByte(p, in[i]);
    *p++ = ')';
    return p;
}

char* writeText(char* p, std::string_view text) {
    for (const char c : text) *p++ = c;
    return p;
}

// The longest real written, with the blank after it; a kept real is copied in 16 bytes.
constexpr std::size_t kRealRoom = 20;
static_assert(kRealRoom >= 16);

}  // namespace

void appendReal(std::string& out, float value) {
    char text[24];
    out.append(text, writeReal(text, value));
}

void appendLiteral(std::string& out, std::string_view bytes) {
    const std::size_t start = out.size();
    out.resize(start + 2 + 4 * bytes.size());
    char* end = writeLiteral(out.data() + start, bytes);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void ContentStream::clear() {
    used_ = 0;
    if (bytes_.size() < taken_) bytes_.resize(taken_ + taken_ / 4);
    lineX_ = 0.0F;
    lineY_ = 0.0F;
}

std::string& ContentStream::take() {
    bytes_.resize(used_);
    taken_ = used_;
    return bytes_;
}

char* ContentStream::real(char* p, float value) {
    if (std::isnan(value)) return writeReal(p, value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    RealText& kept = realTexts_[(bits * 0x9E3779B1U) >> (32U - kRealBits)];
    if (kept.bits == bits) {
        std::memcpy(p, kept.text, sizeof kept.text);
        return p + kept.size;
    }
    char* end = writeReal(p, value);
    kept.bits = bits;
    kept.size = static_cast<std::uint32_t>(end - p);
    std::memcpy(kept.text, p, kept.size);
    return end;
}

char* ContentStream::room(std::size_t size) {
    if (bytes_.size() - used_ < size) bytes_.resize(std::max(2 * bytes_.size(), used_ + size + 4096));
    return bytes_.data() + used_;
}

void ContentStream::reals(std::initializer_list<float> values, std::string_view op) {
    char* p = room(values.size() * kRealRoom + op.size() + 1);
    for (const float value : values) {
        p = real(p, value);
        *p++ = ' ';
    }
    p = writeText(p, op);
    *p++ = '\n';
    done(p);
}

void ContentStream::fillColor(float r, float g, float b) { reals({r, g, b}, "rg"); }
void ContentStream::strokeColor(float r, float g, float b) { reals({r, g, b}, "RG"); }
void ContentStream::lineWidth(float width) { reals({width}, "w"); }
void ContentStream::rectangle(float x, float y, float w, float h) { reals({x, y, w, h}, "re"); }
void ContentStream::moveTo(float x, float y) { reals({x, y}, "m"); }
void ContentStream::lineTo(float x, float y) { reals({x, y}, "l"); }
void ContentStream::stroke() { done(writeText(room(2), "S\n")); }
void ContentStream::fill() { done(writeText(room(2), "f\n")); }
void ContentStream::fillStroke() { done(writeText(room(2), "B\n")); }

void ContentStream::beginText() {
    done(writeText(room(3), "BT\n"));
    lineX_ = 0.0F;
    lineY_ = 0.0F;
}

void ContentStream::endText() {
    done(writeText(room(3), "ET\n"));
    lineX_ = 0.0F;
    lineY_ = 0.0F;
}

void ContentStream::font(std::string_view localName, float size) {
    char* p = room(1 + localName.size() + 1 + kRealRoom + 4);
    *p++ = '/';
    p = writeText(p, localName);
    *p++ = ' ';
    p = real(p, size);
    done(writeText(p, " Tf\n"));
}

void ContentStream::textMatrix(float a, float b, float c, float d, float x, float y) {
    reals({a, b, c, d, x, y}, "Tm");
    lineX_ = x;
    lineY_ = y;
}

void ContentStream::showText(std::string_view bytes) {
    char* p = room(2 + 4 * bytes.size() + 4);
    p = writeLiteral(p, bytes);
    done(writeText(p, " Tj\n"));
}

void ContentStream::textOut(float x, float y, std::string_view bytes) {
    // The move is the difference to the start of the line before, in single precision; the new line starts
    // where that move leads, which may differ from (x, y) in the last place.
    const float dx = x - lineX_;
    const float dy = y - lineY_;
    char* p = room(2 * kRealRoom + 3 + 2 + 4 * bytes.size() + 4);
    p = real(p, dx);
    *p++ = ' ';
    p = real(p, dy);
    p = writeText(p, " Td\n");
    p = writeLiteral(p, bytes);
    done(writeText(p, " Tj\n"));
    lineX_ += dx;
    lineY_ += dy;
}

}  // namespace ravo::print2::detail
