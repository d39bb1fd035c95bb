// euer2016: a command-line host for the EÜR 2016 module. It loads the module
// with the stand-in host library exactly as the host would and offers one
// subcommand per task:
//   info                 versions, service registrations (and whether each
//                        getter is exported), plug-in types, host calls
//   schema [NAME]        the main and second schema names and the version,
//                        or the inflated text of one embedded schema
//   check FILE           read, process and report a declaration
//   write FILE           the same, then write the data block (-o FILE or stdout)
//   print FILE           the same, then print it into one PDF file (-o FILE,
//                        or -o DIRECTORY)
//   select-list FIELD    the select list of a field
//
// Every option may stand before or after the subcommand; an option that the
// subcommand does not take is bad usage.
//
// The pieces live in tools/cli/: the options, the session with the module,
// one declaration's run, the text and JSON reports, and the subcommands.
//
// Output: text for people by default; with --json (in any spelling the
// parser takes for the flag: --json=true, --json=1, ...) one JSON document on
// stdout, also when the run is refused (bad usage, a declaration or an
// output refused before the module reads the declaration): then with
// "checked" false and the "failure" {step, reason}; --version and --help
// write their text into one as well.
// Exit status: 0 success (or hints only), 1 errors found, 2 any other status,
// an unreadable file or bad usage (with a message on stderr).

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/CommandLineParser.h"

#include "cli/CliBasics.h"
#include "cli/Commands.h"
#include "cli/FailureText.h"
#include "cli/JsonText.h"
#include "cli/MemoryReserve.h"
#include "cli/RefusalJson.h"
#include "cli/Options.h"
#include "cli/Session.h"
#include "cli/TestDate.h"
#include "ravo/host/HeapRetention.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/StandInHost.h"

namespace {

using namespace ravo::cli;

// ---- The command table ----

struct Command {
    const char* name;
    const char* description;
    const char* argument;      // name of the positional argument, or null
    const char* argumentHelp;  // its description
    bool argumentRequired;
    std::vector<Opt> options;  // taken beyond the shared ones
    int (*run)(const Options&);
    const char* footer;  // the exit statuses

};

// A path, read as a file: "-" is a file of that name, and a named pipe is
// read once its writer opens it.
constexpr const char* kDeclarationArgumentHelp =
    "The declaration (XML): a path; \"-\" is a file of that name, /dev/stdin reads standard input";

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"info",
         "Versions, service registrations and plug-in types of the module",
         nullptr,
         nullptr,
         false,
         {},
         runInfo,
         kInfoExitStatusHelp},
        {"schema",
         "Names and version of the declaration schemas, or the text of one of them",
         "NAME",
         "File name of the schema to show",
         false,
         {},
         runSchema,
         kSchemaExitStatusHelp},
        {"check",
         "Read, process and report a declaration",
         "FILE",
         kDeclarationArgumentHelp,
         true,
         {Opt::Form, Opt::Rules, Opt::TestCase, Opt::TestDate, Opt::MaxInputSize},
         runCheck,
         kExitStatusHelp},
        {"write",
         "Read and process a declaration, then write the data block that is sent",
         "FILE",
         kDeclarationArgumentHelp,
         true,
         {Opt::Form, Opt::Rules, Opt::TestCase, Opt::TestDate, Opt::Output, Opt::MaxInputSize},
         runWrite,
         kExitStatusHelp},
        {"print",
         "Read and process a declaration, then print it into one PDF file",
         "FILE",
         kDeclarationArgumentHelp,
         true,
         {Opt::Form, Opt::Rules, Opt::TestCase, Opt::TestDate, Opt::Output, Opt::MaxInputSize},
         runPrint,
         kExitStatusHelp},
        {"select-list",
         "The select list of a field",
         "FIELD",
         "The field: its number (6000017), a path beginning with '/', or \"\" for the lists of every field",
         true,
         {},
         runSelectList,
         kSelectListExitStatusHelp},
    };
    return table;
}

constexpr const char* kCommandHelpFooter =
    "The exit statuses of info, schema and select-list, and the argument of each subcommand: "
    "run euer2016 SUBCOMMAND --help.";

constexpr const char* kHelpFlagHelp = "Print this help (with --json in one JSON document) and exit";

