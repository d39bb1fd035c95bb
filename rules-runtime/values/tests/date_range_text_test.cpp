/*
 * Checks how a text holding two dates is split, given years and turned into parsers, and how the
 * resulting ranges compare. A range such as 01.11.-31.01. carries no year, so one has to be chosen
 * for each end, and a year change setting decides which end moves when the range runs over New
 * Year. Parsing a range text combines the steps: split, place the years, prepare a parser for each
 * end. DatumBereich then stands for a finished range with validity and overlap.
 */
#include "rules-runtime/values/DateRangeText.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>
#include "testing/TestNames.h"

namespace kavrelrules_54_0 {
namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

// Start and end are compared as raw text; nothing here has to be a date.
struct SplitCase {
    const char* text;
    const char* separator;
    const char* start;
    const char* end;
};

class SplitDateRange : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitDateRange, AppendsStartAndEnd) {
    const SplitCase& c = GetParam();
    // The entry already there has to survive, since the function appends to the vector and does
    // not clear it.
    std::vector<std::string> out = {"kept"};
    splitDateRange(c.text, c.separator, out);
    ASSERT_EQ(out.size(), 3U);
    EXPECT_EQ(out[0], "kept");
    EXPECT_EQ(out[1], c.start);
    EXPECT_EQ(out[2], c.end);
}

// The cut is made at the first separator and the rest, further separators included, goes to the
// end. If the separator does not occur, the whole text serves as both start and end. An empty
// separator cuts in the middle, rounded down: abcde has 5 characters, 5 / 2 = 2, giving ab and
// cde.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitDateRange,
    ::testing::Values(SplitCase{"01.01.2016-31.12.2016", "-", "01.01.2016", "31.12.2016"},
                      SplitCase{"01.01.2016-31.12.2016", "/", "01.01.2016-31.12.2016", "01.01.2016-31.12.2016"},
                      SplitCase{"0101201631122016", "", "01012016", "31122016"}, SplitCase{"abcde", "", "ab", "cde"},
                      SplitCase{"01.01.-31.03.-x", "-", "01.01.", "31.03.-x"},
                      SplitCase{"-31.12.2016", "-", "", "31.12.2016"}, SplitCase{"01.01.2016-", "-", "01.01.2016", ""},
                      SplitCase{"", "-", "", ""}),
    [](const auto& info) { return testnames::from(info.param.text, info.param.separator); });

struct YearsCase {
    const char* start;
    const char* end;
    const char* format;
    // 1 moves the end of a wrapping range to the next year, 2 moves its start to the previous one.
    // Other values, such as 0 and 5, leave both ends in the given year.
    std::int32_t yearChange;
    std::int32_t startYear;
    std::int32_t endYear;
};

class RangeYears : public ::testing::TestWithParam<YearsCase> {};

TEST_P(RangeYears, PlacesRangesOverTheTurnOfTheYear) {
    const YearsCase& c = GetParam();
    // Filled with three numbers to show that the old content is replaced, unlike in
    // splitDateRange.
    std::vector<std::int32_t> years = {1, 2, 3};
    rangeYears(c.format, c.start, c.end, c.yearChange, 2016, true, years);
    EXPECT_EQ(years, (std::vector<std::int32_t>{c.startYear, c.endYear}));
}

