/*
 * Checks the reading and writing of dates by format strings built from tokens such as dd, MM and
 * yyyy. A text is first matched against a pattern made from the format, then its numbers are
 * checked as a date, and the tests keep failures of these two steps apart. Parsers can also be
 * edited before parsing, where value and format have to change together so that they still fit.
 * The remaining tests cover writing, a validity check that depends on the current year, and
 * building dates from bare numbers. Where the current year matters, the clock is overridden.
 */
#include "rules-runtime/values/DateParser.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "util/Clock.h"
#include "testing/TestNames.h"

namespace kavrelrules_54_0 {
namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

// Raised when the text does not match the pattern of its format, so that there are no numbers to
// check.
const char* const kUnfitError = "ParserFehler - es konnte keine \"datumPartsList\" aufgebaut werden.";
// Raised when the text matches but its numbers do not form a date and time.
const char* const kPartsError =
    "ParserFehler - Die einzelnen Werte fuer Tag, Monat, Jahr, Stunde, Minute und Sekunde sind ungueltig.";

// Counts the microseconds from 1970 to the given time and uses them as the clock value. A ptime
// carries no time zone, so the text is taken as UTC; "1970-01-01 00:00:01" gives 1,000,000
// microseconds.
std::chrono::system_clock::time_point utcClock(const char* utc) {
    const ptime epoch(boost::gregorian::date(1970, 1, 1));
    return std::chrono::system_clock::time_point(
        std::chrono::microseconds((time_from_string(utc) - epoch).total_microseconds()));
}

// Unfit means that the text does not match the format, BadParts that it matches but names no real
// date or time.
enum class Outcome { Valid, Unfit, BadParts };

const char* outcomeName(Outcome o) {
    return o == Outcome::Valid ? "Valid" : o == Outcome::Unfit ? "Unfit" : "BadParts";
}

struct ParseCase {
    const char* value;
    const char* format;
    // Chooses the branch of the test and also enters the test name, so a row is reported with what
    // it was meant to show.
    Outcome outcome;
    const char* expected;  // for Valid
};

class CheckedParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CheckedParse, GivesDateOrTheRightRefusal) {
    const ParseCase& c = GetParam();
    // The parser is const: asking whether it is parseable and parsing it leave value and format as
    // they are, so the calls below may come in any order.
    const DatumParser parser(c.value, c.format);
    switch (c.outcome) {
        case Outcome::Valid:
            EXPECT_TRUE(parser.isParseable());
            EXPECT_EQ(parser.parseChecked(), time_from_string(c.expected));
            // For a valid text the checked and the unchecked parse agree; they part ways in the
            // other two outcomes.
            EXPECT_EQ(parser.parse(), time_from_string(c.expected));
            break;
        case Outcome::Unfit:
            EXPECT_FALSE(parser.isParseable());
            // The empty parts list is how a mismatch shows itself, and it is what the checked
            // parse complains about.
            EXPECT_TRUE(parser.datumPartsList().empty());
            try {
                parser.parseChecked();
                // ADD_FAILURE does not leave the test, so the check after the try block still
                // runs.
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), kUnfitError);
            }
            // the unchecked parse of a value that does not fit is 1 January 1970
            EXPECT_EQ(parser.parse(), time_from_string("1970-01-01 00:00:00"));
            break;
        case Outcome::BadParts:
            // Being parseable speaks of the pattern alone. 39.12.2016 has two, two and four digits
            // in the right places and counts as parseable.
            EXPECT_TRUE(parser.isParseable());
            try {
                parser.parseChecked();
                ADD_FAILURE() << "no error";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), kPartsError);
            }
            // The unchecked parse is not tested here because its result differs between these
            // rows: a wrong day throws, while hour 24 rolls over to the next day.
            break;
    }
}

