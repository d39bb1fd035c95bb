// euer2016: a command-line host for the EÜR 2016 module. It loads the module
// with the stand-in host library exactly as the host would and offers one
// subcommand per task:
//   info                 versions, service registrations (and whether each
//                        getter is exported), plug-in types, host calls
//   schema [NAME]        the main and second schema names and the version,
//                        or the inflated text of one embedded schema
//   check FILE           read, process and report a declaration
//   write FILE           the same, then write the data block (-o FILE or stdout)
//   print FILE           the same, then print it: one PDF per data block
//                        (-o FILE, or -o DIRECTORY)
//   select-list FIELD    the select list of a field
//
// Every option may stand before or after the subcommand; an option that the
// subcommand does not take is bad usage.
//
// Output: text for people by default; with --json one JSON document on stdout.
// Exit status: 0 success (or hints only), 1 errors found, 2 any other status,
// an unreadable file or bad usage (with a message on stderr).

#include <dlfcn.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/ModuleLoader.h"
#include "ravo/host/PdfOutput.h"
#include "ravo/host/StandInHost.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"
#include "ravo/plugin2/iface/IProcessingInfoService.h"
#include "ravo/plugin2/iface/ISchemaResolverService.h"
#include "ravo/plugin2/iface/ISelectListService.h"
#include "ravo/print2/HaruPdfCreator.h"
#include "util/StatusCodes.h"

namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_ERRORS = 1;
constexpr int EXIT_USAGE = 2;

// Service kinds of the registrations.
constexpr std::int32_t KIND_SELECT_LIST = 1;
constexpr std::int32_t KIND_DATA_PROCESSING = 2;
constexpr std::int32_t KIND_PROCESSING_INFORMATION = 4;
constexpr std::int32_t KIND_SCHEMA_RESOLVER = 7;

// Status codes the exit status tells apart.
constexpr std::uint32_t STATUS_OK = 0;
constexpr std::uint32_t STATUS_ERRORS = 610001002;
constexpr std::uint32_t STATUS_HINTS = 610001003;

// The host setting that holds the test date of the rules.
constexpr const char* kTestDateSetting = "test.datum";

// A failure that ends the run with exit status 2 and the message on stderr.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Options {
    // Taken by every subcommand.
    std::string modulePath;
    std::string hostProfile;
    bool json = false;
    bool log = false;
    // Taken by some: the form of the input ("full" or "reduced"; empty:
    // detect it from the document), the rule kind ("all", "errors", "hints";
    // empty: as the host profile says), a test case, a test date, and the
    // output: the file of the written data block (empty: stdout), or the
    // file or directory of the printed PDFs.
    std::string form;
    std::string rules;
    bool testCase = false;
    std::string testDate;
    std::string output;
    // The subcommand's argument: FILE, NAME or FIELD.
    std::string argument;
};

enum class Opt { Module, Host, Json, Log, Form, Rules, TestCase, TestDate, Output };

const Opt kSharedOptions[] = {Opt::Module, Opt::Host, Opt::Json, Opt::Log};
const Opt kCommandOptions[] = {Opt::Form, Opt::Rules, Opt::TestCase, Opt::TestDate, Opt::Output};

// The option's name as CLI11 knows it.
const char* optionName(Opt opt) {
    switch (opt) {
        case Opt::Module: return "--module";
        case Opt::Host: return "--host";
        case Opt::Json: return "--json";
        case Opt::Log: return "--log";
        case Opt::Form: return "--form";
        case Opt::Rules: return "--rules";
        case Opt::TestCase: return "--test-case";
        case Opt::TestDate: return "--test-date";
        case Opt::Output: return "-o";
    }
    return "";
}