// 01.11. to 31.01. wraps because the start lies after the end: with 2016 as the given year,
// setting 1 gives 2016 and 2017, setting 2 gives 2015 and 2016. A range in calendar order stays in
// one year whatever the setting.
INSTANTIATE_TEST_SUITE_P(Cases, RangeYears,
                         ::testing::Values(YearsCase{"01.11.", "31.01.", "dd.MM.", 1, 2016, 2017},
                                           YearsCase{"01.11.", "31.01.", "dd.MM.", 2, 2015, 2016},
                                           YearsCase{"01.11.", "31.01.", "dd.MM.", 0, 2016, 2016},
                                           YearsCase{"01.11.", "31.01.", "dd.MM.", 5, 2016, 2016},
                                           YearsCase{"01.01.", "31.12.", "dd.MM.", 1, 2016, 2016},
                                           YearsCase{"01.01.", "31.12.", "dd.MM.", 0, 2016, 2016},
                                           // the same day is no wrap
                                           YearsCase{"01.11.", "01.11.", "dd.MM.", 1, 2016, 2016},
                                           // the trailing separator is optional here
                                           YearsCase{"01.11", "31.01", "dd.MM.", 1, 2016, 2017},
                                           // texts that do not parse are not placed
                                           YearsCase{"xx.11.", "31.01.", "dd.MM.", 1, 2016, 2016},
                                           YearsCase{"31.11.", "31.01.", "dd.MM.", 1, 2016, 2016}),
                         [](const auto& info) {
                             return testnames::from(info.param.start, info.param.end, "yearChange",
                                                    info.param.yearChange);
                         });

TEST(RangeWrapsYear, TrialParsesInALeapYear) {
    // No year is passed, yet 29.02. has to parse for the comparison, which a common year would
    // prevent.
    EXPECT_TRUE(rangeWrapsYear("29.02.", "31.01.", "dd.MM.", false, 1));
    // The same reversed range does not count as wrapping when the year change is 0.
    EXPECT_FALSE(rangeWrapsYear("29.02.", "31.01.", "dd.MM.", false, 0));
    // 30 February exists in no year, so the end does not parse and the answer is false.
    EXPECT_FALSE(rangeWrapsYear("01.02.", "30.02.", "dd.MM.", false, 1));
    // formats with a year only ask whether the range is reversed
    EXPECT_TRUE(rangeWrapsYear("01.11.2016", "31.01.2016", "dd.MM.yyyy", false, 1));
    // With the later year written out, the start comes before the end and nothing wraps.
    EXPECT_FALSE(rangeWrapsYear("01.11.2016", "31.01.2017", "dd.MM.yyyy", false, 1));
}

struct ParseRangeCase {
    std::int32_t yearChange;
    const char* start;
    const char* end;
};

class ParseDateRangeText : public ::testing::TestWithParam<ParseRangeCase> {};

TEST_P(ParseDateRangeText, PreparesBothParsers) {
    const ParseRangeCase& c = GetParam();
    // An old parser in the vector must be gone afterwards, so that index 0 is the start and index
    // 1 the end.
    std::vector<DatumParser> parsers = {DatumParser("old", "dd")};
    parseDateRangeText("01.11.-31.01.", "-", "dd.MM.", false, 2016, c.yearChange, parsers);
    ASSERT_EQ(parsers.size(), 2U);
    EXPECT_EQ(parsers[0].value(), c.start);
    EXPECT_EQ(parsers[1].value(), c.end);
    EXPECT_EQ(parsers[0].format(), "dd.MM.yyyy");
    // Both parsers hold full dates by now, so the checked parse needs no further preparation.
    EXPECT_NO_THROW(parsers[0].parseChecked());
    EXPECT_NO_THROW(parsers[1].parseChecked());
}

INSTANTIATE_TEST_SUITE_P(Settings, ParseDateRangeText,
                         ::testing::Values(ParseRangeCase{1, "01.11.2016", "31.01.2017"},
                                           ParseRangeCase{2, "01.11.2015", "31.01.2016"},
                                           ParseRangeCase{0, "01.11.2016", "31.01.2016"}),
                         [](const auto& info) { return testnames::from("yearChange", info.param.yearChange); });

