/*
 * Checks how DatumDarstellung turns date texts from an internal format into a display form chosen
 * by optional keys, and back again. A set of keys becomes a DarstellungsInformation, from which
 * the object under test is built together with a default year, so faulty keys already show up at
 * construction. The later tests then ask the built object for formats, converted values, ranges
 * and lengths. Most cases sit in tables, and their test names are derived from the keys, so a new
 * row needs a combination that gives a new name.
 */
#include "rules-runtime/values/DateDisplay.h"

#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "testing/TestNames.h"

namespace kavrelrules_54_0 {
namespace {

// The four date keys; nullopt leaves a key out.
struct DateKeys {
    // Stands between day, month and year. It may be empty, which gives packed dates such as
    // 24122016, but a space or more than one character is refused.
    std::optional<std::string> trenner;
    // Stands between the two dates of a range. It must be exactly one character and differ from
    // the date separator, or the end of the first date could not be told from a separator inside
    // it.
    std::optional<std::string> bereichTrenner;
    // The capital letters T, M and J, once each and in any order. JMT turns dd.MM.yyyy into year,
    // month, day.
    std::optional<std::string> reihenfolge;
    // Takes "j" or "n" in lower case. With "j" the display format loses its leading zeros, which
    // needs a non-empty date separator because packed digits could not be told apart.
    std::optional<std::string> nullenOptional;
};

// A nullopt key is not set at all, while an empty string is set as an empty value. The tests
// depend on this difference: an empty date separator is accepted together with the other keys, a
// missing one is refused.
DarstellungsInformation infoOf(const DateKeys& keys) {
    DarstellungsInformation info;
    if (keys.trenner) info.setWertUnqualifiziert("DatumTrenner", *keys.trenner);
    if (keys.bereichTrenner) info.setWertUnqualifiziert("DatumBereichTrenner", *keys.bereichTrenner);
    if (keys.reihenfolge) info.setWertUnqualifiziert("DatumReihenfolge", *keys.reihenfolge);
    if (keys.nullenOptional) info.setWertUnqualifiziert("DatumNullenOptional", *keys.nullenOptional);
    return info;
}

// The year is used for day-month values that carry none. The default 2016 is a leap year, so
// 29.02. converts unless a test passes another year such as 2015.
DatumDarstellung darstellung(const DateKeys& keys, std::int32_t year = 2016) {
    return DatumDarstellung(year, infoOf(keys));
}

// Without keys, formats and values pass through in their internal form, including a trailing
// separator.
const DateKeys kNone{};
const DateKeys kIso{"-", "/", "JMT", std::nullopt};
const DateKeys kGerman{".", "/", "TMJ", std::nullopt};
// Differs from kGerman in the zeros key alone, so comparing the two shows the effect of that key.
const DateKeys kGermanShort{".", "/", "TMJ", "j"};
const DateKeys kPacked{"", "/", "TMJ", std::nullopt};

// A case name for date keys: the name of one of the sets above, else the keys spelt out.
std::string keysName(const DateKeys& k) {
    // Compares optionals, so nullopt and an empty string count as different and kPacked is not
    // mistaken for a set without a date separator.
    const auto is = [&k](const DateKeys& o) {
        return k.trenner == o.trenner && k.bereichTrenner == o.bereichTrenner && k.reihenfolge == o.reihenfolge &&
               k.nullenOptional == o.nullenOptional;
    };
    if (is(kNone)) return "NoKeys";
    if (is(kIso)) return "Iso";
    if (is(kGerman)) return "German";
    if (is(kGermanShort)) return "GermanShort";
    if (is(kPacked)) return "Packed";
    // GoogleTest demands distinct names within one instantiation, so unnamed key sets are told
    // apart by their values.
    return testnames::from(k.trenner, k.bereichTrenner, k.reihenfolge, k.nullenOptional);
}

// The message is compared in full, so a case proves which check refused the keys and not merely
// that one did.
struct RefusalCase {
    DateKeys keys;
    const char* message;
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, InvalidKeyValuesAreRefusedWithTheirMessage) {
    try {
        // The result is dropped because the refusal comes from construction itself; no conversion
        // is needed to provoke it.
        darstellung(GetParam().keys);
        // FAIL records the failure and returns from the test body. An exception of another type is
        // not caught below and is reported by GoogleTest as a failure.
        FAIL() << "no error, expected: " << GetParam().message;
    } catch (const UngueltigeDarstellungsInformationException& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// Shared by the cases that set just one or two of the three keys. The zeros key does not belong to
// this group and may stand alone with the value "n".
const char* const kAllOrNone =
    "Wenn fuer einen der Schluessel 'DatumTrenner', 'DatumBereichTrenner' oder 'DatumReihenfolge' ein Wert "
    "spezifiziert wird, muss fuer die anderen Schluessel auch ein Wert spezifiziert werden.";

// Rows with two faults pin down the order of the checks: a space as separator together with "J"
// reports the zeros key, so that value is checked before the separator. Values are case-sensitive,
// which is why "tmj" and "J" are refused. An empty range separator gets the same message as one
// that is too long.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{{".", "/", "TJ", std::nullopt}, "Ungueltige Reihenfolge 'TJ' fuer Datumsbestandteile."},
        RefusalCase{{".", "/", "tmj", std::nullopt}, "Ungueltige Reihenfolge 'tmj' fuer Datumsbestandteile."},
        RefusalCase{{".", "/", "TMJJ", std::nullopt}, "Ungueltige Reihenfolge 'TMJJ' fuer Datumsbestandteile."},
        RefusalCase{{".", "/", "", std::nullopt}, "Ungueltige Reihenfolge '' fuer Datumsbestandteile."},
        // the order is checked before every other key
        RefusalCase{{" ", std::nullopt, "XY", "ja"}, "Ungueltige Reihenfolge 'XY' fuer Datumsbestandteile."},
        RefusalCase{{".", "/", "TMJ", "ja"}, "Schluessel 'DatumNullenOptional' hat unzulaessigen Wert 'ja'"},
        RefusalCase{{" ", "/", "TMJ", "J"}, "Schluessel 'DatumNullenOptional' hat unzulaessigen Wert 'J'"},
        RefusalCase{{std::nullopt, std::nullopt, std::nullopt, "j"},
                    "DatumNullenOptional gewaehlt, aber keinen DatumTrenner spezifiziert."},
        RefusalCase{{"", "/", "TMJ", "j"}, "DatumNullenOptional gewaehlt, aber keinen DatumTrenner spezifiziert."},
        RefusalCase{{" ", "/", "TMJ", std::nullopt}, "Datumstrenner darf nicht das Leerzeichen sein"},
        RefusalCase{{"--", "/", "TMJ", std::nullopt}, "Datumstrenner darf nur ein Zeichen umfassen ('--')"},
        RefusalCase{{".", "", "TMJ", std::nullopt}, "DatumsBereichtrenner darf nur ein Zeichen umfassen"},
        RefusalCase{{".", "//", "TMJ", std::nullopt}, "DatumsBereichtrenner darf nur ein Zeichen umfassen"},
        RefusalCase{{".", std::nullopt, std::nullopt, std::nullopt}, kAllOrNone},
        RefusalCase{{std::nullopt, "/", std::nullopt, std::nullopt}, kAllOrNone},
        RefusalCase{{std::nullopt, std::nullopt, "TMJ", std::nullopt}, kAllOrNone},
        RefusalCase{{".", "/", std::nullopt, std::nullopt}, kAllOrNone},
        RefusalCase{{".", ".", "TMJ", std::nullopt}, "DatumTrenner und DatumBereichTrenner muessen verschieden sein."}),
    [](const auto& info) { return keysName(info.param.keys); });

TEST(DatumDarstellung, AcceptedKeyCombinations) {
    EXPECT_NO_THROW(darstellung(kNone));
    EXPECT_NO_THROW(darstellung(kIso));
    // An empty date separator passes here, although an empty range separator is refused in the
    // table above.
    EXPECT_NO_THROW(darstellung(kPacked));
    EXPECT_NO_THROW(darstellung(kGermanShort));
    EXPECT_NO_THROW(darstellung({".", "/", "MJT", "n"}));
    // "n" asks for nothing that needs a separator, so it is accepted alone, whereas "j" alone is
    // refused.
    EXPECT_NO_THROW(darstellung({std::nullopt, std::nullopt, std::nullopt, "n"}));
}

// The format is the internal one, the display is the format a user sees for it.
struct FormatCase {
    DateKeys keys;
    const char* format;
    const char* display;
};

class DisplayFormat : public ::testing::TestWithParam<FormatCase> {};

// The parts found in the internal format are put in the order of the keys and joined with their
// separator. Parts that the format lacks are skipped, so MM.yyyy under JMT becomes yyyy-MM.
TEST_P(DisplayFormat, FollowsOrderSeparatorAndZeros) {
    EXPECT_EQ(darstellung(GetParam().keys).displayFormat(GetParam().format), GetParam().display);
}

// A trailing separator disappears once keys are set: dd.MM. becomes dd.MM under kGerman but stays
// dd.MM. without keys. The order MTJ turns the same format into MM.dd, because the year letter has
// no part to place.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFormat,
    ::testing::Values(FormatCase{kNone, "dd.MM.yyyy", "dd.MM.yyyy"}, FormatCase{kNone, "dd.MM.", "dd.MM."},
                      FormatCase{kIso, "dd.MM.yyyy", "yyyy-MM-dd"}, FormatCase{kGermanShort, "dd.MM.yyyy", "d.M.yyyy"},
                      FormatCase{kGerman, "dd.MM.", "dd.MM"}, FormatCase{kPacked, "dd.MM.yyyy", "ddMMyyyy"},
                      FormatCase{{"/", "-", "MTJ", std::nullopt}, "dd.MM.yyyy", "MM/dd/yyyy"},
                      FormatCase{{".", "/", "MTJ", std::nullopt}, "dd.MM.", "MM.dd"},
                      FormatCase{kIso, "MM.yyyy", "yyyy-MM"},
                      // date-times are not rearranged
                      FormatCase{kIso, "dd.MM.yyyy HH:mm", "dd.MM.yyyy HH:mm"}),
    [](const auto& info) { return testnames::from(keysName(info.param.keys), info.param.format); });

struct OptionalCase {
    DateKeys keys;
    const char* format;
    bool optional;
};

class TrailingSeparator : public ::testing::TestWithParam<OptionalCase> {};

// The answer is true when keys are set, the separator is a dot, the day comes before the month and
// the format has no year. The place of J does not matter, so TMJ, TJM and JTM agree.
TEST_P(TrailingSeparator, OptionalForDayBeforeMonthWithADot) {
    EXPECT_EQ(darstellung(GetParam().keys).isTrailingSeparatorOptional(GetParam().format), GetParam().optional);
}

// The last row shows that the format itself need not end in a dot: dd.MM gives the same answer as
// dd.MM. does.
INSTANTIATE_TEST_SUITE_P(Cases, TrailingSeparator,
                         ::testing::Values(OptionalCase{kNone, "dd.MM.", false},
                                           OptionalCase{{".", "/", "TMJ", std::nullopt}, "dd.MM.", true},
                                           OptionalCase{{".", "/", "TJM", std::nullopt}, "dd.MM.", true},
                                           OptionalCase{{".", "/", "JTM", std::nullopt}, "dd.MM.", true},
                                           OptionalCase{{".", "/", "MTJ", std::nullopt}, "dd.MM.", false},
                                           OptionalCase{{".", "/", "MJT", std::nullopt}, "dd.MM.", false},
                                           OptionalCase{{".", "/", "JMT", std::nullopt}, "dd.MM.", false},
                                           OptionalCase{{"-", "/", "TMJ", std::nullopt}, "dd-MM-", false},
                                           OptionalCase{kGerman, "dd.MM.yyyy", false},
                                           OptionalCase{kGerman, "dd.MM", true}),
                         [](const auto& info) {
                             return testnames::from(keysName(info.param.keys), info.param.format);
                         });

struct ConversionCase {
    DateKeys keys;
    const char* format;
    const char* internal;
    const char* display;
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

// Runs both directions on one pair, so a row must survive the round trip exactly. Inputs that
// convert in one direction only belong in the separate tests below.
TEST_P(Conversion, ToAndFromDisplay) {
    const ConversionCase& c = GetParam();
    const DatumDarstellung d = darstellung(c.keys);
    EXPECT_EQ(d.dateToDisplay(c.internal, c.format, false), c.display);
    EXPECT_EQ(d.dateFromDisplay(c.display, c.format, false), c.internal);
}

// With kGermanShort the value keeps its zeros, 05.03.2016, although the display format is
// d.M.yyyy. Under kGerman the value 24.12. loses its final dot on display and regains it on the
// way back.
INSTANTIATE_TEST_SUITE_P(
    Cases, Conversion,
    ::testing::Values(ConversionCase{kNone, "dd.MM.yyyy", "24.12.2016", "24.12.2016"},
                      ConversionCase{kIso, "dd.MM.yyyy", "05.03.2016", "2016-03-05"},
                      ConversionCase{kGermanShort, "dd.MM.yyyy", "05.03.2016", "05.03.2016"},
                      ConversionCase{kPacked, "dd.MM.yyyy", "24.12.2016", "24122016"},
                      ConversionCase{kGerman, "dd.MM.", "24.12.", "24.12"},
                      ConversionCase{{"/", "-", "MTJ", std::nullopt}, "dd.MM.yyyy", "24.12.2016", "12/24/2016"},
                      ConversionCase{kIso, "MM.yyyy", "03.2016", "2016-03"}),
    [](const auto& info) { return testnames::from(keysName(info.param.keys), info.param.internal); });

// These texts are not what dateToDisplay would write, so they are read in one direction only. The
// result is back in the two-digit internal form.
TEST(Conversion, RelaxedDisplayFormsAreAccepted) {
    EXPECT_EQ(darstellung(kGermanShort).dateFromDisplay("5.3.2016", "dd.MM.yyyy", false), "05.03.2016");
    EXPECT_EQ(darstellung(kGermanShort).dateFromDisplay("05.3.2016", "dd.MM.yyyy", false), "05.03.2016");
    // a day-month value with or without its final separator
    EXPECT_EQ(darstellung(kGerman).dateFromDisplay("24.12", "dd.MM.", false), "24.12.");
    EXPECT_EQ(darstellung(kGerman).dateFromDisplay("24.12.", "dd.MM.", false), "24.12.");
}

TEST(Conversion, LeapDayOfADayMonthValueUsesTheYear) {
    const DatumDarstellung d = darstellung(kGerman, 2015);
    // The year passed to the call takes precedence over the 2015 given at construction, so the
    // leap day is found. The year does not appear in the result.
    EXPECT_EQ(d.dateFromDisplay("29.02", "dd.MM.", false, 2016), "29.02.");
    // Without that argument 2015 applies, which has no 29 February, and the conversion throws
    // instead of shifting the day.
    EXPECT_THROW(d.dateFromDisplay("29.02", "dd.MM.", false), std::out_of_range);
    EXPECT_EQ(darstellung(kGerman, 2016).dateFromDisplay("29.02", "dd.MM.", false), "29.02.");
}

TEST(Conversion, PlaceholdersSurviveOnlyWithTheCompleteFlag) {
    const DatumDarstellung iso = darstellung(kIso);
    // With the flag set, a 00 part is moved to its new place like any other digits. Without it the
    // text has to be a real date, and day 0 throws.
    EXPECT_EQ(iso.dateToDisplay("00.03.2016", "dd.MM.yyyy", true), "2016-03-00");
    EXPECT_EQ(iso.dateFromDisplay("2016-03-00", "dd.MM.yyyy", true), "00.03.2016");
    EXPECT_EQ(iso.dateToDisplay("00.00.0000", "dd.MM.yyyy", true), "0000-00-00");
    EXPECT_EQ(iso.dateFromDisplay("0000-00-00", "dd.MM.yyyy", true), "00.00.0000");
    EXPECT_THROW(iso.dateToDisplay("00.03.2016", "dd.MM.yyyy", false), std::out_of_range);
    EXPECT_EQ(darstellung(kPacked).dateToDisplay("00.10.2016", "dd.MM.yyyy", true), "00102016");
}

// A text that does not match the format raises no error here; it comes out as a plausible date.
// Callers who must notice such input have to check it beforehand.
TEST(Conversion, UnfitValueConvertsAsTheFirstOfJanuary1970) {
    EXPECT_EQ(darstellung(kNone).dateToDisplay("24-12-2016", "dd.MM.yyyy", false), "01.01.1970");
    EXPECT_EQ(darstellung(kGerman).dateToDisplay("xx", "dd.MM.", false), "01.01");
}

TEST(RangeConversion, SeparatorsAndOrder) {
    const DatumDarstellung iso = darstellung(kIso);
    // The separator argument is the internal one and the display separator comes from the keys.
    // The last argument is the year change, which has no effect on dates with their own year.
    EXPECT_EQ(iso.rangeToDisplay("01.01.2016-31.12.2016", "dd.MM.yyyy", "-", 0), "2016-01-01/2016-12-31");
    EXPECT_EQ(iso.rangeFromDisplay("2016-01-01/2016-12-31", "dd.MM.yyyy", "-", 0), "01.01.2016-31.12.2016");
    EXPECT_EQ(iso.rangeSeparatorOr("-"), "/");

    const DatumDarstellung none = darstellung(kNone);
    // Without a range key the caller's own separator is handed back, so ranges keep their internal
    // form.
    EXPECT_EQ(none.rangeSeparatorOr("-"), "-");
    EXPECT_EQ(none.rangeToDisplay("01.01.2016-31.12.2016", "dd.MM.yyyy", "-", 0), "01.01.2016-31.12.2016");
}

TEST(RangeConversion, DayMonthRangeOverTheTurnOfTheYear) {
    // only the year after 2015 has the 29th of February
    const DatumDarstellung d = darstellung(kGerman, 2015);
    // A year change of 1 leaves the start in 2015 and puts the end in 2016, where 29 February
    // exists.
    EXPECT_EQ(d.rangeToDisplay("01.11.-29.02.", "dd.MM.", "-", 1), "01.11/29.02");
    EXPECT_EQ(d.rangeFromDisplay("01.11/29.02", "dd.MM.", "-", 1), "01.11.-29.02.");
    // The final dot is optional at both ends of the range, and the internal form has it again at
    // both.
    EXPECT_EQ(d.rangeFromDisplay("01.11./29.02.", "dd.MM.", "-", 1), "01.11.-29.02.");
    // With a year change of 0 both ends fall in 2015, so the leap day throws.
    EXPECT_THROW(d.rangeToDisplay("01.11.-29.02.", "dd.MM.", "-", 0), std::out_of_range);
}

TEST(DisplayLengths, DatesAndRanges) {
    const DatumDarstellung shortForm = darstellung(kGermanShort);
    // Counts d.M.yyyy, 8 characters, while the maximum allows two digits for day and month, 10. A
    // range takes twice the length plus one for the separator: 2 * 8 + 1 = 17 and 2 * 10 + 1 = 21.
    EXPECT_EQ(shortForm.displayLength("dd.MM.yyyy"), 8);
    EXPECT_EQ(shortForm.maxDisplayLength("dd.MM.yyyy"), 10);
    EXPECT_EQ(shortForm.displayRangeLength("dd.MM.yyyy", "-"), 17);
    EXPECT_EQ(shortForm.maxDisplayRangeLength("dd.MM.yyyy", "-"), 21);

    const DatumDarstellung german = darstellung(kGerman);
    // The display form is dd.MM with 5 characters; the maximum of 6 leaves room for the optional
    // final dot.
    EXPECT_EQ(german.displayLength("dd.MM."), 5);
    EXPECT_EQ(german.maxDisplayLength("dd.MM."), 6);

    const DatumDarstellung none = darstellung(kNone);
    EXPECT_EQ(none.displayLength("dd.MM.yyyy"), 10);
    // The quotes around T are not part of the written text: the format has 21 characters, the
    // value 19.
    EXPECT_EQ(none.displayLength("yyyy-MM-dd'T'HH:mm:ss"), 19);
    EXPECT_EQ(none.maxDisplayLength("d.M.yyyy"), 10);
    EXPECT_EQ(none.displayRangeLength("dd.MM.yyyy", "-"), 21);
    // The range separator counts with its full length: 2 * 6 + 2 = 14.
    EXPECT_EQ(none.maxDisplayRangeLength("dd.MM.", "--"), 14);
}

}  // namespace
}  // namespace kavrelrules_54_0
