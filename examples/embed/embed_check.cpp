// How a tax program embeds the EÜR 2016 module, in the order it calls it:
// load and initialise the module, create the data-processing service by the
// getter name the module registered, then read, process, write and print one
// declaration. The host's side (context, request, error collector,
// tax-number service, PDF creator) is the stand-in host library's.
//
//   embed_check MODULE DECLARATION [PDF]
//
// MODULE is libravo_euer2016.so, DECLARATION a declaration in the full form
// (fields by number) or the reduced form (fields grouped by form, Vordruck
// elements), told apart by its first element that carries fields, in any
// encoding, PDF where the print goes: a file, or an existing directory (left
// out: no print). When the module cannot read the declaration, the reader's
// reason is shown from the host's logger. The module's texts name fields by
// references between dollar signs; the program shows them resolved with the
// table of the fields installed beside the module
// (../share/euer2016/fields.tsv), as a host does. Exit status: 0 no errors,
// 1 errors found, 2 any other status.
//
// The form and the texts are told as euer2016 tells them: the program is
// built with the command's own code for them (tools/hostside/).

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "DocumentScan.h"
#include "FieldInfo.h"
#include "FindingText.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/ModuleLoader.h"
#include "ravo/host/PdfOutput.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"
#include "ravo/print2/HaruPdfCreator.h"

namespace {

using ravo::plugin2::iface::IKavrelDataProcessingService;

constexpr std::int32_t KIND_DATA_PROCESSING = 2;
constexpr std::uint32_t STATUS_OK = 0;
constexpr std::uint32_t STATUS_ERRORS = 610001002;
constexpr std::uint32_t STATUS_HINTS = 610001003;

// The last error line (level 4) the module gave the host's logger: why a
// step failed, in the module's words ("XML Reader: Zeile 3 (Spalte 9): ...").
std::string lastModuleError() {
    const auto lines = ravo::host::hostLogger().lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->level >= 4) return it->text;
    }
    return {};
}

int fail(const std::string& what, std::uint32_t status) {
    const std::string reason = lastModuleError();
    std::cerr << "embed_check: " << what << " ended with status " << status << (reason.empty() ? "" : ": " + reason)
              << "\n";
    return 2;
}

// A line of the table of the fields, as the host keeps it: field, form,
// zeile, kz, label, rows (a later column, filledBy, is not needed here).
struct FieldRow {
    std::string name, form, zeile, kz, label;
    int rows = 1;
};

// The table of the fields beside the module, read whole: a header line that
// names the columns, then one line per field. A table that is not one (a
// line of too few columns, rows that are no number, a field twice) is
// refused with its line, rather than taken for a table that knows no field.
class FieldTable {
public:
    explicit FieldTable(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read the table of the fields \"" + path + "\"");
        const auto broken = [&](int lineNo, const std::string& why) {
            return std::runtime_error("the table of the fields \"" + path + "\" is broken at line " +
                                      std::to_string(lineNo) + ": " + why);
        };
        std::string line;
        std::set<std::string, std::less<>> names;
        if (!std::getline(in, line) || !line.starts_with(kHeader)) {
            throw broken(1, "no header line of the columns field, form, zeile, kz, label, rows");
        }
        for (int lineNo = 2; std::getline(in, line); ++lineNo) {
            std::vector<std::string> cells;
            std::istringstream columns(line);
            for (std::string cell; std::getline(columns, cell, '\t');) cells.push_back(cell);
            if (cells.size() < 6 || cells[0].empty()) throw broken(lineNo, "no field of six columns");
            const std::string& rows = cells[5];
            const bool number = !rows.empty() && rows.size() < 6 && rows[0] != '0' &&
                                std::all_of(rows.begin(), rows.end(), [](unsigned char c) { return std::isdigit(c); });
            if (!number) throw broken(lineNo, "rows \"" + rows + "\" is no number from 1");
            if (!names.insert(cells[0]).second) throw broken(lineNo, "field " + cells[0] + " stands twice");
            rows_.push_back({cells[0], cells[1], cells[2], cells[3], cells[4], std::stoi(rows)});
        }
        if (rows_.empty()) throw broken(1, "it holds no field");
        // The entries the module's texts are resolved with, by name; they
        // point into rows_, which stays as it is from here on.
        for (const FieldRow& row : rows_) {
            const ravo::cli::FieldInfo info{row.name.c_str(), row.form.c_str(), row.zeile.c_str(),
                                            row.kz.c_str(),   row.rows,         row.label.c_str()};
            byName_.emplace(row.name, info);
        }
    }
    FieldTable(const FieldTable&) = delete;
    FieldTable& operator=(const FieldTable&) = delete;

    const ravo::cli::FieldInfo* find(std::string_view name) const {
        const auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : &it->second;
    }

