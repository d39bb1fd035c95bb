/*
 * Splits the embedded line-feed-separated list into a lower-cased set once, on first use, so that
 * later callers share the finished set.
 */
#include "rules-runtime/verify/TopLevelDomains.h"

#include "rules-runtime/values/TextHelpers.h"

namespace kavrelrules_54_0 {

std::set<std::string> parseTopLevelDomains(std::string_view listText) {
    std::set<std::string> domains;
    std::size_t start = 0;
    // Start may equal the size, as after a final line feed; that round finds an empty line, adds
    // nothing and ends the loop.
    while (start <= listText.size()) {
        std::size_t end = listText.find('\n', start);
        if (end == std::string_view::npos) {
            end = listText.size();
        }
        if (end > start) {
            domains.insert(toLowerClassic(std::string(listText.substr(start, end - start))));
        }
        start = end + 1;
    }
    return domains;
}

const std::set<std::string>& topLevelDomains() {
    static const std::set<std::string> domains = parseTopLevelDomains(topLevelDomainListText());
    return domains;
}

}  // namespace kavrelrules_54_0
