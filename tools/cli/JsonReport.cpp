#include "JsonReport.h"

#include <string>
#include <vector>

#include "BlockOutput.h"
#include "FieldTable.h"
#include "FindingText.h"
#include "FindingTexts.h"
#include "FindingView.h"
#include "JsonText.h"
#include "TestDate.h"
#include "ravo/host/StandInHost.h"

namespace ravo::cli {

nlohmann::json logJson() {
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& line : ravo::host::hostLogger().lines()) {
        lines.push_back({{"level", line.level}, {"text", line.text}});
    }
    return lines;
}

nlohmann::ordered_json contextJson(const ravo::plugin2::iface::TextPairs& pairs) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& [label, value] : pairs) out.push_back({{"label", label}, {"value", value}});
    return out;
}

namespace {

// An empty object with room for its members. The members are kept in a
// vector of (const key, value) pairs, which its growth copies rather than
// moves: without the room, every member added after a large one (the
// findings) would copy that one whole.
nlohmann::ordered_json objectWithRoom(std::size_t members) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object.get_ref<nlohmann::ordered_json::object_t&>().reserve(members);
    return object;
}

}  // namespace

nlohmann::ordered_json findingJson(const ravo::host::Finding& f) {
    using Values = ravo::host::FindingValues;
    const Values& values = f.record.values;
    // The record's value read in place by its slot; empty when not set.
    const auto put = [&](nlohmann::ordered_json& j, Values::Slot slot) {
        const std::string_view value = values.get(slot);
        j[std::string(Values::nameOf(slot))] = std::string(value);
    };
    nlohmann::ordered_json j = objectWithRoom(14);
    j["kind"] = f.kind;
    for (const Values::Slot slot :
         {Values::kTicket, Values::kField, Values::kLastIndex, Values::kFirstIndex, Values::kFormLine}) {
        put(j, slot);
    }
    if (f.record.context) {
        j["context"] = contextJson(*f.record.context);
    } else {
        j["context"] = nlohmann::ordered_json::array();
    }
    for (const Values::Slot slot :
         {Values::kUsb, Values::kPrivateNumber, Values::kRuleName, Values::kErrorId, Values::kText}) {
        put(j, slot);
    }
    j["resolvedText"] = resolvedText(f, findField, TextFor::Json);
    return j;
}

nlohmann::ordered_json numberedJson(const std::string& ticket, std::int32_t id) {
    return {{"ticket", ticket}, {"id", id}, {"text", numberedFindingText(id)}};
}

nlohmann::ordered_json detailedJson(const ravo::plugin2::iface::DetailedFinding& d) {
    nlohmann::ordered_json j = objectWithRoom(14);
    j["ticket"] = d.ticket;
    j["field"] = d.fieldName;
    j["lastIndex"] = d.lastIndex;
    j["firstIndex"] = d.firstIndex;
    j["formLine"] = d.furtherText;
    j["context"] = contextJson(d.pairs);
    j["usb"] = d.fieldValue;
    j["privateNumber"] = d.privateNumber;
    j["ruleName"] = d.checkKind;
    j["errorId"] = d.findingCode;
    j["text"] = d.message;
    j["resolvedText"] = resolvedText(d, findField, TextFor::Json);
    return j;
}

