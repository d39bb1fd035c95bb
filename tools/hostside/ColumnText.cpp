#include "ColumnText.h"

namespace ravo::cli {
namespace {

// The length in bytes of a character the quoted form escapes as "\u" and
// its code, at the start of text (UTF-8), or 0; code is set to it.
std::size_t escapedAt(std::string_view text, unsigned& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (byte(0) < 0x20 || byte(0) == 0x7F) {
        code = byte(0);
        return 1;
    }
    // U+0080 to U+009F: C2 80 to C2 9F.
    if (text.size() >= 2 && byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) {
        code = byte(1);
        return 2;
    }
    // U+2028 and U+2029: E2 80 A8 and E2 80 A9.
    if (text.size() >= 3 && byte(0) == 0xE2 && byte(1) == 0x80 && (byte(2) == 0xA8 || byte(2) == 0xA9)) {
        code = 0x2000U | 0x28U | (byte(2) & 1U);
        return 3;
    }
    return 0;
}

}  // namespace

bool standsAsItIs(std::string_view text, bool inList) {
    if (text.empty() || text.front() == '"' || text.front() == ' ' || text.back() == ' ') return false;
    unsigned code = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (escapedAt(text.substr(i), code) != 0) return false;
        if (i + 1 < text.size() && text[i + 1] == ' ' && (text[i] == ' ' || (inList && text[i] == ','))) {
            return false;
        }
    }
    return true;
}

void appendColumnText(std::string& out, std::string_view text, bool inList) {
    if (standsAsItIs(text, inList)) {
        out.append(text);
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '"';
    // The character written before, as it stands: a blank after a blank
    // (or, in a list, after a comma) is escaped.
    char before = '"';
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        unsigned code = 0;
        std::size_t length = escapedAt(text.substr(i), code);
        if (c == ' ' && (before == ' ' || (inList && before == ','))) {
            code = 0x20;
            length = 1;
        }
        before = '\\';
        if (c == '"' || c == '\\') {
            out.append(1, '\\').append(1, c);
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (length != 0) {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[code >> shift & 0xFU];
            i += length;
            continue;
        } else {
            out += c;
            before = c;
        }
        ++i;
    }
    out += '"';
}

}  // namespace ravo::cli
