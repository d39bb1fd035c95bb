// The rule controller's reads of numbers, texts and dates over small
// declarations of the data type, checked formally first, and the values it
// derives from dates and numbers.

#include "CheckedDeclaration.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

namespace declaration_test {
namespace {

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;

// Midnight at the start of the given day. Boost's date constructor throws on a day the calendar
// does not have, so impossible dates have to reach the controller as text or as numbers.
ptime day(int y, int m, int d) { return ptime(boost::gregorian::date(y, m, d)); }

// The value and the two flags are printed independently, so one string comparison checks all
// three: "none E" is a marked-empty date without a value, "2016-07-01T00:00:00 E" one that still
// has its value.
std::string describe(const ZALDate& d) {
    std::string text = d.hasValue() ? boost::posix_time::to_iso_extended_string(d.value()) : "none";
    if (d.isAbsent()) text += " A";
    if (d.isMarkedEmpty()) text += " E";
    return text;
}

// The quotes keep an empty text visible, so '' without a flag, '' E and '' A stay three different
// results.
std::string describe(const ZALString& s) {
    std::string text = "'" + s.text() + "'";
    if (s.isAbsent()) text += " A";
    if (s.isMarkedEmpty()) text += " E";
    return text;
}

using declaration_test::describe;

// Given: amounts of a format with and without sign, a text with an umlaut,
// the two date formats of the data type, the assessment period; 6000301 is
// given empty and 6000303 on a day February does not have, which the formal
// check refuses.
class ValueReads : public ::testing::Test {
protected:
    // The values have to be in place before check(), because the reads below depend on its
    // outcome: a refused field reads as absent although something was given for it.
    ValueReads() {
        declaration.give("6000101", "1234,56").give("6000701", "-5,00").give("6000301", "");
        // The literal is split because a hex escape takes in every hex digit that follows. Written
        // in one piece, the b and e of "bel" would become part of \x9C.
        declaration
            .give("6000017",
                  "\xC3\x9C"
                  "bel")
            .give("6000302", "15.03.")
            .give("6000022", "20X6 und mehr");
        declaration.give("6000303", "31.02.2016").give("6000027", "abc").give("Zeitraum", "2016");
        // Row 3 alone is given, so row 2 of the same field serves as the row without a value.
        declaration.give("6007326", "01.07.2016", 3);
        declaration.check();
    }
    // Some of the controller's reads take an internal identifier instead of a state and a field
    // reference. This helper resolves a single field for them; the values put into out first are
    // placeholders for the call to overwrite.
    RtInternalIdentifier id(const char* name) {
        RtInternalIdentifier out("", {}, -2);
        declaration.controller().toInternalIdentifier(out, single(), field(name));
        return out;
    }
    CheckedDeclaration declaration;
};

TEST_F(ValueReads, NumbersOfGivenEmptyAndRefusedFields) {
    MainValidatorController& c = declaration.controller();
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"6000101", "1234.56 -"},
        {"6000201", "0.00 LHE"},  // not given; negative values allowed: may be too high as well
        {"6000901", "0.00 LE"},   // not given; no sign allowed
        {"6000301", "0.00 AE"},   // given empty, refused by the formal check
        {"6000701", "0.00 AE"},   // a sign the format does not allow
    };
    for (const Case& k : cases) {
        // Every case starts from an undefined number, so no result can be carried over from the
        // case before.
        ZALRationalNumber n = UNDEFINED_NUMBER();
        c.readNumber(n, single(), field(k.name));
        EXPECT_EQ(describe(n), k.expected) << k.name;
    }
    // The minus sign leads to exactly one formal finding, and the read above then gives 0.00 AE
    // instead of -5.00.
    EXPECT_EQ(declaration.formalKeysOf("6000701").size(), 1u);
}

TEST_F(ValueReads, TextsAndTheirLengths) {
    MainValidatorController& c = declaration.controller();
    struct Case {
        const char* name;
        const char* text;
        const char* length;
    };
    // A field that is not given (6000016) reads as marked empty, and its length 0 has the flag L.
    // A field refused by the formal check (6000301) reads as absent, and so does its length.
    const Case cases[] = {
        {"6000017",
         "'\xC3\x9C"
         "bel'",
         "4.00 -"},  // code points, not bytes
        {"6000016", "'' E", "0.00 L"},
        {"6000301", "'' A", "0.00 A"},
    };
    for (const Case& k : cases) {
        ZALString s = ABSENT_STRING();
        c.readString(s, single(), field(k.name));
        EXPECT_EQ(describe(s), k.text) << k.name;
        // readString also takes its arguments in the reverse order, and both orders have to agree
        // on text and flags.
        c.readString(s, field(k.name), single());
        EXPECT_EQ(describe(s), k.text) << k.name;
        ZALRationalNumber n = UNDEFINED_NUMBER();
        c.lengthOf(n, single(), field(k.name));
        EXPECT_EQ(describe(n), k.length) << k.name;
    }
    ZALString s = ABSENT_STRING();
    // A reference to the rows of a field does not fit a single state; the read throws instead of
    // picking one of the rows.
    EXPECT_THROW(c.readString(s, single(), rows("6007306")), std::invalid_argument);
}