// dd takes exactly two digits, d takes one or two, and the whole text has to match, so a trailing
// space is enough to fail. Missing parts come from 1 January 1970: "12.2016" is the first of
// December, "2016" the first of January. The accepted years run from 1400 to 9999, with 1399 as
// the first refused one below. 1900 divides by 100 but not by 400 and is no leap year, unlike
// 2000.
INSTANTIATE_TEST_SUITE_P(
    TokenLanguage, CheckedParse,
    ::testing::Values(ParseCase{"24.12.2016", "dd.MM.yyyy", Outcome::Valid, "2016-12-24 00:00:00"},
                      ParseCase{"1.2.2016", "d.M.yyyy", Outcome::Valid, "2016-02-01 00:00:00"},
                      ParseCase{"01.02.2016", "d.M.yyyy", Outcome::Valid, "2016-02-01 00:00:00"},
                      ParseCase{"24122016", "ddMMyyyy", Outcome::Valid, "2016-12-24 00:00:00"},
                      ParseCase{"12.2016", "MM.yyyy", Outcome::Valid, "2016-12-01 00:00:00"},
                      ParseCase{"2016", "yyyy", Outcome::Valid, "2016-01-01 00:00:00"},
                      ParseCase{"2016-03-05T07:08:09", "yyyy-MM-dd'T'HH:mm:ss", Outcome::Valid, "2016-03-05 07:08:09"},
                      ParseCase{"29.02.2016", "dd.MM.yyyy", Outcome::Valid, "2016-02-29 00:00:00"},
                      ParseCase{"29.02.2000", "dd.MM.yyyy", Outcome::Valid, "2000-02-29 00:00:00"},
                      ParseCase{"31.12.9999", "dd.MM.yyyy", Outcome::Valid, "9999-12-31 00:00:00"},
                      ParseCase{"01.01.1400", "dd.MM.yyyy", Outcome::Valid, "1400-01-01 00:00:00"},
                      // another separator than the format's
                      ParseCase{"24-12-2016", "dd.MM.yyyy", Outcome::Unfit, nullptr},
                      // the T separator must be T
                      ParseCase{"2016-03-05X07:08:09", "yyyy-MM-dd'T'HH:mm:ss", Outcome::Unfit, nullptr},
                      // a digit in a separator position is taken for a number
                      ParseCase{"2401122016", "dd.MM.yyyy", Outcome::Unfit, nullptr},
                      ParseCase{"1.1.2016", "dd.MM.yyyy", Outcome::Unfit, nullptr},
                      ParseCase{"24.12.2016 ", "dd.MM.yyyy", Outcome::Unfit, nullptr},
                      ParseCase{"", "dd.MM.yyyy", Outcome::Unfit, nullptr},
                      // two-digit years and lone letters stay literal letters
                      ParseCase{"24.12.16", "dd.MM.yy", Outcome::Unfit, nullptr},
                      ParseCase{"24.12.16", "", Outcome::Unfit, nullptr},
                      // fits the pattern, fails the part check
                      ParseCase{"39.12.2016", "dd.MM.yyyy", Outcome::BadParts, nullptr},
                      ParseCase{"00.12.2016", "dd.MM.yyyy", Outcome::BadParts, nullptr},
                      ParseCase{"24.13.2016", "dd.MM.yyyy", Outcome::BadParts, nullptr},
                      ParseCase{"24.00.2016", "dd.MM.yyyy", Outcome::BadParts, nullptr},
                      ParseCase{"31.04.2016", "dd.MM.yyyy", Outcome::BadParts, nullptr},
                      ParseCase{"31.06.2016", "dd.MM.yyyy", Outcome::BadParts, nullptr},
                      ParseCase{"29.02.2015", "dd.MM.yyyy", Outcome::BadParts, nullptr},
                      ParseCase{"29.02.1900", "dd.MM.yyyy", Outcome::BadParts, nullptr},
                      ParseCase{"24.12.1399", "dd.MM.yyyy", Outcome::BadParts, nullptr},
                      ParseCase{"2016-03-05T24:00:00", "yyyy-MM-dd'T'HH:mm:ss", Outcome::BadParts, nullptr},
                      // without a year February has 28 days, without a month every day up to 31 passes
                      ParseCase{"29.02", "dd.MM", Outcome::BadParts, nullptr},
                      ParseCase{"31", "dd", Outcome::Valid, "1970-01-31 00:00:00"}),
    [](const auto& info) {
        return testnames::from(info.param.value, info.param.format, outcomeName(info.param.outcome));
    });

// The date part is checked by Boost, whose errors for a bad day derive from std::out_of_range and
// pass through. The time part is added to midnight as a duration, so 24 hours on 5 March give 6
// March, 00:00.
TEST(DatumParser, UncheckedParsePassesCalendarErrors) {
    EXPECT_THROW(DatumParser("39.12.2016", "dd.MM.yyyy").parse(), std::out_of_range);
    EXPECT_THROW(DatumParser("31.04.2016", "dd.MM.yyyy").parse(), std::out_of_range);
    // time parts are not range-checked by the unchecked parse
    EXPECT_EQ(DatumParser("2016-03-05T24:00:00", "yyyy-MM-dd'T'HH:mm:ss").parse(),
              time_from_string("2016-03-06 00:00:00"));
}

