#include "FieldReferences.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace ravo::cli {
namespace {

struct Reference {
    std::string_view name;
    int occurrence = 1;
    int row = 1;
    int participant = 0;
    // A participant that is no number (a sub-area the reader could not
    // take), as the declaration gave it.
    std::string_view oddParticipant;
};

std::optional<int> numberOf(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// NAME "/" OCCURRENCE "." ROW ["@" PARTICIPANT], as the module writes a field's
// path. The name is the field number as the declaration gave it, which may
// be empty or hold "/" itself: the numbers follow the last "/".
std::optional<Reference> parseReference(std::string_view text) {
    const auto slash = text.rfind('/');
    const auto dot = text.find('.', slash == std::string_view::npos ? 0 : slash);
    if (slash == std::string_view::npos || dot == std::string_view::npos) return std::nullopt;
    const auto at = text.find('@', dot);
    Reference ref;
    ref.name = text.substr(0, slash);
    const auto occurrence = numberOf(text.substr(slash + 1, dot - slash - 1));
    const auto row =
        numberOf(text.substr(dot + 1, at == std::string_view::npos ? std::string_view::npos : at - dot - 1));
    if (!occurrence || !row) return std::nullopt;
    ref.occurrence = *occurrence;
    ref.row = *row;
    if (at != std::string_view::npos) {
        const auto participant = numberOf(text.substr(at + 1));
        if (participant) {
            ref.participant = *participant;
        } else {
            ref.oddParticipant = text.substr(at + 1);
        }
    }
    return ref;
}

bool isBareName(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

std::string participantText(std::string_view usb) {
    const auto number = numberOf(usb);
    if (!number || *number <= 0) return {};
    return "Beteiligte(r) " + std::to_string(*number);
}

std::string describeField(const FieldInfo& field, int occurrence, int row, int participant) {
    std::string out;
    if (*field.label != '\0') {
        out = field.label;
    } else {
        const auto add = [&](const char* what, const char* value) {
            if (*value == '\0') return;
            if (!out.empty()) out += ", ";
            out += what;
            out += value;
        };
        add("Zeile ", field.line);
        add("Kz ", field.kz);
        out += out.empty() ? field.name : std::string(" (") + field.name + ")";
    }
    if (field.maxRow > 1) out += ", Index " + std::to_string(row);
    if (occurrence != 1) out += ", lfd. Nr. " + std::to_string(occurrence);
    const std::string who = participant > 0 ? participantText(std::to_string(participant)) : std::string();
    if (!who.empty()) out += ", " + who;
    return out;
}

std::string resolveFieldReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (from < text.size()) {
        const auto open = text.find('$', from);
        const auto close = open == std::string_view::npos ? open : text.find('$', open + 1);
        if (close == std::string_view::npos) break;
        const std::string_view inner = text.substr(open + 1, close - open - 1);
        out.append(text.substr(from, open - from));
        const auto ref = parseReference(inner);
        const FieldInfo* field = ref ? findField(ref->name) : nullptr;
        if (field != nullptr) {
            out += describeField(*field, ref->occurrence, ref->row, ref->participant);
            if (!ref->oddParticipant.empty()) {
                out += ", Beteiligte(r) ";
                out.append(ref->oddParticipant);
            }
        } else if (isBareName(inner)) {
            out.append(inner);
        } else if (ref) {
            // A field the data type does not know ("wird ... nicht unterstützt"):
            // named as the declaration names it, whatever its number holds.
            out.append(ref->name);
        } else {
            // Not a reference: keep the first dollar sign and look again from the second.
            out += '$';
            from = open + 1;
            continue;
        }
        from = close + 1;
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace ravo::cli