void addOption(CLI::App& app, Opt opt, Options& o) {
    switch (opt) {
        case Opt::Module: app.add_option("--module", o.modulePath, "Path of the module to load"); break;
        case Opt::Host: app.add_option("--host", o.hostProfile, "Host profile (JSON) with the host's answers"); break;
        case Opt::Json: app.add_flag("--json", o.json, "Write one JSON document on stdout"); break;
        case Opt::Log: app.add_flag("--log", o.log, "Include the host log lines and the calls made on the host"); break;
        case Opt::Form:
            app.add_option("--form", o.form, "Form of the declaration (default: detected from the document)")
                ->check(CLI::IsMember({"full", "reduced"}));
            break;
        case Opt::Rules:
            app.add_option("--rules", o.rules, "Rules to run (default: as the host profile says)")
                ->check(CLI::IsMember({"all", "errors", "hints"}));
            break;
        case Opt::TestCase: app.add_flag("--test-case", o.testCase, "Process the declaration as a test case"); break;
        case Opt::TestDate: app.add_option("--test-date", o.testDate, "Test date the rules check against"); break;
        case Opt::Output:
            app.add_option("-o", o.output,
                           "write: file of the data block (default: stdout); print: PDF file or directory");
            break;
    }
}

// ---- Shared pieces of the subcommands ----

std::string defaultModulePath() {
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) return RAVO_DEFAULT_MODULE_NAME;
    self[n] = '\0';
    const std::filesystem::path exe(self);
    return (exe.parent_path().parent_path() / "lib" / RAVO_DEFAULT_MODULE_NAME).string();
}

nlohmann::json logJson() {
    nlohmann::json lines = nlohmann::json::array();
    for (const auto& line : ravo::host::hostLogger().lines()) {
        lines.push_back({{"level", line.level}, {"text", line.text}});
    }
    return lines;
}

// The host calls and log lines, as text.
void writeLogText(std::ostream& out) {
    out << "Host calls:\n";
    for (const auto& call : ravo::host::recordedCalls()) out << "  " << call << "\n";
    for (const auto& line : ravo::host::hostLogger().lines()) out << "[" << line.level << "] " << line.text << "\n";
}

// The module, loaded and initialised, with what it registered. It stays in
// the process until the process ends.
struct Session {
    explicit Session(const std::string& path) : module(path, ravo::host::Residence::KeepUntilExit) {
        module.initialize(registry);
    }
    ravo::host::LoadedModule module;
    ravo::host::Registry registry;
};

// A new service of the kind, created through the getter its registration
// names for a new host context, as the host creates it.
template <typename Service>
std::unique_ptr<Service> createService(const Session& session, std::int32_t kind, const char* what) {
    const auto& regs = session.registry.registrations;
    const auto it = std::find_if(regs.begin(), regs.end(), [&](const auto& r) { return r.kind == kind; });
    if (it == regs.end()) throw UsageError(std::string("the module registers no ") + what + " service");
    const auto getter =
        reinterpret_cast<ravo::plugin2::iface::ServiceGetter<Service>>(session.module.symbol(it->getterName));
    if (getter == nullptr) throw UsageError("the module does not export " + it->getterName);
    std::unique_ptr<Service> service(getter(new ravo::host::HostContext("euer2016")));
    if (!service) throw UsageError(std::string("the module could not create its ") + what + " service");
    return service;
}

// ISO-8859-1 bytes as UTF-8 text.
std::string latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string inflate(const std::string& name, const std::uint8_t* data, std::uint64_t compressedSize,
                    std::uint64_t inflatedSize) {
    std::string text(inflatedSize, '\0');
    uLongf length = static_cast<uLongf>(inflatedSize);
    const int rc =
        ::uncompress(reinterpret_cast<Bytef*>(text.data()), &length, data, static_cast<uLong>(compressedSize));
    if (rc != Z_OK || length != inflatedSize) {
        throw UsageError("schema \"" + name + "\" does not inflate to its stated size of " +
                         std::to_string(inflatedSize) + " bytes");
    }
    return text;
}

// ---- info ----

