// The rule controller's comparisons by operator code with their tolerances
// and with reserved, empty and absent operands, the pattern test, and the
// membership tests with the literal sets of the data type's rule tables.

#include "CheckedDeclaration.h"
#include "rules-generated/GeneratedRules.h"

#include <boost/date_time/gregorian/gregorian.hpp>
#include <gtest/gtest.h>

#include <stdexcept>

namespace declaration_test {
namespace {

using boost::posix_time::ptime;

// The second flag after the value marks it as possibly too low: the true amount is at least this
// one. A comparison that a rise could overturn then holds with reservation.
ZALRationalNumber low(const char* literal) {
    return ZALRationalNumber::fromParts(number(literal).value(), false, true, false, false);
}
// The third flag is the mirror image of low(): the true amount is at most this one, so a
// comparison that a fall could overturn holds with reservation.
ZALRationalNumber high(const char* literal) {
    return ZALRationalNumber::fromParts(number(literal).value(), false, false, true, false);
}
// With both flags set the true amount may lie on either side. Under code 11, both("152") against
// 150 therefore gives a reservation, where low("152") gives a plain true.
ZALRationalNumber both(const char* literal) {
    return ZALRationalNumber::fromParts(number(literal).value(), false, true, true, false);
}

// The members of a literal set of the rule tables.
RuleStringSet literalSet(const char* name) {
    const rules::RuleSet& set = ravo_77_2016::generatedRuleSet();
    const rules::LiteralSet* literal = rules::findLiteralSet(set, name);
    // An unknown name raises. Returning an empty set instead would look like a set without members
    // and hide a misspelt name in a test case.
    if (literal == nullptr) throw std::runtime_error(std::string("no literal set ") + name);
    RuleStringSet out;
    // The literal set holds a span into the shared setValues table, which slice() resolves.
    // Members are built with both marks off, because a marked member changes the outcome of a
    // membership test.
    for (const char* value : set.setValues.slice(literal->values)) out.insert(ZALString(value, false, false));
    return out;
}

// Supplies a controller over a declaration without any fields, which is enough where operands are
// passed in as values. Tests that read fields build a CheckedDeclaration of their own.
class Comparisons : public ::testing::Test {
protected:
    Comparisons() : c(declaration.check()) {}
    // Must stay declared before c: members are initialised in declaration order, and c is bound to
    // what declaration.check() returns.
    CheckedDeclaration declaration;
    MainValidatorController& c;
};

// The tables write truth values as numbers: 0 is TRUTH_TRUE, 1 is TRUTH_TRUE_WITH_RESERVATION and
// 2 is TRUTH_FALSE. By the cases, codes 0 to 5 mean greater, unequal, less, equal, at least and at
// most, while 8 to 11 hold when the operands lie further apart than a tolerance belonging to the
// code.
TEST_F(Comparisons, NumbersByEveryCodeWithTolerancesAndMarks) {
    struct Case {
        int code;
        ZALRationalNumber a, b;
        TruthValue expected;
    };
    // A mark counts when the shift it allows could change the answer. low("5") greater than 3
    // stays plainly true, since 5 can only rise; high("5") greater than 3 becomes a reservation,
    // since the amount may really be 3 or less. Under code 8, low("100") may close its gap to 111,
    // whereas low("111") can only move further from 100. Absent and undefined operands give false,
    // even absent against absent, while an empty number compares as 0 with reservation.
    const Case cases[] = {
        {0, number("5"), number("3"), 0},
        {0, number("3"), number("5"), 2},
        {0, high("5"), number("3"), 1},
        {0, number("5"), low("3"), 1},
        {0, low("5"), number("3"), 0},
        {1, number("5"), number("3"), 0},
        {1, number("5"), number("5"), 2},
        {1, low("3"), number("5"), 1},
        {1, high("3"), number("5"), 0},
        {2, number("3"), number("5"), 0},
        {2, low("3"), number("5"), 1},
        {2, number("3"), high("5"), 1},
        {2, number("5"), number("3"), 2},
        {3, number("5"), number("5,00"), 0},
        {3, low("5"), number("5"), 1},
        {3, number("5"), high("5"), 1},
        {3, number("5"), number("6"), 2},
        {4, number("5"), number("5"), 0},
        {4, number("5"), low("5"), 1},
        {4, number("4"), number("5"), 2},
        {5, number("5"), number("5"), 0},
        {5, low("5"), number("5"), 1},
        {5, number("6"), number("5"), 2},
        {8, number("100"), number("111"), 0},
        {8, number("100"), number("110"), 2},  // exactly the tolerance is no difference
        {8, low("100"), number("111"), 1},
        {8, low("111"), number("100"), 0},
        {9, number("100"), number("105,01"), 0},
        {9, number("100"), number("105"), 2},
        {10, number("100"), number("97,99"), 0},
        {10, number("100"), number("98"), 2},
        {11, number("151,01"), number("150"), 0},
        {11, number("151"), number("150"), 2},
        {11, both("152"), number("150"), 1},  // a sum over rows that may lack values
        {11, low("152"), number("150"), 0},
        {3, ABSENT_NUMBER(), ABSENT_NUMBER(), 2},
        {1, number("1"), ABSENT_NUMBER(), 2},
        {5, UNDEFINED_NUMBER(), number("1"), 2},
        {3, EMPTY_NUMBER(), number("0"), 1},
    };
    for (const Case& k : cases) {
        // -1 is none of the three truth values, so an output left unwritten fails the second
        // check. The result has to arrive both as the return value and in out.
        TruthValue out = -1;
        EXPECT_EQ(c.evalNumberComparison(out, k.code, k.a, k.b), k.expected)
            << k.code << ": " << describe(k.a) << " vs " << describe(k.b);
        EXPECT_EQ(out, k.expected);
    }
    TruthValue out = -1;
    EXPECT_THROW(c.evalNumberComparison(out, 7, number("1"), number("1")), std::runtime_error);
    // The absent operand decides before the code is looked at, so code 7, which raises for two
    // plain numbers, gives false here. Date comparisons work in the opposite order.
    EXPECT_EQ(c.evalNumberComparison(out, 7, ABSENT_NUMBER(), number("1")), TRUTH_FALSE);
}

TEST_F(Comparisons, NumbersReadFromTheDeclaration) {
    CheckedDeclaration d;
    // Together with 6000201, which is not given, this yields the three kinds of operand
    // readNumber() can meet here: a valid amount, a missing one, and a text the formal check
    // refuses as a number.
    d.give("6000101", "100,00").give("6000301", "x");
    MainValidatorController& k = d.check();
    ZALRationalNumber given = UNDEFINED_NUMBER();
    ZALRationalNumber empty = UNDEFINED_NUMBER();
    ZALRationalNumber refused = UNDEFINED_NUMBER();
    k.readNumber(given, single(), field("6000101"));
    k.readNumber(empty, single(), field("6000201"));
    k.readNumber(refused, single(), field("6000301"));
    TruthValue out = -1;
    // The missing field reads as an empty number. 100 greater than 0 and 0 equal to 0 both hold,
    // but with reservation, because the amount left out might have been another.
    EXPECT_EQ(k.evalNumberComparison(out, 0, given, empty), TRUTH_TRUE_WITH_RESERVATION);
    EXPECT_EQ(k.evalNumberComparison(out, 3, empty, number("0")), TRUTH_TRUE_WITH_RESERVATION);
    // A refused value is neither unequal to 5 nor equal to 0. One comparison must therefore not be
    // computed by negating the opposite one.
    EXPECT_EQ(k.evalNumberComparison(out, 1, refused, number("5")), TRUTH_FALSE);
    EXPECT_EQ(k.evalNumberComparison(out, 3, refused, number("0")), TRUTH_FALSE);
}

TEST_F(Comparisons, DatesAndDateRanges) {
    const ptime d1(boost::gregorian::date(2016, 1, 1));
    const ptime d2(boost::gregorian::date(2016, 12, 31));
    struct Case {
        int code;
        ZALDate a, b;
        TruthValue expected;
    };
    // An empty mark on a date that still carries a day gives a reservation when the days agree.
    // EMPTY_DATE() has no day to compare and gives false, as does the absent mark.
    const Case cases[] = {
        {3, ZALDate(d1, false, false), ZALDate(d1, false, false), 0},
        {3, ZALDate(d1, true, false), ZALDate(d1, false, false), 1},   // one marked empty
        {2, ZALDate(d2, false, false), ZALDate(d1, false, false), 2},  // the end before the start: no
        {2, ZALDate(d1, false, false), ZALDate(d2, false, false), 0},
        {1, ZALDate(d1, false, false), ZALDate(d2, false, true), 2},  // absent
        {0, ZALDate(d2, false, false), EMPTY_DATE(), 2},              // no value
        {5, ZALDate(d1, false, false), ZALDate(d1, false, false), 0},
    };
    for (const Case& k : cases) {
        TruthValue out = -1;
        EXPECT_EQ(c.evalDateComparison(out, k.code, k.a, k.b), k.expected) << k.code;
    }
    TruthValue out = -1;
    // The comparison is made before the marks are looked at.
    EXPECT_THROW(c.evalDateComparison(out, 8, ZALDate(d2, false, true), ZALDate(d1, true, false)), std::runtime_error);

    const ZALDateRange year(d1, d2, false, false);
    EXPECT_EQ(c.evalDateRangeComparison(out, 3, year, ZALDateRange(d1, d2, false, false)), TRUTH_TRUE);
    EXPECT_EQ(c.evalDateRangeComparison(out, 3, year, ZALDateRange(d1, d2, true, false)), TRUTH_TRUE_WITH_RESERVATION);
    // Unequal holds as soon as one end differs: both ranges start on 1 January, but one ends on 31
    // December and the other on 1 January.
    EXPECT_EQ(c.evalDateRangeComparison(out, 1, year, ZALDateRange(d1, d1, false, false)), TRUTH_TRUE);
    EXPECT_EQ(c.evalDateRangeComparison(out, 3, year, ABSENT_DATE_RANGE()), TRUTH_FALSE);
    // Ranges can be equal or unequal but have no order, so code 0 raises even for two plain
    // ranges.
    EXPECT_THROW(c.evalDateRangeComparison(out, 0, year, year), std::runtime_error);
}

TEST_F(Comparisons, Texts) {
    const ZALString abc("abc", false, false);
    const ZALString abd("abd", false, false);
    struct Case {
        int code;
        ZALString a, b;
        TruthValue expected;
    };
    // Without a text on both sides, equal and unequal are both false, whether the operand is
    // marked empty, marked absent or an unmarked "". A rule that tests for unequal thus stays
    // silent on a blank field. No reservation arises, unlike for numbers, where an empty operand
    // compares as 0.
    const Case cases[] = {
        {3, abc, ZALString("abc", false, false), 0},
        {3, abc, abd, 2},
        {1, abc, abd, 0},
        {1, abc, ZALString("abc", false, false), 2},
        {3, abc, EMPTY_STRING(), 2},
        {1, abc, EMPTY_STRING(), 2},  // an empty operand is neither equal nor unequal
        {1, ABSENT_STRING(), abc, 2},
        {1, ZALString("", false, false), abc, 2},
        {0, abc, EMPTY_STRING(), 2},  // a marked operand decides before the code is looked at
    };
    for (const Case& k : cases) {
        TruthValue out = -1;
        EXPECT_EQ(c.evalStringComparison(out, k.code, k.a, k.b), k.expected) << k.code << " " << k.a.text();
    }
    TruthValue out = -1;
    // Once both operands hold text the code does matter, and codes 0 and 9 raise.
    EXPECT_THROW(c.evalStringComparison(out, 0, abc, abd), std::runtime_error);
    EXPECT_THROW(c.evalStringComparison(out, 9, abc, abd), std::runtime_error);
    // The variants that take a plain literal on the right, the left or both sides follow the same
    // rules as evalStringComparison(). An empty literal counts as no text, so "" compared with ""
    // is not equal.
    EXPECT_EQ(c.evalLiteralComparison(out, 3, abc, "abc"), TRUTH_TRUE);
    EXPECT_EQ(c.evalLiteralComparison(out, 1, abc, "abc"), TRUTH_FALSE);
    EXPECT_EQ(c.evalLiteralComparison(out, 1, EMPTY_STRING(), "O"), TRUTH_FALSE);
    EXPECT_EQ(c.evalTextToStringComparison(out, 1, "abd", abc), TRUTH_TRUE);
    EXPECT_EQ(c.evalTextToStringComparison(out, 3, "abc", ABSENT_STRING()), TRUTH_FALSE);
    EXPECT_EQ(c.evalTextComparison(out, 3, "abc", "abc"), TRUTH_TRUE);
    EXPECT_EQ(c.evalTextComparison(out, 3, "", ""), TRUTH_FALSE);
}

TEST_F(Comparisons, PostcodePattern) {
    CheckedDeclaration d;
    d.give("6000024", "24103");
    MainValidatorController& k = d.check();
    ZALString given = ABSENT_STRING();
    ZALString missing = ABSENT_STRING();
    k.readString(given, single(), field("6000024"));
    k.readString(missing, single(), field("6000016"));
    struct Case {
        int code;
        ZALString value;
        TruthValue expected;
    };
    // Code 12 asks whether the pattern is violated, code 3 whether it is met. The whole text has
    // to match: "241030" contains five digits in a row and still violates the pattern. Without a
    // value both codes give false, so an omitted postcode is neither good nor bad.
    const Case cases[] = {
        {12, given, 2},  // five digits: the pattern is not violated
        {12, ZALString("2410", false, false), 0},
        {12, ZALString("241030", false, false), 0},
        {12, ZALString("2410A", false, false), 0},
        {12, missing, 2},
        {12, ABSENT_STRING(), 2},
        {3, given, 0},
        {3, ZALString("2410", false, false), 2},
        {3, missing, 2},
    };
    for (const Case& c2 : cases) {
        TruthValue out = -1;
        EXPECT_EQ(k.matchesPattern(out, c2.code, c2.value, "[0-9]{5}"), c2.expected)
            << c2.code << " '" << c2.value.text() << "'";
    }
    TruthValue out = -1;
    // The unclosed bracket makes the expression unusable. It raises instead of passing for a
    // violated pattern, which would blame the declaration for a broken rule.
    EXPECT_THROW(k.matchesPattern(out, 12, given, "[0-9"), std::runtime_error);
}

TEST(SetMembership, LiteralSetsOfTheRuleTables) {
    struct Case {
        const char* field;
        const char* value;  // null: not given
        const char* set;
        TruthValue oneOf;
        TruthValue notOneOf;
    };
    // The two result columns are opposites just for values that pass the formal check. "7" is
    // outside the set, yet isNotOneOf() is false for it, so a refused value does not fire such a
    // rule as well.
    const Case cases[] = {
        {"6000603", "1", "agriculture-forestry", 0, 2},
        {"6000603", "2", "agriculture-forestry", 2, 0},
        {"6000603", nullptr, "agriculture-forestry", 2, 2},  // nothing given: neither
        {"6000603", "7", "agriculture-forestry", 2, 2},      // not a code: refused by the formal check
        {"6000602", "31", "corporations", 0, 2},
        {"6000602", "31", "natural-persons", 2, 0},
        {"6000602", "21", "partnerships-and-corporations", 0, 2},
    };
    for (const Case& k : cases) {
        CheckedDeclaration d;
        // Null keeps the field out of the declaration altogether. Giving an empty text would be a
        // different case, a field that is given but has nothing in it.
        if (k.value != nullptr) d.give(k.field, k.value);
        MainValidatorController& c = d.check();
        const RuleStringSet set = literalSet(k.set);
        TruthValue out = -1;
        EXPECT_EQ(c.isOneOf(out, single(), field(k.field), set), k.oneOf) << k.field << " " << k.set;
        EXPECT_EQ(c.isNotOneOf(out, single(), field(k.field), set), k.notOneOf) << k.field << " " << k.set;
    }
}

TEST(SetMembership, MarkedMembersAndNumberSets) {
    CheckedDeclaration d;
    d.give("6000603", "2").give("6000101", "1234,50");
    MainValidatorController& c = d.check();
    TruthValue out = -1;
    const RuleStringSet withEmpty{ZALString("1", false, false), EMPTY_STRING()};
    const RuleStringSet withAbsent{ABSENT_STRING(), ZALString("1", false, false)};
    // The field holds "2", which equals no member. An empty member leaves a doubt and turns the
    // result into a reservation; an absent member makes it false.
    EXPECT_EQ(c.isNotOneOf(out, single(), field("6000603"), withEmpty), TRUTH_TRUE_WITH_RESERVATION);
    EXPECT_EQ(c.isNotOneOf(out, single(), field("6000603"), withAbsent), TRUTH_FALSE);

    struct Case {
        RuleNumberSet set;
        TruthValue oneOf;
        TruthValue notOneOf;
    };
    // The field holds 1234,50 and matches 1234,5 because numbers compare by value. In an empty set
    // nothing can match, so being outside it is plainly true, whereas an absent member denies both
    // answers.
    const Case cases[] = {
        {{number("1234,5")}, 0, 2},
        {{number("1"), number("2")}, 2, 0},
        {{low("1234,5")}, 2, 1},  // a member with a bound mark: not a match, a reservation
        {{number("1"), ABSENT_NUMBER()}, 2, 2},
        {{}, 2, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c.isOneOfNumbers(out, single(), field("6000101"), k.set), k.oneOf);
        EXPECT_EQ(c.isNotOneOfNumbers(out, single(), field("6000101"), k.set), k.notOneOf);
    }
    // Membership does not treat a missing field as 0, although evalNumberComparison() finds an
    // empty number equal to 0 with reservation. Being in {0} and being outside {5} are both false.
    EXPECT_EQ(c.isOneOfNumbers(out, single(), field("6000201"), {number("0")}), TRUTH_FALSE);
    EXPECT_EQ(c.isNotOneOfNumbers(out, single(), field("6000201"), {number("5")}), TRUTH_FALSE);
}

TEST(PredefinedTypes, ValidAndInvalidValuesOfPresentFields) {
    CheckedDeclaration d;
    d.give("6000017", "info@example.de").give("6000022", "kein Name@");
    MainValidatorController& c = d.check();
    struct Case {
        const char* field;
        TruthValue valid;
        TruthValue invalid;
    };
    const Case cases[] = {
        {"6000017", 0, 2}, {"6000022", 2, 0}, {"6000016", 2, 2},  // not given
    };
    // Both questions need a given value: 6000016 is neither valid nor invalid, so a rule on
    // invalid addresses does not fire for a field left out.
    for (const Case& k : cases) {
        TruthValue out = -1;
        EXPECT_EQ(c.isValidPredefined(out, single(), field(k.field), "EMail"), k.valid) << k.field;
        EXPECT_EQ(c.isInvalidPredefined(out, single(), field(k.field), "EMail"), k.invalid) << k.field;
    }
    TruthValue out = -1;
    // A type name the controller does not accept raises, although the field itself holds a value.
    EXPECT_THROW(c.isValidPredefined(out, single(), field("6000017"), "Hausnummer"), std::runtime_error);
}

// Rows of a text column (6007305: "Kfz", "Miete", "Kfz"), of an amount
// column (6007306: 10 and 20) and of another text column (6008822: "Miete");
// 6007405 holds a text with a tab in row 2, which the formal check refuses.
class ValueSets : public ::testing::Test {
protected:
    ValueSets() {
        declaration.give("6007305", "Kfz", 1).give("6007305", "Miete", 2).give("6007305", "Kfz", 3);
        declaration.give("6007306", "10,00", 1).give("6007306", "20,00", 2);
        declaration.give("6008822", "Miete", 1);
        declaration.give("6007405", "Porto", 1).give("6007405", "Tab\tTab", 2);
        // Has to follow the last give(), since the tests take controller() and rely on the values
        // and refusals this check established.
        declaration.check();
    }
    CheckedDeclaration declaration;
};

TEST_F(ValueSets, ValuesInLiteralTexts) {
    MainValidatorController& c = declaration.controller();
    struct Case {
        FieldRef ref;
        TextSet texts;
        TruthValue anyIn, anyNotIn, noneIn;
    };
    // With {"Miete"}, row 2 is in the set and rows 1 and 3 are not, so the first two questions are
    // true and the third is false. A refused row prevents even a reservation for noValueIn(), as
    // "Porto" beside the refused text shows. field() without rows reads row 1 alone, hence no
    // value outside {"Kfz"}.
    const Case cases[] = {
        {rows("6007305"), {"Miete"}, 0, 0, 2},
        {rows("6007305"), {"Porto"}, 2, 0, 1},  // no value in the set; the absent rows make it a reservation
        {rows("6007305"), {"Kfz", "Miete"}, 0, 2, 2},
        {rows("6007305"), {}, 2, 0, 1},
        {rows("6007307"), {"1"}, 2, 2, 1},   // nothing given
        {rows("6007306"), {"20"}, 0, 0, 2},  // numbers compare by value
        {rows("6007306"), {"20,0"}, 0, 0, 2},
        {rows("6007306"), {"30"}, 2, 0, 1},
        {rows("6007405"), {"Kfz"}, 2, 0, 2},  // a refused row
        {field("6007305"), {"Kfz"}, 0, 2, 2},
    };
    for (const Case& k : cases) {
        TruthValue out = -1;
        // The first text stands for the whole set in the label; the empty set needs its own branch
        // because its begin() must not be dereferenced.
        const std::string label = k.ref.name() + " " + (k.texts.empty() ? "{}" : *k.texts.begin());
        EXPECT_EQ(c.anyValueIn(out, single(), {k.ref}, k.texts), k.anyIn) << label;
        EXPECT_EQ(c.anyValueNotIn(out, single(), {k.ref}, k.texts), k.anyNotIn) << label;
        EXPECT_EQ(c.noValueIn(out, single(), {k.ref}, k.texts), k.noneIn) << label;
    }
    TruthValue out = -1;
    // An empty list of references raises here, while anyDuplicate() accepts one and answers false.
    EXPECT_THROW(c.anyValueIn(out, single(), {}, {"x"}), std::out_of_range);
    // The leading true makes this and the next answer false. For the same rows and text,
    // noValueIn() gives a reservation and anyValueNotIn() a plain true.
    EXPECT_EQ(c.noValueInSets(out, true, single(), {rows("6007305")}, {}, {"Porto"}, false, false), TRUTH_FALSE);
    EXPECT_EQ(c.anyValueNotInSets(out, true, single(), {rows("6007305")}, {}, {"Porto"}, false, false), TRUTH_FALSE);
    // The first of the two trailing flags lowers the match on "Kfz" from true to a reservation.
    EXPECT_EQ(c.anyValueInSets(out, single(), {rows("6007305")}, {}, {"Kfz"}, true, false),
              TRUTH_TRUE_WITH_RESERVATION);
}

TEST_F(ValueSets, ValuesAmongTheValuesOfOtherFields) {
    MainValidatorController& c = declaration.controller();
    TruthValue out = -1;
    // Row 2, "Miete", is the shared value. The next call reads row 1 alone, "Kfz", and finds no
    // partner.
    EXPECT_EQ(c.anyValueAmong(out, single(), {rows("6007305")}, {rows("6008822")}), TRUTH_TRUE);
    EXPECT_EQ(c.anyValueAmong(out, single(), {field("6007305")}, {rows("6008822")}), TRUTH_FALSE);
    // The other rows of 6008822 are empty, so a value not among them may yet be among them.
    EXPECT_EQ(c.anyValueNotAmong(out, single(), {rows("6007305")}, {rows("6008822")}), TRUTH_TRUE_WITH_RESERVATION);
    EXPECT_EQ(c.anyValueNotAmong(out, single(), {rows("6007307")}, {rows("6008822")}), TRUTH_FALSE);
    // A refused row on the other side makes the negative tests false where empty rows would leave
    // a reservation; noValueAmong() below behaves the same way.
    EXPECT_EQ(c.anyValueNotAmong(out, single(), {rows("6007305")}, {rows("6007405")}), TRUTH_FALSE);
    EXPECT_EQ(c.noValueAmong(out, single(), {rows("6007305")}, {rows("6008822")}), TRUTH_FALSE);
    EXPECT_EQ(c.noValueAmong(out, single(), {field("6007305")}, {rows("6008822")}), TRUTH_TRUE_WITH_RESERVATION);
    EXPECT_EQ(c.noValueAmong(out, single(), {field("6007305")}, {rows("6007405")}), TRUTH_FALSE);
}

TEST_F(ValueSets, RepeatedValues) {
    MainValidatorController& c = declaration.controller();
    TruthValue out = -1;
    EXPECT_EQ(c.anyDuplicate(out, single(), {rows("6007305")}), TRUTH_TRUE);
    // Rows 1 and 2 hold "Kfz" and "Miete"; the second "Kfz" is in row 3, outside the range.
    EXPECT_EQ(c.anyDuplicate(out, single(), {rows("6007305", 1, 2)}), TRUTH_FALSE);
    EXPECT_EQ(c.anyDuplicate(out, single(), {rows("6007306")}), TRUTH_FALSE);
    EXPECT_EQ(c.anyDuplicate(out, single(), {rows("6007307")}), TRUTH_FALSE);  // absent rows are no values
    // Values are pooled across the references: "Kfz" from row 1, "Miete" from 6008822 and "Miete"
    // from row 2. A repetition between two different fields therefore counts.
    EXPECT_EQ(c.anyDuplicate(out, single(), {field("6007305"), rows("6008822"), rows("6007305", 2, 2)}), TRUTH_TRUE);
    EXPECT_EQ(c.anyDuplicate(out, single(), {}), TRUTH_FALSE);
}

}  // namespace
}  // namespace declaration_test
