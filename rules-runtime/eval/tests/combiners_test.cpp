// The combiners of aggregates and the drive that walks references into them:
// values set aside, the bound marks of the results, the undefined result at
// a field that is not admissible, and the total order of rule numbers.

#include "EvalTestSupport.h"
#include "rules-runtime/eval/Combiners.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/formats/FormatDefinitionZahl.h"
#include "rules-runtime/meta/GeneratedTables.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

ZALRationalNumber number(const char* literal) { return ZALRationalNumber::fromLiteral(literal); }
// An empty field as the number reads give it.
ZALRationalNumber emptyField() { return ZALRationalNumber::fromInt(0, false, true, false, true); }

// The marks of a number are compared as one value, so a test states all three together. The
// number's value is not among them and is compared apart, through ZALRationalNumber::equals.
struct Marks {
    bool low, high, absent;
    bool operator==(const Marks&) const = default;
};
Marks marksOf(const ZALRationalNumber& n) { return {n.mayBeTooLow(), n.mayBeTooHigh(), n.isAbsent()}; }

// Takes the combiner by value, so every call works on its own fresh state. The values are added in
// the given order without a format, and the result starts as absent, so that getResult has to
// overwrite it. The filtered flag goes only to getResult and plays no part while values are added.
template <class C>
ZALRationalNumber feed(C combiner, const std::vector<ZALRationalNumber>& values, bool filtered = false) {
    for (const ZALRationalNumber& v : values) combiner.add(v, nullptr, true);
    ZALRationalNumber out = ABSENT_NUMBER();
    combiner.getResult(out, filtered);
    return out;
}

// An empty field carries the value 0, yet the maximum of -3 and an empty field is -3: the field is
// set aside instead of competing as 0. What it might have held could lie above -3, so the maximum
// may be too low; for the minimum the same doubt points the other way, so it may be too high.
TEST(NumberCombiners, SetAsideEmptyFieldsDecideTheMarks) {
    const ZALRationalNumber max = feed(MaxWertCombiner(), {number("-3"), emptyField()});
    EXPECT_TRUE(ZALRationalNumber::equals(max, number("-3")));
    EXPECT_EQ(marksOf(max), (Marks{true, false, false}));
    const ZALRationalNumber min = feed(MinWertCombiner(), {number("-3"), emptyField()});
    EXPECT_EQ(marksOf(min), (Marks{false, true, false}));

    // Only an empty field ahead of the first usable value leaves a mark. Here 7 is taken although
    // a field before it was empty, and the result is marked as possibly too high; the 9 after it
    // is ignored.
    const ZALRationalNumber firstAfterEmpty =
        feed(FirstValueCombinerNumber(), {emptyField(), number("7"), number("9")});
    EXPECT_TRUE(ZALRationalNumber::equals(firstAfterEmpty, number("7")));
    EXPECT_EQ(marksOf(firstAfterEmpty), (Marks{false, true, false}));
    // The first value is settled at 7, so the empty field behind it cannot change the result and
    // no mark appears.
    const ZALRationalNumber firstBeforeEmpty =
        feed(FirstValueCombinerNumber(), {number("7"), emptyField(), number("9")});
    EXPECT_EQ(marksOf(firstBeforeEmpty), (Marks{false, false, false}));

    // Filtered: both bound marks, whatever was added.
    EXPECT_EQ(marksOf(feed(MaxWertCombiner(), {number("1")}, true)), (Marks{true, true, false}));
}

// The two formats differ only in whether negative values are allowed, so a difference between
// their sums can come from nothing else.
ZahlFormatBeschreibung moneyFormat(bool negativeAllowed) {
    return ZahlFormatBeschreibung{negativeAllowed, 1, 0, 12, 2, -1, -1, 4, -1, 15, 1, "", ""};
}

