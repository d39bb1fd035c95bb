/*
 * Checks string values that carry an empty and an absent mark beside their text. The marks are
 * independent of the text when a value is built, follow their own rules when two values are
 * joined, and play no part in ordering or equality. Later tests make sure that the shared
 * constants survive changes to a copy and pin several fixed texts and patterns.
 */
#include "rules-runtime/values/ZALValue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

// Three fixed positions stand for empty mark, absent mark and presence of text, with a dash where
// the answer is no.
std::string flags(const ZALString& s) {
    return std::string(s.isMarkedEmpty() ? "E" : "-") + (s.isAbsent() ? "A" : "-") + (s.hasValue() ? "V" : "-");
}

TEST(ZALValueTest, FlagsAreIndependentOfTheText) {
    EXPECT_EQ(flags(ZALString("", false, false)), "---");
    EXPECT_EQ(flags(ZALString("x", true, true)), "EAV");
    EXPECT_EQ(flags(EMPTY_STRING()), "E--");
    EXPECT_EQ(flags(ABSENT_STRING()), "-A-");
    // The same answers must come back when the string is seen through a reference to its base
    // class.
    const ZALValue& base = EMPTY_STRING();
    EXPECT_TRUE(base.isMarkedEmpty());
    EXPECT_FALSE(base.hasValue());
}

TEST(ZALValueTest, ConstructorTakesTheTextOver) {
    std::string source("Wert");
    const ZALString value(std::move(source), false, false);
    EXPECT_EQ(value.text(), "Wert");
    // The standard promises just a valid state for a moved-from string, so emptiness is something
    // this constructor has to provide.
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): the constructor empties it
    const std::string kept("kept");
    EXPECT_EQ(ZALString(kept, false, false).text(), "kept");
    EXPECT_EQ(kept, "kept");
}

TEST(ZALValueTest, Concatenation) {
    const ZALString a("a", false, false);
    EXPECT_EQ(flags(ZALString::concat(EMPTY_STRING(), EMPTY_STRING())), "E--");
    // An absent operand makes the result absent, even next to text or the empty mark. The empty
    // mark is lost as soon as the other operand brings text, so "a" joined with a marked "b" is
    // unmarked.
    EXPECT_EQ(flags(ZALString::concat(EMPTY_STRING(), ABSENT_STRING())), "-A-");
    EXPECT_EQ(flags(ZALString::concat(ABSENT_STRING(), a)), "-AV");
    const ZALString ab = ZALString::concat(a, ZALString("b", true, false));
    EXPECT_EQ(ab.text(), "ab");
    EXPECT_EQ(flags(ab), "--V");
    // A plain string has no marks: when it is empty the left operand's empty mark stays, and with
    // text the mark goes.
    EXPECT_EQ(flags(ZALString::concat(EMPTY_STRING(), std::string())), "E--");
    EXPECT_EQ(flags(ZALString::concat(EMPTY_STRING(), std::string("x"))), "--V");
    EXPECT_EQ(flags(ZALString::concat(ABSENT_STRING(), std::string("x"))), "-AV");
    EXPECT_EQ(ZALString::concat(a, std::string("->")).text(), "a->");
}

TEST(ZALValueTest, OrderIsBytewiseAndIgnoresFlags) {
    // Bytes compare as unsigned values, so the UTF-8 letter sorts after "z". The explicit length
    // keeps the zero byte, which sorts before 0x01.
    const std::vector<std::pair<std::string, std::string>> before = {
        {"a", "ab"}, {"ab", "b"}, {"", "a"}, {"Z", "a"}, {"z", "\xC3\xA4"}, {std::string("a\0", 2), "a\x01"}};
    for (const auto& [low, high] : before) {
        SCOPED_TRACE(low + " < " + high);
        EXPECT_TRUE(ZALString::compare(ZALString(low, false, false), ZALString(high, false, false)));
        EXPECT_FALSE(ZALString::compare(ZALString(high, false, false), ZALString(low, false, false)));
    }
    const ZALString plain("x", false, false);
    const ZALString marked("x", true, true);
    // Neither is less than the other and both are equal, so a container ordered by this comparison
    // would treat them as one entry. Dates behave differently: their marks take part in the
    // comparison.
    EXPECT_FALSE(ZALString::compare(plain, marked));
    EXPECT_FALSE(ZALString::compare(marked, plain));
    EXPECT_TRUE(ZALString::equals(plain, marked));
    EXPECT_TRUE(ZALString::equals(EMPTY_STRING(), ABSENT_STRING()));
    // A trailing zero byte is part of the text and makes the two differ.
    EXPECT_FALSE(ZALString::equals(ZALString("a", false, false), ZALString(std::string("a\0", 2), false, false)));
}

TEST(ZALValueTest, ConstantsAreCopied) {
    ZALString copy = EMPTY_STRING();
    copy = ZALString("changed", false, true);
    EXPECT_EQ(EMPTY_STRING().text(), "");
    EXPECT_EQ(flags(EMPTY_STRING()), "E--");
    // Repeated calls return the same object, so a change made through it would be seen everywhere.
    EXPECT_EQ(&EMPTY_STRING(), &EMPTY_STRING());
}

TEST(ZALValueTest, NeighbourTexts) {
    EXPECT_EQ(PERSON_LABELS()[0], "steuerpflichtige Person/Ehemann/Person A");
    EXPECT_EQ(PERSON_LABELS()[1], "Ehefrau/Person B");
    // Fits "#3+1" or "#12-4": digits are required on both sides of the sign.
    EXPECT_EQ(INDEX_OFFSET_PATTERN(), "#\\d+[+-]\\d+");
    EXPECT_EQ(FIELD_VALUE_PLACEHOLDER(), "$<fieldName>.Value$");
    EXPECT_EQ(INDEX_CODE_TEXTS()[0], "-6");
    EXPECT_EQ(INDEX_CODE_TEXTS()[1], "-4");
    EXPECT_EQ(INDEX_CODE_TEXTS()[2], "-2");
    // The minus and the fraction are optional here, so "7" and "-1.5" fit. The next pattern
    // demands a plus and takes a comma, so "+1,5" fits but "1,5" does not.
    EXPECT_EQ(SIGNED_DECIMAL_POINT(), "[-]?[0-9]+(\\.[0-9]+)?");
    EXPECT_EQ(PLUS_DECIMAL_COMMA(), "[+][0-9]+(,[0-9]+)?");
    EXPECT_EQ(EMPTY_TEXT(), "");
}

}  // namespace
}  // namespace kavrelrules_54_0