TEST(ParseDateRangeText, FormatsWithYearAndPackedRanges) {
    std::vector<DatumParser> parsers;
    // The year argument 2000 is ignored because both dates bring their own.
    parseDateRangeText("01.01.2016-31.12.2016", "-", "dd.MM.yyyy", false, 2000, 1, parsers);
    EXPECT_EQ(parsers[0].parseChecked(), time_from_string("2016-01-01 00:00:00"));
    EXPECT_EQ(parsers[1].parseChecked(), time_from_string("2016-12-31 00:00:00"));

    // The vector is used again without clearing; the indexes below hold because each call replaces
    // its content.
    parseDateRangeText("0111-3101", "-", "ddMM", false, 2016, 1, parsers);
    EXPECT_EQ(parsers[0].value(), "01112016");
    EXPECT_EQ(parsers[1].value(), "31012017");

    // with the optional trailing separator the end need not repeat it
    parseDateRangeText("01.11-31.01", "-", "dd.MM.", true, 2016, 1, parsers);
    // Neither end had a final dot, and the separator still stands before the added year.
    EXPECT_EQ(parsers[0].value(), "01.11.2016");
    EXPECT_EQ(parsers[1].value(), "31.01.2017");
}

// Checks no order, so a reversed range can be built on purpose.
DatumBereich range(const char* start, const char* end) {
    return DatumBereich(time_from_string(start), time_from_string(end));
}

TEST(DatumBereich, RefusesNotADateTime) {
    // Two pairs, one with the start missing and one with the end missing, so that a check of one
    // side alone would be noticed.
    for (const auto& [start, end] : {std::pair{ptime(), time_from_string("2016-01-01 00:00:00")},
                                     std::pair{time_from_string("2016-01-01 00:00:00"), ptime()}}) {
        try {
            DatumBereich(start, end);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(),
                         "Der Konstruktor DatumBereich darf nicht mit einem invaliden Datum aufgerufen werden.");
        }
    }
}

// A reversed range is accepted by the constructor and is merely reported as not valid, so callers
// have to ask. Start and end both belong to the range, which makes a single day valid and lets two
// ranges overlap on one shared day.
TEST(DatumBereich, ValidityAndOverlap) {
    const DatumBereich firstHalf = range("2016-01-01 00:00:00", "2016-06-30 00:00:00");
    const DatumBereich shortFirstHalf = range("2016-01-01 00:00:00", "2016-06-29 00:00:00");
    const DatumBereich secondHalf = range("2016-06-30 00:00:00", "2016-12-31 00:00:00");
    const DatumBereich reversed = range("2016-12-31 00:00:00", "2016-01-01 00:00:00");
    const DatumBereich oneDay = range("2016-06-30 00:00:00", "2016-06-30 00:00:00");

    EXPECT_TRUE(firstHalf.isValid());
    EXPECT_TRUE(oneDay.isValid());
    EXPECT_FALSE(reversed.isValid());

    EXPECT_TRUE(firstHalf.overlaps(secondHalf));  // the shared day
    EXPECT_TRUE(secondHalf.overlaps(firstHalf));
    // The first range ends on 29 June and the second starts on 30 June: neighbouring days do not
    // overlap.
    EXPECT_FALSE(shortFirstHalf.overlaps(secondHalf));
    EXPECT_FALSE(secondHalf.overlaps(shortFirstHalf));
    EXPECT_TRUE(oneDay.overlaps(firstHalf));
    EXPECT_FALSE(reversed.overlaps(firstHalf));
    EXPECT_FALSE(firstHalf.overlaps(reversed));
    // An invalid range overlaps nothing, not even itself, although its start and end are equal to
    // their own.
    EXPECT_FALSE(reversed.overlaps(reversed));

    // An empty list gives false.
    EXPECT_FALSE(firstHalf.overlapsAny({}));
    EXPECT_FALSE(secondHalf.overlapsAny({shortFirstHalf, reversed}));
    // One overlapping entry is enough, wherever it stands in the list; here it is the second.
    EXPECT_TRUE(secondHalf.overlapsAny({shortFirstHalf, firstHalf}));
}

}  // namespace
}  // namespace kavrelrules_54_0