// An empty field among the summands adds nothing to the total, but a value missing there could
// raise it, so the sum may be too low in all three cases. It may also be too high if the missing
// value could have been negative.
TEST(NumberCombiners, SumOfEmptyFieldsMayBeTooHighOnlyWhereNegativeValuesAreAllowed) {
    const FormatDefinitionZahl signedFormat(moneyFormat(true));
    const FormatDefinitionZahl unsignedFormat(moneyFormat(false));
    struct Case {
        const IFormatDefinition* format;
        bool high;
    };
    // With each format the sum is 10 + 5 = 15 and the low mark is set. The high mark follows the
    // format's permission of negative values, and a null format counts as permitting them.
    for (const Case c : {Case{&signedFormat, true}, Case{&unsignedFormat, false}, Case{nullptr, true}}) {
        SummeCombiner sum;
        sum.add(number("10"), c.format, true);
        sum.add(emptyField(), c.format, true);
        sum.add(number("5"), c.format, true);
        ZALRationalNumber out = ABSENT_NUMBER();
        sum.getResult(out, false);
        EXPECT_TRUE(ZALRationalNumber::equals(out, number("15")));
        EXPECT_EQ(marksOf(out), (Marks{true, c.high, false}));
    }
    // A sum to which nothing was added carries no mark at all, unlike the one below that was told
    // of an undefined part.
    EXPECT_EQ(marksOf(feed(SummeCombiner(), {})), (Marks{false, false, false}));
    SummeCombiner capped;
    // With no value added, markUndefined sets both marks, even though this format rules out
    // negative values and an empty field under it would set only the low one.
    capped.markUndefined(&unsignedFormat);
    ZALRationalNumber out = ABSENT_NUMBER();
    capped.getResult(out, false);
    EXPECT_EQ(marksOf(out), (Marks{true, true, false}));  // nothing added at all
}

TEST(NumberCombiners, ComputedValuesKeepTheirOwnMarks) {
    ZALRationalNumber out = ABSENT_NUMBER();
    MaxWertCombiner max;
    // The 0 in this set is a computed value and not an empty field, so it competes normally: it
    // beats -20 and the maximum is 0 without marks. Had it been set aside as in the empty-field
    // test, the result would be -20.
    combineValues(out, RuleNumberSet{number("0"), number("-20")}, max);
    EXPECT_TRUE(ZALRationalNumber::equals(out, number("0")));
    EXPECT_EQ(marksOf(out), (Marks{false, false, false}));
    MinWertCombiner min;
    // An empty set yields 0 with no marks, not an absent or undefined number.
    combineValues(out, RuleNumberSet{}, min);
    EXPECT_TRUE(ZALRationalNumber::equals(out, number("0")));
    EXPECT_EQ(marksOf(out), (Marks{false, false, false}));
}

TEST(RuleNumberOrder, IsTotalWithUndefinedFirst) {
    // The five entries collapse to three, in the order undefined, -1, 5: both the repeated 5 and
    // the repeated undefined number are dropped.
    const RuleNumberSet set{number("5"), UNDEFINED_NUMBER(), number("-1"), UNDEFINED_NUMBER(), number("5")};
    ASSERT_EQ(set.size(), 3u);  // the undefined number is one member of its own
    EXPECT_TRUE(set.begin()->isUndefined());
    EXPECT_TRUE(ZALRationalNumber::equals(*std::next(set.begin()), number("-1")));
    const RuleNumberOrder less;
    // std::set requires that no element orders before itself. If this were true for the undefined
    // number, the set could not recognise a second one as a duplicate.
    EXPECT_FALSE(less(UNDEFINED_NUMBER(), UNDEFINED_NUMBER()));
    EXPECT_TRUE(less(UNDEFINED_NUMBER(), number("-1000")));
    EXPECT_FALSE(less(number("-1000"), UNDEFINED_NUMBER()));
    // Numbers equal in value are one member whatever their marks.
    EXPECT_EQ((RuleNumberSet{number("2"), ZALRationalNumber::fromInt(2, false, true, true, false)}).size(), 1u);
}

