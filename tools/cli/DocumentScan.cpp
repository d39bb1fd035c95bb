/*
 * Answers questions about a declaration's XML from its start tags alone. Each scan makes its own
 * StartTags cursor and pulls names until one settles the answer or an empty name marks the end.
 * next() leaves the position that simpleContent() reads from, so the content belongs to the tag
 * returned last. The cursor works on views into the caller's text, and the functions return copies
 * or fixed words.
 */
#include "DocumentScan.h"

namespace ravo::cli {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The start tags of a document in order, without parsing it: comments,
// processing instructions, declarations, CDATA sections and end tags are
// stepped over. A name is given without its namespace prefix.
class StartTags {
public:
    explicit StartTags(std::string_view xml) : xml_(xml) {}

    // The next start tag's local name, or empty at the end of the text.
    std::string_view next() {
        while (true) {
            const std::size_t open = xml_.find('<', at_);
            // A '<' as the last character ends the scan too, so rest[1] below is in range.
            if (open == std::string_view::npos || open + 1 >= xml_.size()) return end();
            const std::string_view rest = xml_.substr(open);
            // Comments and CDATA go before the general '!' case because they may hold '>': in
            // "<!-- a > <Feld> -->" a stop at the first '>' would report Feld as a tag.
            if (rest.starts_with("<!--")) {
                if (!skipPast(open, "-->")) return end();
            } else if (rest.starts_with("<![CDATA[")) {
                if (!skipPast(open, "]]>")) return end();
            } else if (rest[1] == '?' || rest[1] == '!' || rest[1] == '/') {
                if (!skipPast(open, ">")) return end();
            } else {
                std::size_t stop = open + 1;
                while (stop < xml_.size() && !isSpace(xml_[stop]) && xml_[stop] != '/' && xml_[stop] != '>') ++stop;
                std::string_view name = xml_.substr(open + 1, stop - open - 1);
                // Stays right behind the name, before any attributes, so that simpleContent() can
                // still find this tag's '>'.
                at_ = stop;
                const std::size_t colon = name.rfind(':');
                if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
                // An empty name means the end to callers, so a '<' with no name behind it is
                // passed over.
                if (!name.empty()) return name;
            }
        }
    }

    // The element's text after the current start tag up to the next tag,
    // when that tag is an end tag; nothing otherwise.
    std::optional<std::string_view> simpleContent() const {
        // Needs a preceding next(): at_ is then past a '<', which keeps close - 1 in range.
        // "<DatenArt/>" gives nothing, "<DatenArt></DatenArt>" an empty text.
        const std::size_t close = xml_.find('>', at_);
        if (close == std::string_view::npos || xml_[close - 1] == '/') return std::nullopt;
        const std::size_t next = xml_.find('<', close + 1);
        if (next == std::string_view::npos || next + 1 >= xml_.size() || xml_[next + 1] != '/') return std::nullopt;
        std::string_view text = xml_.substr(close + 1, next - close - 1);
        while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
        while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
        return text;
    }

private:
    bool skipPast(std::size_t from, std::string_view marker) {
        const std::size_t found = xml_.find(marker, from + 1);
        if (found == std::string_view::npos) return false;
        at_ = found + marker.size();
        return true;
    }

    std::string_view end() {
        // Moving to the end makes later next() calls answer empty as well.
        at_ = xml_.size();
        return {};
    }

    std::string_view xml_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<std::string> formShown(std::string_view xml) {
    StartTags tags(xml);
    for (std::string_view name = tags.next(); !name.empty(); name = tags.next()) {
        if (name == "Vordruck") return "reduced";
        if (name == "Feld" || name == "Usb") return "full";
    }
    return std::nullopt;
}

std::string detectForm(std::string_view xml) { return formShown(xml).value_or("full"); }

std::optional<std::string> declaredDataType(std::string_view xml) {
    StartTags tags(xml);
    for (std::string_view name = tags.next(); !name.empty(); name = tags.next()) {
        // Tested first, so a DatenArt inside or after the data part is not reached.
        if (name == "DatenTeil" || name == "Vordruck" || name == "Feld") return std::nullopt;
        if (name != "DatenArt") continue;
        const auto text = tags.simpleContent();
        return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
    }
    return std::nullopt;
}

bool holdsDeclaration(std::string_view xml) {
    StartTags tags(xml);
    bool inBlock = false;
    for (std::string_view name = tags.next(); !name.empty(); name = tags.next()) {
        // Never reset, as end tags are not reported: a Jahressteuererklaerung counts anywhere
        // after the first Nutzdatenblock tag, but not before it.
        if (name == "Nutzdatenblock") inBlock = true;
        if (inBlock && name == "Jahressteuererklaerung") return true;
    }
    return false;
}

}  // namespace ravo::cli
