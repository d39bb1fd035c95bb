#include "ProfileDocument.h"

#include <charconv>
#include <cmath>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace ravo::host {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isNumberCharacter(char c) { return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// Whether the token is a number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(const std::string& t) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && isDigit(t[i])) ++i;
        return i > from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0') {
        ++i;
    } else if (!digits()) {
        return false;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == t.size();
}

// A number as JSON writes it whose value no double holds.
bool beyondRange(const std::string& token) {
    if (!isJsonNumber(token)) return false;
    double value = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    return result.ec == std::errc::result_out_of_range || !std::isfinite(value);
}

// The text with every such number replaced by null and blanks of its length,
// so that the positions of the parser's messages stay those of the text.
std::string withoutNumbersBeyondRange(const std::string& text) {
    std::string out = text;
    bool inString = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '-' || isDigit(c)) {
            std::size_t end = i;
            while (end < out.size() && isNumberCharacter(out[end])) ++end;
            const std::string token = out.substr(i, end - i);
            if (token.size() >= 4 && beyondRange(token)) {
                out.replace(i, token.size(), "null" + std::string(token.size() - 4, ' '));
            }
            i = end - 1;
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += (out.empty() ? "" : ".") + k;
    return out;
}

}  // namespace

nlohmann::json parseProfileDocument(const std::string& text) {
    // The key each open object is at, and the keys it has given.
    std::vector<std::string> path;
    std::vector<std::set<std::string>> given;
    using Event = nlohmann::json::parse_event_t;
    return nlohmann::json::parse(withoutNumbersBeyondRange(text), [&](int, Event event, nlohmann::json& parsed) {
        if (event == Event::object_start) {
            path.emplace_back();
            given.emplace_back();
        } else if (event == Event::object_end) {
            path.pop_back();
            given.pop_back();
        } else if (event == Event::key) {
            path.back() = parsed.get<std::string>();
            if (!given.back().insert(path.back()).second) {
                throw std::runtime_error("host profile: \"" + joined(path) + "\" is given twice");
            }
        }
        return true;
    });
}

}  // namespace ravo::host