private:
    static constexpr std::string_view kHeader = "field\tform\tzeile\tkz\tlabel\trows";
    std::vector<FieldRow> rows_;
    std::map<std::string, ravo::cli::FieldInfo, std::less<>> byName_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: embed_check MODULE DECLARATION [PDF]\n";
        return 2;
    }
    try {
        const FieldTable table(
            (std::filesystem::path(argv[1]).parent_path() / ".." / "share" / "euer2016" / "fields.tsv").string());
        const ravo::cli::FieldLookup fields = [&table](std::string_view name) { return table.find(name); };

        // 1. Initialise: load the module and let it register its services.
        ravo::host::LoadedModule module(argv[1], ravo::host::Residence::KeepUntilExit);
        ravo::host::Registry registry;
        if (!module.initialize(registry)) {
            std::cerr << "embed_check: the module did not initialise\n";
            return 2;
        }

        // 2. The service by name: the registration of kind 2 names its getter.
        const auto& regs = registry.registrations;
        const auto reg =
            std::find_if(regs.begin(), regs.end(), [](const auto& r) { return r.kind == KIND_DATA_PROCESSING; });
        if (reg == regs.end()) {
            std::cerr << "embed_check: the module registers no data-processing service\n";
            return 2;
        }
        const auto getter = reinterpret_cast<ravo::plugin2::iface::ServiceGetter<IKavrelDataProcessingService>>(
            module.symbol(reg->getterName));
        if (getter == nullptr) {
            std::cerr << "embed_check: the module does not export " << reg->getterName << "\n";
            return 2;
        }
        // The service takes the host context over and deletes it with itself.
        std::unique_ptr<IKavrelDataProcessingService> service(getter(new ravo::host::HostContext("embed_check")));
        if (!service) {
            std::cerr << "embed_check: the module could not create its data-processing service\n";
            return 2;
        }

        // A print is asked for before processing: the processing checks that the PDF can be written.
        if (argc == 4) {
            ravo::host::HostProfile profile = ravo::host::activeProfile();
            profile.flags["printWanted"] = true;
            profile.texts["pdfTarget"] = ravo::host::pdfOutputFor(argv[3], argv[2]).pattern;
            ravo::host::setActiveProfile(profile);
        }

        // 3. Read the declaration into the request, by its form.
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << "embed_check: cannot read " << argv[2] << "\n";
            return 2;
        }
        std::ostringstream xml;
        xml << in.rdbuf();
        ravo::host::Request request(xml.str());
        const bool reduced = ravo::cli::detectForm(request.inputXml) == "reduced";
        const std::uint32_t read = reduced ? service->readNds(request) : service->readEds(request);
        if (read != STATUS_OK) return fail(reduced ? "reading the reduced form" : "reading the full form", read);

        // 4. Process: checks, enrichments and the rules; findings go to the collector.
        ravo::host::TaxNumberService taxNumbers;
        ravo::host::ErrorCollector collector;
        const std::uint32_t processed = service->process(request, &taxNumbers, collector);
        if (processed != STATUS_OK && processed != STATUS_ERRORS && processed != STATUS_HINTS) {
            return fail("processing", processed);
        }
        std::cout << collector.findings.size() + collector.detailedFindings.size() + collector.numberedFindings.size()
                  << " findings, status " << processed << "\n";
        for (const auto& f : collector.findings) {
            std::cout << "  " << f.kind << ": " << ravo::cli::resolvedText(f, fields, ravo::cli::TextFor::Json) << "\n";
        }
        // Findings with their values one by one, such as a participant the module cannot read: errors too.
        for (const auto& d : collector.detailedFindings) {
            std::cout << "  error: " << ravo::cli::resolvedText(d, fields, ravo::cli::TextFor::Json) << "\n";
        }
        // Findings by number alone, such as the header's data-set version: the number and the block's ticket.
        for (const auto& [ticket, id] : collector.numberedFindings) {
            std::cout << "  error: finding " << id << (ticket.empty() ? "" : " of block " + ticket) << "\n";
        }

        // 5. Write the data block that is sent.
        const std::uint32_t written = service->writeNutzdatenXml(request);
        if (written != STATUS_OK) return fail("writing", written);
        std::cout << "data block of " << request.writtenDataBlock.value_or("").size() << " bytes\n";

        // 6. Print, one PDF per data block.
        if (argc == 4) {
            ravo::host::TaxNumberConverter converter(taxNumbers);
            ravo::print2::HaruPdfCreator creator;
            const std::uint32_t printed = service->print(request, &converter, &creator);
            if (printed != STATUS_OK) return fail("printing", printed);
            for (const auto& file : creator.writtenFiles()) std::cout << "wrote " << file << "\n";
        }
        return processed == STATUS_ERRORS ? 1 : 0;
    } catch (const std::exception& e) {
        std::cerr << "embed_check: " << e.what() << "\n";
        return 2;
    }
}
