/*
 * Checks the comparisons of numbers, date times, date ranges and texts, each selected by a numeric
 * operator code. Codes 0 to 5 stand for >, !=, <, =, >= and <=, while 8 to 11 are tolerance
 * comparisons that only numbers support. Number comparisons answer 0 when the relation holds, 1
 * when it holds but a mark could overturn it, and 2 when it fails; the other kinds answer true or
 * false. Refused codes are checked through the exact error text. Several tests also pin the order
 * of checks, since an operand without a usable value can settle the result before an unknown code
 * is noticed.
 */
#include "rules-runtime/values/Compare.h"

#include "NumberTestSupport.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using number_test::num;

// Turns a raised std::runtime_error into its message, so one EXPECT_EQ checks both that the call
// raised and what it said. A call that returns normally yields "no error", which matches none of
// the expected texts; exceptions of other types pass through and fail the test.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

// Filled by position, with a as the left operand and b as the right. The sides are not
// interchangeable, because the same mark can matter on one side and be harmless on the other.
struct NumberCase {
    int code;
    ZALRationalNumber a;
    ZALRationalNumber b;
    TruthValue expected;
};

// Tolerance comparisons need a gap beyond the limit: gaps of exactly 10, 5, 2 and 1 give 2 under
// codes 8, 9, 10 and 11, while 11, 5.5, 2.01 and 1.5 give 0.
TEST(CompareTest, NumbersWithReservations) {
    // Marks count only when the exact values satisfy the relation, so 5 LH = 6 stays 2. They then
    // turn 0 into 1 if a shift in the marked direction could undo the relation: 7 > 0 L gives 1
    // because the right side may really be larger, while 7 > 0 H stays 0. For != and the
    // tolerances the question is whether the gap can shrink: 3 L != 5 gives 1, but 3 H != 5 gives
    // 0.
    const std::vector<NumberCase> cases = {
        // =
        {3, num("5"), num("5"), 0},
        {3, num("5", "L"), num("5"), 1},
        {3, num("5"), num("5", "H"), 1},
        {3, num("5"), num("6"), 2},
        {3, num("5", "LH"), num("6"), 2},
        // >
        {0, num("7"), num("0", "L"), 1},
        {0, num("7"), num("0", "H"), 0},
        {0, num("7", "H"), num("0"), 1},
        {0, num("7", "L"), num("0"), 0},
        {0, num("0"), num("7"), 2},
        {0, num("7"), num("7"), 2},
        // <
        {2, num("0"), num("7"), 0},
        {2, num("0", "L"), num("7"), 1},
        {2, num("0"), num("7", "H"), 1},
        {2, num("0", "H"), num("7", "L"), 0},
        {2, num("7"), num("0"), 2},
        // >=
        {4, num("5"), num("5"), 0},
        {4, num("5", "H"), num("5"), 1},
        {4, num("5"), num("5", "L"), 1},
        {4, num("5", "L"), num("5", "H"), 0},
        {4, num("4"), num("5"), 2},
        // <=
        {5, num("5"), num("5"), 0},
        {5, num("5", "L"), num("5"), 1},
        {5, num("5"), num("5", "H"), 1},
        {5, num("5", "H"), num("5", "L"), 0},
        {5, num("6"), num("5"), 2},
        // !=
        {1, num("3", "L"), num("5"), 1},
        {1, num("3"), num("5", "L"), 0},
        {1, num("3"), num("5", "H"), 1},
        {1, num("3", "H"), num("5"), 0},
        {1, num("5"), num("3", "L"), 1},
        {1, num("5", "H"), num("3"), 1},
        {1, num("5", "L"), num("3", "H"), 0},
        {1, num("3"), num("3"), 2},
        // tolerances
        {8, num("100"), num("111"), 0},
        {8, num("100"), num("110"), 2},
        {8, num("111"), num("100"), 0},
        {8, num("100", "L"), num("111"), 1},
        {8, num("100", "H"), num("111"), 0},
        {8, num("111", "L"), num("100"), 0},
        {8, num("111"), num("100", "L"), 1},
        {9, num("100"), num("105,5"), 0},
        {9, num("100"), num("105"), 2},
        {10, num("100"), num("102,01"), 0},
        {10, num("100"), num("102"), 2},
        {11, num("100"), num("101,5"), 0},
        {11, num("100"), num("101"), 2},
        {11, num("101,5", "H"), num("100"), 1},
        {11, num("-1"), num("1", "H"), 1},
        // marked empty operands compare with their value 0
        {3, EMPTY_NUMBER(), num("0"), 1},
        {0, num("1"), EMPTY_NUMBER(), 1},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + ": " + number_test::describe(c.a) + " vs " +
                     number_test::describe(c.b));
        EXPECT_EQ(compareNumbers(c.code, c.a, c.b), c.expected);
    }
}

