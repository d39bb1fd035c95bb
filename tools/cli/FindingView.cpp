#include "FindingView.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "ColumnText.h"
#include "FieldReferences.h"
#include "FieldTable.h"
#include "FindingText.h"
#include "FindingTexts.h"

namespace ravo::cli {
namespace {

using Slot = ravo::host::FindingValues::Slot;

// The record's value, read in place; empty when the module did not set it.
std::string_view valueOf(const ravo::host::Finding& f, Slot slot) { return f.record.values.get(slot); }

// The whole number of an index text; 0 for anything else.
int indexNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
    return value;
}

// The finding as shown, made in place (its texts keep their memory from one
// finding to the next). formLine is the finding's own, else the table's;
// participant is the one the finding names (FindingText.h), none: nullopt;
// text is its text with the references resolved.
void fill(ShownFinding& s, std::string_view kind, std::string_view field, std::string_view formLine,
          const std::optional<std::string_view>& participant, std::string_view firstIndex, std::string_view lastIndex,
          std::string_view ruleName, std::string_view errorId, std::string text) {
    s.kind = kind;
    const FieldInfo* info = field.empty() ? nullptr : findField(field);
    s.form = info != nullptr ? info->form : "";
    s.formLine = !formLine.empty() || info == nullptr ? formLine : std::string_view(info->line);
    const auto shown = info != nullptr
                           ? participant
                           : unknownFieldParticipant(indexNumber(firstIndex), indexNumber(lastIndex), participant);
    s.participant = shown ? participantText(*shown, TextFor::Line) : std::string();
    s.occurrence = occurrenceText(firstIndex);
    s.row = rowText(info, lastIndex);
    // The number of a field the data type does not know is as the declaration gives it.
    s.field.clear();
    if (!field.empty()) appendColumnText(s.field, field, false);
    s.rule = ruleText(ruleName, errorId);
    s.text = std::move(text);
}

}  // namespace

std::string rowText(const FieldInfo* field, std::string_view lastIndex) {
    const int row = indexNumber(lastIndex);
    const bool repeats = field != nullptr && field->maxRow > 1;
    if (row < 1 || (row < 2 && !repeats)) return {};
    return rowWord(row);
}

std::string occurrenceText(std::string_view firstIndex) {
    const int occurrence = indexNumber(firstIndex);
    return occurrence >= 2 ? occurrenceWord(occurrence) : std::string();
}

void appendPlace(std::string& out, const ShownFinding& f) {
    const std::size_t start = out.size();
    out += f.form;
    if (!f.formLine.empty()) out.append(out.size() == start ? "" : " ").append("Zeile ").append(f.formLine);
    // In the order the texts name them: row, occurrence, participant.
    for (const std::string* part : {&f.row, &f.occurrence, &f.participant}) {
        if (part->empty()) continue;
        if (out.size() != start) out += ", ";
        out += *part;
    }
}

std::string placeText(const ShownFinding& f) {
    std::string place;
    appendPlace(place, f);
    return place;
}

std::string ruleText(std::string_view ruleName, std::string_view errorId) {
    if (ruleName == "formalePruefung") return "formale Prüfung";
    const bool number =
        !errorId.empty() && std::all_of(errorId.begin(), errorId.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number) return std::string("Regel ").append(errorId);
    return {};
}

std::string numberedFindingLine(const std::string& ticket, std::int32_t id) {
    // A document without a data-block header gives its block no ticket.
    std::string line = "finding " + std::to_string(id);
    if (!ticket.empty()) line.append(" of block ").append(ticket);
    const std::string_view meaning = numberedFindingText(id);
    if (!meaning.empty()) line.append(": ").append(meaning);
    return line;
}

void forEachShownFinding(const ravo::host::ErrorCollector& collector,
                         const std::function<void(const ShownFinding&)>& show) {
    ShownFinding s;
    for (const auto& f : collector.findings) {
        fill(s, f.kind, valueOf(f, Slot::kField), valueOf(f, Slot::kFormLine), participantOf(f).named,
             valueOf(f, Slot::kFirstIndex), valueOf(f, Slot::kLastIndex), valueOf(f, Slot::kRuleName),
             valueOf(f, Slot::kErrorId), resolvedText(f, findField, TextFor::Line));
        show(s);
    }
    // A detailed finding carries no form line.
    for (const auto& d : collector.detailedFindings) {
        fill(s, "error", d.fieldName, d.furtherText, participantOf(d).named, d.firstIndex, d.lastIndex, d.checkKind,
             d.findingCode, resolvedText(d, findField, TextFor::Line));
        show(s);
    }
    s = ShownFinding();
    s.kind = "error";
    for (const auto& [ticket, id] : collector.numberedFindings) {
        s.text = numberedFindingLine(ticket, id);
        show(s);
    }
}

FindingCounts countFindings(const ravo::host::ErrorCollector& collector) {
    FindingCounts counts;
    for (const auto& f : collector.findings) (f.kind == "error" ? counts.errors : counts.hints) += 1;
    counts.errors += collector.detailedFindings.size() + collector.numberedFindings.size();
    return counts;
}

}  // namespace ravo::cli
