// The yes and yes/no formats: the words a check accepts, with and without
// display words, their messages, conversions, lengths and ordering.

#include <gtest/gtest.h>

#include <string>

#include "FormatTestSupport.h"
#include "rules-runtime/formats/YesNoFormats.h"

namespace {

using format_test::Checker;
using format_test::info;
using kavrelrules_54_0::DarstellungsOptionen;
using kavrelrules_54_0::FormatDefinitionJa;
using kavrelrules_54_0::FormatDefinitionJaNein;

// The expected message still carries the literal $Feld$, so the test compares the text before a
// field path is put in. Only the quoted word changes with the options; "(für Ja)" is fixed.
const std::string kOnlyX = "'$Feld$': Unzulässiges Zeichen: Es darf nur 'X' (für Ja) eingetragen werden.";

TEST(YesFormat, AcceptsOnlyTheYesWord) {
    Checker checker;
    const FormatDefinitionJa ja({"X"});
    EXPECT_EQ(checker.keyOf(ja, "X"), "");
    // Each candidate breaks the match in another way: "x" shows that case counts, "" that an empty
    // value is reported rather than skipped, and "XX" that the whole value must match.
    for (const char* wrong : {"x", "1", "", "XX"}) {
        const format_test::Outcome o = checker.check(ja, wrong);
        // ASSERT rather than EXPECT, because the next lines index findings[0], which must not be
        // read when the list is empty.
        ASSERT_EQ(o.findings.size(), 1u) << wrong;
        EXPECT_EQ(o.findings[0].first, "feldJaFalsch");
        EXPECT_EQ(o.findings[0].second, kOnlyX);
    }
    const auto ja_ = info({{"WertWahr", "Ja"}});
    EXPECT_EQ(checker.keyOf(ja, "Ja", ja_), "");
    // Once a display word is given, the stored "X" is itself a wrong entry, and the message quotes
    // the display word.
    EXPECT_EQ(checker.check(ja, "X", ja_).findings.at(0).second,
              "'$Feld$': Unzulässiges Zeichen: Es darf nur 'Ja' (für Ja) eingetragen werden.");
}

TEST(YesNoFormat, AcceptsTheYesAndTheNoWord) {
    Checker checker;
    const FormatDefinitionJaNein format({"1", "2"});
    EXPECT_EQ(checker.keyOf(format, "1"), "");
    EXPECT_EQ(checker.keyOf(format, "2"), "");
    // A value that matches neither word gives one finding that names both words, not one finding
    // per word.
    const format_test::Outcome o = checker.check(format, "3");
    ASSERT_EQ(o.findings.size(), 1u);
    EXPECT_EQ(o.findings[0].first, "feldJaNeinFalsch");
    EXPECT_EQ(o.findings[0].second,
              "'$Feld$': Unzulässiges Zeichen: Es darf nur '1' (für Ja) oder '2' (für Nein) eingetragen werden.");
    const auto words = info({{"WertWahr", "J"}, {"WertFalsch", "N"}});
    EXPECT_EQ(checker.keyOf(format, "N", words), "");
    // With both display words set, the stored "1" is no longer accepted.
    EXPECT_EQ(checker.keyOf(format, "1", words), "feldJaNeinFalsch");
    // Only the word that is given replaces its stored value.
    EXPECT_EQ(checker.keyOf(format, "2", info({{"WertWahr", "J"}})), "");
}

TEST(YesNoFormats, ConvertBetweenStoredValuesAndDisplayWords) {
    // The year is passed on to the date presentation only. The options keep their own copy of the
    // information, so the temporary may end with this statement.
    const DarstellungsOptionen words(',', info({{"WertWahr", "J"}, {"WertFalsch", "N"}}), 2016);
    const DarstellungsOptionen none(',', {}, 2016);
    const FormatDefinitionJaNein jaNein({"1", "2"});
    EXPECT_EQ(jaNein.convertForOutput("1", &words, true, nullptr), "J");
    EXPECT_EQ(jaNein.convertForOutput("2", &words, true, nullptr), "N");
    // The third argument gives the direction: true turns the stored value into the display word,
    // false turns the display word back.
    EXPECT_EQ(jaNein.convertForOutput("J", &words, false, nullptr), "1");
    EXPECT_EQ(jaNein.convertForOutput("N", &words, false, nullptr), "2");
    // Unlike the yes format below, a value that is neither stored word passes through unchanged.
    EXPECT_EQ(jaNein.convertForOutput("3", &words, true, nullptr), "3");
    EXPECT_EQ(jaNein.convertForOutput("1", &none, true, nullptr), "1");

    const FormatDefinitionJa ja({"X"});
    const DarstellungsOptionen yes(',', info({{"WertWahr", "Ja"}}), 2016);
    // With a display word every non-empty value is converted, a wrong one too.
    EXPECT_EQ(ja.convertForOutput("X", &yes, true, nullptr), "Ja");
    EXPECT_EQ(ja.convertForOutput("falsch", &yes, true, nullptr), "Ja");
    EXPECT_EQ(ja.convertForOutput("Ja", &yes, false, nullptr), "X");
    EXPECT_EQ(ja.convertForOutput("", &yes, true, nullptr), "");
    EXPECT_EQ(ja.convertForOutput("X", &none, true, nullptr), "X");
}

TEST(YesNoFormats, PublishedValuesAndOrder) {
    // Words of different length make the minimum (1) and the maximum (2) distinguishable.
    const FormatDefinitionJaNein jaNein({"1", "22"});
    EXPECT_EQ(boost::any_cast<std::string>(jaNein.getWert("Feldtyp")), "JaNein");
    EXPECT_EQ(boost::any_cast<std::string>(jaNein.getWert("WertFalsch")), "22");
    EXPECT_EQ(boost::any_cast<int>(jaNein.getWert("MinLaenge")), 1);
    EXPECT_EQ(boost::any_cast<int>(jaNein.getWert("MaxLaenge")), 2);
    EXPECT_EQ(jaNein.getTypCode(), 5);
    EXPECT_EQ(jaNein.compare("1", "22"), -1);
    EXPECT_EQ(jaNein.compare("22", "1"), 1);
    // A result of 0 does not mean equal texts: "3" is neither word, so it has no place in the
    // order.
    EXPECT_EQ(jaNein.compare("22", "3"), 0);

    const FormatDefinitionJa ja({"X"});
    EXPECT_EQ(boost::any_cast<std::string>(ja.getWert("Feldtyp")), "Ja");
    EXPECT_EQ(boost::any_cast<std::string>(ja.getWert("WertWahr")), "X");
    EXPECT_EQ(boost::any_cast<int>(ja.getWert("MaxLaenge")), 1);
    // The yes format has no word for false, so the returned boost::any holds nothing.
    EXPECT_TRUE(ja.getWert("WertFalsch").empty());
    EXPECT_EQ(ja.getTypCode(), 4);
    EXPECT_EQ(ja.compare("X", "Y"), 0);
}

}  // namespace
