/*
 * Finds out from the first bytes and the prolog of an XML document how it is encoded, and turns
 * places in it into lines and columns, without a parser. The width of a code unit comes from a
 * byte-order mark or from the byte pattern of the opening characters; the declared name is only
 * compared with it. Searches that must work at any width read through Units, while positionOf
 * counts over single bytes. Lines and columns start at 1, a CR LF pair is one line break, and a
 * mark takes up no column.
 */
#include "io/InputText.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace ravo::zal2 {

namespace {

bool startsWith(std::string_view input, std::string_view prefix) {
    return input.size() >= prefix.size() && input.substr(0, prefix.size()) == prefix;
}

// The lengths are spelled out because a literal with zero bytes, read as a C string, would end at
// the first of them.
constexpr std::string_view kUtf8Mark("\xEF\xBB\xBF", 3);
constexpr std::string_view kUcs4BigEndianMark("\x00\x00\xFE\xFF", 4);
constexpr std::string_view kUcs4LittleEndianMark("\xFF\xFE\x00\x00", 4);
constexpr std::string_view kUtf16BigEndianMark("\xFE\xFF", 2);
constexpr std::string_view kUtf16LittleEndianMark("\xFF\xFE", 2);

// "<?xml" (or its first character) in the 16- and 32-bit forms without a
// mark, and in EBCDIC.
constexpr std::string_view kWideStarts[] = {
    std::string_view("\x00\x00\x00\x3C", 4), std::string_view("\x3C\x00\x00\x00", 4),
    std::string_view("\x00\x3C\x00\x3F", 4), std::string_view("\x3C\x00\x3F\x00", 4),
    std::string_view("\x4C\x6F\xA7\x94", 4),
};

// The encoding named in the XML declaration at the start of the input, as
// written; empty when there is none.
std::string_view declaredEncodingText(std::string_view input) {
    // White space must follow, so that a processing instruction such as "<?xml-stylesheet" is not
    // taken for the declaration.
    if (!startsWith(input, "<?xml") || input.size() < 6 ||
        std::string_view(" \t\r\n").find(input[5]) == std::string_view::npos) {
        return {};
    }
    // Without a "?>" end is npos and the whole input is searched, which also serves a declaration
    // that was cut off.
    const std::size_t end = input.find("?>");
    const std::string_view declaration = input.substr(0, end);
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos) {
        return {};
    }
    std::size_t pos = declaration.find_first_of("\"'", key);
    if (pos == std::string_view::npos) {
        return {};
    }
    const char quote = declaration[pos];
    const std::size_t close = declaration.find(quote, pos + 1);
    if (close == std::string_view::npos) {
        return {};
    }
    return declaration.substr(pos + 1, close - pos - 1);
}

// The encoding named in the XML declaration at the start of the input:
// upper case, letters and digits only; empty when there is none.
std::string declaredEncoding(std::string_view input) {
    // Spellings become comparable this way: "utf-8" gives "UTF8" and "ISO-10646-UCS-2" gives
    // "ISO10646UCS2".
    std::string name;
    for (const char c : declaredEncodingText(input)) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return name;
}

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::size_t byteOrderMarkLength(std::string_view input) {
    if (startsWith(input, kUtf8Mark)) {
        return kUtf8Mark.size();
    }
    // The four-byte marks must be tested before the two-byte ones: FF FE 00 00 begins with FF FE
    // and would otherwise count as UTF-16 with a mark of 2 bytes instead of 4.
    if (startsWith(input, kUcs4BigEndianMark) || startsWith(input, kUcs4LittleEndianMark)) {
        return kUcs4BigEndianMark.size();
    }
    if (startsWith(input, kUtf16BigEndianMark) || startsWith(input, kUtf16LittleEndianMark)) {
        return kUtf16BigEndianMark.size();
    }
    return 0;
}

