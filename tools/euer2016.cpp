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
// The pieces live in tools/cli/: the options, the session with the module,
// one declaration's run, the text and JSON reports, and the subcommands.
//
// Output: text for people by default; with --json one JSON document on stdout.
// Exit status: 0 success (or hints only), 1 errors found, 2 any other status,
// an unreadable file or bad usage (with a message on stderr).

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/CliBasics.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/Session.h"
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
