#pragma once

// Names of parameterised test cases made from the case's own data, so that a
// case keeps its name from build to build and can be run alone by it:
//
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::ValuesIn(kCases),
//                            [](const auto& info) { return testnames::from(info.param.value, info.param.format); });
//
// A name holds only letters, digits and '_'. ASCII letters and digits stand
// as they are, the German umlauts and ß are spelt out ("Müller" gives
// "Mueller"), a sign before a leading digit is "plus" or "minus", and every
// other run of characters is one '_' ("24.12.2016" gives "24_12_2016"). A
// text of nothing but such characters is spelt out by name ("." gives "dot",
// "-" "dash", "\xFF" "xFF"), the empty text is "empty", a null text "null"
// and a value left out (std::nullopt) "none". A long text is cut after about
// 40 characters. Two cases whose names come out alike stop the test program
// at its start ("Duplicate parameterized test name"): name them by more of
// their data.

#include <concepts>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace testnames {

namespace detail {

inline bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The spelling of a German letter of two UTF-8 bytes at text[i], or null.
inline const char* germanLetter(std::string_view text, std::size_t i) {
    if (i + 1 >= text.size() || static_cast<unsigned char>(text[i]) != 0xC3) return nullptr;
    switch (static_cast<unsigned char>(text[i + 1])) {
        case 0xA4: return "ae";
        case 0xB6: return "oe";
        case 0xBC: return "ue";
        case 0x84: return "Ae";
        case 0x96: return "Oe";
        case 0x9C: return "Ue";
        case 0x9F: return "ss";
        default: return nullptr;
    }
}

inline std::string characterName(unsigned char c) {
    switch (c) {
        case ' ': return "space";
        case '.': return "dot";
        case ',': return "comma";
        case '-': return "dash";
        case '/': return "slash";
        case ':': return "colon";
        case ';': return "semicolon";
        case '*': return "star";
        case '+': return "plus";
        case '|': return "bar";
        case '_': return "underscore";
        case '\t': return "tab";
        case '\n': return "newline";
        case '\r': return "return";
        default: {
            char hex[4];
            std::snprintf(hex, sizeof hex, "x%02X", c);
            return hex;
        }
    }
}

constexpr std::size_t kLongestWord = 40;

}  // namespace detail

// One text as a part of a case name (see above).
inline std::string word(std::string_view text) {
    if (text.empty()) return "empty";
    std::string out;
    bool anyAlnum = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (detail::isAsciiAlnum(c)) {
            out += static_cast<char>(c);
            anyAlnum = true;
        } else if (const char* letter = detail::germanLetter(text, i)) {
            out += letter;
            anyAlnum = true;
            ++i;
        } else if (i == 0 && (c == '+' || c == '-') && text.size() > 1 && text[1] >= '0' && text[1] <= '9') {
            out += c == '+' ? "plus" : "minus";
        } else if (out.empty() || out.back() != '_') {
            out += '_';
        }
    }
    if (!anyAlnum) {
        out.clear();
        for (const char c : text)
            out += (out.empty() ? "" : "_") + detail::characterName(static_cast<unsigned char>(c));
    }
    if (out.size() > detail::kLongestWord) {
        const std::size_t cut = out.rfind('_', detail::kLongestWord);
        out.resize(cut != std::string::npos && cut >= detail::kLongestWord / 2 ? cut : detail::kLongestWord);
    }
    return out;
}

inline std::string word(const char* text) { return text == nullptr ? "null" : word(std::string_view(text)); }
inline std::string word(const std::string& text) { return word(std::string_view(text)); }
inline std::string word(char c) { return word(std::string_view(&c, 1)); }
inline std::string word(bool b) { return b ? "true" : "false"; }

template <std::integral Number>
requires(!std::same_as<Number, bool> && !std::same_as<Number, char>) std::string word(Number n) {
    if (n >= 0) return std::to_string(n);
    return "minus" + std::to_string(-static_cast<long long>(n));
}

template <typename T>
std::string word(const std::optional<T>& value) {
    return value ? word(*value) : std::string("none");
}

// The parts' words joined by '_'.
template <typename First, typename... Rest>
std::string from(const First& first, const Rest&... rest) {
    std::string name = word(first);
    ((name += "_" + word(rest)), ...);
    return name;
}

}  // namespace testnames
