/*
 * Turns text into four 16-bit version numbers and back, and orders versions number by number.
 * Every constructor leaves at least four entries in parts_, which compare() and toText() rely on
 * when they index without a check; parse() may keep more, but only the first four count there.
 */
#include "util/Version.h"

#include <cctype>
#include <limits>
#include <locale>
#include <sstream>

namespace ravo::util {

Version::Version() {
    parts_.reserve(4);
    parts_.assign(4, 0);
}

Version::Version(std::int16_t major, std::int16_t minor, std::int16_t build, std::int16_t revision) {
    parts_.reserve(4);
    parts_ = {major, minor, build, revision};
}

Version::Version(const std::string& text) {
    parts_.reserve(4);
    parse(text);
}

Version::Version(const char* text) : Version(std::string(text ? text : "")) {}

bool Version::parse(const std::string& text) {
    parts_.clear();
    std::string number;
    // Appends the pending number; false when it does not fit a signed 16-bit value.
    auto flush = [&]() -> bool {
        // Neighbouring separators, as in ", ", flush with nothing pending and add no part.
        if (number.empty()) return true;
        std::size_t start = number.find_first_not_of('0');
        const std::string digits = start == std::string::npos ? "0" : number.substr(start);
        // Without leading zeros, more than five digits cannot fit, and ruling them out here keeps
        // std::stol from overflowing.
        if (digits.size() > 5) return false;
        const long value = std::stol(digits);
        if (value > std::numeric_limits<std::int16_t>::max()) return false;
        parts_.push_back(static_cast<std::int16_t>(value));
        number.clear();
        return true;
    };
    bool stopped = false;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
        } else if (!flush()) {
            // "1, 70000, 3" stops here with one part; the padding below makes it 1, 0, 0, 0 and
            // the result is false.
            stopped = true;
            break;
        }
    }
    if (!stopped) flush();
    parsed_ = parts_.size() >= 4;
    while (parts_.size() < 4) parts_.push_back(0);
    return parsed_;
}

int Version::compare(const Version& other) const {
    for (std::size_t i = 0; i < 4; ++i) {
        if (parts_[i] < other.parts_[i]) return -1;
        if (parts_[i] > other.parts_[i]) return 1;
    }
    return 0;
}

std::string Version::toText() const {
    if (parts_[0] == 0 && parts_[1] == 0 && parts_[2] == 0 && parts_[3] == 0) return "";
    std::ostringstream out;
    // The classic locale keeps digit grouping out, so 2025 never becomes "2.025".
    out.imbue(std::locale::classic());
    out.exceptions(std::ios::badbit);
    out << parts_[0] << ", " << parts_[1] << ", " << parts_[2] << ", " << parts_[3];
    return out.str();
}

std::ostream& operator<<(std::ostream& out, const Version& v) { return out << v.toText(); }

const char* pluginInterfaceVersion() { return "42.0.0.0"; }

Version* makeFileVersion() { return new Version("2025, 43, 2, 4"); }

Version* makeProductVersion() { return new Version("43, 2, 4, 0"); }

}  // namespace ravo::util
