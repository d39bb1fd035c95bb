#include "OutputGuard.h"

#include <link.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "CliBasics.h"
#include "ravo/host/FileOutput.h"
#include "ravo/host/HostProfile.h"
#include "ravo/plugin2/iface/IPrintDaten.h"
#include "ravo/print2/PrintEngine.h"

namespace ravo::cli {

namespace {

// The host setting that may name an external print template, and the mark
// of a setting that holds the template's text rather than its file's name.
constexpr const char* kTemplateSetting = "druck.vorlage";
constexpr const char* kTemplateText = "<?xml";

// The input the file is, or null.
const RunInput* inputAt(const std::string& file, const std::vector<RunInput>& inputs) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return nullptr;
    for (const RunInput& input : inputs) {
        if (input.known && input.device == static_cast<std::uint64_t>(st.st_dev) &&
            input.inode == static_cast<std::uint64_t>(st.st_ino)) {
            return &input;
        }
    }
    return nullptr;
}

RunInput identified(std::string what, std::string path, int statResult, const struct stat& st) {
    RunInput input{std::move(what), std::move(path)};
    if (statResult == 0) {
        input.known = true;
        input.device = static_cast<std::uint64_t>(st.st_dev);
        input.inode = static_cast<std::uint64_t>(st.st_ino);
    }
    return input;
}

RunInput fileInput(std::string what, std::string path) {
    struct stat st {};
    const int result = ::stat(path.c_str(), &st);
    return identified(std::move(what), std::move(path), result, st);
}

// The null device takes whatever is written and keeps nothing: an output
// there loses nothing of the report, so stdout there is no reason to refuse it.
bool isNullDevice(const struct stat& st) {
    struct stat null {};
    return S_ISCHR(st.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           st.st_rdev == null.st_rdev;
}

// The stream, and when it is the terminal that controls the command's
// session, /dev/tty too, the other name of that terminal.
void addStream(std::vector<RunInput>& inputs, int fd, const char* what) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || isNullDevice(st)) return;
    inputs.push_back(identified(what, std::string(), 0, st));
    if (::isatty(fd) == 1 && ::tcgetsid(fd) == ::getsid(0) && ::stat("/dev/tty", &st) == 0) {
        inputs.push_back(identified(what, std::string(), 0, st));
    }
}

// The file's absolute name without links, or the name as given.
std::string resolved(const char* name) {
    char buffer[PATH_MAX];
    return ::realpath(name, buffer) != nullptr ? std::string(buffer) : std::string(name);
}

// The shared objects loaded into the process, by the names the loader found
// them under; the program itself and the kernel's object, which are no
// files of that name, are left out.
int addLoadedObject(dl_phdr_info* info, std::size_t, void* data) {
    const char* name = info->dlpi_name;
    if (name != nullptr && name[0] == '/')
        static_cast<std::vector<RunInput>*>(data)->push_back(fileInput("library", resolved(name)));
    return 0;
}

bool isStream(const RunInput& input) { return input.path.empty(); }

}  // namespace

std::string describeInput(const RunInput& input) {
    if (isStream(input)) return "command's " + input.what;
    return input.what + " \"" + input.path + "\"";
}

std::vector<RunInput> runInputs(const Options& opt, bool printing) {
    std::vector<RunInput> inputs{fileInput("declaration", opt.argument)};
    if (!opt.hostProfile.empty()) inputs.push_back(fileInput("host profile", opt.hostProfile));
    inputs.push_back(fileInput("module", opt.modulePath));
    if (printing) {
        const auto& settings = ravo::host::activeProfile().settings;
        const auto it = settings.find(kTemplateSetting);
        if (it != settings.end() && !it->second.empty() && it->second.find(kTemplateText) == std::string::npos) {
            inputs.push_back(fileInput("print template", it->second));
        }
        // The print engine reads its fonts with every print: a PDF in their
        // place would leave no print that works.
        const auto engine = ravo::print2::PrintEngineSettings::defaults();
        inputs.push_back(fileInput("font", engine.fontRegular));
        inputs.push_back(fileInput("font", engine.fontBold));
    }
    // The command's own file and the libraries it loaded: an output over
    // one of them would leave a command that cannot start again.
    inputs.push_back(fileInput("command", resolved("/proc/self/exe")));
    ::dl_iterate_phdr(&addLoadedObject, &inputs);
    // The report goes to stdout (with write -o, and with --json), the
    // messages to stderr: an output written there would be mixed into them.
    addStream(inputs, STDOUT_FILENO, "standard output");
    addStream(inputs, STDERR_FILENO, "standard error");
    return inputs;
}

void refuseOutputOntoInputs(const std::string& option, const std::string& file, const std::vector<RunInput>& inputs,
                            bool printing) {
    const RunInput* const input = inputAt(file, inputs);
    if (input == nullptr) return;
    const std::string what =
        option == file ? "-o \"" + option + "\" is" : "-o \"" + option + "\" would write \"" + file + "\", which is";
    if (isStream(*input)) {
        const bool out = input->what == "standard output";
        const char* const instead = !out ? "name another file"
                                    : printing
                                        ? "name a file or a directory for the PDF files"
                                        : "name another file (without -o, write writes the data block to stdout)";
        throw UsageError(what + " the command's " + input->what + " itself, which carries its " +
                             (out ? "report; " : "messages; ") + instead,
                         "output");
    }
    throw UsageError(what + " the " + describeInput(*input) + " itself; name another file (the " + input->what +
                         " is left as it is)",
                     "output");
}

void keepInputsUnwritten(const std::vector<RunInput>& inputs) {
    std::vector<ravo::host::KeptFile> kept;
    for (const RunInput& input : inputs) {
        if (!input.known) continue;
        kept.push_back(
            {isStream(input) ? "command's " + input.what : input.what, input.path, input.device, input.inode});
    }
    ravo::host::keepUnwritten(std::move(kept));
}

InputGuardingPdfCreator::InputGuardingPdfCreator(ravo::print2::HaruPdfCreator& creator, std::vector<RunInput> inputs)
    : creator_(creator), inputs_(std::move(inputs)) {}

std::uint32_t InputGuardingPdfCreator::createPdf(plugin2::iface::IRequest* request,
                                                 plugin2::iface::IPrintDaten* printData,
                                                 ravo::print2::ObjectFactory* factory,
                                                 const std::map<std::string, std::string>& pluginProperties,
                                                 const std::string& pageDescription, bool multipleBlocks, int reserved,
                                                 bool last) {
    refusal_.clear();
    // A document printed into the print settings' target is no file.
    const auto* settings = printData != nullptr ? printData->getDruckeinstellungen() : nullptr;
    const bool intoFile = settings == nullptr || settings->getPdfTarget() == nullptr;
    const std::string file = printData != nullptr ? printData->getPdfDateiname() : std::string();
    if (const RunInput* const input = intoFile && !file.empty() ? inputAt(file, inputs_) : nullptr) {
        refusal_ = "the PDF file \"" + file + "\" would overwrite the " + describeInput(*input);
        return ravo::print2::HaruPdfCreator::kWriteFailure;
    }
    return creator_.createPdf(request, printData, factory, pluginProperties, pageDescription, multipleBlocks, reserved,
                              last);
}

const std::string& InputGuardingPdfCreator::lastError() const {
    return refusal_.empty() ? creator_.lastError() : refusal_;
}

}  // namespace ravo::cli