TEST(OtherCombiners, FirstTextAndDifferentValues) {
    // The empty text is passed over and B, the first usable one, wins over C. The result stays
    // unmarked although a text before it was empty and getResult is told that values were
    // filtered.
    FirstValueCombinerString first;
    first.add(EMPTY_STRING(), nullptr, true);
    first.add(ZALString("B", false, false), nullptr, true);
    first.add(ZALString("C", false, false), nullptr, true);
    ZALString text = ABSENT_STRING();
    first.getResult(text, true);
    EXPECT_EQ(text.text(), "B");
    EXPECT_FALSE(text.isMarkedEmpty());
    // When only empty texts were added, the result must carry the empty mark; the variable still
    // holds the unmarked B from above, so getResult has to replace it.
    FirstValueCombinerString none;
    none.add(EMPTY_STRING(), nullptr, true);
    none.getResult(text, false);
    EXPECT_TRUE(text.isMarkedEmpty());

    const DateTime day(boost::gregorian::date(2016, 5, 1));
    const DateTime other(boost::gregorian::date(2016, 6, 1));
    // The two equal days count once, which with the day in June makes 2. The missing date is not
    // counted as a value but marks the count as possibly too low.
    NumberOfDifferentValuesCombiner<ZALDate> dates;
    for (const ZALDate& d :
         {ZALDate(day, false, false), ZALDate(day, false, false), ZALDate(other, false, false), NO_DATE()}) {
        dates.add(d, nullptr, true);
    }
    ZALRationalNumber count = ABSENT_NUMBER();
    dates.getResult(count, false);
    EXPECT_TRUE(ZALRationalNumber::equals(count, number("2")));
    EXPECT_EQ(marksOf(count), (Marks{true, false, false}));

    // An undefined number, unlike a missing date, counts as a value of its own: 1, undefined and 1
    // give 2.
    NumberOfDifferentValuesCombiner<ZALRationalNumber> numbers;
    for (const ZALRationalNumber& n : {number("1"), UNDEFINED_NUMBER(), number("1")}) numbers.add(n, nullptr, true);
    numbers.getResult(count, false);
    EXPECT_TRUE(ZALRationalNumber::equals(count, number("2")));
}

TEST(DateCombiners, LatestEarliestAndFirst) {
    const DateTime may(boost::gregorian::date(2016, 5, 1));
    const DateTime june(boost::gregorian::date(2016, 6, 1));
    MaxValueCombiner latest;
    latest.add(ZALDate(may, false, false), nullptr, true);
    latest.add(ZALDate(june, false, false), nullptr, true);
    ZALDate out = ABSENT_DATE();
    latest.getResult(out, false);
    EXPECT_EQ(out.value(), june);
    EXPECT_FALSE(out.isMarkedEmpty());

    // Without any date added, markUndefined leads to a result that has no value and is marked
    // empty.
    MaxValueCombiner capped;
    capped.markUndefined(nullptr);
    capped.getResult(out, false);
    EXPECT_FALSE(out.hasValue());
    EXPECT_TRUE(out.isMarkedEmpty());

    // First means first added, not earliest: June is returned although May follows. The empty date
    // before it is skipped but leaves the empty mark on the result, which the text combiner above
    // does not do.
    FirstValueCombinerDate first;
    first.add(EMPTY_DATE(), nullptr, true);
    first.add(ZALDate(june, false, false), nullptr, true);
    first.add(ZALDate(may, false, false), nullptr, true);
    first.getResult(out, false);
    EXPECT_EQ(out.value(), june);
    EXPECT_TRUE(out.isMarkedEmpty());
    // An absent date as the only input makes the result absent.
    FirstValueCombinerDate absent;
    absent.add(ABSENT_DATE(), nullptr, true);
    absent.getResult(out, false);
    EXPECT_TRUE(out.isAbsent());
}

