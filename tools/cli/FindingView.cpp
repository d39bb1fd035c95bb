#include "FindingView.h"

#include <algorithm>
#include <charconv>

#include "FieldReferences.h"
#include "FieldTable.h"
#include "FindingTexts.h"

namespace ravo::cli {
namespace {

using Slot = ravo::host::FindingValues::Slot;

// The record's value, read in place; empty when the module did not set it.
std::string_view valueOf(const ravo::host::Finding& f, Slot slot) { return f.record.values.get(slot); }

ShownFinding shown(std::string kind, std::string_view field, std::string_view formLine, std::string_view usb,
                   std::string_view lastIndex, std::string_view ruleName, std::string_view errorId,
                   std::string_view text) {
    ShownFinding s;
    s.kind = std::move(kind);
    const FieldInfo* info = field.empty() ? nullptr : findField(field);
    if (info != nullptr) s.form = info->form;
    s.formLine = formLine;
    s.participant = participantText(usb);
    s.row = rowText(info, lastIndex);
    s.field = field;
    s.rule = ruleText(ruleName, errorId);
    s.text = resolveFieldReferences(text);
    return s;
}

}  // namespace

std::string rowText(const FieldInfo* field, std::string_view lastIndex) {
    int row = 0;
    const auto [end, ec] = std::from_chars(lastIndex.data(), lastIndex.data() + lastIndex.size(), row);
    if (ec != std::errc() || end != lastIndex.data() + lastIndex.size() || lastIndex.empty() || row < 1) return {};
    const bool repeats = field != nullptr && field->maxRow > 1;
    if (row < 2 && !repeats) return {};
    return "Index " + std::to_string(row);
}

void appendPlace(std::string& out, const ShownFinding& f) {
    const std::size_t start = out.size();
    out += f.form;
    if (!f.formLine.empty()) out.append(out.size() == start ? "" : " ").append("Zeile ").append(f.formLine);
    for (const std::string* part : {&f.participant, &f.row}) {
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

std::vector<ShownFinding> shownFindings(const ravo::host::ErrorCollector& collector) {
    std::vector<ShownFinding> out;
    out.reserve(collector.findings.size() + collector.detailedFindings.size() + collector.numberedFindings.size());
    for (const auto& f : collector.findings) {
        out.push_back(shown(f.kind, valueOf(f, Slot::kField), valueOf(f, Slot::kFormLine), valueOf(f, Slot::kUsb),
                            valueOf(f, Slot::kLastIndex), valueOf(f, Slot::kRuleName), valueOf(f, Slot::kErrorId), valueOf(f, Slot::kText)));
    }
    for (const auto& d : collector.detailedFindings) {
        out.push_back(shown("error", d.fieldName, d.furtherText, {}, d.lastIndex, d.checkKind, d.findingCode, d.message));
    }
    for (const auto& [ticket, id] : collector.numberedFindings) {
        ShownFinding s;
        s.kind = "error";
        s.text = numberedFindingLine(ticket, id);
        out.push_back(std::move(s));
    }
    return out;
}

FindingCounts countFindings(const ravo::host::ErrorCollector& collector) {
    FindingCounts counts;
    for (const auto& f : collector.findings) (f.kind == "error" ? counts.errors : counts.hints) += 1;
    counts.errors += collector.detailedFindings.size() + collector.numberedFindings.size();
    return counts;
}

}  // namespace ravo::cli
