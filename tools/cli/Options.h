// The options of the command-line host: what they hold, their names, and how
// each is declared to the command-line parser.
#pragma once

#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace ravo::cli {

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
    // The largest declaration that is read, as given to --max-input-size
    // (empty: 256 MiB; see InputFile.h).
    std::string maxInputSize;
    // The subcommand's argument: FILE, NAME or FIELD.
    std::string argument;
    // --version, taken before the subcommand only.
    bool version = false;
};

enum class Opt { Module, Host, Json, Log, Form, Rules, TestCase, TestDate, Output, MaxInputSize };

inline constexpr Opt kSharedOptions[] = {Opt::Module, Opt::Host, Opt::Json, Opt::Log};
inline constexpr Opt kCommandOptions[] = {Opt::Form,     Opt::Rules,  Opt::TestCase,
                                          Opt::TestDate, Opt::Output, Opt::MaxInputSize};

// The option's name as CLI11 knows it.
const char* optionName(Opt opt);

// Declares the option; the help of -o and --host says what they are to the
// subcommand (null: to the whole command).
void addOption(CLI::App& app, Opt opt, Options& o, const char* command = nullptr);

// Whether the option (as written, "--host" or "-o") takes the next word as its value.
bool optionTakesValue(std::string_view word);

// Whether the words of the command line (argv[1] on) ask for JSON as the
// parser reads them, also where it cannot parse them: "--json", or
// "--json=VALUE" with a value the parser takes for a flag ("true", "1",
// "yes", "on" and the like; "false", "0", "no", "off" and the like ask for
// text), the last one counting. A word that is the value of an option taking
// one ("--host --json") and the words after "--" are no options.
bool jsonAsked(int argc, const char* const* argv);

// The help's footers: the exit statuses of the command, of check, write
// and print, and of the subcommands that ask the module, which check no
// declaration.
inline constexpr const char* kInfoExitStatusHelp =
    "Exit status: 0 the module answered; 2 it could not, or bad usage. The reason is on stderr.";
inline constexpr const char* kSchemaExitStatusHelp =
    "Exit status: 0 the module answered; 2 it does not carry the schema named or could not answer, or bad usage. "
    "The reason is on stderr.";
inline constexpr const char* kSelectListExitStatusHelp =
    "Exit status: 0 the field has a select list; 2 it has none, the data type has no such field, or bad usage. "
    "The reason is on stderr.";
inline constexpr const char* kExitStatusHelp =
    "Exit status: 0 no errors (hints at most); 1 errors found; 2 the declaration was not checked (unreadable, "
    "refused, or a step failed), or bad usage. The reason is on stderr.";

}  // namespace ravo::cli
