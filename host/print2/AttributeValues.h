#pragma once

// The values of layout attributes that are more than a number: the pages an
// element prints on ("1,3-5,letzte") and colours ("#rrggbb" or "r,g,b").
// A value that does not read is refused with the template line.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "PdfDocument.h"

namespace ravo::print2::detail {

struct PageRange {
    std::vector<std::pair<int, int>> spans;  // inclusive; second -1 = open end
    bool last = false;

    [[nodiscard]] bool covers(int page, int pages) const {
        if (last && page == pages) return true;
        return std::any_of(spans.begin(), spans.end(),
                           [&](const auto& s) { return page >= s.first && (s.second < 0 || page <= s.second); });
    }
};

PageRange parsePageRange(const std::string& text, int line);

// An empty text is black.
Color parseColor(const std::string& text, int line);

}  // namespace ravo::print2::detail
