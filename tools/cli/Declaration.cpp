#include "Declaration.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "TestDate.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/plugin2/iface/IKavrelDataProcessingService.h"
#include "ravo/plugin2/iface/IProcessingInfoService.h"
#include "InputFile.h"
#include "OutputGuard.h"
#include "ravo/print2/HaruPdfCreator.h"

namespace ravo::cli {

namespace {

// Moves the text from the request back to its owner when the run ends.
struct HandBack {
    std::string& from;
    std::string& to;
    ~HandBack() { to = std::move(from); }
};

// Prints the processed declaration through the service's print operation with
// the host's tax-number converter and PDF creator. The file names come from
// the print settings' pattern (see applyPrintOptions); the creator has no
// target of its own, so a block whose name cannot be made is not written.
// While the host writes no file, the creator renders into the print
// settings' PDF target instead.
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
    InputGuardingPdfCreator guarded(creator, runInputs(opt, true));
    const std::uint32_t printed = service.print(request, &converter, &guarded);
    run.files = creator.writtenFiles();
    run.inMemory = creator.documentsInMemory();
    if (printed != STATUS_OK) {
        run.status = printed;
        run.failedStep = "print";
        run.failure = guarded.lastError();
    }
}

}  // namespace

std::uint64_t inputLimit(const Options& opt) {
    return opt.maxInputSize.empty() ? kDefaultMaxInputSize : parseSize(opt.maxInputSize);
}

std::string readDeclaration(const std::string& path, std::uint64_t limit) {
    std::string text = readInputFile(path, limit);
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        throw UsageError("declaration \"" + path + "\" is empty");
    }
    return text;
}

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
    if (!opt.testDate.empty())
        profile.settings[kTestDateSetting] = testDateSetting(opt.testDate).value_or(opt.testDate);
    ravo::host::setActiveProfile(profile);
}

std::string activeRuleKind() {
    const auto& flags = ravo::host::activeProfile().flags;
    const auto flag = [&](const char* name) {
        const auto it = flags.find(name);
        return it != flags.end() && it->second;
    };
    if (!flag("ruleKindChoice")) return "errors";
    return flag("allRules") ? "all" : "hints";
}

void applyPrintOptions(const ravo::host::PdfOutput& output) {
    ravo::host::HostProfile profile = ravo::host::activeProfile();
    profile.flags["printWanted"] = true;
    profile.texts["pdfTarget"] = output.pattern;
    ravo::host::setActiveProfile(profile);
}

std::string failureReason(const DeclarationRun& run) { return run.failure.empty() ? lastErrorLine() : run.failure; }

void runDeclaration(const Session& session, const Options& opt, std::string& xml, Finish finish,
                    const ravo::host::PdfOutput* output, DeclarationRun& run) {
    const auto service = createService<ravo::plugin2::iface::IKavrelDataProcessingService>(
        session, KIND_DATA_PROCESSING, "data-processing");
    ravo::host::Request request(std::move(xml));
    const HandBack handBack{request.inputXml, xml};
    run.form = opt.form.empty() ? detectForm(request.inputXml) : opt.form;
    run.status = run.form == "reduced" ? service->readNds(request) : service->readEds(request);
    if (run.status != STATUS_OK) {
        run.failedStep = "read";
        return;
    }
    // Only the read takes the input; the later steps work on the blocks, so
    // the text is let go for them.
    std::string().swap(request.inputXml);
    ravo::host::TaxNumberService taxNumbers;
    ravo::host::clearFileSystemRefusal();
    run.status = service->process(request, &taxNumbers, run.collector);
    if (exitStatusOf(run.status) == EXIT_USAGE) {
        run.failedStep = "process";
        run.fileSystemRefusal = ravo::host::lastFileSystemRefusal();
        // Reference data that cannot check a Land's tax numbers end the
        // processing with the module's own text; the host's words come first.
        run.referenceDataGaps = taxNumbers.referenceDataGaps();
        for (const std::string& gap : run.referenceDataGaps) run.failure += gap + ". ";
        if (!run.failure.empty()) run.failure += "The module reports: " + lastErrorLine();
        return;
    }
    run.checked = true;
    run.rules = activeRuleKind();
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

}  // namespace ravo::cli
