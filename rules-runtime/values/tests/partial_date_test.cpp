/*
 * Works on dates given as text in which day, month or year may be unknown, written as zeros, or
 * missing from the format altogether. A DatumParser holds a value with its format, and its filling
 * and replacing methods change them in place, so the tests read value() and format() after the
 * call. Placeholders can be completed and put back, or filled for the start or end of a period
 * through a DateBound. The results are then parsed to a ptime, or checked by partialDateErrorId
 * for which parts may be unknown.
 */
#include "rules-runtime/values/PartialDate.h"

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

// Joins the letters in list order, so a test can check which parts were replaced and in which
// order.
std::string letters(const std::vector<DateComponent>& components) {
    std::string out;
    for (const DateComponent& c : components) {
        out += c.letter();
    }
    return out;
}

TEST(DateComponent, SharedComponentsAndDisplayLetters) {
    EXPECT_EQ(yearComponent().letter(), 'y');
    EXPECT_EQ(yearComponent().placeholder(), "0000");
    EXPECT_EQ(monthComponent().placeholder(), "00");
    EXPECT_EQ(dayComponent().placeholder(), "00");
    EXPECT_EQ(hourComponent().letter(), 'H');
    // The letters of the display form, J, M and T, lead to the format letters y, M and d. Case
    // matters, as the small t below is refused.
    EXPECT_TRUE(dateComponentByLetter('J').isSameAs(yearComponent()));
    EXPECT_TRUE(dateComponentByLetter('M').isSameAs(monthComponent()));
    EXPECT_TRUE(dateComponentByLetter('T').isSameAs(dayComponent()));
    // Identity goes by the letter alone; the different placeholder text "xx" does not matter.
    EXPECT_TRUE(DateComponent('d', "xx").isSameAs(dayComponent()));
    EXPECT_TRUE(dayComponent().occursIn("dd.MM."));
    EXPECT_FALSE(yearComponent().occursIn("dd.MM."));
    try {
        dateComponentByLetter('t');
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unerlaubte Eingabe t");
    }
}

TEST(DateBound, StartAndEnd) {
    EXPECT_EQ(dateBound(true).value(), 0);
    EXPECT_EQ(dateBound(false).value(), 1);
    // Equal addresses show that repeated calls hand out one shared object and not a fresh one.
    EXPECT_EQ(&dateBound(true), &dateBound(true));
    EXPECT_EQ(boundMonthText(dateBound(true)), "01");
    EXPECT_EQ(boundMonthText(dateBound(false)), "12");
}

struct TextCase {
    const char* value;
    const char* format;
    char letter;
    const char* expected;
};

class ComponentText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ComponentText, ReadsThePartOfTheComponent) {
    const TextCase& c = GetParam();
    // Letters other than y, M and d fall through to the hour, so a mistyped letter in the table
    // would silently test that component.
    const DateComponent& component = c.letter == 'y'   ? yearComponent()
                                     : c.letter == 'M' ? monthComponent()
                                     : c.letter == 'd' ? dayComponent()
                                                       : hourComponent();
    EXPECT_EQ(DatumParser(c.value, c.format).componentText(component), c.expected);
}

// With a separator the part is found by its position among the parts, so one-digit parts as in
// "0.0.2016" work. Without one it is found by the letter's place in the format: yyyy starts at
// index 4 of ddMMyyyy, so "00102016" gives "2016" and the shorter "001020" gives "20". A component
// that the format lacks yields empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentText,
    ::testing::Values(TextCase{"00.10.2016", "dd.MM.yyyy", 'M', "10"}, TextCase{"00.10.2016", "dd.MM.yyyy", 'd', "00"},
                      TextCase{"00102016", "ddMMyyyy", 'y', "2016"}, TextCase{"00102016", "ddMMyyyy", 'M', "10"},
                      TextCase{"00.10.2016", "dd.MM.yyyy", 'H', ""}, TextCase{"0.0.2016", "d.M.yyyy", 'M', "0"},
                      TextCase{"24.12.", "dd.MM.", 'y', ""},
                      // a value with fewer parts than its format
                      TextCase{"24", "dd.MM.yyyy", 'y', ""},
                      // without separator the part is cut at the value's end
                      TextCase{"001020", "ddMMyyyy", 'y', "20"}),
    [](const auto& info) { return testnames::from(info.param.value, info.param.format, info.param.letter); });