int runInfo(const Options& opt) {
    Session session(opt.modulePath);
    const auto& module = session.module;
    const auto& registry = session.registry;
    const std::vector<std::int32_t> types = session.module.types();

    if (opt.json) {
        nlohmann::json doc;
        doc["module"] = opt.modulePath;
        const auto& v = registry.announcedVersions;
        doc["versions"] = {{"product", v.size() > 0 ? v[0] : ""},
                           {"file", v.size() > 1 ? v[1] : ""},
                           {"interface", v.size() > 2 ? v[2] : ""}};
        nlohmann::json regs = nlohmann::json::array();
        for (const auto& r : registry.registrations) {
            regs.push_back({{"kind", r.kind},
                            {"getter", r.getterName},
                            {"getterExported", module.symbol(r.getterName) != nullptr},
                            {"dataTypeId", r.dataTypeId},
                            {"properties", r.properties}});
        }
        doc["registrations"] = regs;
        doc["types"] = types;
        doc["hostCalls"] = ravo::host::recordedCalls();
        if (opt.log) doc["log"] = logJson();
        std::cout << doc.dump(2) << "\n";
        return EXIT_OK;
    }

    std::cout << "Module: " << opt.modulePath << "\n";
    const char* labels[] = {"Product version", "File version", "Interface version"};
    for (std::size_t i = 0; i < registry.announcedVersions.size() && i < 3; ++i) {
        std::cout << labels[i] << ": " << registry.announcedVersions[i] << "\n";
    }
    for (const auto& r : registry.registrations) {
        std::cout << "Service kind " << r.kind << ": " << r.getterName << " (" << r.dataTypeId << ")"
                  << (module.symbol(r.getterName) ? "" : " [getter not exported yet]") << "\n";
        for (const auto& [key, value] : r.properties) std::cout << "  " << key << " = " << value << "\n";
    }
    std::cout << "Plug-in types:";
    for (const auto t : types) std::cout << " " << t;
    std::cout << "\n";
    if (opt.log) writeLogText(std::cout);
    return EXIT_OK;
}

// ---- schema ----

// Without a name: the main and the second schema name and the version.
int listSchemas(const Options& opt, const ravo::plugin2::iface::ISchemaResolverService& resolver) {
    std::string mainName, secondName;
    const bool hasMain = resolver.getMainSchemaName(mainName);
    const bool hasSecond = resolver.getSecondSchemaName(secondName);
    const std::string version = resolver.getSchemaVersion();
    if (opt.json) {
        nlohmann::ordered_json doc;
        doc["mainSchema"] = hasMain ? nlohmann::ordered_json(mainName) : nlohmann::ordered_json(nullptr);
        doc["secondSchema"] = hasSecond ? nlohmann::ordered_json(secondName) : nlohmann::ordered_json(nullptr);
        doc["version"] = version;
        std::cout << doc.dump(2) << "\n";
        return EXIT_OK;
    }
    std::cout << "Main schema: " << (hasMain ? mainName : "(none)") << "\n";
    std::cout << "Second schema: " << (hasSecond ? secondName : "(none)") << "\n";
    std::cout << "Schema version: " << version << "\n";
    return EXIT_OK;
}

int runSchema(const Options& opt) {
    Session session(opt.modulePath);
    int rc = EXIT_OK;
    std::string text;
    std::uint64_t inflatedSize = 0, compressedSize = 0;
    {
        const auto resolver = createService<ravo::plugin2::iface::ISchemaResolverService>(session, KIND_SCHEMA_RESOLVER,
                                                                                          "schema-resolver");
        if (opt.argument.empty()) {
            rc = listSchemas(opt, *resolver);
        } else {
            const std::uint8_t* data = nullptr;
            if (!resolver->resolveSchema(opt.argument, data, inflatedSize, compressedSize)) {
                throw UsageError("schema \"" + opt.argument + "\" is not known to the module's schema resolver");
            }
            text = inflate(opt.argument, data, compressedSize, inflatedSize);
        }
    }  // the service and its host context are gone before the log is shown

    if (opt.argument.empty()) {
        if (opt.log && !opt.json) writeLogText(std::cout);
        return rc;
    }
    if (opt.json) {
        nlohmann::ordered_json doc;
        doc["name"] = opt.argument;
        doc["size"] = inflatedSize;
        doc["compressedSize"] = compressedSize;
        doc["text"] = latin1ToUtf8(text);  // the schemas are ISO-8859-1 documents
        if (opt.log) {
            doc["hostCalls"] = ravo::host::recordedCalls();
            doc["log"] = logJson();
        }
        std::cout << doc.dump(2) << "\n";
        return EXIT_OK;
    }
    // The text as the module carries it, byte for byte; the log goes to
    // stderr so that stdout stays the schema file.
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (opt.log) writeLogText(std::cerr);
    return EXIT_OK;
}

// ---- check and write ----