// The controller as the drive's source, with plain decimal reads of numbers.
class Source {
public:
    // Keeps only a reference, so the controller must outlive the source.
    explicit Source(MainValidatorController& controller) : controller_(controller) {}
    IMetaDataValidierung* getMetadata() const { return controller_.getMetadata(); }
    DataAccessContext* getDataAccessContext() const { return controller_.getDataAccessContext(); }
    bool capReferenceLevels(ReferenceIteration& walk) const { return controller_.capReferenceLevels(walk); }
    bool isAdmissible(const RtInternalIdentifier& id, bool containersToo) const {
        return controller_.isAdmissible(id, containersToo);
    }
    // The number is read in two steps: the controller fills in the field's text, then that text is
    // converted with no further detail given in the second argument.
    void readNumberAt(ZALRationalNumber& out, const RtInternalIdentifier& id) const {
        ZALString text = ABSENT_STRING();
        controller_.readStringAt(text, id);
        out = ZALRationalNumber::fromFieldValue(text, std::nullopt);
    }

private:
    MainValidatorController& controller_;
};

// The run fixture is a base class, so its context, logger and metadata are built before the
// controller that receives their addresses.
class CombineDriveTest : public ::testing::Test, public eval_test::RunFixture {
protected:
    CombineDriveTest() : controller(&ergebnis, &context, &logger, &parameters, &meta, nullptr), source(controller) {}
    // Walks one reference over rows 1 to 99 of field 6000020. The output starts as undefined, so a
    // combine that left it alone would be noticed.
    ZALRationalNumber maxOverRows() {
        const FieldRef rows =
            FieldRefBuilder().setName("6000020").setFlag(true).setFirst(-2).addIndex(1).addRange(1, 99).build();
        MaxWertCombiner combiner;
        ZALRationalNumber out = UNDEFINED_NUMBER();
        combine(source, out, IterationState({-2, 1, 1}), {rows}, combiner, true);
        return out;
    }

    // The order of these two members matters: the source binds to the controller and must be
    // constructed after it.
    MainValidatorController controller;
    Source source;
};

// The reference reaches to row 99 but values exist only in rows 1 and 2. The maximum is 100, and
// since the rows beyond the data count as missing values, it may be too low.
TEST_F(CombineDriveTest, RangeCappedByTheDataMarksValuesAsMissing) {
    store("6000020", {1, 1}, -2, "100");
    store("6000020", {1, 2}, -2, "50");
    context.indexIdentifiers();
    const ZALRationalNumber max = maxOverRows();
    EXPECT_TRUE(ZALRationalNumber::equals(max, number("100")));
    EXPECT_EQ(marksOf(max), (Marks{true, false, false}));
}

// Row 2 is rejected between two good rows. That one row discards the whole aggregate: the result
// is absent with the value 0, although row 1 alone would have given 100.
TEST_F(CombineDriveTest, FieldThatIsNotAdmissibleGivesTheUndefinedResult) {
    store("6000020", {1, 1}, -2, "100");
    store("6000020", {1, 3}, -2, "50");
    reject("6000020", {1, 2}, -2);
    context.indexIdentifiers();
    const ZALRationalNumber max = maxOverRows();
    EXPECT_TRUE(max.isAbsent());
    EXPECT_TRUE(ZALRationalNumber::equals(max, number("0")));
}

// With no references to walk, the result is what a new combiner reports, a plain 0 without marks.
// It is not absent, which sets it apart from the rejected case above.
TEST_F(CombineDriveTest, NoReferencesGiveTheUntouchedCombiner) {
    MaxWertCombiner combiner;
    ZALRationalNumber out = UNDEFINED_NUMBER();
    combine(source, out, IterationState(), {}, combiner, true);
    EXPECT_TRUE(ZALRationalNumber::equals(out, number("0")));
    EXPECT_EQ(marksOf(out), (Marks{false, false, false}));
}

}  // namespace
}  // namespace kavrelrules_54_0
