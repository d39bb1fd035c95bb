// Page content operators in libharu's own spelling.

#include "ContentStream.h"

#include <cstdint>

namespace ravo::print2::detail {

void appendReal(std::string& out, float value) {
    constexpr float kLimit = 32767.0F;
    if (value > kLimit) {
        value = kLimit;
    } else if (value < -kLimit) {
        value = -kLimit;
    }
    // Sign, integer part and five decimals, each rounded as libharu rounds them (the sum in double, the
    // fraction scaled in single precision); then trailing zeros and a bare point go. A tiny negative value
    // thus reads "-0", as libharu writes it.
    char text[24];
    char* p = text;
    if (value < 0) {
        *p++ = '-';
        value = -value;
    }
    auto whole = static_cast<std::int32_t>(value + 0.000005);
    auto fraction = static_cast<std::int32_t>(static_cast<float>(value - static_cast<float>(whole) + 0.000005) * 100000);
    char digits[16];
    char* d = digits + sizeof digits;
    for (int i = 0; i < 5; ++i) {
        *--d = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    *--d = '.';
    *--d = '0';
    if (whole > 0) ++d;
    while (whole > 0) {
        *--d = static_cast<char>('0' + whole % 10);
        whole /= 10;
    }
    while (d != digits + sizeof digits) *p++ = *d++;
    char* last = p - 1;
    const char* const first = text;
    while (last > first) {
        if (*last == '0') {
            --last;
            continue;
        }
        if (*last == '.') --last;
        break;
    }
    out.append(text, last + 1);
}

void appendLiteral(std::string& out, std::string_view bytes) {
    static constexpr char kOctal[] = "01234567";
    out.push_back('(');
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        const bool escape = c < 0x20 || c > 0x7E || c == '\\' || c == '%' || c == '#' || c == '/' || c == '(' ||
                            c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}';
        if (!escape) {
            out.push_back(ch);
            continue;
        }
        const char code[4] = {'\\', kOctal[c >> 6U], kOctal[(c >> 3U) & 7U], kOctal[c & 7U]};
        out.append(code, 4);
    }
    out.push_back(')');
}

void ContentStream::clear() {
    bytes_.clear();
    lineX_ = 0.0F;
    lineY_ = 0.0F;
}

void ContentStream::reals(std::initializer_list<float> values, std::string_view op) {
    bool first = true;
    for (const float value : values) {
        if (!first) bytes_.push_back(' ');
        first = false;
        appendReal(bytes_, value);
    }
    bytes_.push_back(' ');
    bytes_.append(op);
    bytes_.push_back('\n');
}

void ContentStream::fillColor(float r, float g, float b) { reals({r, g, b}, "rg"); }
void ContentStream::strokeColor(float r, float g, float b) { reals({r, g, b}, "RG"); }
void ContentStream::lineWidth(float width) { reals({width}, "w"); }
void ContentStream::rectangle(float x, float y, float w, float h) { reals({x, y, w, h}, "re"); }
void ContentStream::moveTo(float x, float y) { reals({x, y}, "m"); }
void ContentStream::lineTo(float x, float y) { reals({x, y}, "l"); }
void ContentStream::stroke() { bytes_.append("S\n"); }
void ContentStream::fill() { bytes_.append("f\n"); }
void ContentStream::fillStroke() { bytes_.append("B\n"); }

void ContentStream::beginText() {
    bytes_.append("BT\n");
    lineX_ = 0.0F;
    lineY_ = 0.0F;
}

void ContentStream::endText() {
    bytes_.append("ET\n");
    lineX_ = 0.0F;
    lineY_ = 0.0F;
}

void ContentStream::font(std::string_view localName, float size) {
    bytes_.push_back('/');
    bytes_.append(localName);
    bytes_.push_back(' ');
    appendReal(bytes_, size);
    bytes_.append(" Tf\n");
}

void ContentStream::textMatrix(float a, float b, float c, float d, float x, float y) {
    reals({a, b, c, d, x, y}, "Tm");
    lineX_ = x;
    lineY_ = y;
}

void ContentStream::showText(std::string_view bytes) {
    appendLiteral(bytes_, bytes);
    bytes_.append(" Tj\n");
}

void ContentStream::textOut(float x, float y, std::string_view bytes) {
    // The move is the difference to the start of the line before, in single precision; the new line starts
    // where that move leads, which may differ from (x, y) in the last place.
    const float dx = x - lineX_;
    const float dy = y - lineY_;
    reals({dx, dy}, "Td");
    lineX_ += dx;
    lineY_ += dy;
    showText(bytes);
}

}  // namespace ravo::print2::detail
