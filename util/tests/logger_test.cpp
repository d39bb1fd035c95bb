#include <gtest/gtest.h>

#include <algorithm>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include "ravo/host/StandInHost.h"
#include "util/Logger.h"

using ravo::host::hostLogger;
using ravo::util::getLogger;
using ravo::util::TraceScope;

namespace {

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ravo::host::setLoggerAvailable(true);
        hostLogger().clear();
    }
    void TearDown() override {
        ravo::host::setLoggerAvailable(true);
        hostLogger().clear();
    }
};

std::size_t countCalls(const std::string& call) {
    const std::vector<std::string> calls = ravo::host::recordedCalls();
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

// Leaves three lines when a logger is present: the opening line at level 2, "working" at level 1,
// and the closing line at level 2, which the destructor of the scope writes while the stack
// unwinds.
void tracedOperationThatThrows() {
    TraceScope trace(2, "ravo::zal2::ErklaerungssteuerReader::readEds");
    ravo::util::writeLog(1, "working");
    throw std::runtime_error("kaputt");
}

}  // namespace

TEST_F(LoggerTest, FactoryLookedUpOnceAndCalledEveryTime) {
    ravo::host::clearRecordedCalls();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(getLogger(), &hostLogger());
    }
    // The lookup happens at most once per process (earlier tests may have made it).
    EXPECT_LE(countCalls("getFactoryFuncById(8)"), 1u);
    EXPECT_EQ(countCalls("LoggerFactory()"), 5u);
    // With the record emptied again, a count of 0 shows that the loop above has already settled
    // the lookup, while the factory itself still runs once for each of the two calls.
    ravo::host::clearRecordedCalls();
    getLogger();
    getLogger();
    EXPECT_EQ(countCalls("getFactoryFuncById(8)"), 0u);
    EXPECT_EQ(countCalls("LoggerFactory()"), 2u);
}

TEST_F(LoggerTest, TraceLinesAlsoWhenLeftByAnException) {
    EXPECT_THROW(tracedOperationThatThrows(), std::runtime_error);
    const auto lines = hostLogger().lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, 2u);
    EXPECT_EQ(lines[0].text, "{{ >>ravo::zal2::ErklaerungssteuerReader::readEds<<");
    EXPECT_EQ(lines[1].level, 1u);
    EXPECT_EQ(lines[2].level, 2u);
    EXPECT_EQ(lines[2].text, "}} >>ravo::zal2::ErklaerungssteuerReader::readEds<<");
}

TEST_F(LoggerTest, EmptyNameAndLevel) {
    { TraceScope trace(1, ""); }
    const auto lines = hostLogger().lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "{{ >><<");
    EXPECT_EQ(lines[1].text, "}} >><<");
    EXPECT_EQ(lines[0].level, 1u);
    EXPECT_EQ(lines[1].level, 1u);
}

// Without a host logger nothing is written and nothing fails.
TEST_F(LoggerTest, NoLoggerMeansNoLogging) {
    ravo::host::setLoggerAvailable(false);
    EXPECT_EQ(getLogger(), nullptr);
    ravo::util::writeLog(4, "Fehler");
    EXPECT_FALSE(ravo::util::isLogEnabled(4));
    EXPECT_THROW(tracedOperationThatThrows(), std::runtime_error);
    { TraceScope trace(2, "x"); }
    EXPECT_TRUE(hostLogger().lines().empty());

    // A scope keeps the logger it started with.
    ravo::host::setLoggerAvailable(true);
    {
        TraceScope trace(2, "y");
        ravo::host::setLoggerAvailable(false);
    }
    // Both lines arrive, the closing one too, although the host no longer offers a logger when the
    // scope ends.
    EXPECT_EQ(hostLogger().lines().size(), 2u);
}

TEST_F(LoggerTest, WriteLogAndEnabled) {
    hostLogger().setMinimumLevel(2);
    ravo::util::writeLog(3, "Warnung");
    EXPECT_TRUE(ravo::util::isLogEnabled(2));
    EXPECT_FALSE(ravo::util::isLogEnabled(1));
    // The fixture does not call this setter, so the level is put back here before the next test
    // runs.
    hostLogger().setMinimumLevel(0);
    const auto lines = hostLogger().lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 3u);
    EXPECT_EQ(lines[0].text, "Warnung");
}

namespace {
// Groups digits by threes with a dot, so a stream that picks up this locale prints 1234567 as
// 1.234.567.
struct GroupingPunct : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
}  // namespace

TEST_F(LoggerTest, LogTextsUseTheClassicLocale) {
    // The new locale owns the facet and deletes it with its last copy, so there is no delete here.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new GroupingPunct));
    const std::string text = ravo::util::composeLogText("Beginne PDF-Erstellung von ", 1234567, " Nutzdatenbloecken");
    // Built while the grouping locale is global, since a standard stream takes its locale at
    // construction.
    ravo::util::LogTextStream out;
    out << 1234567;
    // Restored before the checks, so that failure messages and later tests do not run under the
    // grouping locale.
    std::locale::global(previous);
    EXPECT_EQ(text, "Beginne PDF-Erstellung von 1234567 Nutzdatenbloecken");
    EXPECT_EQ(out.str(), "1234567");
}