TEST(ComponentText, ShortValueWithoutSeparatorIsAnOutOfRangeError) {
    // The year would start at index 4, past the end of the three characters. That is an error,
    // whereas a value ending inside the year part is only cut.
    EXPECT_THROW(DatumParser("001", "ddMMyyyy").componentText(yearComponent()), std::out_of_range);
}

TEST(PartIndexOf, RefusesAFormatWithoutTheLetter) {
    // Parts are counted from zero, so the year in dd.MM.yyyy is part 2. The refused format and the
    // separator both appear in the error text.
    EXPECT_EQ(partIndexOf("dd.MM.yyyy", ".", yearComponent()), 2U);
    try {
        partIndexOf("dd.MM.", ".", yearComponent());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Illegales TeilbekanntesDatum dd.MM., .");
    }
}

TEST(Placeholders, YearPlaceholder) {
    // Both conditions are needed: the format has a year and its text is "0000". The format dd.MM.
    // has no year at all, which does not count as a placeholder.
    EXPECT_TRUE(DatumParser("15.10.0000", "dd.MM.yyyy").isYearPlaceholder());
    EXPECT_FALSE(DatumParser("15.10.2016", "dd.MM.yyyy").isYearPlaceholder());
    EXPECT_FALSE(DatumParser("15.10.", "dd.MM.").isYearPlaceholder());
    EXPECT_TRUE(DatumParser("15100000", "ddMMyyyy").isYearPlaceholder());
}

TEST(Placeholders, CompleteAndRestore) {
    DatumParser parser("00.00.0000", "dd.MM.yyyy");
    std::vector<DateComponent> replaced;
    // Unknown day and month become 01 and an unknown year 2000. The replaced components go into
    // the list, here in the order day, month, year.
    parser.completeParts(replaced);
    EXPECT_EQ(parser.value(), "01.01.2000");
    EXPECT_EQ(letters(replaced), "dMy");
    EXPECT_EQ(parser.parseChecked(), time_from_string("2000-01-01 00:00:00"));
    // The list from completeParts tells which parts to set back to zeros; without it a filled-in
    // 01 could not be told from a real one.
    parser.restorePlaceholders(replaced);
    EXPECT_EQ(parser.value(), "00.00.0000");

    // 2000 is a leap year, so a leap day of an unknown year completes to a valid date
    DatumParser leap("29.02.0000", "dd.MM.yyyy");
    std::vector<DateComponent> leapReplaced;
    leap.completeParts(leapReplaced);
    EXPECT_EQ(leap.value(), "29.02.2000");
    EXPECT_NO_THROW(leap.parseChecked());

    DatumParser known("15.10.2016", "dd.MM.yyyy");
    std::vector<DateComponent> none;
    // With nothing to replace, value and list stay as they were, so restoring afterwards would
    // have nothing to undo.
    known.completeParts(none);
    EXPECT_EQ(known.value(), "15.10.2016");
    EXPECT_TRUE(none.empty());

    DatumParser packed("00102016", "ddMMyyyy");
    std::vector<DateComponent> packedReplaced;
    // Without separator only the two day characters are overwritten; the value keeps its length,
    // so the positions of month and year stay valid.
    packed.completeParts(packedReplaced);
    EXPECT_EQ(packed.value(), "01102016");
    packed.restorePlaceholders(packedReplaced);
    EXPECT_EQ(packed.value(), "00102016");
}

TEST(Placeholders, ReplaceComponent) {
    DatumParser parser("15.10.2016", "dd.MM.yyyy");
    // The result tells whether the value changed: the month is already 10, so the first call
    // returns false and the second, with 11, returns true.
    EXPECT_FALSE(parser.replaceComponent(monthComponent(), "10"));
    EXPECT_TRUE(parser.replaceComponent(monthComponent(), "11"));
    EXPECT_EQ(parser.value(), "15.11.2016");
    // The month now reads 11 and is no placeholder, so the known part is kept.
    EXPECT_FALSE(parser.replaceIfPlaceholder(monthComponent(), "01"));

    // without separator a text longer than the value is cut at its end
    DatumParser packed("0010", "ddMM");
    // The month starts at index 2 of a four-character value, so only "12" of "123" finds room and
    // the length stays 4.
    EXPECT_TRUE(packed.replaceComponent(monthComponent(), "123"));
    EXPECT_EQ(packed.value(), "0012");
}

