#include "JsonText.h"

#include <cstddef>
#include <string_view>

namespace ravo::cli {
namespace {

// Raised where a text needs the library's own handling (not UTF-8): the
// whole document is then written by the library, which raises its error.
struct NeedsLibrary {};

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF), which is what the library accepts.
bool isUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (static_cast<std::size_t>(end - p) < length) return false;
        if (p[1] < low || p[1] > high) return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (p[k] < 0x80 || p[k] > 0xBF) return false;
        }
        p += length;
    }
    return true;
}

void appendEscaped(std::string& out, std::string_view text) {
    bool ascii = true;
    std::size_t plain = 0;  // the start of the run of bytes copied as they are
    for (std::size_t k = 0; k < text.size(); ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c >= 0x80) {
            ascii = false;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, plain, k - plain);
        plain = k + 1;
        switch (c) {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            }
        }
    }
    if (!ascii && !isUtf8(text)) throw NeedsLibrary{};
    out.append(text, plain, text.size() - plain);
}

class Writer {
public:
    Writer(std::string& out, unsigned indent) : out_(out), step_(indent) {}

    void write(const nlohmann::ordered_json& value, unsigned depth) {
        switch (value.type()) {
            case nlohmann::ordered_json::value_t::object: {
                const auto& members = value.get_ref<const nlohmann::ordered_json::object_t&>();
                if (members.empty()) {
                    out_ += "{}";
                    return;
                }
                out_ += "{\n";
                bool first = true;
                for (const auto& [key, member] : members) {
                    if (!first) out_ += ",\n";
                    first = false;
                    out_.append(static_cast<std::size_t>(depth + 1) * step_, ' ');
                    out_ += '"';
                    appendEscaped(out_, key);
                    out_ += "\": ";
                    write(member, depth + 1);
                }
                out_ += '\n';
                out_.append(static_cast<std::size_t>(depth) * step_, ' ');
                out_ += '}';
                return;
            }
            case nlohmann::ordered_json::value_t::array: {
                const auto& elements = value.get_ref<const nlohmann::ordered_json::array_t&>();
                if (elements.empty()) {
                    out_ += "[]";
                    return;
                }
                out_ += "[\n";
                bool first = true;
                for (const auto& element : elements) {
                    if (!first) out_ += ",\n";
                    first = false;
                    out_.append(static_cast<std::size_t>(depth + 1) * step_, ' ');
                    write(element, depth + 1);
                }
                out_ += '\n';
                out_.append(static_cast<std::size_t>(depth) * step_, ' ');
                out_ += ']';
                return;
            }
            case nlohmann::ordered_json::value_t::string:
                out_ += '"';
                appendEscaped(out_, value.get_ref<const std::string&>());
                out_ += '"';
                return;
            case nlohmann::ordered_json::value_t::binary:
                throw NeedsLibrary{};  // laid out over several lines by the library
            default:
                out_ += value.dump();  // null, true, false and numbers, as the library writes them
                return;
        }
    }

private:
    std::string& out_;
    unsigned step_;
};

}  // namespace

void appendJsonText(std::string& out, const nlohmann::ordered_json& value, unsigned indent, unsigned depth) {
    const std::size_t start = out.size();
    try {
        Writer(out, indent).write(value, depth);
    } catch (const NeedsLibrary&) {
        out.resize(start);
        // The library's text of the value alone, its lines set in as deep as
        // they stand in the document (a text holds no line end of its own).
        const std::string text = value.dump(static_cast<int>(indent));
        const std::string margin(static_cast<std::size_t>(depth) * indent, ' ');
        for (const char c : text) {
            out += c;
            if (c == '\n') out += margin;
        }
    }
}

std::string jsonText(const nlohmann::ordered_json& document, unsigned indent) {
    std::string text;
    appendJsonText(text, document, indent, 0);
    return text;
}

}  // namespace ravo::cli