// "check, write and print": the subcommands that take the option, in the
// table's order.
std::string takenBy(Opt opt) {
    std::vector<std::string> names;
    for (const Command& command : commands()) {
        if (std::find(command.options.begin(), command.options.end(), opt) != command.options.end()) {
            names.emplace_back(command.name);
        }
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return text;
}

// The command's own help lists each option under the subcommands that take
// it: those of every subcommand, then one group per set of subcommands.
void groupOptions(CLI::App& app) {
    for (const Opt o : kSharedOptions) app.get_option(optionName(o))->group("Options of every subcommand");
    for (const Opt o : kCommandOptions) app.get_option(optionName(o))->group("Options of " + takenBy(o));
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

// The first word that is neither an option nor an option's value: the
// subcommand as the user named it, or empty.
std::string subcommandWord(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") return {};
        if (!word.empty() && word.front() == '-') {
            if (optionTakesValue(word)) ++i;
            continue;
        }
        return std::string(word);
    }
    return {};
}

// A word that names no subcommand: CLI11 would only say that a subcommand
// is required.
void checkSubcommandName(const std::string& word) {
    if (word.empty()) return;
    const auto& table = commands();
    if (std::none_of(table.begin(), table.end(), [&](const Command& c) { return word == c.name; })) {
        std::string known;
        for (const Command& c : table) known += (known.empty() ? "" : ", ") + std::string(c.name);
        throw UsageError("unknown subcommand '" + word + "' (the subcommands are " + known + ")");
    }
}

bool knownSubcommand(const std::string& word) {
    const auto& table = commands();
    return std::any_of(table.begin(), table.end(), [&](const Command& c) { return word == c.name; });
}

// Where to read of the options: the subcommand's help, when one is named.
std::string helpPointer(const std::string& subcommand) {
    return knownSubcommand(subcommand) ? "run euer2016 " + subcommand + " --help for its usage"
                                       : "run euer2016 --help for the options";
}

// The end of a run that was refused: the lines on stderr and, with --json,
// the one document on stdout. Answers the exit status.
int refuse(const Options& opt, bool json, const std::string& subcommand, const std::string& step,
           const std::vector<std::string>& lines) {
    if (json) {
        std::cout << jsonText(refusalJson(opt, knownSubcommand(subcommand) ? subcommand : std::string(), step,
                                          lines.empty() ? std::string() : lines.front()),
                              2)
                  << "\n"
                  << std::flush;
    }
    for (const std::string& line : lines) std::cerr << "euer2016: " << line << "\n";
    return EXIT_USAGE;
}

// The exit status of a run whose output is written: what stdout did not
// take is lost, and that is no success.
int afterOutput(int status) {
    if (!(std::cout << std::flush)) {
        std::cerr << "euer2016: stdout did not take the output\n";
        return EXIT_USAGE;
    }
    return status;
}

// The command line taken apart and the subcommand run; answers the exit status.
int runCommand(int argc, char** argv, Options& opt) {
    CLI::App app{"euer2016: runs the EUER 2016 module through the stand-in host"};
    app.set_help_flag("-h,--help", kHelpFlagHelp);
    app.require_subcommand(0, 1);
    app.footer(std::string(kExitStatusHelp) + "\n" + kCommandHelpFooter);
    opt.modulePath = defaultModulePath();

    // Every option is known before the subcommand; the subcommand knows the
    // shared ones and its own, so they may also follow it.
    for (const Opt o : kSharedOptions) addOption(app, o, opt);
    app.get_option("--module")->capture_default_str();
    for (const Opt o : kCommandOptions) addOption(app, o, opt);
    app.add_flag("--version", opt.version,
                 "Print the versions of the command and of the module (with --json in one JSON document), then exit");
    groupOptions(app);
    std::vector<std::pair<CLI::App*, const Command*>> subcommands;
    for (const Command& command : commands()) {
        CLI::App* sub = app.add_subcommand(command.name, command.description);
        sub->fallthrough();  // an option it does not take reaches the top level, which names the fault
        sub->footer(command.footer);
        sub->set_help_flag("-h,--help", kHelpFlagHelp);
        for (const Opt o : kSharedOptions) addOption(*sub, o, opt, command.name);
        for (const Opt o : command.options) addOption(*sub, o, opt, command.name);
        if (command.argument) {
            sub->add_option(command.argument, opt.argument, command.argumentHelp)->required(command.argumentRequired);
        }
        subcommands.emplace_back(sub, &command);
    }

    // Until the parser has read the command line, JSON is asked for as it
    // would read it; then as it did.
    const bool jsonAskedFor = jsonAsked(argc, argv);
    const std::string named = subcommandWord(argc, argv);
    try {
        checkSubcommandName(named);
    } catch (const UsageError& e) {
        return refuse(opt, jsonAskedFor, named, e.step(), {e.what()});
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        if (!jsonAskedFor) return afterOutput(app.exit(e));
        std::cout << jsonText(textAnswerJson("usage", app.help()), 2) << "\n";
        return afterOutput(e.get_exit_code());
    } catch (const CLI::ParseError& e) {
        return refuse(opt, jsonAskedFor, named, "usage", {e.what(), helpPointer(named)});
    }
    const bool json = opt.json;

    // A failure other than a refusal of the command's own is the run's once
    // the subcommand runs; before, it is one of the command line (the host
    // profile).
    std::string step = "usage";
    try {
        if (opt.version) {
            step = "run";
            return afterOutput(runVersion(opt));
        }
        for (const auto& [sub, command] : subcommands) {
            if (!sub->parsed()) continue;
            try {
                checkOptionsApply(app, *command);
            } catch (const UsageError& e) {
                return refuse(opt, json, named, e.step(), {e.what(), helpPointer(command->name)});
            }
            if (!opt.hostProfile.empty()) {
                ravo::host::setActiveProfile(ravo::host::HostProfile::fromFile(opt.hostProfile));
            }
            checkTestDate(opt);
            step = "run";
            return afterOutput(command->run(opt));
        }
    } catch (const OptionError& e) {
        return refuse(opt, json, named, e.step(), {e.what(), helpPointer(named)});
    } catch (const UsageError& e) {
        return refuse(opt, json, named, e.step(), {e.what()});
    } catch (const std::exception& e) {
        return refuse(opt, json, named, step, runFailureLines(e, opt.log));
    }
    return refuse(opt, json, named, "usage",
                  {"a subcommand is required; run euer2016 --help for the subcommands"});
}

}  // namespace

int main(int argc, char** argv) {
    // The command owns its process: it keeps freed heap for the next request
    // (the host library leaves that to the program that embeds it).
    ravo::host::keepFreedHeap();
    // It also keeps some memory aside for saying that a run ran out of it.
    keepMemoryReserve();
    Options opt;
    try {
        return runCommand(argc, argv, opt);
    } catch (const std::exception& e) {
        // The memory ran out while the command line was taken apart or a
        // refusal was written: the run's failure, in a document when one
        // was asked for.
        try {
            return refuse(opt, opt.json || jsonAsked(argc, argv), subcommandWord(argc, argv), "run",
                          runFailureLines(e, false));
        } catch (...) {
            std::fputs("euer2016: the run ran out of memory\n", stderr);
            return EXIT_USAGE;
        }
    }
}
