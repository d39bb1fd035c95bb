#include "FindingView.h"

#include <algorithm>

#include "FieldReferences.h"
#include "FieldTable.h"
#include "FindingTexts.h"

namespace ravo::cli {
namespace {

std::string valueOf(const ravo::host::Finding& f, const char* key) {
    const auto it = f.record.values.find(key);
    return it == f.record.values.end() ? std::string() : it->second;
}

ShownFinding shown(std::string kind, const std::string& field, const std::string& formLine, const std::string& usb,
                   const std::string& ruleName, const std::string& errorId, const std::string& text) {
    ShownFinding s;
    s.kind = std::move(kind);
    const FieldInfo* info = field.empty() ? nullptr : findField(field);
    if (info != nullptr) s.form = info->form;
    s.formLine = formLine;
    s.participant = participantText(usb);
    s.field = field;
    s.rule = ruleText(ruleName, errorId);
    s.text = resolveFieldReferences(text);
    return s;
}

}  // namespace

std::string ruleText(const std::string& ruleName, const std::string& errorId) {
    if (ruleName == "formalePruefung") return "formale Prüfung";
    const bool number =
        !errorId.empty() && std::all_of(errorId.begin(), errorId.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (number) return "Regel " + errorId;
    return {};
}

std::string numberedFindingLine(const std::string& ticket, std::int32_t id) {
    std::string line = "finding " + std::to_string(id) + " of block " + ticket;
    const std::string_view meaning = numberedFindingText(id);
    if (!meaning.empty()) line.append(": ").append(meaning);
    return line;
}

std::vector<ShownFinding> shownFindings(const ravo::host::ErrorCollector& collector) {
    std::vector<ShownFinding> out;
    out.reserve(collector.findings.size() + collector.detailedFindings.size() + collector.numberedFindings.size());
    for (const auto& f : collector.findings) {
        out.push_back(shown(f.kind, valueOf(f, "field"), valueOf(f, "formLine"), valueOf(f, "usb"),
                            valueOf(f, "ruleName"), valueOf(f, "errorId"), valueOf(f, "text")));
    }
    for (const auto& d : collector.detailedFindings) {
        out.push_back(shown("error", d.fieldName, d.furtherText, {}, d.checkKind, d.findingCode, d.message));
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
