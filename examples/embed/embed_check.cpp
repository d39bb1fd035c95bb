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
// elements), told apart by its first element that carries fields, PDF where
// the print goes: a file, or an existing directory (left out: no print). When
// the module cannot read the declaration, the reader's reason is shown from
// the host's logger. The module's texts name fields by
// references between dollar signs; the program shows them resolved with the
// table of the fields installed beside the module
// (../share/euer2016/fields.tsv), as a host does. Exit status: 0 no errors,
// 1 errors found, 2 any other status.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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

// Whether the declaration is in the reduced form: its first element that
// carries fields is a Vordruck (the full form has Feld and Usb elements).
// Start tags are read from the top; comments, processing instructions,
// CDATA and the document type are skipped.
bool reducedForm(const std::string& xml) {
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        const auto skip = [&](const char* open, const char* close) {
            if (xml.compare(at, std::char_traits<char>::length(open), open) != 0) return false;
            const std::size_t end = xml.find(close, at);
            at = end == std::string::npos ? xml.size() : end;
            return true;
        };
        if (skip("<!--", "-->") || skip("<![CDATA[", "]]>") || skip("<?", "?>") || skip("<!", ">")) continue;
        std::size_t end = at + 1;
        while (end < xml.size() && xml[end] != '>' && xml[end] != '/' &&
               std::isspace(static_cast<unsigned char>(xml[end])) == 0) {
            ++end;
        }
        std::string name = xml.substr(at + 1, end - at - 1);
        if (const auto colon = name.find(':'); colon != std::string::npos) name.erase(0, colon + 1);
        if (name == "Vordruck") return true;
        if (name == "Feld" || name == "Usb") return false;
    }
    return false;
}

// A line of the table of the fields: field, form, zeile, kz, label, rows.
struct Field {
    std::string zeile, kz, label;
    int rows = 1;
};
using FieldTable = std::map<std::string, Field>;

FieldTable readFieldTable(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read the table of the fields \"" + path + "\"");
    FieldTable table;
    std::string line;
    std::getline(in, line);  // the header line
    while (std::getline(in, line)) {
        std::vector<std::string> columns;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) columns.push_back(cell);
        columns.resize(6);
        table[columns[0]] = {columns[2], columns[3], columns[4], columns[5].empty() ? 1 : std::stoi(columns[5])};
    }
    return table;
}

// A whole number, as the module writes one: an optional minus sign, digits.
bool wholeNumber(const std::string& text) {
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > digits &&
           std::all_of(text.begin() + static_cast<long>(digits), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// What the text between two dollar signs stands for: FIELD/OCCURRENCE.ROW,
// FIELD/OCCURRENCE.ROW@PARTICIPANT or a bare name; nothing when it is no
// reference. The numbers follow the first "/" after which come two whole
// numbers joined by ".", then "@" or the end; the participant is the rest,
// as the declaration gives it.
std::optional<std::string> resolveReference(const std::string& ref, const FieldTable& fields) {
    for (std::size_t slash = ref.find('/'); slash != std::string::npos; slash = ref.find('/', slash + 1)) {
        const std::size_t at = ref.find('@', slash);
        const std::string numbers = ref.substr(slash + 1, at == std::string::npos ? std::string::npos : at - slash - 1);
        const std::size_t dot = numbers.find('.');
        if (dot == std::string::npos || !wholeNumber(numbers.substr(0, dot)) || !wholeNumber(numbers.substr(dot + 1))) {
            continue;
        }
        const std::string name = ref.substr(0, slash), occurrence = numbers.substr(0, dot), row = numbers.substr(dot + 1);
        const std::optional<std::string> participant =
            at == std::string::npos ? std::nullopt : std::optional<std::string>(ref.substr(at + 1));
        const auto it = fields.find(name);
        if (it == fields.end()) {  // a field the data type does not know, reported once as 0.0@0
            const bool once = occurrence == "0" && row == "0" && participant == "0";
            return participant && !once ? name + ", Beteiligte(r) " + *participant : name;
        }
        const Field& field = it->second;
        std::string text = field.label;
        if (text.empty()) {
            if (!field.zeile.empty()) text = "Zeile " + field.zeile;
            if (!field.kz.empty()) text += (text.empty() ? "Kz " : ", Kz ") + field.kz;
            text = text.empty() ? name : text + " (" + name + ")";
        }
        if (field.rows > 1) text += ", lfd. Nr. " + row;
        if (occurrence != "1") text += ", Exemplar " + occurrence;
        if (participant) text += ", Beteiligte(r) " + *participant;
        return text;
    }
    const bool name = !ref.empty() && std::all_of(ref.begin(), ref.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_';
    });
    return name ? std::optional<std::string>(ref) : std::nullopt;
}

// The text as the host shows it: every field reference resolved; a dollar
// sign that begins no reference stays as it is.
std::string resolveFieldReferences(const std::string& text, const FieldTable& fields) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const auto open = text.find('$', from);
        const auto close = open == std::string::npos ? open : text.find('$', open + 1);
        if (close == std::string::npos) break;
        if (const auto resolved = resolveReference(text.substr(open + 1, close - open - 1), fields)) {
            out += text.substr(from, open - from) + *resolved;
            from = close + 1;
        } else {
            out += text.substr(from, open + 1 - from);
            from = open + 1;
        }
    }
    return out + text.substr(from);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: embed_check MODULE DECLARATION [PDF]\n";
        return 2;
    }
    try {
        const FieldTable fields = readFieldTable(
            (std::filesystem::path(argv[1]).parent_path() / ".." / "share" / "euer2016" / "fields.tsv").string());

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
        const bool reduced = reducedForm(request.inputXml);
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
            std::cout << "  " << f.kind << ": " << resolveFieldReferences(f.record.values.at("text"), fields) << "\n";
        }
        // Findings with their values one by one, such as a participant the module cannot read: errors too.
        for (const auto& d : collector.detailedFindings) {
            std::cout << "  error: " << resolveFieldReferences(d.message, fields) << "\n";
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