// Two suites share this row type. The filling of placeholders leaves expectedFormat empty and does
// not compare it; only the completion of missing parts does.
struct BoundCase {
    const char* value;
    const char* format;
    bool start;
    const char* expectedValue;
    const char* expectedFormat;
};

class FillForBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(FillForBound, ReplacesMonthAndDayPlaceholders) {
    const BoundCase& c = GetParam();
    DatumParser parser(c.value, c.format);
    parser.fillForBound(dateBound(c.start));
    EXPECT_EQ(parser.value(), c.expectedValue);
}

// For the end of the period an unknown month becomes 12 and an unknown day the last day of the
// month in the value. That day depends on the year too: February ends on the 29th in 2016 and on
// the 28th in 2015. Known parts are never changed, so "15.00.2016" becomes "15.12.2016".
INSTANTIATE_TEST_SUITE_P(Cases, FillForBound,
                         ::testing::Values(BoundCase{"00.00.2016", "dd.MM.yyyy", true, "01.01.2016", ""},
                                           BoundCase{"00.00.2016", "dd.MM.yyyy", false, "31.12.2016", ""},
                                           BoundCase{"00.02.2016", "dd.MM.yyyy", false, "29.02.2016", ""},
                                           BoundCase{"00.02.2015", "dd.MM.yyyy", false, "28.02.2015", ""},
                                           BoundCase{"00.04.2016", "dd.MM.yyyy", false, "30.04.2016", ""},
                                           BoundCase{"00.02.2016", "dd.MM.yyyy", true, "01.02.2016", ""},
                                           BoundCase{"15.00.2016", "dd.MM.yyyy", false, "15.12.2016", ""},
                                           BoundCase{"15.10.2016", "dd.MM.yyyy", false, "15.10.2016", ""},
                                           BoundCase{"00002016", "ddMMyyyy", false, "31122016", ""},
                                           // the year must be known: its placeholder stays
                                           BoundCase{"15.10.0000", "dd.MM.yyyy", true, "15.10.0000", ""}),
                         [](const auto& info) {
                             // The bound belongs in the name because the same value and format
                             // occur once for the start and once for the end, and test names must
                             // differ.
                             return testnames::from(info.param.value, info.param.format,
                                                    info.param.start ? "start" : "end");
                         });

class FillMissingParts : public ::testing::TestWithParam<BoundCase> {};

TEST_P(FillMissingParts, CompletesTheFormatForTheBound) {
    const BoundCase& c = GetParam();
    DatumParser parser(c.value, c.format);
    parser.fillMissingParts(dateBound(c.start));
    EXPECT_EQ(parser.value(), c.expectedValue);
    EXPECT_EQ(parser.format(), c.expectedFormat);
}

// Missing parts are put in front of both value and format, with the separator the format already
// uses: "02.2015" with MM.yyyy becomes "28.02.2015" with dd.MM.yyyy. Value and format must grow
// together, or later lookups would read the wrong part. The rows with HH stay unchanged, even
// "yyyy HH", which has neither month nor day.
INSTANTIATE_TEST_SUITE_P(Cases, FillMissingParts,
                         ::testing::Values(BoundCase{"2016", "yyyy", true, "01012016", "ddMMyyyy"},
                                           BoundCase{"2016", "yyyy", false, "31122016", "ddMMyyyy"},
                                           BoundCase{"02.2015", "MM.yyyy", false, "28.02.2015", "dd.MM.yyyy"},
                                           BoundCase{"02.2016", "MM.yyyy", false, "29.02.2016", "dd.MM.yyyy"},
                                           BoundCase{"02.2016", "MM.yyyy", true, "01.02.2016", "dd.MM.yyyy"},
                                           BoundCase{"24.12.2016", "dd.MM.yyyy", false, "24.12.2016", "dd.MM.yyyy"},
                                           BoundCase{"2016-03-05T07", "yyyy-MM-dd'T'HH", false, "2016-03-05T07",
                                                     "yyyy-MM-dd'T'HH"},
                                           BoundCase{"2016 07", "yyyy HH", false, "2016 07", "yyyy HH"}),
                         [](const auto& info) {
                             return testnames::from(info.param.value, info.param.format,
                                                    info.param.start ? "start" : "end");
                         });

