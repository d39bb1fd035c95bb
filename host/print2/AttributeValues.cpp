/*
 * Turns the text of a layout attribute into page spans or colour channels between 0 and 1. Both
 * parsers check the characters and length of a number before converting it, and hand a bad value
 * to fail() with the whole text and its template line.
 */
#include "AttributeValues.h"

#include "EngineFailure.h"
#include "ravo/print2/PrintNames.h"

namespace ravo::print2::detail {

PageRange parsePageRange(const std::string& text, int line) {
    PageRange range;
    for (const std::string& part : PrintUtil_splitStringX(text, ",")) {
        if (part == "letzte") {
            range.last = true;
            continue;
        }
        const auto dash = part.find('-');
        auto number = [&](const std::string& digits, int fallback) {
            if (digits.empty()) return fallback;
            // Six digits at most keep std::stoi within int; a sign or a second dash is refused
            // here, as "2-3" left over from "1-2-3".
            if (digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) {
                fail("ungueltiger Druckbereich '" + text + "'", line);
            }
            return std::stoi(digits);
        };
        if (dash == std::string::npos) {
            const int page = number(part, 1);
            range.spans.emplace_back(page, page);
        } else {
            // An open side takes its fallback: "-5" becomes {1, 5}, "3-" becomes {3, -1}, which
            // covers() reads as no upper end.
            range.spans.emplace_back(number(part.substr(0, dash), 1), number(part.substr(dash + 1), -1));
        }
    }
    if (range.spans.empty() && !range.last) fail("leerer Druckbereich", line);
    return range;
}

Color parseColor(const std::string& text, int line) {
    Color color;
    if (text.empty()) return color;
    auto bad = [&]() { fail("ungueltige Farbe '" + text + "'", line); };
    if (text.size() == 7 && text[0] == '#') {
        // Checked first because std::stoul would accept a sign or "0x" and stop silently at a bad
        // digit.
        if (text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) bad();
        const auto value = std::stoul(text.substr(1), nullptr, 16);
        color.r = static_cast<double>((value >> 16U) & 0xFFU) / 255.0;
        color.g = static_cast<double>((value >> 8U) & 0xFFU) / 255.0;
        color.b = static_cast<double>(value & 0xFFU) / 255.0;
        return color;
    }
    const auto parts = PrintUtil_splitStringX(text, ",");
    if (parts.size() != 3) bad();
    double values[3];
    for (int i = 0; i < 3; ++i) {
        if (parts[i].empty() || parts[i].size() > 3 || parts[i].find_first_not_of("0123456789") != std::string::npos) {
            bad();
        }
        // Three digits can exceed a channel, so 300 counts as 255 and gives 1.0.
        values[i] = std::min(255, std::stoi(parts[i])) / 255.0;
    }
    return Color{values[0], values[1], values[2]};
}

}  // namespace ravo::print2::detail
