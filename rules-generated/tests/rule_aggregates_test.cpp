// The rule controller's aggregates over rows of small declarations of the
// data type, checked formally first: sums with their marks (also with a row
// the formal check refuses), extremes, earliest and latest dates, first
// values, counts of different, present and equal values; the aggregates of
// computed values and rounding.

#include "CheckedDeclaration.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

namespace declaration_test {
namespace {

using boost::posix_time::ptime;

std::string describe(const ZALDate& d) {
    std::string text = d.hasValue() ? boost::gregorian::to_iso_extended_string(d.value().date()) : "none";
    if (d.isAbsent()) text += " A";
    if (d.isMarkedEmpty()) text += " E";
    return text;
}
using declaration_test::describe;

ZALRationalNumber marked(const char* literal, bool absent, bool low, bool high) {
    return ZALRationalNumber::fromParts(number(literal).value(), absent, low, high, false);
}

TEST(Sums, OverRowsWithTheirMarks) {
    CheckedDeclaration d;
    d.give("6007306", "100,00", 1).give("6007306", "50,00", 2);   // no sign allowed
    d.give("6006706", "100,00", 1).give("6006706", "-50,00", 2);  // sign allowed
    d.give("6000101", "25,00");
    MainValidatorController& c = d.check();
    struct Case {
        std::vector<FieldRef> refs;
        const char* expected;
    };
    const Case cases[] = {
        {{rows("6007306")}, "150.00 L"},  // fewer than 99 rows: the sum may be too low
        {{rows("6006706")}, "50.00 LH"},  // and too high where empty rows could be negative
        {{rows("6007306", 1, 2)}, "150.00 -"}, {{rows("6007306", 1, 2), field("6000101")}, "175.00 -"},
        {{rows("6007307")}, "0.00 LH"},  // nothing added
        {{field("6000201")}, "0.00 LH"},       {{}, "0.00 -"},
    };
    for (const Case& k : cases) {
        ZALRationalNumber sum = UNDEFINED_NUMBER();
        c.sumOverRepetitions(sum, single(), k.refs);
        EXPECT_EQ(describe(sum), k.expected) << (k.refs.empty() ? "none" : k.refs.front().name());
    }
}

TEST(Sums, AllNinetyNineRowsGiveAnUnmarkedSum) {
    CheckedDeclaration d;
    for (int r = 1; r <= 99; ++r) d.give("6007306", "1,00", r);
    MainValidatorController& c = d.check();
    ZALRationalNumber sum = UNDEFINED_NUMBER();
    c.sumOverRepetitions(sum, single(), {rows("6007306")});
    EXPECT_EQ(describe(sum), "99.00 -");
}

TEST(Sums, ARefusedRowMakesTheSumAbsentAndTheComparisonFalse) {
    CheckedDeclaration d;
    d.give("6007306", "100,00", 1).give("6007306", "5O,00", 2).give("6007306", "20,00", 3);
    d.give("6007308", "200,00");
    MainValidatorController& c = d.check();
    EXPECT_EQ(d.formalKeysOf("6007306").size(), 1u);  // the formal finding stands

    ZALRationalNumber sum = UNDEFINED_NUMBER();
    ZALRationalNumber total = UNDEFINED_NUMBER();
    c.sumOverRepetitions(sum, single(), {rows("6007306")});
    c.readNumber(total, single(), field("6007308"));
    EXPECT_EQ(describe(sum), "0.00 A");
    TruthValue out = -1;
    EXPECT_EQ(c.evalNumberComparison(out, 11, sum, total), TRUTH_FALSE);
    // Without the refused row the difference is reported.
    c.sumOverRepetitions(sum, single(), {rows("6007306", 1, 1)});
    EXPECT_EQ(c.evalNumberComparison(out, 11, sum, total), TRUTH_TRUE);
    // Every other aggregate over the row is absent as well.
    c.maxOfValues(sum, single(), {rows("6007306")});
    EXPECT_EQ(describe(sum), "0.00 A");
    c.countPresent(sum, single(), {rows("6007306")});
    EXPECT_EQ(describe(sum), "0.00 A");
    c.countEqualNumber(sum, number("100"), single(), {rows("6007306")});
    EXPECT_EQ(describe(sum), "0.00 A");
}

// A refused row counts for the row bound of the walks as an accepted one:
// wherever it stands, above the highest accepted row of the declaration,
// between the accepted rows or below them, the row count reaches it, the
// sum over the rows is absent, a test for no value over the rows fails and
// the per-row walk's state at its row sees it as given but refused.
TEST(Sums, ARefusedRowCountsForTheRowBoundWhereverItStands) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> rows;  // rows of 6007306 and their texts
        int rowCount;
        int refusedRow;
    };
    const Case cases[] = {
        {"above", {{1, "100,00"}, {2, "abc"}}, 2, 2},
        {"far above", {{1, "100,00"}, {57, "abc"}}, 57, 57},
        {"between", {{1, "100,00"}, {2, "abc"}, {3, "20,00"}}, 3, 2},
        {"below", {{1, "abc"}, {2, "100,00"}}, 2, 1},
        {"alone", {{4, "abc"}}, 4, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CheckedDeclaration d;
        for (const auto& [r, text] : k.rows) d.give("6007306", text, r);
        d.give("6007308", "999,00");
        MainValidatorController& c = d.check();
        EXPECT_EQ(d.formalKeysOf("6007306").size(), 1u);
        EXPECT_EQ(c.getRowCount(), k.rowCount);

        ZALRationalNumber sum = UNDEFINED_NUMBER();
        c.sumOverRepetitions(sum, single(), {rows("6007306")});
        EXPECT_EQ(describe(sum), "0.00 A");
        TruthValue out = -1;
        EXPECT_EQ(c.nonePresent(out, single(), {rows("6007306")}), TRUTH_FALSE);
        EXPECT_EQ(c.presence(RtInternalIdentifier("6007306", {1, k.refusedRow}, -2), false), PRESENCE_NOT_ADMISSIBLE);
        EXPECT_TRUE(c.getDataAccessContext()->heldRows("6007306", -2, 1).contains(k.refusedRow));
    }
}

// Rows 1 to 3 of an amount column with a sign (6006706: -3, empty, 5), of a
// text column (6007305: "Kfz", "Miete", "Kfz"), of a date column (6007326:
// 1 July, empty, 15 March) and of two amount columns without sign.
class RowAggregates : public ::testing::Test {
protected:
    RowAggregates() {
        declaration.give("6006706", "-3,00", 1).give("6006706", "5,00", 3);
        declaration.give("6007305", "Kfz", 1).give("6007305", "Miete", 2).give("6007305", "Kfz", 3);
        declaration.give("6007326", "01.07.2016", 1).give("6007326", "15.03.2016", 3);
        declaration.give("6007306", "2,00", 1).give("6007306", "3,00", 2);
        declaration.give("6007307", "10,00", 1).give("6007307", "100,00", 2).give("6007307", "7,00", 3);
        declaration.check();
    }
    CheckedDeclaration declaration;
};

TEST_F(RowAggregates, ExtremesAndFirstValues) {
    MainValidatorController& c = declaration.controller();
    ZALRationalNumber n = UNDEFINED_NUMBER();
    c.maxOfValues(n, single(), {rows("6006706")});
    EXPECT_EQ(describe(n), "5.00 L");  // an empty row could hold more
    c.minOfValues(n, single(), {rows("6006706")});
    EXPECT_EQ(describe(n), "-3.00 H");  // or less
    c.maxOfValues(n, single(), {rows("6006706", 1, 3)});
    EXPECT_EQ(describe(n), "5.00 L");
    c.firstNumber(n, single(), {rows("6006706", 1, 3)});
    EXPECT_EQ(describe(n), "-3.00 -");
    c.firstNumber(n, single(), {rows("6006706", 2, 3)});
    EXPECT_EQ(describe(n), "5.00 H");  // the empty row came before any value

    ZALString s = ABSENT_STRING();
    c.firstString(s, single(), {rows("6007305", 2, 99)});
    EXPECT_EQ(s.text(), "Miete");
    EXPECT_FALSE(s.isMarkedEmpty());
    c.firstString(s, single(), {rows("6007308")});
    EXPECT_TRUE(s.isMarkedEmpty());

    ZALDate date = ABSENT_DATE();
    c.latestDate(date, single(), {rows("6007326")});
    EXPECT_EQ(describe(date), "2016-07-01 E");
    c.earliestDate(date, single(), {rows("6007326")});
    EXPECT_EQ(describe(date), "2016-03-15 E");
    c.earliestDate(date, single(), {rows("6007326", 3, 3)});
    EXPECT_EQ(describe(date), "2016-03-15");
    c.firstDate(date, single(), {rows("6007326", 2, 3)});
    EXPECT_EQ(describe(date), "2016-03-15 E");
    c.latestDate(date, single(), {rows("6007346")});
    EXPECT_EQ(describe(date), "none E");
}

TEST_F(RowAggregates, Counts) {
    MainValidatorController& c = declaration.controller();
    struct Case {
        const char* what;
        ZALRationalNumber value;
        const char* expected;
    };
    ZALRationalNumber n = UNDEFINED_NUMBER();
    const auto run = [&](auto&& operation) {
        operation();
        return n;
    };
    const Case cases[] = {
        {"distinct texts", run([&] { c.countDistinctStrings(n, single(), {rows("6007305")}); }), "2.00 L"},
        {"distinct numbers", run([&] { c.countDistinctNumbers(n, single(), {rows("6006706", 1, 3)}); }), "2.00 L"},
        {"distinct dates", run([&] { c.countDistinctDates(n, single(), {rows("6007326", 1, 1)}); }), "1.00 -"},
        {"present 1..3", run([&] { c.countPresent(n, single(), {rows("6006706", 1, 3)}); }), "2.00 L"},
        {"present 1..2", run([&] { c.countPresent(n, single(), {rows("6007306", 1, 2)}); }), "2.00 -"},
        {"present, none", run([&] { c.countPresent(n, single(), {}); }), "0.00 -"},
        {"equal text", run([&] { c.countEqualText(n, "Kfz", single(), {rows("6007305")}); }), "2.00 L"},
        {"equal text 1..3", run([&] { c.countEqualText(n, "Kfz", single(), {rows("6007305", 1, 3)}); }), "2.00 -"},
        {"equal number", run([&] { c.countEqualNumber(n, number("5"), single(), {rows("6006706", 1, 3)}); }), "1.00 L"},
        {"equal, none", run([&] { c.countEqualText(n, "Kfz", single(), {}); }), "0.00 -"},
    };
    for (const Case& k : cases) EXPECT_EQ(describe(k.value), k.expected) << k.what;
}

TEST_F(RowAggregates, SumsOfProductsAndRowsOfGroups) {
    MainValidatorController& c = declaration.controller();
    ZALRationalNumber n = UNDEFINED_NUMBER();
    c.sumOfProducts(n, single(), {rows("6007306", 1, 3), rows("6007307", 1, 3)});
    EXPECT_EQ(describe(n), "320.00 L");  // 2 * 10 + 3 * 100 + (an empty row) * 7
    c.sumOfProducts(n, single(), {rows("6007306"), rows("6007307")});
    EXPECT_EQ(describe(n), "320.00 LH");  // the rows were cut to the data

    FieldRefGroups groups;
    groups[rows("6007305", 1, 3)] = {rows("6007306"), rows("6006706")};
    c.countPresentInGroups(n, single(), groups);
    EXPECT_EQ(describe(n), "3.00 -");
    groups.clear();
    groups[rows("6007305", 1, 4)] = {rows("6007306")};
    c.countPresentInGroups(n, single(), groups);
    EXPECT_EQ(describe(n), "2.00 L");
}

TEST(ComputedValues, ExtremesOfSetsAndLists) {
    CheckedDeclaration d;
    MainValidatorController& c = d.check();
    struct Case {
        RuleNumberMultiset values;
        const char* max;
        const char* min;
    };
    const Case cases[] = {
        {{number("0"), number("-20")}, "0.00 -", "-20.00 -"},
        {{}, "0.00 -", "0.00 -"},
        {{number("0"), marked("-20", false, true, false)}, "0.00 L", "-20.00 L"},
        {{number("5"), UNDEFINED_NUMBER()}, "undefined -", "undefined -"},
        {{number("0"), marked("0", true, false, false)}, "0.00 A", "0.00 A"},  // every number of equal value counts
    };
    for (const Case& k : cases) {
        ZALRationalNumber n = UNDEFINED_NUMBER();
        c.maxOverRepetitions(n, k.values);
        EXPECT_EQ(describe(n), k.max);
        c.minOverRepetitions(n, k.values);
        EXPECT_EQ(describe(n), k.min);
    }
    ZALRationalNumber n = UNDEFINED_NUMBER();
    c.maxOfSet(n, {number("0"), number("-20")});
    EXPECT_EQ(describe(n), "0.00 -");
    c.minOfSet(n, {number("0"), number("-20")});
    EXPECT_EQ(describe(n), "-20.00 -");
    c.maxOfSet(n, {});
    EXPECT_EQ(describe(n), "0.00 -");
    c.maxOfSet(n, {UNDEFINED_NUMBER(), number("3")});
    EXPECT_EQ(describe(n), "undefined -");
    // A set keeps one number of each value: the one inserted first.
    c.maxOfSet(n, {number("0"), marked("0", true, false, false)});
    EXPECT_EQ(describe(n), "0.00 -");

    const ptime jan(boost::gregorian::date(2016, 1, 31));
    const ptime jul(boost::gregorian::date(2016, 7, 1));
    ZALDate date = ABSENT_DATE();
    c.latestDateOfList(date, {ZALDate(jan, false, false), NO_DATE(), ZALDate(jul, false, false)});
    EXPECT_EQ(describe(date), "2016-07-01");
    c.earliestDateOfList(date, {ZALDate(jul, false, false), ZALDate(jan, true, false)});
    EXPECT_EQ(describe(date), "2016-01-31 E");
    c.earliestDateOfList(date, {ZALDate(jul, false, false), ABSENT_DATE()});
    EXPECT_EQ(describe(date), "none A");
    c.latestDateOfList(date, {});
    EXPECT_EQ(describe(date), "none");
}

TEST(Rounding, EveryModeAndTheReads) {
    CheckedDeclaration d;
    d.give("6000101", "1234,56").give("6000201", "-5,55");
    MainValidatorController& c = d.check();
    struct Case {
        ZALRationalNumber value;
        std::uint32_t places;
        const char* mode0;
        const char* mode3;
        const char* mode4;
    };
    const Case cases[] = {
        {number("2,345"), 2, "2.35 -", "2.35 -", "2.34 -"},
        {number("-2,345"), 2, "-2.35 -", "-2.34 -", "-2.35 -"},
        {number("2,5"), 0, "3.00 -", "3.00 -", "2.00 -"},
        {number("-2,5"), 0, "-3.00 -", "-2.00 -", "-3.00 -"},
        {number("1,001"), 2, "1.00 -", "1.01 -", "1.00 -"},
        {marked("0,125", false, true, false), 2, "0.13 L", "0.13 L", "0.12 L"},  // marks are kept
        {ABSENT_NUMBER(), 2, "0.00 A", "0.00 A", "0.00 A"},
    };
    for (const Case& k : cases) {
        ZALRationalNumber n = UNDEFINED_NUMBER();
        c.roundMode0(n, k.value, k.places);
        EXPECT_EQ(describe(n), k.mode0) << describe(k.value);
        c.roundMode3(n, k.value, k.places);
        EXPECT_EQ(describe(n), k.mode3) << describe(k.value);
        c.roundMode4(n, k.value, k.places);
        EXPECT_EQ(describe(n), k.mode4) << describe(k.value);
    }
    RtInternalIdentifier id("", {}, -2);
    c.toInternalIdentifier(id, single(), field("6000101"));
    ZALRationalNumber n = UNDEFINED_NUMBER();
    c.readRoundMode0(n, id, 1);
    EXPECT_EQ(describe(n), "1234.60 -");
    c.readRoundMode3(n, id, 0);
    EXPECT_EQ(describe(n), "1235.00 -");
    c.readRoundMode4(n, id, 0);
    EXPECT_EQ(describe(n), "1234.00 -");
    c.readAbsoluteValue(n, single(), field("6000201"));
    EXPECT_EQ(describe(n), "5.55 -");
    c.readAbsoluteValue(n, single(), field("6000301"));
    EXPECT_EQ(describe(n), "0.00 LE");
    c.absoluteValue(n, marked("-7", false, false, true));
    EXPECT_EQ(describe(n), "7.00 L");
}

}  // namespace
}  // namespace declaration_test
