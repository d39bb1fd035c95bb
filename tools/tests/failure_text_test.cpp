// The command's own line before a failed step's message: what it says the
// failure is, by the status and the module's text.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "cli/FailureText.h"

namespace {

struct Case {
    const char* name;
    const char* step;
    std::uint32_t status;
    const char* detail;
    const char* firstLine;  // the command's own line
};

class StepFailureLines : public testing::TestWithParam<Case> {};

TEST_P(StepFailureLines, SayWhatWentWrong) {
    const Case& c = GetParam();
    std::ostringstream err;
    ravo::cli::writeStepFailure(err, c.step, "d.xml", c.status, c.detail);
    const std::string text = err.str();
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_EQ(first, c.firstLine) << text;
    // The module's text always follows on the step's own line.
    EXPECT_NE(text.find(std::string("ended with status ") + std::to_string(c.status)), std::string::npos) << text;
    EXPECT_NE(text.find(c.detail), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StepFailureLines,
    testing::Values(
        // A declaration too large for the print engine is no fault of the module.
        Case{"PageBound", "print", 610001001,
             "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: Druckvorlage: mehr als 20000 Seiten",
             "euer2016: the declaration \"d.xml\" needs more than 20000 pages, the most the print engine makes of "
             "one data block; it is not printed"},
        // Another fault of the print engine is.
        Case{"OtherPrintFault", "print", 610001001,
             "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: Druckvorlage: keine Konfiguration",
             "euer2016: printing the declaration \"d.xml\" failed on a fault inside the module, not in the "
             "declaration; the module's message follows"},
        // Words that only look like the bound are no bound.
        Case{"NoNumber", "print", 610001001,
             "Es wurde eine Ausnahme beim Druck erzeugt und gefangen: Druckvorlage: mehr als viele Seiten",
             "euer2016: printing the declaration \"d.xml\" failed on a fault inside the module, not in the "
             "declaration; the module's message follows"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
