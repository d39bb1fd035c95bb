/*
 * Tests Punycode at three levels: bare strings, single labels with the "xn--" prefix, and whole
 * domains or mail addresses. The bare functions report errors as a PunycodeException with a fixed
 * message, while the domain functions return false and define what the output string then holds.
 * One table of samples serves decoding, encoding and the round trip through a mail address.
 */
#include "util/Punycode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ravo::util::utf8str;

struct Sample {
    const char* name;
    const char* unicode;  // UTF-8
    const char* punycode;
};

// RFC 3492, section 7.1.
const Sample kRfc3492Samples[] = {
    {"A Arabic (Egyptian)",
     "\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631\u0628\u064A\u061F",
     "egbpdaj6bu4bxfgehfvwxn"},
    {"B Chinese (simplified)", "\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
    {"C Chinese (traditional)", "\u4ED6\u5011\u7232\u4EC0\u9EBD\u4E0D\u8AAA\u4E2D\u6587",
     "ihqwctvzc91f659drss3x8bo0yb"},
    {"D Czech", "Pro\u010Dprost\u011Bnemluv\u00ED\u010Desky", "Proprostnemluvesky-uyb24dma41a"},
    {"E Hebrew",
     "\u05DC\u05DE\u05D4\u05D4\u05DD\u05E4\u05E9\u05D5\u05D8\u05DC\u05D0\u05DE\u05D3\u05D1\u05E8\u05D9\u05DD\u05E2"
     "\u05D1\u05E8\u05D9\u05EA",
     "4dbcagdahymbxekheh6e0a7fei0b"},
    {"F Hindi (Devanagari)",
     "\u092F\u0939\u0932\u094B\u0917\u0939\u093F\u0928\u094D\u0926\u0940\u0915\u094D\u092F\u094B\u0902\u0928\u0939"
     "\u0940\u0902\u092C\u094B\u0932\u0938\u0915\u0924\u0947\u0939\u0948\u0902",
     "i1baa7eci9glrd9b2ae1bj0hfcgg6iyaf8o0a1dig0cd"},
    {"G Japanese (kanji and hiragana)",
     "\u306A\u305C\u307F\u3093\u306A\u65E5\u672C\u8A9E\u3092\u8A71\u3057\u3066\u304F\u308C\u306A\u3044\u306E\u304B",
     "n8jok5ay5dzabd5bym9f0cm5685rrjetr6pdxa"},
    {"H Korean (Hangul syllables)",
     "\uC138\uACC4\uC758\uBAA8\uB4E0\uC0AC\uB78C\uB4E4\uC774\uD55C\uAD6D\uC5B4\uB97C\uC774\uD574\uD55C\uB2E4\uBA74"
     "\uC5BC\uB9C8\uB098\uC88B\uC744\uAE4C",
     "989aomsvi5e83db1d2a355cv1e0vak1dwrv93d5xbh15a0dt30a5jpsd879ccm6fea98c"},
    {"I Russian (Cyrillic)",
     "\u043F\u043E\u0447\u0435\u043C\u0443\u0436\u0435\u043E\u043D\u0438\u043D\u0435\u0433\u043E\u0432\u043E\u0440"
     "\u044F\u0442\u043F\u043E\u0440\u0443\u0441\u0441\u043A\u0438",
     "b1abfaaepdrnnbgefbaDotcwatmq2g4l"},
    {"J Spanish", "Porqu\u00E9nopuedensimplementehablarenEspa\u00F1ol",
     "PorqunopuedensimplementehablarenEspaol-fmd56a"},
    {"K Vietnamese", "T\u1EA1isaoh\u1ECDkh\u00F4ngth\u1EC3ch\u1EC9n\u00F3iti\u1EBFngVi\u1EC7t",
     "TisaohkhngthchnitingVit-kjcr8268qyxafd2f1b9g"},
    {"L", "3\u5E74B\u7D44\u91D1\u516B\u5148\u751F", "3B-ww4c5e180e575a65lsy2b"},
    {"M", "\u5B89\u5BA4\u5948\u7F8E\u6075-with-SUPER-MONKEYS", "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n"},
    {"N", "Hello-Another-Way-\u305D\u308C\u305E\u308C\u306E\u5834\u6240", "Hello-Another-Way--fc4qua05auwb3674vfr0b"},
    {"O", "\u3072\u3068\u3064\u5C4B\u6839\u306E\u4E0B2", "2-u9tlzr9756bt3uc0v"},
    {"P", "Maji\u3067Koi\u3059\u308B5\u79D2\u524D", "MajiKoi5-783gue6qz075azm5e"},
    {"Q", "\u30D1\u30D5\u30A3\u30FCde\u30EB\u30F3\u30D0", "de-jg4avhby1noc0d"},
    {"R", "\u305D\u306E\u30B9\u30D4\u30FC\u30C9\u3067", "d9juau41awczczp"},
    {"S", "-> $1.00 <-", "-> $1.00 <--"},
};

// Changes only ASCII letters and ignores the locale, so the bytes of multi-byte UTF-8 characters
// stay as they are.
std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

TEST(PunycodeTest, Rfc3492SamplesDecode) {
    for (const auto& s : kRfc3492Samples) {
        EXPECT_EQ(punycodeDecode(s.punycode), s.unicode) << s.name;
        // Lower-casing the input changes digits and literal letters alike. Digits keep their
        // value, as 'D' and 'd' both stand for 3, but literal letters are copied to the result, so
        // the expected text has to be lower-cased as well.
        EXPECT_EQ(punycodeDecode(lower(s.punycode)), lower(s.unicode)) << s.name << ": digits ignore case";
    }
}

TEST(PunycodeTest, Rfc3492SamplesEncode) {
    // The encoder keeps the case of basic code points and writes digits in
    // lower case; only sample I has an upper-case digit ("D").
    for (const auto& s : kRfc3492Samples) {
        std::string expected = s.punycode;
        if (std::string(s.name).rfind("I ", 0) == 0) {
            expected = lower(expected);
        }
        EXPECT_EQ(punycodeEncode(s.unicode), expected) << s.name;
    }
}

TEST(PunycodeTest, DecodingErrors) {
    struct Case {
        std::string input;
        const char* message;
    };
    // In "9" the digit has the value 35, which is not below the first threshold of 1, so another
    // digit must follow and the input ends too early. In the long row of nines each digit again
    // asks for a successor while its weight grows, until the sum no longer fits into 32 bits.
    // "en32g" lies one above "dn32g", which a later test decodes as U+10FFFF.
    const std::vector<Case> cases = {
        {"\xC3\xA4-abc", "Punycode decoding: Non-basic code points in source string"},
        {"!", "Punycode decoding: Invalid source string"},
        {"a-b!", "Punycode decoding: Invalid source string"},
        {"9", "Punycode decoding: Invalid source string"},  // ends inside a number
        {"999999999999", "Punycode decoding: Overflow"},
        {"zzzzzzzzzzzzzzzzzzzz", "Punycode decoding: Invalid source string"},
        {"en32g", "Punycode decoding: Invalid source string"},  // U+110000 is no character
    };
    for (const auto& c : cases) {
        try {
            punycodeDecode(c.input);
            // Reached only if nothing was thrown; ADD_FAILURE records that and lets the remaining
            // cases run.
            ADD_FAILURE() << "no exception for " << c.input;
        } catch (const PunycodeException& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.input;
        }
    }
}

TEST(PunycodeTest, EncodingOverflow) {
    // The step to U+FFFF is multiplied by the number of code points handled so far plus one:
    // (65535 - 128) * 70001 = 4578555407, which is more than 4294967295. A short text would not
    // reach this limit.
    const std::string text = std::string(70000, 'a') + "\xEF\xBF\xBF";  // U+FFFF after 70000 basic ones
    try {
        punycodeEncode(text);
        FAIL() << "no exception";
    } catch (const PunycodeException& e) {
        EXPECT_EQ(std::string(e.what()), "Punycode encoding: Overflow");
    }
}

TEST(PunycodeTest, CodePointsBeyondSixteenBitsAreNotCut) {
    // The digits e, 2, 8, h have the values 4, 28, 34, 7 and the weights 1, 35, 1225, 12250. Their
    // sum is 128384, and adding the starting value 128 gives 128512, which is U+1F600.
    EXPECT_EQ(punycodeDecode("e28h"), "\xF0\x9F\x98\x80");   // U+1F600
    EXPECT_EQ(punycodeDecode("dn32g"), "\xF4\x8F\xBF\xBF");  // U+10FFFF
    std::string out;
    // The domain conversion is stricter than the bare decoder: it refuses a label whose character
    // needs four UTF-8 bytes and hands the input back unchanged.
    EXPECT_FALSE(toUnicodeDomain("a@xn--e28h.de", out));
    EXPECT_EQ(out, "a@xn--e28h.de");
}

TEST(PunycodeTest, Labels) {
    // Both lists below use this type. For the encoding cases the second member holds the expected
    // encoded label.
    struct Case {
        std::string label;
        std::string decoded;
    };
    // The prefix is recognised in lower case only; other labels pass unchanged. In "xn---abc"
    // nothing stands before the delimiter, and the digits 0, 1, 2 insert U+0080, U+0081 and
    // U+0082, each in front of the previous one.
    const std::vector<Case> decodeCases = {
        {"xn--mller-kva", "m\xC3\xBCller"},
        {"XN--mller-kva", "XN--mller-kva"},
        {"Xn--mller-kva", "Xn--mller-kva"},
        {"mller-kva", "mller-kva"},
        {"xn-", "xn-"},
        {"xn--", ""},
        {"xn---abc", "\xC2\x82\xC2\x81\xC2\x80"},
        {"", ""},
    };
    for (const auto& c : decodeCases) {
        EXPECT_EQ(decodeLabel(c.label), c.decoded) << c.label;
    }
    // A label that needs encoding is also lower-cased, so "M" becomes "m", while the pure ASCII
    // label "DE" keeps its case. The literal is split before "cher" because the 'c' would
    // otherwise be read as part of the hexadecimal escape.
    const std::vector<Case> encodeCases = {
        {"M\xC3\xBCller", "xn--mller-kva"},
        {"m\xC3\xBCller", "xn--mller-kva"},
        {"DE", "DE"},
        {"", ""},
        {"b\xC3\xBC"
         "cher",
         "xn--bcher-kva"},
    };
    for (const auto& c : encodeCases) {
        EXPECT_EQ(encodeLabel(c.label), c.decoded) << c.label;
    }
}

TEST(PunycodeTest, ToUnicodeDomain) {
    struct Case {
        std::string text;
        bool ok;
        std::string out;
    };
    // Only the part after the last "@" is converted, or the whole text if there is none. One bad
    // label fails the whole text: the output is then the complete input, even if an earlier label
    // could have been decoded.
    const std::vector<Case> cases = {
        {"info@xn--mller-kva.de", true, "info@m\xC3\xBCller.de"},
        {"xn--bcher-kva.example", true,
         "b\xC3\xBC"
         "cher.example"},
        {"a@b@xn--mller-kva.de", true, "a@b@m\xC3\xBCller.de"},
        {"xn--mller-kva@plain.de", true, "xn--mller-kva@plain.de"},  // the local part is left alone
        {"x@xn--!", false, "x@xn--!"},
        {"x@xn--mller-kva.xn--\xC3\xA4-a", false, "x@xn--mller-kva.xn--\xC3\xA4-a"},
        {"x@", true, "x@"},
        {"a..xn--mller-kva", true, "a..m\xC3\xBCller"},
        {"", true, ""},
        {"XN--mller-kva.de", true, "XN--mller-kva.de"},
    };
    for (const auto& c : cases) {
        // The old content shows that the output is replaced in every case, also on failure and for
        // an empty text.
        std::string out = "junk";
        EXPECT_EQ(toUnicodeDomain(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
    }
    // Input and output may be the same string, so the input must not be overwritten while it is
    // still being read.
    std::string same = "info@xn--mller-kva.de";
    EXPECT_TRUE(toUnicodeDomain(same, same));
    EXPECT_EQ(same, "info@m\xC3\xBCller.de");
}

TEST(PunycodeTest, ToAsciiDomain) {
    struct Case {
        std::string text;
        bool ok;
        std::string out;
    };
    // A failure leaves the output empty here, unlike in the opposite direction. The text before
    // the "@" is not converted but still has to be valid UTF-8, as the case with \xFF shows.
    const std::vector<Case> cases = {
        {"info@M\xC3\xBCller.DE", true, "info@xn--mller-kva.DE"},
        {"J\xC3\xBCrgen@b\xC3\xBC"
         "cher.de",
         true, "J\xC3\xBCrgen@xn--bcher-kva.de"},
        {"plain.example", true, "plain.example"},
        {"a..b", true, "a..b"},
        {"x@", true, "x@"},
        {"\xFF@x.de", false, ""},
        {"x@\xF0\x9F\x98\x80.de", false, ""},  // four-byte characters are not valid here
    };
    for (const auto& c : cases) {
        std::string out = "junk";
        EXPECT_EQ(toAsciiDomain(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.out) << c.text;
    }
}

TEST(PunycodeTest, DomainRoundTrip) {
    for (const auto& s : kRfc3492Samples) {
        // Lower-cased first because encoding a label loses the case of its ASCII letters, and the
        // address could not come back unchanged.
        const std::string address = "user@" + lower(s.unicode) + ".example";
        std::string ascii, back;
        ASSERT_TRUE(toAsciiDomain(address, ascii)) << s.name;
        ASSERT_TRUE(toUnicodeDomain(ascii, back)) << s.name;
        EXPECT_EQ(back, address) << s.name;
    }
}

}  // namespace
