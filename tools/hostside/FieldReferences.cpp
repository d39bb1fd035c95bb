#include "FieldReferences.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

#include "ColumnText.h"

namespace ravo::cli {
namespace {

struct Reference {
    std::string_view name;
    int occurrence = 1;
    int row = 1;
    // The participant as the text gives it: a number, or the Usb text the
    // reader could not take ("x", also ""); none without "@".
    std::optional<std::string_view> participant;
};

std::optional<int> numberOf(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// NAME "/" OCCURRENCE "." ROW ["@" PARTICIPANT], as the module writes a field's
// path. The name is the field number as the declaration gave it, which may
// be empty or hold "/" itself, and the participant is the Usb text as the
// declaration gave it, which may hold anything but a dollar sign: the numbers
// follow the first "/" after which come two whole numbers joined by ".", then
// "@" or the end.
std::optional<Reference> parseReference(std::string_view text) {
    for (auto slash = text.find('/'); slash != std::string_view::npos; slash = text.find('/', slash + 1)) {
        const std::string_view numbers = text.substr(slash + 1);
        const auto dot = numbers.find('.');
        if (dot == std::string_view::npos) return std::nullopt;
        const auto at = numbers.find('@', dot);
        const auto occurrence = numberOf(numbers.substr(0, dot));
        const auto row =
            numberOf(numbers.substr(dot + 1, at == std::string_view::npos ? std::string_view::npos : at - dot - 1));
        if (!occurrence || !row) continue;
        Reference ref;
        ref.name = text.substr(0, slash);
        ref.occurrence = *occurrence;
        ref.row = *row;
        if (at != std::string_view::npos) ref.participant = numbers.substr(at + 1);
        return ref;
    }
    return std::nullopt;
}

bool isBareName(std::string_view text) {
    if (text.empty() || text.size() > 64) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

}  // namespace

std::string participantText(std::string_view usb, TextFor where) {
    std::string text = "Beteiligte(r) ";
    if (where == TextFor::Line) {
        appendColumnText(text, usb, true);
    } else {
        text.append(usb.empty() ? std::string_view("\"\"") : usb);
    }
    return text;
}

std::optional<std::string_view> unknownFieldParticipant(int occurrence, int row,
                                                        const std::optional<std::string_view>& participant) {
    if (occurrence == 0 && row == 0 && participant == "0") return std::nullopt;
    return participant;
}

std::string rowWord(int row) { return "lfd. Nr. " + std::to_string(row); }

std::string occurrenceWord(int occurrence) { return "Exemplar " + std::to_string(occurrence); }

std::string describeField(const FieldInfo& field, int occurrence, int row, std::string_view participant) {
    return describeField(field, occurrence, row,
                         participant.empty() ? std::nullopt : std::optional<std::string_view>(participant),
                         TextFor::Json);
}

std::string describeField(const FieldInfo& field, int occurrence, int row,
                          const std::optional<std::string_view>& participant, TextFor where) {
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
    if (field.maxRow > 1) out.append(", ").append(rowWord(row));
    if (occurrence != 1) out.append(", ").append(occurrenceWord(occurrence));
    if (participant) out.append(", ").append(participantText(*participant, where));
    return out;
}

std::string resolveFieldReferences(std::string_view text, const FieldLookup& fields, TextFor where,
                                   const std::optional<std::string_view>& participant,
                                   const std::optional<std::string_view>& leftOut) {
    // The reference's end, after the finding's participant where that holds a
    // dollar sign ("$6300001/1.1@a$b$"): the end as the reference gives it.
    std::string ownEnd;
    if (participant && participant->find('$') != std::string_view::npos) {
        ownEnd.append("@").append(*participant).append("$");
    }
    const auto closeOf = [&](std::size_t open) {
        const auto close = text.find('$', open + 1);
        if (ownEnd.empty() || close == std::string_view::npos) return close;
        const auto at = text.find(ownEnd, open + 1);
        return at != std::string_view::npos && at < close ? at + ownEnd.size() - 1 : close;
    };
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (from < text.size()) {
        const auto open = text.find('$', from);
        const auto close = open == std::string_view::npos ? open : closeOf(open);
        if (close == std::string_view::npos) break;
        const std::string_view inner = text.substr(open + 1, close - open - 1);
        out.append(text.substr(from, open - from));
        const auto ref = parseReference(inner);
        const FieldInfo* field = ref ? fields(ref->name) : nullptr;
        if (field != nullptr) {
            out +=
                describeField(*field, ref->occurrence, ref->row, ref->participant ? ref->participant : leftOut, where);
        } else if (isBareName(inner)) {
            out.append(inner);
        } else if (ref) {
            // A field the data type does not know ("wird ... nicht unterstützt"):
            // named as the declaration names it, whatever its number holds.
            if (where == TextFor::Line && !ref->name.empty()) {
                appendColumnText(out, ref->name, false);
            } else {
                out.append(ref->name);
            }
            const auto given = unknownFieldParticipant(ref->occurrence, ref->row, ref->participant);
            if (given) out.append(", ").append(participantText(*given, where));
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
