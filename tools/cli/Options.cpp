/*
 * Ties each command-line option to its spelling, its help text and the member of Options that
 * receives its value. addOption binds those members to a CLI11 app by reference, so the Options
 * object must outlive the parse that fills it. Beside that path, jsonAsked scans the raw words
 * without an app, and relies on optionTakesValue to tell options from values. Both compare words
 * with the spellings from optionName, while addOption repeats them as literals, so a renamed
 * option has to change in both places.
 */
#include "Options.h"

#include "CommandLineParser.h"

#include "TestDate.h"

namespace ravo::cli {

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
        case Opt::MaxInputSize: return "--max-input-size";
    }
    // Reached only by a value outside the enumerators; an empty text rather than null keeps
    // comparisons with a string_view valid.
    return "";
}

namespace {

// A null command becomes an empty name, since a std::string must not be built from null, and so
// gets the general text at the end.
std::string outputHelp(const char* command) {
    const std::string name = command == nullptr ? "" : command;
    if (name == "write") {
        return "File of the data block, in an existing directory and without \"%t\" (default: stdout; the report "
               "then goes to stderr)";
    }
    if (name == "print") {
        return "Required: the PDF file, in an existing directory and without \"%t\", or an existing directory for "
               "<declaration name>.pdf (a declaration holds one data block: one file)";
    }
    return "write: file of the data block (default: stdout); print: PDF file or directory; never with \"%t\"";
}

}  // namespace

// The list must match the options that addOption declares with add_option rather than add_flag; if
// one were missing, jsonAsked would read its value as an option. Only the whole word matches, so
// "--host=x" does not claim the word after it.
bool optionTakesValue(std::string_view word) {
    for (const Opt opt :
         {Opt::Module, Opt::Host, Opt::Form, Opt::Rules, Opt::TestDate, Opt::Output, Opt::MaxInputSize}) {
        if (word == optionName(opt)) return true;
    }
    return false;
}

bool jsonAsked(int argc, const char* const* argv) {
    static constexpr std::string_view kWithValue = "--json=";
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") break;
        if (word == optionName(Opt::Json)) {
            json = true;
        } else if (word.starts_with(kWithValue)) {
            // The parser's own reading of a flag's value; it takes an empty
            // one for the flag given, and refuses a value it cannot read.
            const std::string value(word.substr(kWithValue.size()));
            bool given = true;
            // An unreadable value leaves the earlier answer standing: "--json --json=false" ends
            // as false, "--json --json=maybe" as true.
            if (value.empty() || CLI::detail::lexical_cast(value, given)) json = given;
        } else if (optionTakesValue(word)) {
            // Steps over the value; where the option is the last word, the index passes argc and
            // the loop ends.
            ++i;
        }
    }
    return json;
}

void addOption(CLI::App& app, Opt opt, Options& o, const char* command) {
    switch (opt) {
        case Opt::Module: app.add_option("--module", o.modulePath, "Path of the module to load"); break;
        case Opt::Host:
            app.add_option("--host", o.hostProfile,
                           "Host profile: a JSON document with the host's answers (settings, flags, tax-office "
                           "reference data); examples/host-profile.json shows every entry with its default");
            break;
        case Opt::Json: app.add_flag("--json", o.json, "Write one JSON document on stdout (--json=false: text)"); break;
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
        case Opt::TestDate:
            app.add_option("--test-date", o.testDate,
                           std::string("Test date the rules check against: ") + kTestDateForms +
                               " (midnight when no time is given). " + kTestDateNeedsTestCase);
            break;
        case Opt::Output: app.add_option("-o", o.output, outputHelp(command)); break;
        case Opt::MaxInputSize:
            // Bound as plain text without a check, so the parser accepts any word here; type_name
            // changes only the help.
            app.add_option("--max-input-size", o.maxInputSize,
                           "Largest declaration read, in bytes or with K, M or G (default: 256M)")
                ->type_name("SIZE");
            break;
    }
}

}  // namespace ravo::cli