namespace {

// The document; without the findings, its arrays "findings",
// "numberedFindings" and "detailedFindings" stand empty in their places.
nlohmann::ordered_json documentOf(const Options& opt, Finish finish, const DeclarationRun& run, bool withFindings) {
    nlohmann::ordered_json doc = objectWithRoom(20);  // at most 18 members
    doc["status"] = run.status;
    doc["statusName"] = statusName(run.status);
    doc["findings"] = nlohmann::ordered_json::array();
    doc["numberedFindings"] = nlohmann::ordered_json::array();
    doc["detailedFindings"] = nlohmann::ordered_json::array();
    if (withFindings) {
        for (const auto& f : run.collector.findings) doc["findings"].push_back(findingJson(f));
        for (const auto& [ticket, id] : run.collector.numberedFindings) {
            doc["numberedFindings"].push_back(numberedJson(ticket, id));
        }
        for (const auto& d : run.collector.detailedFindings) doc["detailedFindings"].push_back(detailedJson(d));
    }
    doc["log"] = opt.log ? nlohmann::ordered_json(logJson()) : nlohmann::ordered_json::array();
    if (!run.referenceDataGaps.empty()) doc["referenceDataGaps"] = run.referenceDataGaps;
    if (opt.log) doc["hostCalls"] = ravo::host::recordedCalls();
    if (run.dataBlock && opt.output.empty()) doc["dataBlock"] = *run.dataBlock;
    // Added in format version 2, after the members of version 1.
    const FindingCounts counts = countFindings(run.collector);
    doc["formatVersion"] = kDeclarationFormatVersion;
    doc["file"] = opt.argument;
    doc["checked"] = run.checked;
    doc["errors"] = counts.errors;
    doc["hints"] = counts.hints;
    if (run.checked) doc["rules"] = run.rules;  // added in format version 3
    if (run.checked && !run.documentNote.empty()) doc["note"] = run.documentNote;  // added in format version 4
    if (!run.failedStep.empty()) {
        doc["failure"] = {{"step", run.failedStep}, {"reason", failureReason(run)}};
        const std::string note = !run.note.empty()             ? run.note
                                 : run.failedStep == "process" ? testDateNote(run.status)
                                                               : std::string();
        if (!note.empty()) doc["failure"]["note"] = note;
    }
    if (!run.inMemory.empty()) {
        doc["inMemory"] = nlohmann::ordered_json::array();
        for (const auto& d : run.inMemory) doc["inMemory"].push_back({{"name", d.name}, {"bytes", d.bytes}});
    }
    if (finish == Finish::Print) doc["files"] = run.files;  // the last member, as in version 1
    return doc;
}

constexpr unsigned kIndent = 2;

// The elements of a member's array, each made when it is written, as the
// document's dump lays them out one level below the member.
template <typename List, typename ToJson>
void writeArray(BlockOutput& block, const List& list, ToJson toJson) {
    std::string& text = block.text();
    if (list.empty()) {
        text += "[]";
        return;
    }
    text += "[\n";
    bool first = true;
    for (const auto& element : list) {
        if (!first) text += ",\n";
        first = false;
        text.append(2 * kIndent, ' ');
        appendJsonText(text, toJson(element), kIndent, 2);
        block.pieceDone();
    }
    text += '\n';
    text.append(kIndent, ' ');
    text += ']';
}

}  // namespace

nlohmann::ordered_json declarationJson(const Options& opt, Finish finish, const DeclarationRun& run) {
    return documentOf(opt, finish, run, true);
}

void writeDeclarationJson(std::ostream& out, const Options& opt, Finish finish, const DeclarationRun& run) {
    const nlohmann::ordered_json doc = documentOf(opt, finish, run, false);
    const auto& members = doc.get_ref<const nlohmann::ordered_json::object_t&>();
    // Every member but the findings is made before anything is written: a
    // text the library refuses (a file name that is not UTF-8) then ends the
    // run with nothing on stdout, as for the whole document. The findings'
    // texts are the module's and the declaration's as the reader decoded it.
    std::vector<std::string> texts;
    texts.reserve(members.size());
    for (const auto& [key, value] : members) {
        texts.emplace_back();
        appendJsonText(texts.back(), value, kIndent, 1);
    }
    BlockOutput block(out);
    std::string& text = block.text();
    text += "{\n";
    std::size_t k = 0;
    for (const auto& [key, value] : members) {
        if (k > 0) text += ",\n";
        text.append(kIndent, ' ').append("\"").append(key).append("\": ");
        if (key == "findings") {
            writeArray(block, run.collector.findings, findingJson);
        } else if (key == "numberedFindings") {
            writeArray(block, run.collector.numberedFindings,
                       [](const auto& numbered) { return numberedJson(numbered.first, numbered.second); });
        } else if (key == "detailedFindings") {
            writeArray(block, run.collector.detailedFindings, detailedJson);
        } else {
            text += texts[k];
        }
        ++k;
    }
    text += "\n}\n";
    block.flush();
}

}  // namespace ravo::cli