TEST(ParseDateAsBound, AddsYearFillsAndParses) {
    DatumParser month("02.2016", "MM.yyyy");
    // The format already has a year, so the passed 2015 is not used and February ends on the 29th
    // of 2016. The call changes the parser itself, which the next check shows.
    EXPECT_EQ(parseDateAsBound(month, dateBound(false), 2015), time_from_string("2016-02-29 00:00:00"));
    EXPECT_EQ(month.value(), "29.02.2016");

    DatumParser dayMonth("24.12.", "dd.MM.");
    // This format has no year, so here the passed 2016 completes the date.
    EXPECT_EQ(parseDateAsBound(dayMonth, dateBound(true), 2016), time_from_string("2016-12-24 00:00:00"));

    DatumParser invalid("31.04.2016", "dd.MM.yyyy");
    // April has no 31st. Such a date comes back as not_a_date_time and does not throw, so callers
    // have to test the result.
    EXPECT_TRUE(parseDateAsBound(invalid, dateBound(true), 2016).is_not_a_date_time());

    DatumParser unknownYear("15.10.0000", "dd.MM.yyyy");
    // A year written as zeros counts as present, so the passed 2016 does not replace it and no
    // date results.
    EXPECT_TRUE(parseDateAsBound(unknownYear, dateBound(false), 2016).is_not_a_date_time());
}

TEST(ParseWithDefaults, LatestMomentAndUnknownParts) {
    // The less is known, the later the moment: an unknown day gives the last day of the month at
    // .997, unknown day and month the year's last day at .998, and everything unknown the year
    // 4000 at .999. The milliseconds keep dates apart that fall on the same day, so 31.12.2016,
    // 00.12.2016 and 00.00.2016 sort in this order and still lie before 01.01.2017.
    const ptime known = DatumParser("31.12.2016", "dd.MM.yyyy").parseWithDefaults();
    const ptime day = DatumParser("00.12.2016", "dd.MM.yyyy").parseWithDefaults();
    const ptime dayMonth = DatumParser("00.00.2016", "dd.MM.yyyy").parseWithDefaults();
    const ptime all = DatumParser("00.00.0000", "dd.MM.yyyy").parseWithDefaults();
    const ptime next = DatumParser("01.01.2017", "dd.MM.yyyy").parseWithDefaults();
    EXPECT_EQ(known, time_from_string("2016-12-31 00:00:00"));
    EXPECT_EQ(day, time_from_string("2016-12-31 23:59:59.997"));
    EXPECT_EQ(dayMonth, time_from_string("2016-12-31 23:59:59.998"));
    EXPECT_EQ(all, time_from_string("4000-12-31 23:59:59.999"));
    EXPECT_LT(known, day);
    EXPECT_LT(day, dayMonth);
    EXPECT_LT(dayMonth, all);
    EXPECT_GT(next, dayMonth);
    // The last day follows the month and the leap year: the 29th for February 2016 and the 30th
    // for April 2015.
    EXPECT_EQ(DatumParser("00.02.2016", "dd.MM.yyyy").parseWithDefaults(), time_from_string("2016-02-29 23:59:59.997"));
    EXPECT_EQ(DatumParser("00.04.2015", "dd.MM.yyyy").parseWithDefaults(), time_from_string("2015-04-30 23:59:59.997"));
    // a format without year reads as year 4000
    EXPECT_EQ(DatumParser("24.12.", "dd.MM.").parseWithDefaults(), time_from_string("4000-12-24 23:59:59.997"));
    // formats with hours are parsed as they are
    EXPECT_EQ(DatumParser("2016-03-05T07", "yyyy-MM-dd'T'HH").parseWithDefaults(),
              time_from_string("2016-03-05 07:00:00"));
}