// The pairs follow the order of the format, not a fixed one. Case matters in the letters: M is the
// month, m the minute.
TEST(DatumParser, PartsListPairsLettersWithNumbers) {
    const DatumPartsList parts = DatumParser("2016-03-05T07:08:09", "yyyy-MM-dd'T'HH:mm:ss").datumPartsList();
    const DatumPartsList expected = {{'y', 2016}, {'M', 3}, {'d', 5}, {'H', 7}, {'m', 8}, {'s', 9}};
    EXPECT_EQ(parts, expected);
}

// The two prepare variants differ in whether a missing trailing separator is tolerated.
enum class Op { AddYear, Align, PrepareOptional, PrepareStrict };

const char* opName(Op op) {
    // Indexed by the enum value, so the names must stay in the order of the enumerators; a new
    // operation needs its name at the same position.
    constexpr const char* kNames[] = {"AddYear", "Align", "PrepareOptional", "PrepareStrict"};
    return kNames[static_cast<int>(op)];
}

struct EditCase {
    const char* value;
    const char* format;
    Op op;
    // Used by the two prepare operations alone and left empty for the others. It is separate from
    // the parser's own format because the need for a year is judged by this one.
    const char* prepareFormat;
    const char* expectedValue;
    const char* expectedFormat;
};

class ParserEdits : public ::testing::TestWithParam<EditCase> {};

// Value and format are both compared, since a year added to one but not the other would leave a
// pair that no longer matches.
TEST_P(ParserEdits, ChangeValueAndFormatInStep) {
    const EditCase& c = GetParam();
    DatumParser parser(c.value, c.format);
    switch (c.op) {
        // The year is the same in all operations, so a row that expects 2016 can be used with any
        // of them.
        case Op::AddYear: parser.addYear(2016); break;
        case Op::Align: parser.alignTrailingSeparator(); break;
        case Op::PrepareOptional: parser.prepare(c.prepareFormat, true, 2016); break;
        case Op::PrepareStrict: parser.prepare(c.prepareFormat, false, 2016); break;
    }
    EXPECT_EQ(parser.value(), c.expectedValue);
    EXPECT_EQ(parser.format(), c.expectedFormat);
}

// Adding a year puts a separator before it when the format does not yet end in one: dd.MM gets
// .yyyy, dd.MM. gets yyyy, and ddMM has no separator to repeat. Formats that already have a year
// or contain a time stay unchanged. Aligning appends the final separator to whichever of value and
// format lacks it. In the strict case the value is not aligned first, so 24.12 becomes 24.122016,
// which does not fit dd.MM.yyyy.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParserEdits,
    ::testing::Values(EditCase{"24.12", "dd.MM", Op::AddYear, "", "24.12.2016", "dd.MM.yyyy"},
                      EditCase{"24.12.", "dd.MM.", Op::AddYear, "", "24.12.2016", "dd.MM.yyyy"},
                      EditCase{"2412", "ddMM", Op::AddYear, "", "24122016", "ddMMyyyy"},
                      EditCase{"24.12.2016", "dd.MM.yyyy", Op::AddYear, "", "24.12.2016", "dd.MM.yyyy"},
                      EditCase{"24.12 10", "dd.MM HH", Op::AddYear, "", "24.12 10", "dd.MM HH"},
                      EditCase{"24.12", "dd.MM.", Op::Align, "", "24.12.", "dd.MM."},
                      EditCase{"24.12.", "dd.MM", Op::Align, "", "24.12.", "dd.MM."},
                      EditCase{"24.12.", "dd.MM.", Op::Align, "", "24.12.", "dd.MM."},
                      EditCase{"2412", "ddMM", Op::Align, "", "2412", "ddMM"},
                      // a day-month value typed with or without its final separator
                      EditCase{"24.12", "dd.MM.", Op::PrepareOptional, "dd.MM.", "24.12.2016", "dd.MM.yyyy"},
                      EditCase{"24.12.", "dd.MM.", Op::PrepareOptional, "dd.MM.", "24.12.2016", "dd.MM.yyyy"},
                      // without the option the missing separator stays missing
                      EditCase{"24.12", "dd.MM.", Op::PrepareStrict, "dd.MM.", "24.122016", "dd.MM.yyyy"},
                      // the year follows the format argument, not the parser's own format
                      EditCase{"24.12", "dd.MM", Op::PrepareStrict, "dd.MM.yyyy", "24.12", "dd.MM"}),
    [](const auto& info) { return testnames::from(opName(info.param.op), info.param.value, info.param.format); });

