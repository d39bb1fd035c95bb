// The presence conditions and the data-part conditions of the rule
// controller over small declarations of the data type, checked formally
// first: fields that are present, absent, given with an empty text and
// refused by the formal check; rows, participants and data parts.

#include "CheckedDeclaration.h"

#include <gtest/gtest.h>

namespace declaration_test {
namespace {

// 6000101 and 6000501 are given, 6000201 is not, 6000301 is given with an
// empty text and 6000401 with one decimal place too few; the formal check
// refuses the last two.
class SingleFieldPresence : public ::testing::Test {
protected:
    SingleFieldPresence() {
        declaration.give("6000101", "100,00").give("6000501", "5,00").give("6000301", "").give("6000401", "12,3");
        // Has to run before the tests ask for presence, because the formal check is what sets
        // refused fields apart from present ones.
        declaration.check();
    }
    CheckedDeclaration declaration;
};

TEST_F(SingleFieldPresence, EmptyAndMalformedFieldsAreRefusedByTheFormalCheck) {
    EXPECT_EQ(declaration.formalKeysOf("6000301"), std::vector<std::string>{"feldLeer"});
    EXPECT_EQ(declaration.formalKeysOf("6000401"), std::vector<std::string>{"zahlFalscheAnzahlNachkommastellen"});
    EXPECT_TRUE(declaration.formalKeysOf("6000101").empty());
    MainValidatorController& c = declaration.controller();
    // presence() works on an internal identifier, so the reference is first resolved at the
    // single() state. The values id starts with are placeholders for toInternalIdentifier() to
    // fill.
    const auto presenceOf = [&](const char* name) {
        RtInternalIdentifier id("", {}, -2);
        c.toInternalIdentifier(id, single(), field(name));
        return c.presence(id, false);
    };
    EXPECT_EQ(presenceOf("6000101"), PRESENCE_PRESENT);
    EXPECT_EQ(presenceOf("6000201"), PRESENCE_ABSENT);
    // Refused is a third state beside present and absent. Code that reads "not present" as
    // "absent" would get both of these fields wrong.
    EXPECT_EQ(presenceOf("6000301"), PRESENCE_NOT_ADMISSIBLE);
    EXPECT_EQ(presenceOf("6000401"), PRESENCE_NOT_ADMISSIBLE);
}

TEST_F(SingleFieldPresence, ConditionsOverFieldLists) {
    struct Case {
        std::vector<const char*> names;
        TruthValue any, all, none, partly, anyAbsent, several, notExactlyOne;
    };
    // An answer that rests on a field being absent is at best a reservation: 6000201 alone gives 1
    // for none, anyAbsent and notExactlyOne. Two present fields make notExactlyOne plainly true. A
    // refused field spoils none and notExactlyOne, as with 6000201 and 6000301, but anyAbsent
    // still holds there through 6000201. For an empty list all is true and none holds with
    // reservation.
    const Case cases[] = {
        {{"6000101"}, 0, 0, 2, 2, 2, 2, 2},
        {{"6000201"}, 2, 2, 1, 2, 1, 2, 1},
        {{"6000301"}, 2, 2, 2, 2, 2, 2, 2},  // empty text: refused, so neither present nor absent
        {{"6000401"}, 2, 2, 2, 2, 2, 2, 2},
        {{"6000101", "6000201"}, 0, 2, 2, 1, 1, 2, 2},
        {{"6000101", "6000501"}, 0, 0, 2, 2, 2, 0, 0},
        {{"6000201", "6000301"}, 2, 2, 2, 2, 1, 2, 2},
        {{"6000301", "6000101"}, 0, 2, 2, 2, 2, 2, 2},  // the refused field is not the absent one
        {{}, 2, 0, 1, 2, 2, 2, 1},
    };
    MainValidatorController& c = declaration.controller();
    for (const Case& k : cases) {
        std::vector<FieldRef> refs;
        for (const char* name : k.names) refs.push_back(field(name));
        std::string label;
        for (const char* name : k.names) label += std::string(name) + " ";
        TruthValue out = -1;
        EXPECT_EQ(c.anyPresent(out, single(), refs), k.any) << label;
        // Checked for one condition as a sample that the result is also written to out, which the
        // later calls reuse.
        EXPECT_EQ(out, k.any) << label;
        EXPECT_EQ(c.allPresent(out, single(), refs), k.all) << label;
        EXPECT_EQ(c.nonePresent(out, single(), refs), k.none) << label;
        EXPECT_EQ(c.partlyPresent(out, single(), refs), k.partly) << label;
        EXPECT_EQ(c.anyAbsent(out, single(), refs), k.anyAbsent) << label;
        EXPECT_EQ(c.severalPresent(out, single(), refs), k.several) << label;
        EXPECT_EQ(c.notExactlyOnePresent(out, single(), refs), k.notExactlyOne) << label;
    }
}

// 6007306 is given in rows 1 to 3, 6007406 in rows 1 and 3, 6007506 in row 2
// with a malformed value.
class RowPresence : public ::testing::Test {
protected:
    RowPresence() {
        // The last argument is the row. This column has no gap, while 6007406 below skips row 2;
        // the tests on consecutive rows depend on that difference.
        declaration.give("6007306", "10,00", 1).give("6007306", "20,00", 2).give("6007306", "30,00", 3);
        declaration.give("6007406", "1,00", 1).give("6007406", "3,00", 3);
        declaration.give("6007506", "x", 2);
        declaration.check();
    }
    CheckedDeclaration declaration;
};

TEST_F(RowPresence, RangesOverRows) {
    MainValidatorController& c = declaration.controller();
    TruthValue out = -1;
    // All 99 rows are asked, whatever the data hold.
    EXPECT_EQ(c.allPresent(out, single(), {rows("6007306")}), TRUTH_FALSE);
    // Limiting the range to the three filled rows makes the condition true; over the full range
    // the empty rows from 4 on make it false.
    EXPECT_EQ(c.allPresent(out, single(), {rows("6007306", 1, 3)}), TRUTH_TRUE);
    EXPECT_EQ(c.anyPresent(out, single(), {rows("6007306")}), TRUTH_TRUE);
    EXPECT_EQ(c.anyPresent(out, single(), {rows("6007306", 4, 99)}), TRUTH_FALSE);
    EXPECT_EQ(c.nonePresent(out, single(), {rows("6007306")}), TRUTH_FALSE);
    EXPECT_EQ(c.nonePresent(out, single(), {rows("6007307")}), TRUTH_TRUE_WITH_RESERVATION);
    EXPECT_EQ(c.nonePresent(out, single(), {rows("6007506")}), TRUTH_FALSE);  // a refused row
    EXPECT_EQ(c.anyAbsent(out, single(), {rows("6007306")}), TRUTH_TRUE_WITH_RESERVATION);
    EXPECT_EQ(c.anyAbsent(out, single(), {rows("6007306", 1, 3)}), TRUTH_FALSE);
    EXPECT_EQ(c.severalPresent(out, single(), {rows("6007406")}), TRUTH_TRUE);
    // Starting at row 2 leaves row 3 as the one filled row, and one is not several. Over the full
    // range rows 1 and 3 both count.
    EXPECT_EQ(c.severalPresent(out, single(), {rows("6007406", 2, 99)}), TRUTH_FALSE);
    // Rows 1 and 3 are filled and row 2 is empty. The result depends on that empty row, hence the
    // reservation.
    EXPECT_EQ(c.partlyPresent(out, single(), {rows("6007406", 1, 3)}), TRUTH_TRUE_WITH_RESERVATION);
}

TEST_F(RowPresence, RowsNotAscendingAndConsecutiveRepetitions) {
    MainValidatorController& c = declaration.controller();
    struct Case {
        const char* name;
        int row;
        TruthValue expected;
    };
    // The condition looks at a filled row whose predecessor is empty. As it rests on an absent
    // value, it holds with reservation at most in these cases.
    const Case cases[] = {
        {"6007406", 3, 1},  // row 3 filled, row 2 empty
        {"6007406", 2, 2},  // the row itself is empty
        {"6007406", 1, 2},  // nothing above row 1
        {"6007306", 3, 2},  // row 2 filled
    };
    for (const Case& k : cases) {
        TruthValue out = -1;
        EXPECT_EQ(c.rowsNotAscending(out, row(k.row), {fieldInRow(k.name)}), k.expected) << k.name << " " << k.row;
    }
    TruthValue out = -1;
    // Rows 1 to 3 follow each other without a gap, which holds with reservation. The gap in
    // 6007406 and the refused value in 6007506 both make the condition false.
    EXPECT_EQ(c.repetitionsConsecutive(out, single(), {rows("6007306")}), TRUTH_TRUE_WITH_RESERVATION);
    EXPECT_EQ(c.repetitionsConsecutive(out, single(), {rows("6007406")}), TRUTH_FALSE);
    EXPECT_EQ(c.repetitionsConsecutive(out, single(), {rows("6007506")}), TRUTH_FALSE);
}

TEST(ParticipantPresence, StatesWalkTheDenseInstances) {
    CheckedDeclaration declaration;
    // The last argument is the instance number in the data. 7 and 99999 become participants 1 and
    // 2, so rules walk dense indices and participant 3 finds nothing, however large the given
    // numbers are.
    declaration.give("6300010", "100,00", 1, 7).give("6300010", "200,00", 1, 99999).give("6600001", "Anna", 1, 99999);
    MainValidatorController& c = declaration.check();
    TruthValue out = -1;
    EXPECT_EQ(c.anyPresent(out, participant(1), {ofParticipant("6300010")}), TRUTH_TRUE);
    EXPECT_EQ(c.anyPresent(out, participant(2), {ofParticipant("6300010")}), TRUTH_TRUE);
    EXPECT_EQ(c.anyPresent(out, participant(3), {ofParticipant("6300010")}), TRUTH_FALSE);
    // Participant 1 has 6300010 but not 6300001, so one of the two is missing and the answer is a
    // reservation.
    EXPECT_EQ(c.partlyPresent(out, participant(1), {ofParticipant("6300010"), ofParticipant("6300001")}),
              TRUTH_TRUE_WITH_RESERVATION);

    ZALRationalNumber count = ABSENT_NUMBER();
    c.getUsbCount(count);
    // The L is the mark for a value that may be too low: counts come from what was given, and
    // further instances may be missing.
    EXPECT_EQ(describe(count), "2.00 L");
    c.getOccurrenceCount(count, "SE", 2);
    EXPECT_EQ(describe(count), "1.00 L");
    EXPECT_EQ(c.existsDataPart(out, "SE", 0, 2), TRUTH_TRUE);
    EXPECT_EQ(c.existsDataPart(out, "SE", 1, 1), TRUTH_TRUE);
    EXPECT_EQ(c.existsDataPart(out, "SE", 0, 3), TRUTH_FALSE);
    // The one ER entry belongs to instance 99999, which is participant 2, so participant 1 has no
    // such part.
    EXPECT_EQ(c.existsDataPart(out, "ER", 0, 1), TRUTH_FALSE);
    // The ER annex holds participant 2 only.
    EXPECT_EQ(c.instanceNumberingHasGaps(out, "ER"), TRUTH_TRUE_WITH_RESERVATION);
    EXPECT_EQ(c.instanceNumberingHasGaps(out, "SE"), TRUTH_FALSE);
    EXPECT_EQ(c.occurrenceNumberingHasGaps(out, "SE", 0, 1), TRUTH_FALSE);
    EXPECT_TRUE(c.checkUsbIndexFields());
    EXPECT_EQ(c.getTopLevelCount(), 2u);
}

TEST(DataParts, ExistenceAndMissingParts) {
    CheckedDeclaration declaration;
    declaration.give("Zeitraum", "2016").give("6000101", "100,00");
    MainValidatorController& c = declaration.check();
    struct Case {
        const char* part;
        int occurrence;
        int instance;
        TruthValue exists;
        TruthValue missing;
    };
    // A missing part is reported with reservation, never as plainly true, since it rests on
    // absence. Occurrences 0 and 1 both find the single main form, while occurrence 2 does not.
    const Case cases[] = {
        {"EUER", 0, 0, 0, 2},       {"EUER", 1, 0, 0, 2},   {"EUER", 2, 0, 2, 1},
        {"EUER", 1, -2, 0, 2},      {"EUER", 0, 1, 2, 1},    // the main form has no instances
        {"Vorsatzdat", 0, 0, 0, 2}, {"AVEUER", 0, 0, 2, 1},  // a part of the data type that the declaration does not hold
        {"SE", 0, 1, 2, 1},         {"Euer", 0, 0, 2, 1},    // names match exactly
    };
    for (const Case& k : cases) {
        TruthValue out = -1;
        EXPECT_EQ(c.existsDataPart(out, k.part, k.occurrence, k.instance), k.exists)
            << k.part << " " << k.occurrence << " " << k.instance;
        // Asked with the same arguments as existsDataPart(), so each case pins the two answers as
        // counterparts: exists 0 goes with missing 2, and exists 2 with missing 1.
        EXPECT_EQ(c.dataPartMissing(out, k.part, k.occurrence, k.instance, single(), FieldRef()), k.missing)
            << k.part << " " << k.occurrence << " " << k.instance;
    }
}

TEST(DataParts, CountsWithoutInstanceDataAreZeroAndMayBeTooLow) {
    CheckedDeclaration declaration;
    declaration.give("6000101", "100,00");
    MainValidatorController& c = declaration.check();
    ZALRationalNumber count = ABSENT_NUMBER();
    c.getUsbCount(count);
    // Without participants the count is a real 0, not an absent number, so a rule can still
    // compare it. The mark lets such comparisons end in a reservation.
    EXPECT_EQ(describe(count), "0.00 L");
    c.getOccurrenceCount(count, "EUER", -2);
    EXPECT_EQ(describe(count), "1.00 L");
    c.getOccurrenceCount(count, "AVEUER", -2);
    EXPECT_EQ(describe(count), "0.00 L");
    // A level without data of its own still has size 1, whereas the top-level count is 0 without
    // instances.
    EXPECT_EQ(c.getLevelSize(7), 1u);
    EXPECT_EQ(c.getTopLevelCount(), 0u);
}

TEST(DataParts, AnEmptyDeclarationHasNoRowsAndLevelsOfOne) {
    CheckedDeclaration declaration;
    MainValidatorController& c = declaration.check();
    EXPECT_EQ(c.getRowCount(), 0);
    EXPECT_EQ(c.getLevelSize(0), 1u);
    TruthValue out = -1;
    // Having a level size of 1 does not make a data part exist: the main form is found once one of
    // its fields is given.
    EXPECT_EQ(c.existsDataPart(out, "EUER", 0, 0), TRUTH_FALSE);
}

TEST(DataParts, RowCountAndLevelSizes) {
    CheckedDeclaration declaration;
    declaration.give("6007306", "1,00", 4).give("6008823", "2,00", 17).give("6000101", "1,00");
    MainValidatorController& c = declaration.check();
    // The row count is the highest row used by any field, not the number of filled rows: rows 4
    // and 17 give 17, not 2.
    EXPECT_EQ(c.getRowCount(), 17);
    EXPECT_EQ(c.getLevelSize(0), 1u);
}

}  // namespace
}  // namespace declaration_test