bool isReadAsUtf8(std::string_view input) {
    if (startsWith(input, kUtf8Mark)) {
        return true;
    }
    if (byteOrderMarkLength(input) != 0) {
        return false;
    }
    // These inputs have to be ruled out before the declaration is read: it is searched as ASCII,
    // so nothing would be found in them, and the empty name would count as UTF-8.
    for (const std::string_view start : kWideStarts) {
        if (startsWith(input, start)) {
            return false;
        }
    }
    const std::string encoding = declaredEncoding(input);
    // The parser keeps decoding an 8-bit input as UTF-8 when its declaration
    // names a 16- or 32-bit form.
    return encoding.empty() || endsWith(encoding, "UTF8") || encoding.rfind("UTF16", 0) == 0 ||
           encoding.rfind("UTF32", 0) == 0 || encoding.rfind("UCS", 0) == 0 || encoding.rfind("ISO10646UCS", 0) == 0;
}

namespace {

// The input as a sequence of code units of one width and byte order.
class Units {
public:
    explicit Units(std::string_view input) : input_(input) {
        if (startsWith(input, kUtf8Mark)) {
            first_ = kUtf8Mark.size();
        } else if (startsWith(input, kUcs4BigEndianMark) ||
                   startsWith(input, std::string_view("\x00\x00\x00\x3C", 4))) {
            width_ = 4;
            // As in byteOrderMarkLength, both four-byte forms are tried before the two-byte ones.
            // Input that matches no branch stays at one byte per unit from offset 0.
            bigEndian_ = true;
        } else if (startsWith(input, kUcs4LittleEndianMark) ||
                   startsWith(input, std::string_view("\x3C\x00\x00\x00", 4))) {
            width_ = 4;
        } else if (startsWith(input, kUtf16BigEndianMark) ||
                   startsWith(input, std::string_view("\x00\x3C\x00\x3F", 4))) {
            width_ = 2;
            bigEndian_ = true;
        } else if (startsWith(input, kUtf16LittleEndianMark) ||
                   startsWith(input, std::string_view("\x3C\x00\x3F\x00", 4))) {
            width_ = 2;
        }
        // A wide mark is exactly one unit long, so skipping one unit skips the mark; an input
        // recognised by its opening characters starts at 0.
        if (width_ > 1 && byteOrderMarkLength(input) != 0) {
            first_ = width_;
        }
    }

    std::size_t width() const { return width_; }
    bool bigEndian() const { return bigEndian_; }

    // The division drops an incomplete last unit, so at stays inside the input for every index
    // below size(): FF FE 3C 00 3F gives (5 - 2) / 2 = 1 unit.
    std::size_t size() const { return (input_.size() - std::min(first_, input_.size())) / width_; }

    // The unit at index i.
    std::uint32_t at(std::size_t i) const {
        const std::size_t base = first_ + i * width_;
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < width_; ++k) {
            // The most significant byte is taken first: for the little-endian pair 3C 00, k = 0
            // reads 00 and k = 1 reads 3C, giving 0x3C.
            const auto b = static_cast<unsigned char>(input_[base + (bigEndian_ ? k : width_ - 1 - k)]);
            value = (value << 8) | b;
        }
        return value;
    }

    // Whether the units from i spell the ASCII text.
    bool spells(std::size_t i, std::string_view text) const {
        // Taking the smaller of i and size() keeps the unsigned subtraction from wrapping when i
        // lies behind the end.
        if (size() - std::min(i, size()) < text.size()) {
            return false;
        }
        for (std::size_t k = 0; k < text.size(); ++k) {
            if (at(i + k) != static_cast<unsigned char>(text[k])) {
                return false;
            }
        }
        return true;
    }

    // Whether the unit begins a character (not a UTF-8 continuation byte
    // nor the second half of a UTF-16 surrogate pair).
    bool beginsCharacter(std::uint32_t unit) const {
        if (width_ == 1) {
            return (unit & 0xC0) != 0x80;
        }
        return width_ != 2 || unit < 0xDC00 || unit > 0xDFFF;
    }

private:
    std::string_view input_;
    std::size_t first_ = 0;
    std::size_t width_ = 1;
    bool bigEndian_ = false;
};

}  // namespace