TEST(DatumParser, PreparedDayMonthValuesParse) {
    for (const char* value : {"24.12", "24.12."}) {
        // Built afresh for each value because prepare rewrites the parser in place.
        DatumParser parser(value, "dd.MM.");
        parser.prepare("dd.MM.", true, 2016);
        EXPECT_EQ(parser.parseChecked(), time_from_string("2016-12-24 00:00:00")) << value;
    }
}

TEST(DateFormat, SeparatorsLettersAndYearNeed) {
    EXPECT_EQ(firstDateSeparator("dd.MM."), ".");
    // A format without separators gives an empty string, not an error.
    EXPECT_EQ(firstDateSeparator("yyyy"), "");
    EXPECT_EQ(firstDateSeparator("ddMMyyyy"), "");
    EXPECT_EQ(firstDateSeparator("yyyy-MM-dd'T'HH:mm:ss"), "-");
    // The search is not limited to the date tokens: here the first separator is the space before
    // the hour.
    EXPECT_EQ(firstDateSeparator("ddMM HH"), " ");

    EXPECT_EQ(dateFormatSeparators("dd.MM.yyyy"), (std::vector<char>{'.', '.'}));
    // The quotes are dropped and the T between them counts as a separator. Repeated separators are
    // kept, one entry for each position.
    EXPECT_EQ(dateFormatSeparators("yyyy-MM-dd'T'HH:mm:ss"), (std::vector<char>{'-', '-', 'T', ':', ':'}));
    EXPECT_TRUE(dateFormatSeparators("ddMMyyyy").empty());

    EXPECT_EQ(dateFormatLetters("dd.MM.yyyy"), (std::vector<char>{'d', 'M', 'y'}));
    // Gives one letter for each token in the order of the format, however often the token repeats
    // it.
    EXPECT_EQ(dateFormatLetters("yyyy-MM-dd'T'HH:mm:ss"), (std::vector<char>{'y', 'M', 'd', 'H', 'm', 's'}));
    EXPECT_EQ(dateFormatLetters("M/d/yyyy"), (std::vector<char>{'M', 'd', 'y'}));
    // yy is not a token of the parser, so it contributes no letter.
    EXPECT_TRUE(dateFormatLetters("yy").empty());

    // A year is needed when day and month are both there without one, since that is where a leap
    // day would depend on it. dd alone and MM.yyyy are left as they are.
    EXPECT_TRUE(needsYear("dd.MM."));
    EXPECT_TRUE(needsYear("ddMM"));
    EXPECT_FALSE(needsYear("dd.MM.yyyy"));
    EXPECT_FALSE(needsYear("MM.yyyy"));
    EXPECT_FALSE(needsYear("dd"));
}

TEST(DateFormat, PatternHasOneGroupPerTokenAndSeparator) {
    const Regex pattern = buildDatePattern("dd.MM.yyyy");
    const std::string value = "24.12.2016";
    RegexMatcher matcher(pattern, value);
    ASSERT_TRUE(matcher.matchesWhole());
    // One more than the five pieces of the format: dd, dot, MM, dot and yyyy.
    EXPECT_EQ(matcher.groupCount(), 6U);
    // a separator that is a pattern character is matched as a group, so the pattern compiles
    EXPECT_EQ(extractDateNumbers("24(12(2016", "dd(MM(yyyy"), (std::vector<std::uint16_t>{24, 12, 2016}));
    EXPECT_EQ(extractDateNumbers("24.12.2016", "dd.MM.yyyy"), (std::vector<std::uint16_t>{24, 12, 2016}));
    // One wrong separator empties the whole result; the numbers before it are not returned.
    EXPECT_TRUE(extractDateNumbers("24.12-2016", "dd.MM.yyyy").empty());
}

// Shares its name with a struct in the display tests. The unnamed namespace keeps the two apart
// when both are linked into one program.
struct FormatCase {
    const char* format;
    const char* expected;
};

class FormatDateTime : public ::testing::TestWithParam<FormatCase> {};

