#include "DocumentScan.h"

#include <cstdint>
#include <utility>

namespace ravo::cli {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The code units of a document in UTF-16 or UTF-32, told as XML tells them:
// by a byte-order mark, or by the units of its declaration's "<?". Any other
// document is in an encoding whose tags are ASCII bytes, and is scanned as
// it stands.
struct WideUnits {
    std::size_t size = 0;
    bool bigEndian = false;
    std::size_t start = 0;
};

std::optional<WideUnits> wideUnitsOf(std::string_view xml) {
    using namespace std::string_view_literals;
    constexpr std::pair<std::string_view, WideUnits> kStarts[] = {
        {"\x00\x00\xFE\xFF"sv, {4, true, 4}}, {"\xFF\xFE\x00\x00"sv, {4, false, 4}},
        {"\xFE\xFF"sv, {2, true, 2}},         {"\xFF\xFE"sv, {2, false, 2}},
        {"\x00\x00\x00\x3C"sv, {4, true, 0}}, {"\x3C\x00\x00\x00"sv, {4, false, 0}},
        {"\x00\x3C\x00\x3F"sv, {2, true, 0}}, {"\x3C\x00\x3F\x00"sv, {2, false, 0}},
    };
    for (const auto& [bytes, units] : kStarts) {
        if (xml.starts_with(bytes)) return units;
    }
    return std::nullopt;
}

// The text the scan reads: the document itself, or for UTF-16 and UTF-32
// one character a code unit, the unit's own below 0x80 and '?' above (the
// names and values the scan looks for are ASCII).
class ScanText {
public:
    explicit ScanText(std::string_view xml) : view_(xml) {
        const std::optional<WideUnits> units = wideUnitsOf(xml);
        if (!units) return;
        narrowed_.reserve((xml.size() - units->start) / units->size);
        for (std::size_t at = units->start; at + units->size <= xml.size(); at += units->size) {
            std::uint32_t unit = 0;
            for (std::size_t k = 0; k < units->size; ++k) {
                const std::size_t byte = units->bigEndian ? k : units->size - 1 - k;
                unit = unit << 8 | static_cast<unsigned char>(xml[at + byte]);
            }
            narrowed_.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
        }
        view_ = narrowed_;
    }
    ScanText(const ScanText&) = delete;
    ScanText& operator=(const ScanText&) = delete;

    std::string_view view() const { return view_; }

private:
    std::string narrowed_;
    std::string_view view_;
};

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
            if (open == std::string_view::npos || open + 1 >= xml_.size()) return end();
            const std::string_view rest = xml_.substr(open);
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
                at_ = stop;
                const std::size_t colon = name.rfind(':');
                if (colon != std::string_view::npos) name.remove_prefix(colon + 1);
                if (!name.empty()) return name;
            }
        }
    }

    // The element's text after the current start tag up to the next tag,
    // when that tag is an end tag; nothing otherwise.
    std::optional<std::string_view> simpleContent() const {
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
        at_ = xml_.size();
        return {};
    }

    std::string_view xml_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<std::string> formShown(std::string_view xml) {
    const ScanText scan(xml);
    StartTags tags(scan.view());
    for (std::string_view name = tags.next(); !name.empty(); name = tags.next()) {
        if (name == "Vordruck") return "reduced";
        if (name == "Feld" || name == "Usb") return "full";
    }
    return std::nullopt;
}

std::string detectForm(std::string_view xml) { return formShown(xml).value_or("full"); }

std::optional<std::string> declaredDataType(std::string_view xml) {
    const ScanText scan(xml);
    StartTags tags(scan.view());
    for (std::string_view name = tags.next(); !name.empty(); name = tags.next()) {
        if (name == "DatenTeil" || name == "Vordruck" || name == "Feld") return std::nullopt;
        if (name != "DatenArt") continue;
        const auto text = tags.simpleContent();
        return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
    }
    return std::nullopt;
}

DeclarationPlace declarationPlace(std::string_view xml) {
    const ScanText scan(xml);
    StartTags tags(scan.view());
    bool inBlock = false;
    bool inData = false;
    DeclarationPlace place = DeclarationPlace::None;
    for (std::string_view name = tags.next(); !name.empty(); name = tags.next()) {
        if (name == "Nutzdatenblock") inBlock = true;
        if (inBlock && name == "Nutzdaten") inData = true;
        if (name != "Jahressteuererklaerung") continue;
        if (inData) return DeclarationPlace::InEnvelope;
        place = DeclarationPlace::OutsideEnvelope;
    }
    return place;
}

}  // namespace ravo::cli
