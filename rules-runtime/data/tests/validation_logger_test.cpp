/*
 * Pins down the exact lines, level queries and arithmetic of ValidationLogger and intToString. A
 * recording logger is wrapped with a chosen set of enabled levels; it keeps the lines it receives
 * and the levels it is asked about, so a test can tell whether a line was written and which level
 * decided it. A fake data store counts position lookups, which shows whether text was built
 * needlessly. Timing tests match patterns, since real durations vary, while the conversion to
 * microseconds is tested with fixed time points.
 */
#include "rules-runtime/data/ValidationLogger.h"

#include "testing/FakeRuntime.h"

#include <chrono>
#include <climits>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kavrelrules_54_0 {
namespace {

using runtime_test::FakeDaten;
using runtime_test::LogLine;
using runtime_test::RecordingLogger;
using runtime_test::TestIdentifier;
using std::chrono::nanoseconds;

TEST(ValidationLogger, RuleTraceLinesAskForInfo) {
    RecordingLogger wrapped({"info"});
    ValidationLogger logger(&wrapped);
    FakeDaten daten;
    const TestIdentifier field("6000302", {1, 1});
    daten.setPfad(field, "/[]/6000302[1]");

    logger.ruleNotEvaluated("Euer_600003", "Feld nicht zulaessig.");
    logger.ruleFired("Euer_600003", field, &daten);
    logger.ruleChecked("Euer_600003");

    // Two of the lines go out at debug although the wrapped logger enables info alone, so it is
    // the info level that gates the rule trace, not the level of the line itself.
    EXPECT_EQ(wrapped.lines, (std::vector<LogLine>{
                                 {"debug", "Regel <Euer_600003> wird nicht ausgewertet. Feld nicht zulaessig."},
                                 {"debug", "Regel 'Euer_600003' feuert fuer '/[]/6000302[1]'"},
                                 {"info", "Regel 'Euer_600003' wird geprueft."},
                             }));
    EXPECT_EQ(wrapped.asked, (std::vector<std::string>{"info", "info", "info"}));
}

// All levels but info are enabled here, so silence can come from the info query alone. The timer
// then hands out the default time point, and both duration methods write nothing.
TEST(ValidationLogger, WithInfoDisabledNothingIsBuiltNorTimed) {
    RecordingLogger wrapped({"trace", "debug", "warn", "error", "fatal"});
    ValidationLogger logger(&wrapped);
    FakeDaten daten;
    const TestIdentifier field("6000302", {1, 1});

    logger.ruleNotEvaluated("r", "grund");
    logger.ruleFired("r", field, &daten);
    logger.ruleChecked("r");
    const ValidationLogger::TimePoint start = logger.startTimer();
    logger.stopTimer("Die formale Pruefung benoetigt ", start);
    logger.logRuleTime("Euer_600003", 1, start);

    EXPECT_TRUE(wrapped.lines.empty());
    EXPECT_EQ(daten.formatPfadCalls, 0);
    EXPECT_EQ(start, ValidationLogger::TimePoint());
}

// Plain lines are passed on without a level check: six lines arrive although just warn and fatal
// are enabled. Callers who want to save the text must ask for the level first.
TEST(ValidationLogger, PlainLinesAndLevelQueriesAreForwarded) {
    RecordingLogger wrapped({"warn", "fatal"});
    ValidationLogger logger(&wrapped);
    logger.debug("d");
    logger.info("i");
    logger.trace("t");
    logger.error("e");
    logger.fatal("f");
    logger.warn("w");
    EXPECT_EQ(wrapped.lines,
              (std::vector<LogLine>{
                  {"debug", "d"}, {"info", "i"}, {"trace", "t"}, {"error", "e"}, {"fatal", "f"}, {"warn", "w"}}));
    const std::vector<bool> answers = {logger.isTraceEnabled(), logger.isInfoEnabled(),  logger.isDebugEnabled(),
                                       logger.isWarnEnabled(),  logger.isErrorEnabled(), logger.isFatalEnabled()};
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, true, false, true}));
    EXPECT_EQ(logger.getLogger(), &wrapped);
}

// Without a wrapped logger the calls must neither crash nor report a level as enabled, and the
// timer behaves as it does with info disabled.
TEST(ValidationLogger, NullLoggerIsSilent) {
    ValidationLogger logger(nullptr);
    logger.info("i");
    logger.ruleChecked("r");
    EXPECT_FALSE(logger.isInfoEnabled());
    EXPECT_EQ(logger.startTimer(), ValidationLogger::TimePoint());
}

TEST(ValidationLogger, DurationLines) {
    RecordingLogger wrapped({"info"});
    ValidationLogger logger(&wrapped);
    const ValidationLogger::TimePoint start = logger.startTimer();
    EXPECT_NE(start, ValidationLogger::TimePoint());
    // Index 1 is left out of the line, while index 3 appears in parentheses after the rule id.
    logger.logRuleTime("Euer_600003", 1, start);
    logger.logRuleTime("Euer_600003", 3, start);
    // The text ends in a blank and the logger adds ": ", hence the blank before the colon in the
    // third pattern.
    logger.stopTimer("Die Validierung der neuen Schnittstelle benoetigt ", start);
    ASSERT_EQ(wrapped.lines.size(), 3u);
    const std::regex patterns[] = {std::regex(R"(Euer_600003: \d+ microsec)"),
                                   std::regex(R"(Euer_600003\(3\): \d+ microsec)"),
                                   std::regex(R"(Die Validierung der neuen Schnittstelle benoetigt : \d+ microsec)")};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(wrapped.lines[i].level, "info");
        EXPECT_TRUE(std::regex_match(wrapped.lines[i].text, patterns[i])) << wrapped.lines[i].text;
    }
}

// Durations are cut, not rounded to the nearest: 1999 ns gives 1 and -1999 ns gives -1, where
// rounding down would give -2. One nanosecond past 2147483647999 makes 2147483648 microseconds,
// whose low 32 bits read as INT_MIN.
TEST(ValidationLogger, ElapsedMicrosecondsRoundTowardZeroInThirtyTwoBits) {
    const ValidationLogger::TimePoint start(nanoseconds(5'000'000));
    const struct {
        long long nanos;
        std::int32_t micros;
    } cases[] = {
        {0, 0},
        {999, 0},  // below one microsecond
        {1000, 1},
        {1999, 1},
        {-1999, -1},
        {2'147'483'647'999LL, INT_MAX},
        {2'147'483'648'000LL, INT_MIN},  // only the low 32 bits are kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nanos);
        EXPECT_EQ(ValidationLogger::elapsedMicroseconds(start, start + nanoseconds(c.nanos)), c.micros);
    }
}

TEST(IntToString, WritesPlainDecimal) {
    EXPECT_EQ(intToString(0), "0");
    EXPECT_EQ(intToString(1234567), "1234567");
    EXPECT_EQ(intToString(-42), "-42");
    // The magnitude of INT_MIN does not fit an int, so a conversion that negates the value first
    // would overflow here.
    EXPECT_EQ(intToString(INT_MIN), "-2147483648");
}

}  // namespace
}  // namespace kavrelrules_54_0