// Numbers are written with two digits even where the format has a single letter, so d.M.yyyy and
// dd.MM.yyyy give the same text.
TEST_P(FormatDateTime, WritesEveryPartInTheFormat) {
    EXPECT_EQ(formatDateTime(time_from_string("2016-03-05 07:08:09"), GetParam().format), GetParam().expected);
}

// Without letters the order is day, month, year and the zeros are dropped: 5, 3 and 2016 become
// 532016 with no separator and 5-3-2016 with a hyphen.
INSTANTIATE_TEST_SUITE_P(Cases, FormatDateTime,
                         ::testing::Values(FormatCase{"dd.MM.yyyy", "05.03.2016"}, FormatCase{"d.M.yyyy", "05.03.2016"},
                                           FormatCase{"dd.MM.", "05.03."}, FormatCase{"ddMMyyyy", "05032016"},
                                           FormatCase{"yyyy-MM-dd'T'HH:mm:ss", "2016-03-05T07:08:09"},
                                           FormatCase{"HH:mm", "07:08"}, FormatCase{"MM.yyyy", "03.2016"},
                                           // no letters: plain numbers with the first separator
                                           FormatCase{"", "532016"}, FormatCase{"-", "5-3-2016"}),
                         [](const auto& info) { return testnames::from(info.param.format); });

// The suite name is the same as that of the table above, but those runs are registered under the
// prefix Cases/, so the two do not collide.
TEST(FormatDateTime, LateTimesAndTheYear) {
    EXPECT_EQ(formatDateTime(time_from_string("1583-10-16 23:59:59"), "dd.MM.yyyy HH:mm:ss"), "16.10.1583 23:59:59");
}

struct ValidityCase {
    const char* value;
    const char* format;
    bool valid;
};

class ValidDateInFormat : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(ValidDateInFormat, In2016) {
    // Two-digit years are read relative to the current year, so the clock has to be fixed before
    // the check runs, or the results would change with the calendar.
    ravo::util::ScopedClockOverride clock(utcClock("2016-06-15 12:00:00"));
    const ValidityCase& c = GetParam();
    EXPECT_EQ(isValidDateInFormat(c.value, c.format), c.valid) << c.value << " / " << c.format;
}

// A two-digit year up to the current one belongs to this century, a later one to the last: with
// the clock in 2016, 16 means 2016 but 17 means 1917 and 96 means 1996. A date without a year
// gives February 28 days even though the clock shows a leap year, so 29.02. fails. Text and format
// must agree in length, and letters or a sign in the place of digits are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidDateInFormat,
    ::testing::Values(ValidityCase{"290216", "ddMMyy", true},   // 2016 is a leap year
                      ValidityCase{"290296", "ddMMyy", true},   // 1996
                      ValidityCase{"290217", "ddMMyy", false},  // 1917
                      ValidityCase{"290215", "ddMMyy", false}, ValidityCase{"310416", "ddMMyy", false},
                      ValidityCase{"300416", "ddMMyy", true}, ValidityCase{"311216", "ddMMyy", true},
                      ValidityCase{"122016", "MMyyyy", true}, ValidityCase{"132016", "MMyyyy", false},
                      ValidityCase{"002016", "MMyyyy", false}, ValidityCase{"29.02.", "dd.MM.", false},
                      ValidityCase{"28.02.", "dd.MM.", true}, ValidityCase{"1.1.2016", "dd.MM.yyyy", false},
                      ValidityCase{"2a.02.2016", "dd.MM.yyyy", false}, ValidityCase{"-1.02.2016", "dd.MM.yyyy", false},
                      ValidityCase{"29.02.2016", "dd.MM.yyyy", true}, ValidityCase{"29.02.1900", "dd.MM.yyyy", false},
                      ValidityCase{"29.02.2000", "dd.MM.yyyy", true},
                      // separators are not compared
                      ValidityCase{"24-12-2016", "dd.MM.yyyy", true}, ValidityCase{"2016", "yyyy", true},
                      // a day without a month cannot be checked
                      ValidityCase{"24.2016", "dd.yyyy", false},
                      // no known token
                      ValidityCase{"10", "HH", false}, ValidityCase{"", "", false}),
    [](const auto& info) { return testnames::from(info.param.value, info.param.format); });

