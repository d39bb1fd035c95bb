#include "TextReport.h"

#include "BlockOutput.h"
#include "FindingView.h"
#include "TestDate.h"
#include "ravo/host/StandInHost.h"

#include <string>
#include <string_view>

namespace ravo::cli {

void writeLogText(std::ostream& out) {
    out << "Host calls:\n";
    for (const auto& call : ravo::host::recordedCalls()) out << "  " << call << "\n";
    for (const auto& line : ravo::host::hostLogger().lines()) out << "[" << line.level << "] " << line.text << "\n";
}

std::string rulesNote(const std::string& rules) {
    if (rules == "hints") return "; only the hint rules ran, not the formal check nor the error rules";
    if (rules == "errors") return "; only the formal check and the error rules ran, not the hint rules";
    return {};
}

void writeFindingsText(std::ostream& out, const DeclarationRun& run) {
    const auto dash = [](const std::string& text) -> const std::string& {
        static const std::string none = "-";
        return text.empty() ? none : text;
    };
    {
        // One finding is made at a time, so that the report holds little beside the collector.
        BlockOutput block(out);
        std::string& lines = block.text();
        std::string place;
        forEachShownFinding(run.collector, [&](const ShownFinding& f) {
            place.clear();
            appendPlace(place, f);
            lines.append(f.kind).append("  ").append(dash(place)).append("  ").append(dash(f.field)).append("  ");
            lines.append(dash(f.rule)).append("  ").append(f.text).append("\n");
            block.pieceDone();
        });
        block.flush();
    }
    if (!run.checked) {
        // The module did not get to check the declaration: no count would be true.
        // The command's own note where it has one (a refused test date), else the module's line.
        std::string reason = run.failedStep == "process" ? testDateNote(run.status) : std::string();
        if (reason.empty()) reason = failureReason(run);
        // The summary goes on after the reason: a sentence's full stop would stand before "; status".
        if (!reason.empty() && reason.back() == '.') reason.pop_back();
        out << "not checked: " << stepVerb(run.failedStep) << " failed" << (reason.empty() ? "" : ": " + reason)
            << "; status " << run.status << " (" << statusName(run.status) << ")\n";
        return;
    }
    const FindingCounts counts = countFindings(run.collector);
    out << counts.errors << (counts.errors == 1 ? " error, " : " errors, ") << counts.hints
        << (counts.hints == 1 ? " hint" : " hints") << "; status " << run.status << " (" << statusName(run.status)
        << ")" << rulesNote(run.rules) << "\n";
}

void writeDeclarationText(std::ostream& out, const Options& opt, const DeclarationRun& run) {
    writeFindingsText(out, run);
    for (const auto& file : run.files) out << "wrote " << file << "\n";
    if (!run.inMemory.empty()) {
        std::size_t bytes = 0;
        for (const auto& document : run.inMemory) bytes += document.bytes;
        out << "made " << run.inMemory.size() << (run.inMemory.size() == 1 ? " PDF" : " PDFs") << " of " << bytes
            << " bytes in memory (flag noFileWrite); no file written\n";
    }
    if (opt.log) writeLogText(out);
}

const char* stepVerb(const std::string& step) {
    if (step == "read") return "reading";
    if (step == "process") return "processing";
    if (step == "write") return "writing";
    return "printing";
}

}  // namespace ravo::cli
