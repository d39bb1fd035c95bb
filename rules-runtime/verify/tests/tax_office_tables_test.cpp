/*
 * These tests pin down the tables of Länder and tax office numbers, the translation of pseudo
 * patterns and host layouts into regular expressions, and the arithmetic behind check digits. The
 * pattern tests first compare the generated text and then match whole values against it, so both
 * the translation and its effect are covered. The check digit tests go through one helper that
 * tries ten candidate digits and returns those accepted. An exact list is then compared, which
 * also exposes a method that accepts too much or nothing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FakeReferenzdaten.h"
#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/verify/TaxOfficeTables.h"

using namespace kavrelrules_54_0;
using verify_test::Layout;

namespace {

bool matches(const Regex& r, const std::string& s) { return matchesWhole(r, s); }

}  // namespace

TEST(LaenderTabelle, SixteenLaenderWithTheirLandesnummer) {
    const auto& t = laenderTabelle();
    // The size is checked along with single entries, so an extra row is noticed even if the
    // sampled ones stay right. The keys are upper case and looked up exactly, which is why "by" is
    // absent.
    EXPECT_EQ(t.size(), 16u);
    EXPECT_EQ(t.at("BY"), 9);
    EXPECT_EQ(t.at("NW"), 5);
    EXPECT_EQ(t.at("BW"), 28);
    EXPECT_EQ(t.at("TH"), 41);
    EXPECT_EQ(t.at(kLaenderkuerzelNW), 5);
    EXPECT_EQ(t.at(kLaenderkuerzelSH), 21);
    EXPECT_EQ(t.count("by"), 0u);
}

TEST(Finanzamtsnummern, BuiltInSetsPerBundeslandnummer) {
    // The Landesnummern 5 and 9 from the table above are not keys here; 51 to 53 and 91 and 92
    // appear instead. A value of laenderTabelle() therefore cannot be used as a key without
    // thought.
    EXPECT_EQ(bundeslandnummernMitFinanzamtsnummern(),
              (std::vector<std::int32_t>{10, 11, 21, 22, 23, 24, 26, 27, 28, 30, 31, 32, 40, 41, 51, 52, 53, 91, 92}));
    // The set has gaps: 9116 is missing although 9102 and 9117 are present. Membership has to be
    // looked up and cannot be derived from the lowest and highest number.
    const auto& by = getFinanzamtsnummern(91);
    EXPECT_EQ(by.count(9117), 1u);
    EXPECT_EQ(by.count(9116), 0u);
    EXPECT_EQ(by.count(9102), 1u);
    EXPECT_EQ(by.count(9171), 1u);
    EXPECT_EQ(by.count(9172), 0u);
    EXPECT_EQ(getFinanzamtsnummern(10), (std::set<std::int32_t>{1010, 1055, 1060}));
    EXPECT_EQ(getFinanzamtsnummern(22), (std::set<std::int32_t>{2216}));
    // Closed ranges: 83 offices from 5101 to 5183.
    EXPECT_EQ(getFinanzamtsnummern(51).size(), 83u);
    EXPECT_EQ(getFinanzamtsnummern(11).size(), 96u);
    EXPECT_TRUE(getFinanzamtsnummern(99).empty());
    EXPECT_TRUE(getFinanzamtsnummern(-1).empty());
    // Equal addresses show that unknown numbers share one empty set, so a lookup returns a
    // reference in that case too and creates no set per number.
    EXPECT_EQ(&getFinanzamtsnummern(99), &getFinanzamtsnummern(12));
}

TEST(Finanzamtsnummern, BuildingANumberWithoutRowIsRefused) {
    try {
        (void)buildFinanzamtsnummern(99);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Die übergebene Bundeslandnummer \"99\" ist nicht gültig");
    }
    // Both ends of a range belong to it, so 9 to 9 adds exactly one number. The second call adds
    // to what the set already holds and does not replace it.
    std::set<std::int32_t> s;
    addFinanzamtsnummernBereich(s, 5, 7);
    addFinanzamtsnummernBereich(s, 9, 9);
    EXPECT_EQ(s, (std::set<std::int32_t>{5, 6, 7, 9}));
}

TEST(PseudoPattern, TranslatesCharacterByCharacter) {
    EXPECT_EQ(pseudoRegexText("ZZ-ZZZ-ZZZZZ@BB"),
              "\\d\\d[ \\/\\.-]{0,1}\\d\\d\\d[ \\/\\.-]{0,1}\\d\\d\\d\\d\\d@[A-Z][A-Z]");
    EXPECT_EQ(pseudoRegexText("9|7"), "9|7");
}

TEST(PseudoPattern, FileReferenceLayoutMatchesItsGroupings) {
    // The two alternatives group 17 digits as 3, 3, 4, 3, 3, 1 and as 3, 3, 3, 4, 3, 1, the second
    // only if the third group begins with 9. Each "-" stands for at most one separator, so
    // undivided digits match while a doubled slash does not.
    const Regex r = pseudoRegexToRegex("ZZZ-ZZZ-ZZZZ-ZZZ-ZZZ-Z@BB|ZZZ-ZZZ-9ZZ-ZZZZ-ZZZ-Z@BB");
    struct Case {
        const char* value;
        bool match;
    };
    const Case cases[] = {
        {"123/456/7890/123/456/2@BY", true},   {"12345678901234562@BY", true},
        {"123 456.7890-123/456 2@XY", true},   {"123/456/912/3456/789/1@BY", true},  // 3, 3, 3, 4, 3, 1 with the 9
        {"123/456/812/3456/789/1@BY", false},                                        // 3, 3, 3, 4 without the 9
        {"123//456/7890/123/456/2@BY", false}, {"123/456/7890/123/456/2@by", false},
        {"12/3456/7890/123/456/2@BY", false},  // a separator inside a group
        {"123/456/7890/123/456/2@B", false},   {"123/456/7890/123/456/2", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matches(r, c.value), c.match) << c.value;
    }
}

TEST(PseudoPattern, CharacterOutsideTheAlphabetThrows) {
    // A point or a space may stand in a value, but not in the pseudo pattern itself, where "-" is
    // the sign that produces them.
    for (const char* pseudo : {"ZZA", "Z.Z", "z", "ZZ ZZ"}) {
        try {
            (void)pseudoRegexToRegex(pseudo);
            ADD_FAILURE() << pseudo;
        } catch (const std::domain_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Unhandled character in pseudo-regex encountered: '", 0), 0u);
        }
    }
    try {
        (void)pseudoRegexText("ZA");
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Unhandled character in pseudo-regex encountered: 'A'");
    }
}

TEST(DigitHelpers, LastDigitAndDigitSums) {
    EXPECT_EQ(letzteZiffer(1234), 4);
    EXPECT_EQ(letzteZiffer(0), 0);
    EXPECT_EQ(quersumme(0), 0);
    EXPECT_EQ(quersumme(9875), 29);
    // The digit sum is repeated until one digit is left: 99 gives 18, then 9. The ten nines below
    // give 90, then 9, and need a parameter wider than 32 bits.
    EXPECT_EQ(einstelligeQuersumme(99), 9);
    EXPECT_EQ(einstelligeQuersumme(0), 0);
    EXPECT_EQ(einstelligeQuersumme(7), 7);
    EXPECT_EQ(einstelligeQuersumme(9999999999LL), 9);
    // The braced list compiles only while the three helpers have the same function type, so
    // changing the parameter of one breaks this loop.
    for (auto f : {letzteZiffer, quersumme, einstelligeQuersumme}) {
        try {
            (void)f(-1);
            ADD_FAILURE();
        } catch (const std::domain_error& e) {
            EXPECT_STREQ(e.what(), "Parameter ist negativ.");
        }
    }
}

namespace {
const std::vector<std::int32_t> kFaktoren = {0, 5, 4, 3, 0, 2, 7, 6, 5, 4, 3, 2};

// The check digits 0 to 9 that the method accepts for the number.
template <typename Method>
std::vector<int> accepted(Method method, const std::string& number) {
    std::vector<int> out;
    // The loop does not stop at the first hit, so a method that accepts two digits for one number
    // shows up in the result.
    for (int c = 0; c <= 9; ++c) {
        if (method(number, c)) out.push_back(c);
    }
    return out;
}
}  // namespace

TEST(CheckDigitMethods, ElevenMethodComplementsTheRemainder) {
    const auto m = [](const std::string& n, int c) { return pruefe11erVerfahren(n, c, kFaktoren); };
    // The twelve factors weigh the first twelve digits: 5 + 32 + 3 + 16 + 7 + 30 + 32 + 3 + 10 =
    // 138, remainder 6 modulo 11, and 11 - 6 = 5.
    EXPECT_EQ(accepted(m, "9181081508155"), std::vector<int>{5});
    // Weighted sum 133: remainder 1, no digit fits.
    EXPECT_TRUE(accepted(m, "9116012345678").empty());
    // Weighted sum 0: only 0.
    EXPECT_EQ(accepted(m, "0000000000000"), std::vector<int>{0});
    // Without factors the sum is 0.
    EXPECT_TRUE(pruefe11erVerfahren("9181081508155", 0, {}));
    // Huge factors do not overflow.
    const std::vector<std::int32_t> huge(12, 2147483647);
    // Twelve nines times 2147483647 exceed 32 bits by far. That factor leaves 1 modulo 11, so the
    // sum leaves 108 mod 11 = 9, and 11 - 9 = 2.
    EXPECT_EQ(accepted([&](const std::string& n, int c) { return pruefe11erVerfahren(n, c, huge); }, "9999999999999"),
              std::vector<int>{2});
}

TEST(CheckDigitMethods, NrwMethodTakesTheRemainderItself) {
    const std::vector<std::int32_t> f = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const auto m = [&](const std::string& n, int c) { return pruefe11erVerfahrenNrw(n, c, f); };
    EXPECT_EQ(accepted(m, "1200000000000"), std::vector<int>{3});
    // Sum 21: remainder 10, no digit fits.
    EXPECT_TRUE(accepted(m, "9930000000000").empty());
}

TEST(CheckDigitMethods, ModifiedElevenMethodFoldsProductsOfTwoDigits) {
    // 7·2 = 14 becomes 5, 9·3 = 27 becomes 8: sum 13, check digit 7.
    const std::vector<std::int32_t> f = {2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The folding is not the plain digit sum: 27 would then become 9, the total 14. Both expected
    // digits are the distance to the next multiple of ten, 20 - 13 = 7 and 10 - 5 = 5.
    const auto m = [&](const std::string& n, int c) { return pruefeModifiziertes11erVerfahren(n, c, f); };
    EXPECT_EQ(accepted(m, "7900000000000"), std::vector<int>{7});
    // 1·2 + 1·3 = 5 (no folding): 5.
    EXPECT_EQ(accepted(m, "1100000000000"), std::vector<int>{5});
}

TEST(CheckDigitMethods, TwoMethodAddsSummandsThenFolds) {
    // (9 + 3) mod 10 = 2, ·9 = 18 -> 9; (5 + 0)·2 = 10 -> 1; sum 10: 0.
    const std::vector<std::int32_t> f = {9, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const auto m = [&](const std::vector<std::int32_t>& s) {
        // The summands are copied into the returned lambda, so it does not depend on the argument
        // of m; the factors are held by reference and live until the test ends.
        return [&f, s](const std::string& n, int c) { return pruefe2erVerfahren(n, c, f, s); };
    };
    EXPECT_EQ(accepted(m({3, 0}), "9500000000000"), std::vector<int>{0});
    // Only the positions with a summand count: (9 + 3)·9 -> 9, check 1.
    EXPECT_EQ(accepted(m({3}), "9500000000000"), std::vector<int>{1});
    // No summands: sum 0.
    EXPECT_EQ(accepted(m({}), "9500000000000"), std::vector<int>{0});
    // Summands beyond the factors take no part.
    EXPECT_EQ(accepted(m({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5}), "9500000000000"), std::vector<int>{0});
    // A negative digit plus summand is refused by the helpers.
    EXPECT_THROW((void)pruefe2erVerfahren("0000000000000", 0, f, {-1}), std::domain_error);
}

TEST(LayoutPattern, TextOfTheSampleLayout) {
    // The widths become repeat counts of their own groups, while the separators stay outside the
    // groups and are escaped.
    EXPECT_EQ(layoutPatternText(verify_test::beispielLayout()),
              "([0-9]{3})\\/([0-9]{3})\\/([0-9]{4})([0-9]{1})@([0-9]{2})");
}

TEST(LayoutPattern, HostTextsCannotChangeThePattern) {
    // A "." in a host text stands for a point, "(" for a parenthesis, and a
    // zero byte does not cut the pattern short.
    const Layout dotted(2, 3, 4, "(", ").", "|", std::string("\0", 1));
    const Regex r(layoutPatternText(dotted));
    EXPECT_TRUE(matches(r, "(12).345|6789" + std::string("\0", 1) + "1@28"));
    EXPECT_FALSE(matches(r, "(12)x345|6789" + std::string("\0", 1) + "1@28"));
    EXPECT_FALSE(matches(r, "12).345"));
    // Each of these texts would have a meaning in a regular expression: an anchor, a repeated
    // class, a digit class and a repeat count. Taken literally, they must appear in the value
    // character by character.
    const Layout meta(3, 3, 4, "$", "[0-9]*", "\\d", "{2}");
    const Regex r2(layoutPatternText(meta));
    EXPECT_TRUE(matches(r2, "$181[0-9]*815\\d0815{2}5@91"));
    EXPECT_FALSE(matches(r2, "181/815/08155@91"));
    // Letters, digits and other scripts stay as they are.
    EXPECT_EQ(escapeRegexText("Ab9ä"), "Ab9ä");
    EXPECT_EQ(escapeRegexText("a.b"), "a\\.b");
}