// The kind is used directly as an index, so it must be 0 to 3 and the names must stand in the
// order of the kinds' numbers. The name is part of the test name because the same date occurs
// under several kinds.
const char* kindName(std::int32_t kind) {
    constexpr const char* kNames[] = {"Bekannt", "TagOptional", "MonatOptional", "JahrOptional"};
    return kNames[kind];
}

// An id of 0 means that the value is accepted for this kind.
struct ErrorIdCase {
    std::int32_t kind;
    const char* value;
    std::int32_t id;
};

class PartialDateErrorId : public ::testing::TestWithParam<ErrorIdCase> {};

TEST_P(PartialDateErrorId, ByKindOfPartialKnowledge) {
    const ErrorIdCase& c = GetParam();
    // All rows use the format d.M.yyyy, although many values have two digits; parts are split at
    // the point, so their length may differ from the format.
    EXPECT_EQ(DatumParser(c.value, "d.M.yyyy").partialDateErrorId(c.kind), c.id)
        << "kind " << c.kind << " value " << c.value;
}

// Unknown parts are accepted from the day upward only. TagOptional allows day 00, MonatOptional
// also month 00 if the day is 00 as well, and JahrOptional also year 0000 if both others are 00.
// So 15.00.2016 gives 57 for the first and 60 for the other two, and 00.10.0000 gives 62 for
// JahrOptional. A single 0 has ids of its own, such as 64 for the day. Bekannt reports nothing
// here, even for 00.00.0000.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartialDateErrorId,
    ::testing::Values(ErrorIdCase{Bekannt, "00.00.0000", 0}, ErrorIdCase{Bekannt, "0.0.2016", 0},
                      ErrorIdCase{TagOptional, "00.10.2016", 0}, ErrorIdCase{TagOptional, "15.00.2016", 57},
                      ErrorIdCase{TagOptional, "15.0.2016", 58}, ErrorIdCase{TagOptional, "15.10.0000", 59},
                      ErrorIdCase{TagOptional, "0.10.2016", 64}, ErrorIdCase{TagOptional, "15.10.2016", 0},
                      ErrorIdCase{MonatOptional, "00.00.2016", 0}, ErrorIdCase{MonatOptional, "15.00.2016", 60},
                      ErrorIdCase{MonatOptional, "0.10.2016", 64}, ErrorIdCase{MonatOptional, "0.00.2016", 65},
                      ErrorIdCase{MonatOptional, "00.0.2016", 63}, ErrorIdCase{MonatOptional, "15.0.2016", 61},
                      ErrorIdCase{MonatOptional, "00.10.0000", 59}, ErrorIdCase{MonatOptional, "00.10.2016", 0},
                      ErrorIdCase{JahrOptional, "00.00.0000", 0}, ErrorIdCase{JahrOptional, "15.10.0000", 62},
                      ErrorIdCase{JahrOptional, "00.10.0000", 62}, ErrorIdCase{JahrOptional, "00.0.0000", 66},
                      ErrorIdCase{JahrOptional, "0.00.2016", 65}, ErrorIdCase{JahrOptional, "0.10.2016", 64},
                      ErrorIdCase{JahrOptional, "15.0.2016", 61}, ErrorIdCase{JahrOptional, "00.0.2016", 63},
                      ErrorIdCase{JahrOptional, "15.00.2016", 60}, ErrorIdCase{JahrOptional, "00.00.2016", 0},
                      // only the exact placeholder texts count
                      ErrorIdCase{JahrOptional, "000.10.2016", 0}, ErrorIdCase{TagOptional, "15.1.2016", 0}),
    [](const auto& info) { return testnames::from(kindName(info.param.kind), info.param.value); });

TEST(PartialDateErrorId, UnknownKindIsRefused) {
    try {
        // TagOptional accepts an unknown day in October 2016, so the refusal here comes from the
        // kind 7 alone.
        DatumParser("00.10.2016", "dd.MM.yyyy").partialDateErrorId(7);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unbekannte Art der Teilbekanntheit: '7");
    }
}

}  // namespace
}  // namespace kavrelrules_54_0
