#include <gtest/gtest.h>

#include <string>

#include "util/NameNormalizer.h"

using ravo::util::normalizeName;

TEST(NameNormalizer, OrderKeyExamples) {
    struct Case {
        const char* name;
        const char* key;
    };
    const Case cases[] = {
        {"M\xC3\xBCller GmbH", "MLLR"},  // "GMBH" goes, Ü is skipped
        {"Schmidt & Partner", "YMDT"},   // "& PARTNER" goes, "SCH" becomes "Y"
        {"Anna Ei", "NNIE"},             // consonants, then the vowels from the end
        {"Bo", "BOXX"},
        {"", "XXXX"},
        {"Wagner", "WNRE"},                        // "AG" goes also inside a word
        {"Dr. Eva Ott", "VTTO"},                   // "DR." goes before the dots
        {"m\xC3\xBCller & s\xC3\xB6hne", "MLLR"},  // upper-cased before the word list
        {"Meier GmbH & Co KG", "MREI"},            // the longer entry goes before "GMBH"
        {"Dres. Huber-Lang", "HBRL"},
        {"Fischer Verlag", "FYRE"},    // "VERLAG" goes, "SCH" becomes "Y"
        {"Universal Studio", "XXXX"},  // nothing but firm words
        {"Otto 4711", "TTOO"},         // digits are skipped
        {"\xC3\x84\xC3\x96\xC3\x9C", "XXXX"},
        {"a\xF0\x9F\x98\x80"
         "b",
         "BAXX"},  // a four-byte character is skipped like other non-ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeName(c.name, 4), c.key) << c.name;
    }
}

TEST(NameNormalizer, Length) {
    EXPECT_EQ(normalizeName("Schmidt", 0), "");
    EXPECT_EQ(normalizeName("Schmidt", 2), "YM");
    EXPECT_EQ(normalizeName("Schmidt", 7), "YMDTIXX");
    EXPECT_EQ(normalizeName("Bo", 1), "B");
}