bool findDocumentTypeDeclaration(std::string_view input, TextPosition& position) {
    const Units units(input);
    const std::size_t size = units.size();
    TextPosition at{1, 1};
    std::size_t i = 0;
    // Moves over the units [i, end), counting lines and columns.
    const auto advance = [&](std::size_t end) {
        for (; i < end && i < size; ++i) {
            const std::uint32_t u = units.at(i);
            // A CR counts as a line break only when no LF follows; in a CR LF pair the LF does the
            // counting and the CR adds no column.
            if (u == '\n' || (u == '\r' && (i + 1 >= size || units.at(i + 1) != '\n'))) {
                ++at.line;
                at.column = 1;
            } else if (u != '\r' && units.beginsCharacter(u)) {
                ++at.column;
            }
        }
    };
    // The index behind the first occurrence of the ASCII text from i on.
    const auto behind = [&](std::string_view text) {
        for (std::size_t k = i; k < size; ++k) {
            if (units.spells(k, text)) {
                return k + text.size();
            }
        }
        // For an unterminated instruction or comment this sends advance to the end, so the search
        // finishes with false.
        return size;
    };
    // Only white space, processing instructions and comments are passed over, and the first other
    // thing decides. A "<!DOCTYPE" inside a comment or behind the root's start tag is therefore
    // not reported, and position is set only when the result is true.
    while (i < size) {
        const std::uint32_t u = units.at(i);
        if (u == ' ' || u == '\t' || u == '\r' || u == '\n') {
            advance(i + 1);
        } else if (units.spells(i, "<?")) {
            advance(behind("?>"));
        } else if (units.spells(i, "<!--")) {
            advance(behind("-->"));
        } else if (units.spells(i, "<!DOCTYPE")) {
            position = at;
            return true;
        } else {
            return false;
        }
    }
    return false;
}

TextPosition positionOf(std::string_view input, std::size_t offset) {
    TextPosition position{1, 1};
    std::size_t pos = startsWith(input, kUtf8Mark) ? kUtf8Mark.size() : 0;
    const std::size_t end = std::min(offset, input.size());
    for (; pos < end; ++pos) {
        const auto c = static_cast<unsigned char>(input[pos]);
        if (c == '\n' || (c == '\r' && (pos + 1 >= input.size() || input[pos + 1] != '\n'))) {
            ++position.line;
            position.column = 1;
        } else if (c != '\r' && (c & 0xC0) != 0x80) {
            ++position.column;
        }
    }
    return position;
}

std::optional<EncodingMismatch> findNarrowEncodingOfWideInput(std::string_view input) {
    const Units units(input);
    if (units.width() == 1) {
        return std::nullopt;
    }
    // The declaration in ASCII, as far as its end.
    constexpr std::size_t kLongestDeclaration = 1024;
    std::string declaration;
    // Each unit is narrowed to one char, so the copy stops at the first that is zero or not ASCII.
    // It also stops behind "?>" or at the limit, which keeps a large document from being copied.
    for (std::size_t i = 0; i < units.size() && i < kLongestDeclaration; ++i) {
        const std::uint32_t u = units.at(i);
        if (u == 0 || u >= 0x80) {
            break;
        }
        declaration += static_cast<char>(u);
        if (declaration.size() >= 2 && declaration.compare(declaration.size() - 2, 2, "?>") == 0) {
            break;
        }
    }
    const std::string name = declaredEncoding(declaration);
    // No declared name, or one of a 16- or 32-bit form, is no mismatch here, even if its width or
    // byte order differs from that found. "UTF-8" in a UTF-16 input is one.
    if (name.empty() || name.rfind("UTF16", 0) == 0 || name.rfind("UTF32", 0) == 0 || name.rfind("UCS", 0) == 0 ||
        name.rfind("ISO10646UCS", 0) == 0) {
        return std::nullopt;
    }
    EncodingMismatch mismatch;
    mismatch.bytesForm = std::string(units.width() == 2 ? "UTF-16" : "UCS-4") + (units.bigEndian() ? "BE" : "LE");
    // The text is copied because the view points into the local declaration.
    mismatch.declared = std::string(declaredEncodingText(declaration));
    mismatch.behind = TextPosition{1, 1};
    for (std::size_t i = 0; i < declaration.size(); ++i) {
        const char c = declaration[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= declaration.size() || declaration[i + 1] != '\n'))) {
            ++mismatch.behind.line;
            mismatch.behind.column = 1;
        } else if (c != '\r') {
            ++mismatch.behind.column;
        }
    }
    return mismatch;
}

}  // namespace ravo::zal2