std::string readDeclaration(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw UsageError("cannot read declaration \"" + path + "\": a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot read declaration \"" + path + "\"");
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) throw UsageError("cannot read declaration \"" + path + "\"");
    std::string text = content.str();
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        throw UsageError("declaration \"" + path + "\" is empty");
    }
    return text;
}

// The form of a declaration: the reduced form groups its fields in Vordruck
// elements, the full form never has one.
std::string detectForm(const std::string& xml) {
    static const std::regex vordruck(R"(<([A-Za-z_][-\w.]*:)?Vordruck[\s/>])");
    return std::regex_search(xml, vordruck) ? "reduced" : "full";
}

// The data type named in the transfer header, when the document names one.
std::optional<std::string> declaredDataType(const std::string& xml) {
    static const std::regex datenArt(R"(<([A-Za-z_][-\w.]*:)?DatenArt\s*>\s*([^<]*?)\s*</)");
    std::smatch m;
    if (!std::regex_search(xml, m, datenArt)) return std::nullopt;
    return m[2].str();
}

// Refuses a declaration of another data type than the module's, as the host
// does before it hands a declaration to a module.
void checkDataType(const Session& session, const std::string& path, const std::string& xml) {
    const std::optional<std::string> declared = declaredDataType(xml);
    if (!declared) return;
    std::string served;
    {
        const auto info = createService<ravo::plugin2::iface::IProcessingInfoService>(
            session, KIND_PROCESSING_INFORMATION, "processing-information");
        if (!info->getProperty("datenArt", served)) return;
    }
    if (*declared != served) {
        throw UsageError("declaration \"" + path + "\" is of data type \"" + *declared + "\"; the module serves \"" +
                         served + "\"");
    }
}

// The options that set the host's answers: rule kind, test case, test date.
void applyRunOptions(const Options& opt) {
    ravo::host::HostProfile profile = ravo::host::activeProfile();
    if (opt.rules == "errors") {
        profile.flags["ruleKindChoice"] = false;
    } else if (opt.rules == "hints") {
        profile.flags["ruleKindChoice"] = true;
        profile.flags["allRules"] = false;
    } else if (opt.rules == "all") {
        profile.flags["ruleKindChoice"] = true;
        profile.flags["allRules"] = true;
    }
    if (opt.testCase) profile.flags["testCase"] = true;
    if (!opt.testDate.empty()) profile.settings[kTestDateSetting] = opt.testDate;
    ravo::host::setActiveProfile(profile);
}

std::string statusName(std::uint32_t status) { return ravo::util::errorCodeName(static_cast<std::int32_t>(status)); }

int exitStatusOf(std::uint32_t status) {
    if (status == STATUS_OK || status == STATUS_HINTS) return EXIT_OK;
    if (status == STATUS_ERRORS) return EXIT_ERRORS;
    return EXIT_USAGE;
}

nlohmann::ordered_json contextJson(const ravo::plugin2::iface::TextPairs& pairs) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& [label, value] : pairs) out.push_back({{"label", label}, {"value", value}});
    return out;
}

// One finding in the host's order of values; a value the module did not set is empty.
nlohmann::ordered_json findingJson(const ravo::host::Finding& f) {
    const auto value = [&](const char* key) {
        const auto it = f.record.values.find(key);
        return it == f.record.values.end() ? std::string() : it->second;
    };
    nlohmann::ordered_json j;
    j["kind"] = f.kind;
    for (const char* key : {"ticket", "field", "lastIndex", "firstIndex", "formLine"}) j[key] = value(key);
    j["context"] = contextJson(f.record.context.value_or(ravo::plugin2::iface::TextPairs{}));
    for (const char* key : {"usb", "privateNumber", "ruleName", "errorId", "text"}) j[key] = value(key);
    return j;
}

// A detailed finding under the names of a finding's values.
nlohmann::ordered_json detailedJson(const ravo::plugin2::iface::DetailedFinding& d) {
    nlohmann::ordered_json j;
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
    return j;
}

// What a subcommand does after reading and processing a declaration.
enum class Finish { Report, Write, Print };

// What one run of a declaration through the module gave.
struct DeclarationRun {
    std::uint32_t status = STATUS_OK;
    std::string failedStep;  // "read", "process", "write" or "print" when that step failed
    std::string failure;     // what the failed step said, when the module's log does not tell
    ravo::host::ErrorCollector collector;
    std::optional<std::string> dataBlock;
    std::vector<std::string> files;  // the PDF files printed, in order
};