TEST_F(ValueReads, Dates) {
    MainValidatorController& c = declaration.controller();
    struct Case {
        FieldRef ref;
        IterationState state;
        const char* expected;
    };
    // Three ways of having no date are kept apart: absent for a refused value, no flag for a field
    // that holds text, and marked empty for a row that was not given.
    const Case cases[] = {
        {field("6000302"), single(), "2016-03-15T00:00:00"},  // day and month, read in the assessment year
        {field("6000303"), single(), "none A"},               // refused by the formal check
        {field("6000017"), single(), "none"},                 // a text field
        {fieldInRow("6007326"), row(3), "2016-07-01T00:00:00"},
        {fieldInRow("6007326"), row(2), "none E"},
    };
    for (const Case& k : cases) {
        ZALDate d = ABSENT_DATE();
        c.readDate(d, k.state, k.ref);
        EXPECT_EQ(describe(d), k.expected) << k.ref.name();
    }
}

TEST_F(ValueReads, DigitsAndSubstrings) {
    MainValidatorController& c = declaration.controller();
    struct Case {
        const char* name;
        int from, to;
        const char* digits;
    };
    // The end position is exclusive: 2..4 of "2016" is "16". Text that is not all digits gives a
    // plain 0 without flags, while the flags of an empty or absent field are passed on to the
    // number.
    const Case cases[] = {
        {"Zeitraum", 0, 4, "2016.00 -"}, {"Zeitraum", 2, 4, "16.00 -"}, {"6000022", 0, 4, "0.00 -"},  // not all digits
        {"6000027", 0, 4, "0.00 -"},  // three characters: the end lies beyond the text
        {"6000016", 0, 4, "0.00 L"},  // empty: the empty substring reads as 0
        {"6000301", 0, 4, "0.00 A"},
    };
    for (const Case& k : cases) {
        ZALRationalNumber n = UNDEFINED_NUMBER();
        c.readDigitsAsNumber(n, id(k.name), k.from, k.to);
        EXPECT_EQ(describe(n), k.digits) << k.name << " " << k.from << ".." << k.to;
    }
    ZALString s = ABSENT_STRING();
    // Positions count code points with the end excluded, so 1..3 of the four-letter text is "be".
    // Counted in bytes, the cut would start in the middle of the umlaut.
    c.substring(s, id("6000017"), 1, 3);
    EXPECT_EQ(describe(s), "'be'");
    c.substring(s, id("6000017"), 0, 1);
    EXPECT_EQ(describe(s), "'\xC3\x9C'");
    // A start behind the end gives an empty text without flags, not an exception.
    c.substring(s, id("6000017"), 3, 1);
    EXPECT_EQ(describe(s), "''");
    c.substring(s, id("6000016"), 0, 0);
    EXPECT_EQ(describe(s), "'' E");
}

TEST_F(ValueReads, IndicesOfTheField) {
    MainValidatorController& c = declaration.controller();
    ZALRationalNumber n = UNDEFINED_NUMBER();
    // The result for row 3 is 1, not the row number.
    c.indexNumber(n, row(3), fieldInRow("6007326"));
    EXPECT_EQ(describe(n), "1.00 -");
    c.indexNumber(n, row(2), fieldInRow("6007326"));
    EXPECT_EQ(describe(n), "0.00 A");  // not present
    // Row 2 holds no value, yet its last index is still 2 and without a flag, whereas indexNumber
    // reports the same row as absent.
    c.lastIndexNumber(n, row(2), fieldInRow("6007326"));
    EXPECT_EQ(describe(n), "2.00 -");
}