TEST(CompareTest, AbsentOrUndefinedNumbersAreFalseForEveryCode) {
    // The list deliberately includes 7, 12 and -1, which the next test expects to be refused. Here
    // they give 2, so the operands must be examined before the code.
    for (const int code : {0, 1, 2, 3, 4, 5, 7, 8, 11, 12, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(compareNumbers(code, ABSENT_NUMBER(), num("0")), 2);
        EXPECT_EQ(compareNumbers(code, num("1"), num("1", "A")), 2);
        EXPECT_EQ(compareNumbers(code, UNDEFINED_NUMBER(), num("1")), 2);
        EXPECT_EQ(compareNumbers(code, num("1"), UNDEFINED_NUMBER()), 2);
    }
}

TEST(CompareTest, UnknownNumberCodesAreRefused) {
    for (const int code : {6, 7, 12, -1, 100}) {
        SCOPED_TRACE(code);
        // This text ends at the closing bracket, whereas date times, date ranges and strings
        // expect a line break after it; the exact comparison catches a mix-up.
        EXPECT_EQ(errorOf([&] { (void)compareNumbers(code, num("1"), num("2")); }),
                  "Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <" + std::to_string(code) + ">");
    }
}

DateTime at(const char* text) { return boost::posix_time::time_from_string(text); }

const DateTime NADT(boost::posix_time::not_a_date_time);

TEST(CompareTest, DateTimesByCode) {
    const DateTime early = at("2016-03-01 10:00:00");
    // One microsecond later, so a comparison that drops fractions of a second would treat both
    // times as equal and fail.
    const DateTime late = at("2016-03-01 10:00:00.000001");
    // expected results for the codes 0 to 5: >, !=, <, =, >=, <=
    const std::vector<bool> earlyLate = {false, true, true, false, false, true};
    // Swapping the operands exchanges the results of > with < and of >= with <=, while != and =
    // keep theirs.
    const std::vector<bool> lateEarly = {true, true, false, false, true, false};
    const std::vector<bool> same = {false, false, false, true, true, true};
    for (int code = 0; code <= 5; ++code) {
        SCOPED_TRACE(code);
        const auto index = static_cast<std::size_t>(code);
        EXPECT_EQ(compareDateTimes(code, early, late), earlyLate[index]);
        EXPECT_EQ(compareDateTimes(code, late, early), lateEarly[index]);
        EXPECT_EQ(compareDateTimes(code, early, early), same[index]);
    }
}

TEST(CompareTest, DateTimeWithoutValueIsFalseForEveryCode) {
    const DateTime day = at("2016-03-01 00:00:00");
    // Even = is false with the value missing on both sides, and the unknown codes 6, 8, 12 and -1
    // do not raise; the missing value has to be detected first.
    for (const int code : {0, 1, 2, 3, 4, 5, 6, 8, 12, -1}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(compareDateTimes(code, day, NADT));
        EXPECT_FALSE(compareDateTimes(code, NADT, day));
        EXPECT_FALSE(compareDateTimes(code, NADT, NADT));
    }
}

TEST(CompareTest, UnknownDateTimeCodesAreRefusedWithLineBreak) {
    const DateTime day = at("2016-03-01 00:00:00");
    // Both operands have a value here, so the code itself is reached. The tolerance codes 8 and 11
    // count as unknown for date times.
    for (const int code : {6, 7, 8, 11, 12, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(errorOf([&] { (void)compareDateTimes(code, day, day); }),
                  "Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <" + std::to_string(code) + ">\n");
    }
}

TEST(CompareTest, DateRanges) {
    const DateTime jan1 = at("2016-01-01 00:00:00");
    const DateTime dec31 = at("2016-12-31 00:00:00");
    const DateTime dec30 = at("2016-12-30 00:00:00");
    const ZALDateRange year(jan1, dec31, false, false);
    const ZALDateRange sameYearMarked(jan1, dec31, true, true);
    const ZALDateRange shorter(jan1, dec30, false, false);
    const ZALDateRange noStart(NADT, dec31, false, false);

    EXPECT_TRUE(compareDateRanges(3, year, sameYearMarked));  // flags take no part
    EXPECT_FALSE(compareDateRanges(1, year, sameYearMarked));
    EXPECT_TRUE(compareDateRanges(1, year, shorter));
    EXPECT_FALSE(compareDateRanges(3, year, shorter));
    EXPECT_FALSE(compareDateRanges(3, noStart, noStart));  // two ranges without a start are not equal
    EXPECT_TRUE(compareDateRanges(1, noStart, ZALDateRange(NADT, dec30, false, false)));
    // For this pair both = and != are false, so != must not be implemented as the negation of =.
    // With differing ends, as in the line before, != is true even though both starts are missing.
    EXPECT_FALSE(compareDateRanges(1, noStart, noStart));

    const std::string orderError =
        "Fehlerhafte Codeerzeugung: Bei Date-Ranges sind nur die Vergleichsoperatoren '==' und '!=' erlaubt.";
    // Order codes raise the same text with or without a start, so this refusal must not depend on
    // the bounds.
    for (const int code : {0, 2, 4, 5}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(errorOf([&] { (void)compareDateRanges(code, year, shorter); }), orderError);
        EXPECT_EQ(errorOf([&] { (void)compareDateRanges(code, noStart, noStart); }), orderError);
    }
    for (const int code : {8, 9, 10, 11}) {
        SCOPED_TRACE(code);
        // With values, the bound comparison refuses the code first.
        EXPECT_EQ(errorOf([&] { (void)compareDateRanges(code, year, year); }),
                  "Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <" + std::to_string(code) + ">\n");
        // With NO_DATE_RANGE on one side the tolerance message appears instead, and it has no
        // trailing line break.
        EXPECT_EQ(errorOf([&] { (void)compareDateRanges(code, NO_DATE_RANGE(), year); }),
                  "Fehlerhafte Codeerzeugung: Aufruf eines ToleranzVergleichs mit Date-Ranges");
    }
    for (const int code : {6, 7, 12, -1}) {
        SCOPED_TRACE(code);
        const std::string unknown =
            "Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <" + std::to_string(code) + ">\n";
        // Unlike the tolerance codes, these give one and the same message for real ranges and for
        // NO_DATE_RANGE.
        EXPECT_EQ(errorOf([&] { (void)compareDateRanges(code, year, year); }), unknown);
        EXPECT_EQ(errorOf([&] { (void)compareDateRanges(code, NO_DATE_RANGE(), NO_DATE_RANGE()); }), unknown);
    }
}

TEST(CompareTest, Strings) {
    EXPECT_TRUE(compareStrings(1, "ab", "abc"));
    EXPECT_FALSE(compareStrings(3, "ab", "abc"));
    EXPECT_TRUE(compareStrings(3, "abc", "abc"));
    EXPECT_FALSE(compareStrings(1, "abc", "abc"));
    // The explicit length 3 keeps the embedded NUL and the b after it. A comparison that stopped
    // at the NUL would see "a" on both sides and report no difference.
    EXPECT_TRUE(compareStrings(1, std::string("a\0b", 3), "a"));
    // For these operands even != is false, and 0, 7, 8 and -1 return false although the loops
    // below expect the same codes to raise for "a" and "b". The operand check therefore has to
    // precede the code check.
    for (const int code : {0, 1, 3, 7, 8, -1}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(compareStrings(code, "", "x"));
        EXPECT_FALSE(compareStrings(code, "x", ""));
    }
    for (const int code : {0, 2, 4, 5}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(errorOf([&] { (void)compareStrings(code, "a", "b"); }),
                  "Fehlerhafte Codeerzeugung: Bei Strings sind nur die Vergleichsoperatoren '==' und '!=' erlaubt.");
    }
    for (const int code : {8, 9, 10, 11}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(errorOf([&] { (void)compareStrings(code, "a", "b"); }),
                  "Fehlerhafte Codeerzeugung: Aufruf eines ToleranzVergleichs mit Stringparametern");
    }
    // Only this message ends with a line break; the order and tolerance messages for strings do
    // not.
    for (const int code : {6, 7, 12, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(errorOf([&] { (void)compareStrings(code, "a", "b"); }),
                  "Fehlerhafte Codeerzeugung: Unbekannter Vergleichsoperator <" + std::to_string(code) + ">\n");
    }
}

}  // namespace
}  // namespace kavrelrules_54_0
