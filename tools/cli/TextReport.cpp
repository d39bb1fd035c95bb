#include "TextReport.h"

#include "ravo/host/StandInHost.h"

namespace ravo::cli {

void writeLogText(std::ostream& out) {
    out << "Host calls:\n";
    for (const auto& call : ravo::host::recordedCalls()) out << "  " << call << "\n";
    for (const auto& line : ravo::host::hostLogger().lines()) out << "[" << line.level << "] " << line.text << "\n";
}

void writeFindingsText(std::ostream& out, const DeclarationRun& run) {
    std::size_t errors = 0, hints = 0;
    const auto line = [&](const std::string& kind, const std::string& formLine, const std::string& field,
                          const std::string& text) {
        out << kind << "  line " << (formLine.empty() ? "-" : formLine) << "  " << (field.empty() ? "-" : field) << "  "
            << text << "\n";
    };
    for (const auto& f : run.collector.findings) {
        const auto& v = f.record.values;
        const auto get = [&](const char* key) {
            const auto it = v.find(key);
            return it == v.end() ? std::string() : it->second;
        };
        (f.kind == "error" ? errors : hints) += 1;
        line(f.kind, get("formLine"), get("field"), get("text"));
    }
    for (const auto& d : run.collector.detailedFindings) {
        ++errors;
        line("error", d.furtherText, d.fieldName, d.message);
    }
    for (const auto& [ticket, id] : run.collector.numberedFindings) {
        ++errors;
        line("error", "", "", "finding " + std::to_string(id) + " of block " + ticket);
    }
    out << errors << (errors == 1 ? " error, " : " errors, ") << hints << (hints == 1 ? " hint" : " hints")
        << "; status " << run.status << " (" << statusName(run.status) << ")\n";
}

void writeDeclarationText(std::ostream& out, const Options& opt, const DeclarationRun& run) {
    writeFindingsText(out, run);
    for (const auto& file : run.files) out << "wrote " << file << "\n";
    if (opt.log) writeLogText(out);
}

const char* stepVerb(const std::string& step) {
    if (step == "read") return "reading";
    if (step == "process") return "processing";
    if (step == "write") return "writing";
    return "printing";
}

}  // namespace ravo::cli