TEST_F(ValueReads, DatesOfTheRunAndTheirParts) {
    MainValidatorController& c = declaration.controller();
    ZALDate d = ABSENT_DATE();
    c.currentDate(d);
    EXPECT_EQ(describe(d), "2017-03-15T00:00:00");
    c.referenceDateTime(d);
    EXPECT_EQ(describe(d), "2017-03-15T10:30:00");
    // The year start lies in 2016, although the run itself is dated 2017.
    c.referenceYearStart(d);
    EXPECT_EQ(describe(d), "2016-01-01T00:00:00");

    struct Case {
        ZALDate date;
        const char* year;
        const char* month;
        const char* day;
        const char* quarter;
    };
    // A marked-empty date keeps its parts, but they get L and H since the real value could lie on
    // either side. Without a value the parts are 0, and the flags tell an empty, an absent and a
    // plain missing date apart. May falls in quarter 2, December in quarter 4.
    const Case cases[] = {
        {ZALDate(day(2016, 5, 31), false, false), "2016.00 -", "5.00 -", "31.00 -", "2.00 -"},
        {ZALDate(day(2016, 12, 1), true, false), "2016.00 LH", "12.00 LH", "1.00 LH", "4.00 LH"},
        {EMPTY_DATE(), "0.00 LH", "0.00 LH", "0.00 LH", "0.00 LH"},
        {ABSENT_DATE(), "0.00 A", "0.00 A", "0.00 A", "0.00 A"},
        {NO_DATE(), "0.00 -", "0.00 -", "0.00 -", "0.00 -"},
    };
    for (const Case& k : cases) {
        ZALRationalNumber n = UNDEFINED_NUMBER();
        c.yearOf(n, k.date);
        EXPECT_EQ(describe(n), k.year) << describe(k.date);
        c.monthOf(n, k.date);
        EXPECT_EQ(describe(n), k.month) << describe(k.date);
        c.dayOf(n, k.date);
        EXPECT_EQ(describe(n), k.day) << describe(k.date);
        c.quarterOf(n, k.date);
        EXPECT_EQ(describe(n), k.quarter) << describe(k.date);
    }
}

TEST_F(ValueReads, DateStepsAndDifferences) {
    MainValidatorController& c = declaration.controller();
    const ZALDate jan31(day(2016, 1, 31), false, false);
    ZALDate d = ABSENT_DATE();
    // 31 January plus one month has no matching day, so the result is cut back to the last day of
    // February, the 29th in 2016.
    c.addMonths(d, jan31, number("1"));
    EXPECT_EQ(describe(d), "2016-02-29T00:00:00");
    c.addYears(d, ZALDate(day(2015, 2, 28), false, false), number("1"));  // the last day of February stays the last
    EXPECT_EQ(describe(d), "2016-02-29T00:00:00");
    // The fraction is dropped towards zero: -1,9 counts as -1 and gives 30 January. Rounding down
    // would give the 29th.
    c.addDays(d, jan31, number("-1,9"));
    EXPECT_EQ(describe(d), "2016-01-30T00:00:00");
    c.addHours(d, jan31, number("25"));
    EXPECT_EQ(describe(d), "2016-02-01T01:00:00");
    c.addMinutes(d, jan31, number("90"));
    EXPECT_EQ(describe(d), "2016-01-31T01:30:00");
    c.addSeconds(d, EMPTY_DATE(), number("1"));
    EXPECT_EQ(describe(d), "none E");

    ZALRationalNumber n = UNDEFINED_NUMBER();
    const ZALDate may15(day(2016, 5, 15), false, false);
    // Full years are counted, and 14 May 2017 is one day short of the first.
    c.yearsBetween(n, may15, ZALDate(day(2017, 5, 14), false, false));
    EXPECT_EQ(describe(n), "0.00 -");
    // 28 February ends the month in 2015 but not in 2016. The span still counts as 12 full months,
    // so the end of the month is not required to match here, unlike in addYears above.
    c.monthsBetween(n, ZALDate(day(2015, 2, 28), false, false), ZALDate(day(2016, 2, 28), false, false));
    EXPECT_EQ(describe(n), "12.00 -");
    // 29 days to the end of February, then 31, 30 and 15 make 105.
    c.daysBetween(n, jan31, may15);
    EXPECT_EQ(describe(n), "105.00 -");
    c.hoursBetween(n, jan31, ZALDate(time_from_string("2016-01-31 05:59:59"), false, false));
    EXPECT_EQ(describe(n), "5.00 -");
    c.minutesBetween(n, jan31, ZALDate(time_from_string("2016-01-31 00:02:30"), false, false));
    EXPECT_EQ(describe(n), "2.00 -");
    // The second date is the earlier one, so the difference of 2 minutes 30 seconds is negative.
    c.secondsBetween(n, ZALDate(time_from_string("2016-01-31 00:02:30"), false, false), jan31);
    EXPECT_EQ(describe(n), "-150.00 -");
}

