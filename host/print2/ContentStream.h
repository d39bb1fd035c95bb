#pragma once

// The operators of a PDF page's content, written into one buffer the way
// libharu's page functions write them (the same numbers to the same digits,
// the same escapes), so that a page drawn here reads exactly like one drawn
// call by call, at a fraction of the cost. Numbers are single precision, as
// libharu holds them; text positions are kept as libharu keeps them, so each
// text is placed relative to the one before.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ravo::print2::detail {

// Appends `value` as libharu writes a real: at most five decimals, no
// trailing zeros, limited to +/-32767.
void appendReal(std::string& out, float value);

// Appends `bytes` as a PDF literal string with libharu's escapes (octal for
// every byte outside the printable range and for the delimiters).
void appendLiteral(std::string& out, std::string_view bytes);

class ContentStream {
public:
    void clear();
    [[nodiscard]] std::string_view bytes() const { return {bytes_.data(), used_}; }
    // The bytes, to be taken away (swapped out); the next clear() makes room for as many again.
    [[nodiscard]] std::string& take();

    void fillColor(float r, float g, float b);
    void strokeColor(float r, float g, float b);
    void lineWidth(float width);
    void rectangle(float x, float y, float w, float h);
    void moveTo(float x, float y);
    void lineTo(float x, float y);
    void stroke();
    void fill();
    void fillStroke();

    // A text object; its text position starts at the origin.
    void beginText();
    void endText();
    void font(std::string_view localName, float size);
    void textMatrix(float a, float b, float c, float d, float x, float y);
    // Shows the bytes (Windows-1252) at the current position.
    void showText(std::string_view bytes);
    // Shows the bytes at (x, y), moving there from the line before.
    void textOut(float x, float y, std::string_view bytes);

private:
    void reals(std::initializer_list<float> values, std::string_view op);
    // Writes `value` at `p` (at least 16 bytes of room) as appendReal() does; returns the end. A page's reals
    // are mostly the same few (its columns, line steps, colours and sizes), so the text of each is kept by its
    // bits, in a table indexed by them.
    char* real(char* p, float value);
    // At least `size` bytes to write at the end of the content; done() marks where the writing ended.
    char* room(std::size_t size);
    void done(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.data()); }

    // The content is bytes_[0, used_); the rest of bytes_ is room to write into.
    std::string bytes_;
    std::size_t used_ = 0;
    std::size_t taken_ = 0;
    float lineX_ = 0.0F;
    float lineY_ = 0.0F;

    struct RealText {
        std::uint32_t bits = 0xFFFFFFFFU;  // a NaN, never kept
        std::uint32_t size = 0;
        char text[16] = {};
    };
    static constexpr unsigned kRealBits = 10;
    std::array<RealText, std::size_t{1} << kRealBits> realTexts_{};
};

}  // namespace ravo::print2::detail