// The last error line the module logged, for the message of a failed step.
std::string lastErrorLine() {
    const auto lines = ravo::host::hostLogger().lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->level >= 4) return it->text;
    }
    return {};
}

// Prints the processed declaration through the service's print operation with
// the host's tax-number converter and PDF creator. The file names come from
// the print settings' pattern (see applyPrintOptions); the creator has no
// target of its own, so a block whose name cannot be made is not written.
void printDeclaration(ravo::plugin2::iface::IKavrelDataProcessingService& service, ravo::host::Request& request,
                      ravo::host::TaxNumberService& taxNumbers, const ravo::host::PdfOutput& output, const Options& opt,
                      DeclarationRun& run) {
    ravo::host::TaxNumberConverter converter(taxNumbers);
    ravo::print2::HaruPdfCreator creator;
    if (output.existingFile) {
        creator.refuseSeveralBlocks("-o \"" + opt.output +
                                    "\" names an existing file, but the declaration holds several data blocks; "
                                    "name a directory or a new file");
    }
    const std::uint32_t printed = service.print(request, &converter, &creator);
    run.files = creator.writtenFiles();
    if (printed != STATUS_OK) {
        run.status = printed;
        run.failedStep = "print";
        run.failure = creator.lastError();
    }
}

void runDeclaration(const Session& session, const Options& opt, const std::string& xml, Finish finish,
                    const ravo::host::PdfOutput* output, DeclarationRun& run) {
    const auto service = createService<ravo::plugin2::iface::IKavrelDataProcessingService>(
        session, KIND_DATA_PROCESSING, "data-processing");
    ravo::host::Request request(xml);
    const std::string form = opt.form.empty() ? detectForm(xml) : opt.form;
    run.status = form == "reduced" ? service->readNds(request) : service->readEds(request);
    if (run.status != STATUS_OK) {
        run.failedStep = "read";
        return;
    }
    ravo::host::TaxNumberService taxNumbers;
    run.status = service->process(request, &taxNumbers, run.collector);
    if (exitStatusOf(run.status) == EXIT_USAGE) {
        run.failedStep = "process";
        return;
    }
    if (finish == Finish::Print) {
        printDeclaration(*service, request, taxNumbers, *output, opt, run);
        return;
    }
    if (finish != Finish::Write) return;
    const std::uint32_t written = service->writeNutzdatenXml(request);
    if (written != STATUS_OK) {
        run.status = written;
        run.failedStep = "write";
        return;
    }
    run.dataBlock = request.writtenDataBlock.value_or(std::string());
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

// The print settings and the processing object name the PDF file pattern
// (the processing checks that the print may write there), and print is wanted.
void applyPrintOptions(const ravo::host::PdfOutput& output) {
    ravo::host::HostProfile profile = ravo::host::activeProfile();
    profile.flags["printWanted"] = true;
    profile.texts["pdfTarget"] = output.pattern;
    ravo::host::setActiveProfile(profile);
}

const char* stepVerb(const std::string& step) {
    if (step == "read") return "reading";
    if (step == "process") return "processing";
    if (step == "write") return "writing";
    return "printing";
}

int runDeclarationCommand(const Options& opt, Finish finish) {
    const std::string xml = readDeclaration(opt.argument);
    std::optional<ravo::host::PdfOutput> output;
    if (finish == Finish::Print) {
        if (opt.output.empty()) throw UsageError("print needs -o FILE or -o DIRECTORY for the PDF files");
        try {
            output = ravo::host::pdfOutputFor(opt.output, opt.argument);
        } catch (const std::invalid_argument& e) {
            throw UsageError(std::string("-o: ") + e.what());
        }
    }
    Session session(opt.modulePath);
    checkDataType(session, opt.argument, xml);
    applyRunOptions(opt);
    if (output) applyPrintOptions(*output);
    DeclarationRun run;
    runDeclaration(session, opt, xml, finish, output ? &*output : nullptr, run);

    const bool write = finish == Finish::Write;
    if (run.dataBlock && !opt.output.empty()) {
        std::ofstream out(opt.output, std::ios::binary | std::ios::trunc);
        out << *run.dataBlock;
        if (!out) throw UsageError("cannot write the data block to \"" + opt.output + "\"");
    }
    if (opt.json) {
        nlohmann::ordered_json doc;
        doc["status"] = run.status;
        doc["statusName"] = statusName(run.status);
        doc["findings"] = nlohmann::ordered_json::array();
        for (const auto& f : run.collector.findings) doc["findings"].push_back(findingJson(f));
        doc["numberedFindings"] = nlohmann::ordered_json::array();
        for (const auto& [ticket, id] : run.collector.numberedFindings) {
            doc["numberedFindings"].push_back({{"ticket", ticket}, {"id", id}});
        }
        doc["detailedFindings"] = nlohmann::ordered_json::array();
        for (const auto& d : run.collector.detailedFindings) doc["detailedFindings"].push_back(detailedJson(d));
        doc["log"] = opt.log ? nlohmann::ordered_json(logJson()) : nlohmann::ordered_json::array();
        if (opt.log) doc["hostCalls"] = ravo::host::recordedCalls();
        if (run.dataBlock && opt.output.empty()) doc["dataBlock"] = *run.dataBlock;
        if (finish == Finish::Print) doc["files"] = run.files;
        std::cout << doc.dump(2) << "\n";
    } else {
        // With write, stdout carries the data block itself; the report goes to stderr.
        const bool blockOnStdout = write && opt.output.empty();
        std::ostream& report = blockOnStdout ? std::cerr : std::cout;
        writeFindingsText(report, run);
        for (const auto& file : run.files) report << "wrote " << file << "\n";
        if (opt.log) writeLogText(report);
        if (run.dataBlock && blockOnStdout) std::cout << *run.dataBlock;
    }
    if (!run.failedStep.empty()) {
        const std::string detail = run.failure.empty() ? lastErrorLine() : run.failure;
        std::cerr << "euer2016: " << stepVerb(run.failedStep) << " the declaration \"" << opt.argument
                  << "\" ended with status " << run.status << " (" << statusName(run.status) << ")"
                  << (detail.empty() ? "" : ": " + detail) << "\n";
    }
    // A print that fails is exit status 2 whatever its code.
    return run.failedStep == "print" ? EXIT_USAGE : exitStatusOf(run.status);
}

int runCheck(const Options& opt) { return runDeclarationCommand(opt, Finish::Report); }
int runWrite(const Options& opt) { return runDeclarationCommand(opt, Finish::Write); }
int runPrint(const Options& opt) { return runDeclarationCommand(opt, Finish::Print); }

// ---- select-list ----

std::string unescapeXml(std::string text) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
            text.replace(at, std::char_traits<char>::length(entity), plain);
        }
    }
    return text;
}