TEST_F(ValueReads, DateAndTimeParts) {
    MainValidatorController& c = declaration.controller();
    const ZALDate moment(time_from_string("2016-07-01 13:45:10"), true, false);
    ZALDate d = ABSENT_DATE();
    c.dateOnly(d, moment);
    EXPECT_EQ(describe(d), "2016-07-01T00:00:00 E");
    // A bare time is held on the day 1970-01-01, and the mark of the source date is kept.
    c.timeOnly(d, moment);
    EXPECT_EQ(describe(d), "1970-01-01T13:45:10 E");
    ZALRationalNumber n = UNDEFINED_NUMBER();
    c.hourOf(n, moment);
    EXPECT_EQ(describe(n), "13.00 LH");
    c.minuteOf(n, moment);
    EXPECT_EQ(valueText(n), "45.00");
    c.secondOf(n, moment);
    EXPECT_EQ(valueText(n), "10.00");
    c.combineDateTime(d, ZALDate(day(2016, 2, 29), false, false),
                      ZALDate(time_from_string("1970-01-01 08:15:00"), false, false));
    EXPECT_EQ(describe(d), "2016-02-29T08:15:00");
    // One empty half leaves no value at all, even though the day is known.
    c.combineDateTime(d, ZALDate(day(2016, 2, 29), false, false), EMPTY_DATE());
    EXPECT_EQ(describe(d), "none E");
    // With one half empty and the other absent, absent wins.
    c.combineDateTime(d, EMPTY_DATE(), ABSENT_DATE());
    EXPECT_EQ(describe(d), "none A");
    c.dateOnly(d, ABSENT_DATE());
    EXPECT_EQ(describe(d), "none A");
}

TEST_F(ValueReads, DateTextsNeverFallBackToTheParsersDefault) {
    MainValidatorController& c = declaration.controller();
    struct Case {
        const char* value;
        const char* format;
        const char* expected;
    };
    // The date variable starts out absent, so "none" without a flag shows that the call has
    // written it. The 31st of February is rejected, not carried over into March.
    const Case cases[] = {
        {"24.12.2016", "dd.MM.yyyy", "2016-12-24T00:00:00"},
        {"24.12.", "dd.MM.", "2016-12-24T00:00:00"},  // the assessment year
        {"kein Datum", "dd.MM.yyyy", "none"},
        {"31.02.2016", "dd.MM.yyyy", "none"},
        {"", "dd.MM.yyyy", "none"},
    };
    for (const Case& k : cases) {
        ZALDate d = ABSENT_DATE();
        c.parseDateText(d, k.value, k.format);
        EXPECT_EQ(describe(d), k.expected) << k.value;
    }
}

TEST_F(ValueReads, DatesFromNumbers) {
    MainValidatorController& c = declaration.controller();
    // The number 5 with one of its flags set, to see what an uncertain part does to a date or time
    // built from it.
    const ZALRationalNumber low = ZALRationalNumber::fromInt(5, false, true, false, false);
    struct Case {
        ZALRationalNumber day, month, year;
        const char* expected;
    };
    // 67552 is 65536 + 2016, so a year cut to 16 bits would pass as 2016. An uncertain day still
    // gives a date, marked empty; an absent day gives an absent one.
    const Case cases[] = {
        {number("29"), number("2"), number("2016"), "2016-02-29T00:00:00"},
        {number("29"), number("2"), number("2015"), "none"},
        {number("0"), number("2"), number("2016"), "none"},
        {number("1"), number("1"), number("67552"), "none"},  // beyond the calendar, whatever 16 bits make of it
        {number("-1"), number("1"), number("2016"), "none"},
        {low, number("1"), number("2016"), "2016-01-05T00:00:00 E"},
        {ABSENT_NUMBER(), number("1"), number("2016"), "none A"},
    };
    for (const Case& k : cases) {
        ZALDate d = NO_DATE();
        c.makeDate(d, k.day, k.month, k.year);
        EXPECT_EQ(describe(d), k.expected) << describe(k.day) << " " << describe(k.month) << " " << describe(k.year);
    }
    ZALDate d = NO_DATE();
    // Century and year are joined as 19 * 100 + 90 = 1990.
    c.makeDateFromCentury(d, number("3"), number("10"), number("19"), number("90"));
    EXPECT_EQ(describe(d), "1990-10-03T00:00:00");
    // An uncertain year leaves no value here, while makeDate above keeps its value for an
    // uncertain day.
    c.makeDateFromCentury(d, number("3"), number("10"), number("19"), low);
    EXPECT_EQ(describe(d), "none E");
    c.makeTime(d, number("23"), number("59"), number("59"));
    EXPECT_EQ(describe(d), "1970-01-01T23:59:59");
    // Hour 24 is out of range and gives no time; it does not roll over to midnight of the next
    // day.
    c.makeTime(d, number("24"), number("0"), number("0"));
    EXPECT_EQ(describe(d), "none");
    c.makeTime(d, number("12"), low, number("0"));
    EXPECT_EQ(describe(d), "none E");
    // An undefined number is an error and throws, in contrast to an absent one, which gives an
    // absent date.
    EXPECT_THROW(c.makeDate(d, UNDEFINED_NUMBER(), number("1"), number("2016")), std::runtime_error);
}

}  // namespace
}  // namespace declaration_test
