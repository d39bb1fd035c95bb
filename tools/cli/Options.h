// The options of the command-line host: what they hold, their names, and how
// each is declared to the command-line parser.
#pragma once

#include <string>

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
    // The subcommand's argument: FILE, NAME or FIELD.
    std::string argument;
};

enum class Opt { Module, Host, Json, Log, Form, Rules, TestCase, TestDate, Output };

inline constexpr Opt kSharedOptions[] = {Opt::Module, Opt::Host, Opt::Json, Opt::Log};
inline constexpr Opt kCommandOptions[] = {Opt::Form, Opt::Rules, Opt::TestCase, Opt::TestDate, Opt::Output};

// The option's name as CLI11 knows it.
const char* optionName(Opt opt);

void addOption(CLI::App& app, Opt opt, Options& o);

}  // namespace ravo::cli
