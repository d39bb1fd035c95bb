// The test of permitted characters: the ranges of the data type, malformed
// UTF-8, sequences of several code points, and the configuration without
// ranges and sequences.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules-runtime/formats/LegalCharTester.h"
#include "rules-runtime/meta/GeneratedTables.h"
#include "testing/FakeMetaDataValidierung.h"

namespace {

using kavrelrules_54_0::GeneratedCodePointRange;
using kavrelrules_54_0::LegalCharTester;
using kavrelrules_54_0::LegalCodePointRanges;

// The permitted ranges of the data type.
constexpr GeneratedCodePointRange kRanges[] = {
    {0x0A, 0x0A},   {0x0D, 0x0D},   {0x20, 0x7E},   {0xA1, 0xA3},     {0xA5, 0xA5}, {0xA7, 0xA7},
    {0xAA, 0xAC},   {0xAE, 0xB3},   {0xB5, 0xB5},   {0xB9, 0xBB},     {0xBF, 0xFF}, {0x152, 0x153},
    {0x160, 0x161}, {0x178, 0x178}, {0x17D, 0x17E}, {0x20AC, 0x20AC},
};
const LegalCodePointRanges kAll{std::begin(kRanges), std::end(kRanges)};
const LegalCodePointRanges kNone{nullptr, nullptr};

TEST(LegalCharTester, TheRangesOfTheDataType) {
    const LegalCharTester tester(kAll, nullptr, false);
    struct Case {
        const char* value;
        bool passes;
    };
    const Case cases[] = {
        {"M\xC3\xBCller & S\xC3\xB6hne GmbH", true},
        {"", true},
        {"Zeile\r\nZeile", true},
        {"\xE2\x82\xAC 5", true},                                            // euro sign
        {"\xC5\x92\xC5\x93\xC5\xA0\xC5\xA1\xC5\xB8\xC5\xBD\xC5\xBE", true},  // the Latin-1 additions
        {"a\tb", false},                                                     // a tab
        {"Wert\t", false},                                                   // a trailing tab is not permitted either
        {"\xC2\xA9", false},                                                 // U+00A9
        {"\xC2\xA0", false},                                                 // no-break space
        {"\xC2\xAD", false},                                                 // soft hyphen
        {"\xC2\xA4", false},                                                 // currency sign
        {"\xC2\xB6", false},                                                 // pilcrow
        {"\xC2\xBD", false},                                                 // one half
        {"\xC4\x80", false},                                                 // U+0100
        {"\xF0\x9F\x98\x80", false},                                         // an emoji
        {"abc\xC3", false},                                                  // a cut sequence
        {"\x7F", false},                                                     // delete
    };
    for (const Case& c : cases) EXPECT_EQ(tester.test(c.value), c.passes) << c.value;
    for (const GeneratedCodePointRange& r : kRanges) {
        EXPECT_TRUE(kavrelrules_54_0::isInCodePointRanges(r.first, kAll)) << r.first;
        EXPECT_TRUE(kavrelrules_54_0::isInCodePointRanges(r.last, kAll)) << r.last;
    }
    for (const std::uint32_t outside :
         {0x09u, 0x0Bu, 0x1Fu,  0x7Fu,  0xA0u,  0xA4u,  0xA6u,  0xA8u,  0xA9u,  0xADu,   0xB4u,   0xB6u,    0xB8u,
          0xBCu, 0xBEu, 0x100u, 0x151u, 0x154u, 0x162u, 0x177u, 0x179u, 0x17Fu, 0x20ABu, 0x20ADu, 0x10FFFFu}) {
        EXPECT_FALSE(kavrelrules_54_0::isInCodePointRanges(outside, kAll)) << outside;
    }
}

TEST(LegalCharTester, MalformedUtf8IsNeverAPermittedCharacter) {
    const LegalCharTester tester(kAll, nullptr, false);
    // A lead byte followed by an ASCII byte decodes leniently to U+00C1 ("Á"),
    // an overlong form of "A", a surrogate, a code point above U+10FFFF.
    for (const char* value : {"\xC3\x41", "\xC1\x81", "\xC0\xA0", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xFF"}) {
        EXPECT_FALSE(tester.test(value)) << value;
    }
    // The same holds where the check has no tables but is not switched off.
    const LegalCharTester open(kNone, nullptr, false);
    EXPECT_FALSE(open.test("\xC3\x41"));
    EXPECT_TRUE(open.test("\xC4\x80\xE2\x82\xAC"));
    EXPECT_FALSE(open.test("\xF0\x9F\x98\x80"));
}

TEST(LegalCharTester, WithoutTablesTheSwitchDecides) {
    const LegalCharTester all(kNone, nullptr, true);
    EXPECT_TRUE(all.test("\xF0\x9F\x98\x80"));
    EXPECT_TRUE(all.test("\xC3"));
    // With tables the switch has no effect.
    const LegalCharTester ranges(kAll, nullptr, true);
    EXPECT_FALSE(ranges.test("a\tb"));
}

TEST(LegalCharTester, SequencesOfSeveralCodePoints) {
    const kavrelrules_54_0::LegalSequenceNode tree =
        kavrelrules_54_0::buildLegalSequenceTree({"A\xCC\x88", "A\xCC\x88\xCC\x81X", "\xC3"});
    const LegalCharTester tester(kAll, &tree, false);
    EXPECT_TRUE(tester.test("A\xCC\x88"));  // A and a combining diaeresis
    EXPECT_TRUE(tester.test("xA\xCC\x88y"));
    EXPECT_FALSE(tester.test("\xCC\x88"));  // the diaeresis alone
    // The walk does not step back to the shorter sequence it passed.
    EXPECT_FALSE(tester.test("A\xCC\x88\xCC\x81"));
    EXPECT_TRUE(tester.test("A\xCC\x88\xCC\x81X"));
    // Malformed texts add nothing to the tree.
    EXPECT_FALSE(tester.test("\xC3"));
}

TEST(LegalCharTester, BuiltFromTheValidationMetadata) {
    meta_test::FakeMetaDataValidierung meta;
    meta.setLegalCodePointRanges(std::begin(kRanges), std::end(kRanges));
    meta.setLegalSequences({"\xCC\x88"});
    const LegalCharTester tester(meta);
    EXPECT_TRUE(tester.test("a\xCC\x88"));
    EXPECT_FALSE(tester.test("a\t"));
    meta_test::FakeMetaDataValidierung off;
    off.legalCharCheckDeactivated = true;
    EXPECT_TRUE(LegalCharTester(off).test("\xF0\x9F\x98\x80"));
}

}  // namespace