TEST(ValidDateInFormat, TwoDigitYearFollowsTheClock) {
    {
        ravo::util::ScopedClockOverride clock(utcClock("2016-06-15 12:00:00"));
        // 00 is not later than 16, so it means 2000, a leap year.
        EXPECT_TRUE(isValidDateInFormat("290200", "ddMMyy"));  // 2000
    }
    {
        ravo::util::ScopedClockOverride clock(utcClock("1999-06-15 12:00:00"));
        // With 1999 as the current year, 00 falls into the 1900s, and 1900 had no 29 February.
        EXPECT_FALSE(isValidDateInFormat("290200", "ddMMyy"));  // 1900
    }
    {
        // the German date is already 2000 when UTC still shows 1999
        ravo::util::ScopedClockOverride clock(utcClock("1999-12-31 23:30:00"));
        // 23:30 UTC is 00:30 on 1 January 2000 in German winter time. The current year is
        // therefore 2000 and 00 means 2000; judged by UTC it would mean 1900 and the check would
        // fail.
        EXPECT_TRUE(isValidDateInFormat("290200", "ddMMyy"));
    }
}

TEST(ParseDateNoThrow, AddsTheYearAndNeverRaises) {
    DatumParser invalid("31.04.2016", "dd.MM.yyyy");
    // An impossible day, which makes parse throw, arrives here as not_a_date_time, so callers have
    // to test for that value.
    EXPECT_TRUE(parseDateNoThrow(invalid, 2016).is_not_a_date_time());

    DatumParser unfit("24-12-2016", "dd.MM.yyyy");
    // A text that does not match still gives 1 January 1970, so testing for not_a_date_time does
    // not reveal it.
    EXPECT_EQ(parseDateNoThrow(unfit, 2016), time_from_string("1970-01-01 00:00:00"));

    DatumParser dayMonth("24.12", "dd.MM");
    EXPECT_EQ(parseDateNoThrow(dayMonth, 2016), time_from_string("2016-12-24 00:00:00"));
    // The year is added to the caller's parser, not to a copy; afterwards it holds the completed
    // value and format.
    EXPECT_EQ(dayMonth.value(), "24.12.2016");
    EXPECT_EQ(dayMonth.format(), "dd.MM.yyyy");
}

TEST(DateFromNumbers, RefusalsGiveNotADateTime) {
    // The arguments run day, month, year. Swapping the first two goes unnoticed for days up to 12.
    EXPECT_EQ(dateFromParts(29, 2, 2016), time_from_string("2016-02-29 00:00:00"));
    EXPECT_TRUE(dateFromParts(31, 4, 2016).is_not_a_date_time());
    EXPECT_TRUE(dateFromParts(29, 2, 2015).is_not_a_date_time());
    // The year limits are 1400 and 9999, the range of Boost's calendar. Numbers outside it are
    // answered with not_a_date_time instead of an exception.
    EXPECT_TRUE(dateFromParts(1, 1, 1399).is_not_a_date_time());
    EXPECT_TRUE(dateFromParts(1, 1, 10000).is_not_a_date_time());
    EXPECT_TRUE(dateFromParts(0, 1, 2016).is_not_a_date_time());
    EXPECT_TRUE(dateFromParts(1, 13, 2016).is_not_a_date_time());

    // A time without a date is placed on 1 January 1970.
    EXPECT_EQ(timeFromParts(23, 59, 59), time_from_string("1970-01-01 23:59:59"));
    EXPECT_TRUE(timeFromParts(24, 0, 0).is_not_a_date_time());
    EXPECT_TRUE(timeFromParts(0, 60, 0).is_not_a_date_time());
    EXPECT_TRUE(timeFromParts(0, 0, 60).is_not_a_date_time());
    // The largest 32-bit unsigned number, which -1 becomes when converted, must be refused and not
    // wrap round to a valid hour.
    EXPECT_TRUE(timeFromParts(0xFFFFFFFFu, 0, 0).is_not_a_date_time());

    const ptime date = time_from_string("2016-12-24 18:00:00");
    const ptime time = time_from_string("1970-01-01 07:08:09.5");
    // The day comes from the first argument and the time of day from the second, including its
    // half second; the 18:00 of the first is dropped.
    EXPECT_EQ(combineDateAndTime(date, time), time_from_string("2016-12-24 07:08:09.5"));
    // A default ptime is not_a_date_time. If either side is missing, the result is missing too.
    EXPECT_TRUE(combineDateAndTime(ptime(), time).is_not_a_date_time());
    EXPECT_TRUE(combineDateAndTime(date, ptime()).is_not_a_date_time());
}

}  // namespace
}  // namespace kavrelrules_54_0