// The lists of an answer document: field key and values in order.
nlohmann::ordered_json selectListsJson(const std::string& answer) {
    static const std::regex liste(R"(<AuswahlListe>([^]*?)</AuswahlListe>)");
    static const std::regex element(R"(<(Feldkennung|ListenElement)(/>|>([^<]*)</\1>))");
    nlohmann::ordered_json lists = nlohmann::ordered_json::array();
    for (auto it = std::sregex_iterator(answer.begin(), answer.end(), liste); it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1].str();
        nlohmann::ordered_json entry;
        entry["field"] = "";
        entry["values"] = nlohmann::ordered_json::array();
        for (auto e = std::sregex_iterator(body.begin(), body.end(), element); e != std::sregex_iterator(); ++e) {
            const std::string text = unescapeXml((*e)[3].str());
            if ((*e)[1] == "Feldkennung") {
                entry["field"] = text;
            } else {
                entry["values"].push_back(text);
            }
        }
        lists.push_back(entry);
    }
    return lists;
}

int runSelectList(const Options& opt) {
    Session session(opt.modulePath);
    std::string answer;
    std::uint32_t status = 0;
    {
        const auto service =
            createService<ravo::plugin2::iface::ISelectListService>(session, KIND_SELECT_LIST, "select-list");
        status = service->getSelectList(opt.argument, answer);
    }
    if (opt.json) {
        nlohmann::ordered_json doc;
        doc["field"] = opt.argument;
        doc["status"] = status;
        doc["statusName"] = statusName(status);
        doc["lists"] = selectListsJson(answer);
        doc["answer"] = answer;
        doc["log"] = opt.log ? nlohmann::ordered_json(logJson()) : nlohmann::ordered_json::array();
        std::cout << doc.dump(2) << "\n";
    } else {
        std::cout << answer;
        if (!answer.empty()) std::cout << "\n";
        if (opt.log) writeLogText(std::cerr);
    }
    if (status != STATUS_OK) {
        const std::string detail = lastErrorLine();
        std::cerr << "euer2016: no select list for field \"" << opt.argument << "\": status " << status << " ("
                  << statusName(status) << ")" << (detail.empty() ? "" : ": " + detail) << "\n";
        return EXIT_USAGE;
    }
    return EXIT_OK;
}

