// Resolving "${name}" references in template texts: the text resolved at
// once and the text parsed once and resolved from its segments give the same,
// for plain texts, nested and unknown names, names made of references, kept
// page references, unclosed and stray characters, the depth bound and the
// size bound.

#include <gtest/gtest.h>

#include <string>

#include "../EngineClasses.h"
#include "ravo/print2/FormatState.h"
#include "ravo/print2/PrintException.h"

using ravo::print2::BaseIntrusivePtr;
using ravo::print2::FormatState;
using ravo::print2::FormatStateVariables;
using ravo::print2::PrintException;
using ravo::print2::detail::kMaxResolvedBytes;
using ravo::print2::detail::parseReferences;
using ravo::print2::detail::resolveParsed;
using ravo::print2::detail::resolveReferences;

namespace {

BaseIntrusivePtr<FormatStateVariables> store(FormatState& state) {
    BaseIntrusivePtr<FormatStateVariables> vars = state.enterElement(nullptr);
    vars->setStringVariable("a", "A");
    vars->setStringVariable("leer", "");
    vars->setStringVariable("innen", "<${a}>");
    vars->setStringVariable("seite", "S \\${haru.seitennummer}");
    vars->setStringVariable("kreis", "${kreis}x");
    vars->setStringVariable("offen", "${a");
    vars->setStringVariable("mit blank", "B");
    vars->setStringVariable("teil.A", "innen A");
    vars->setStringVariable("teil.", "ohne");
    return vars;
}

TEST(References, ParsedOnceResolvesAsTheWholeText) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"ohne Verweis", "ohne Verweis"},
        {"${a}", "A"},
        {"x${a}y${a}z", "xAyAz"},
        {"${a}${a}", "AA"},
        {"${leer}|${unbekannt}|", "||"},
        {"${innen}", "<A>"},
        {"${seite}", "S \\${haru.seitennummer}"},
        {"\\${a} ${a}", "\\${a} A"},
        {"\\${a", "\\${a"},
        {"vor ${a", "vor ${a"},
        {"${offen}!", "${a!"},
        {"$ und \\ und $a und $${a}", "$ und \\ und $a und $A"},
        {"\\\\${a}", "\\\\${a}"},
        {"${}", ""},
        {"${mit blank}", "B"},
        {"${a}}", "A}"},
        // A name made of references: they are resolved first.
        {"${teil.${a}}", "innen A"},
        {"[${teil.${a}}|${a}]", "[innen A|A]"},
        {"${teil.${leer}}", "ohne"},
        {"${teil.${unbekannt}x}", ""},
        {"${teil.${a}", "${teil.${a}"},
        {"\\${teil.${a}}", "\\${teil.${a}}"},
        // A name that refers to itself stops at the depth bound.
        {"${kreis}", std::string(16, 'x')},
    };
    FormatState state;
    const auto vars = store(state);
    for (const Case& c : cases) {
        EXPECT_EQ(resolveReferences(c.text, *vars), c.expected) << c.text;
        EXPECT_EQ(resolveParsed(parseReferences(c.text), *vars), c.expected) << c.text;
    }
}

TEST(References, ParsedTextResolvesAnewWhenTheValuesChange) {
    FormatState state;
    const auto vars = store(state);
    const auto parsed = parseReferences("[${a}]");
    EXPECT_EQ(resolveParsed(parsed, *vars), "[A]");
    vars->setStringVariable("a", "neu");
    EXPECT_EQ(resolveParsed(parsed, *vars), "[neu]");
}

TEST(References, ResultPastTheBoundIsRefused) {
    FormatState state;
    const auto vars = store(state);
    vars->setStringVariable("gross", std::string(kMaxResolvedBytes / 2 + 1, 'g'));
    for (const std::string text : {"${gross}${gross}", "${gross}x${a}${gross}"}) {
        EXPECT_THROW(static_cast<void>(resolveReferences(text, *vars)), PrintException) << text;
        EXPECT_THROW(static_cast<void>(resolveParsed(parseReferences(text), *vars)), PrintException) << text;
    }
    EXPECT_EQ(resolveParsed(parseReferences("${gross}"), *vars).size(), kMaxResolvedBytes / 2 + 1);
}

}  // namespace