// ---- The command table ----

struct Command {
    const char* name;
    const char* description;
    const char* argument;      // name of the positional argument, or null
    const char* argumentHelp;  // its description
    bool argumentRequired;
    std::vector<Opt> options;  // taken beyond the shared ones
    int (*run)(const Options&);
};

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"info",
         "Versions, service registrations and plug-in types of the module",
         nullptr,
         nullptr,
         false,
         {},
         runInfo},
        {"schema",
         "Names and version of the declaration schemas, or the text of one of them",
         "NAME",
         "File name of the schema to show",
         false,
         {},
         runSchema},
        {"check",
         "Read, process and report a declaration",
         "FILE",
         "The declaration (XML)",
         true,
         {Opt::Form, Opt::Rules, Opt::TestCase, Opt::TestDate},
         runCheck},
        {"write",
         "Read and process a declaration, then write the data block that is sent",
         "FILE",
         "The declaration (XML)",
         true,
         {Opt::Form, Opt::Rules, Opt::TestCase, Opt::TestDate, Opt::Output},
         runWrite},
        {"print",
         "Read and process a declaration, then print it: one PDF per data block",
         "FILE",
         "The declaration (XML)",
         true,
         {Opt::Form, Opt::Rules, Opt::TestCase, Opt::TestDate, Opt::Output},
         runPrint},
        {"select-list", "The select list of a field", "FIELD", "The field", true, {}, runSelectList},
    };
    return table;
}

// Refuses an option given before the subcommand that the subcommand does not take.
void checkOptionsApply(const CLI::App& app, const Command& command) {
    for (const Opt opt : kCommandOptions) {
        if (app.get_option(optionName(opt))->count() == 0) continue;
        if (std::find(command.options.begin(), command.options.end(), opt) == command.options.end()) {
            throw UsageError(std::string(optionName(opt)) + " does not apply to " + command.name);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"euer2016: runs the EUER 2016 module through the stand-in host"};
    app.require_subcommand(1);
    Options opt;
    opt.modulePath = defaultModulePath();

    // Every option is known before the subcommand; the subcommand knows the
    // shared ones and its own, so they may also follow it.
    for (const Opt o : kSharedOptions) addOption(app, o, opt);
    app.get_option("--module")->capture_default_str();
    for (const Opt o : kCommandOptions) addOption(app, o, opt);
    std::vector<std::pair<CLI::App*, const Command*>> subcommands;
    for (const Command& command : commands()) {
        CLI::App* sub = app.add_subcommand(command.name, command.description);
        sub->fallthrough();  // an option it does not take reaches the top level, which names the fault
        for (const Opt o : kSharedOptions) addOption(*sub, o, opt);
        for (const Opt o : command.options) addOption(*sub, o, opt);
        if (command.argument) {
            sub->add_option(command.argument, opt.argument, command.argumentHelp)->required(command.argumentRequired);
        }
        subcommands.emplace_back(sub, &command);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return EXIT_USAGE;
    }

    try {
        for (const auto& [sub, command] : subcommands) {
            if (!sub->parsed()) continue;
            checkOptionsApply(app, *command);
            if (!opt.hostProfile.empty()) {
                ravo::host::setActiveProfile(ravo::host::HostProfile::fromFile(opt.hostProfile));
            }
            return command->run(opt);
        }
    } catch (const std::exception& e) {
        std::cerr << "euer2016: " << e.what() << "\n";
        return EXIT_USAGE;
    }
    return EXIT_USAGE;
}
