// The date and date-range formats: what a date that cannot be read is
// explained with, the year 1900 and the earliest date, dates without a year
// completed by the assessment year, the trailing separator under the run's
// date presentation, ranges, lengths and conversions.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "rules-runtime/data/ValidationLogger.h"
#include "rules-runtime/formats/FormatDefinitionDatum.h"
#include "rules-runtime/meta/GeneratedTables.h"
#include "testing/FakeRuntime.h"

namespace {

using format_test::Checker;
using format_test::info;
using kavrelrules_54_0::DatumBereichFormatBeschreibung;
using kavrelrules_54_0::DatumFormatBeschreibung;
using kavrelrules_54_0::FormatDefinitionDatum;
using kavrelrules_54_0::FormatDefinitionDatumBereich;

// The second member switches on the 1900 limit. A third member of 2, as in kMonthOptional, makes
// isTeilbekannt true.
constexpr DatumFormatBeschreibung kFull1900{"dd.MM.yyyy", 1, 0};
constexpr DatumFormatBeschreibung kFull{"dd.MM.yyyy", 0, 0};
constexpr DatumFormatBeschreibung kDayMonth{"dd.MM.", 0, 0};
constexpr DatumFormatBeschreibung kMonthOptional{"dd.MM.yyyy", 0, 2};
constexpr DatumBereichFormatBeschreibung kRange{"dd.MM.yyyy", 0, "-", 0};
constexpr DatumBereichFormatBeschreibung kRange1900{"dd.MM.yyyy", 1, "-", 0};

// Common start of the expected messages; a case appends its explanation after a space. Messages
// are compared in full, so a case with kAsk alone also proves that no explanation was added.
const std::string kAsk = "'$Feld$': Bitte geben Sie ein gültiges Datum TT.MM.JJJJ ein.";
const std::string kAskRange = "'$Feld$': Bitte geben Sie einen gültigen Datumsbereich TT.MM.JJJJ-TT.MM.JJJJ ein.";

// The message is a std::string so that cases can build it by appending to kAsk. It is not looked
// at when key is "".
struct Case {
    const char* value;
    const char* key;  // "" = valid
    std::string message;
};

// Runs each value through the checker and compares result, key and full message. The format may be
// a temporary, since it is used only during the call.
void expectCases(const kavrelrules_54_0::IFormatDefinition& format, const std::vector<Case>& cases, Checker& checker,
                 const kavrelrules_54_0::DarstellungsInformation& information = {}) {
    for (const Case& c : cases) {
        const format_test::Outcome o = checker.check(format, c.value, information);
        // Looks at the first character because comparing key with "" would compare pointers. A
        // valid value must give both result 0 and no finding.
        if (*c.key == '\0') {
            EXPECT_EQ(o.result, 0) << c.value;
            EXPECT_TRUE(o.findings.empty()) << c.value;
            continue;
        }
        // ASSERT guards the access to findings[0]. It leaves only this helper, so the remaining
        // cases of the table are skipped while the calling test goes on. It also requires the
        // helper to return void.
        ASSERT_EQ(o.findings.size(), 1u) << c.value;
        EXPECT_EQ(o.result, 1) << c.value;
        EXPECT_EQ(o.findings[0].first, c.key) << c.value;
        EXPECT_EQ(o.findings[0].second, c.message) << c.value;
    }
}

// Two keys are kept apart: datumFormatFalsch for text that gives no date, datumFalsch for a real
// date before the limit. So 31.12.1899 gets datumFalsch, while 30.02.1899, which does not exist,
// gets datumFormatFalsch with the same explanation. Wrong separators, day 00 and the empty value
// get the plain request.
TEST(DateFormat, ExplainsWhyADateCannotBeRead) {
    Checker checker;
    expectCases(
        FormatDefinitionDatum(kFull1900),
        {
            {"24.12.2016", "", ""},
            {"01.01.1900", "", ""},
            {"29.02.2016", "", ""},
            {"31.04.2016", "datumFormatFalsch",
             kAsk + " '31.04.2016' ist kein gültiges Datum, weil es den Tag '31' im gewählten Monat nicht gibt."},
            {"29.02.2015", "datumFormatFalsch",
             kAsk + " '29.02.2015' ist keine gültige Tagesangabe, weil 2015 kein Schaltjahr ist."},
            {"12.13.2016", "datumFormatFalsch", kAsk + " '13' ist keine gültige Monatsangabe."},
            {"31.12.1899", "datumFalsch", kAsk + " Es sind nur Daten nach dem Jahr 1900 erlaubt."},
            // The explanation tests the year before month and day.
            {"30.02.1899", "datumFormatFalsch", kAsk + " Es sind nur Daten nach dem Jahr 1900 erlaubt."},
            {"24-12-2016", "datumFormatFalsch", kAsk},
            {"00.12.2016", "datumFormatFalsch", kAsk},
            {"", "datumFormatFalsch", kAsk},
        },
        checker);
}

// Pins both sides of the limit: 16.10.1583 passes and the day before fails. 31.12.1899 passes here
// although kFull1900 refuses it, which shows that the record's switch decides.
TEST(DateFormat, WithoutThe1900CheckTheEarliestDateIsTheSixteenthOfOctober1583) {
    Checker checker;
    expectCases(FormatDefinitionDatum(kFull),
                {
                    {"16.10.1583", "", ""},
                    {"31.12.1899", "", ""},
                    {"15.10.1583", "datumFalsch",
                     kAsk + " Es sind nur Daten ab dem 16.10.1583 erlaubt. Falls ein älteres Datum zutreffend ist, "
                            "tragen Sie bitte hilfsweise den 16.10.1583 als Datum ein."},
                },
                checker);
}

// The year missing from the text decides whether 29.02. exists: it passes for 2016, a leap year,
// and fails for 2015. The explanation still quotes the value as entered, without the added year.
TEST(DateFormat, DayAndMonthTakeTheAssessmentYear) {
    const std::string ask = "'$Feld$': Bitte geben Sie ein gültiges Datum TT.MM. ein.";
    Checker checker;
    const FormatDefinitionDatum format(kDayMonth);
    expectCases(format,
                {
                    {"24.12.", "", ""},
                    {"29.02.", "", ""},
                    {"24.12", "datumFormatFalsch", ask},
                    {"31.04.", "datumFormatFalsch",
                     ask + " '31.04.' ist kein gültiges Datum, weil es den Tag '31' im gewählten Monat nicht gibt."},
                },
                checker);
    // The checker builds new display options from meta on each check, so the changed period
    // reaches the format object created above.
    checker.meta.assessmentPeriod = 2015;
    expectCases(format,
                {{"29.02.", "datumFormatFalsch",
                  ask + " '29.02.' ist keine gültige Tagesangabe, weil 2015 kein Schaltjahr ist."}},
                checker);
}

// Without display information "24.12" is refused, as the previous test shows; with the order TMJ
// it passes with or without the final dot. A full date still fails, so the leniency covers the
// separator and not an extra year.
TEST(DateFormat, TheTrailingSeparatorIsOptionalUnderADayFirstPresentation) {
    Checker checker;
    const FormatDefinitionDatum format(kDayMonth);
    const auto dayFirst = info({{"DatumTrenner", "."}, {"DatumBereichTrenner", "-"}, {"DatumReihenfolge", "TMJ"}});
    EXPECT_EQ(checker.keyOf(format, "24.12", dayFirst), "");
    EXPECT_EQ(checker.keyOf(format, "24.12.", dayFirst), "");
    EXPECT_EQ(checker.keyOf(format, "24.12.2016", dayFirst), "datumFormatFalsch");

    const auto yearFirst = info({{"DatumTrenner", "-"}, {"DatumBereichTrenner", "/"}, {"DatumReihenfolge", "JMT"}});
    const FormatDefinitionDatum full(kFull1900);
    // The check follows the presentation and not the record's pattern: the year-first text passes,
    // the stored form fails, and the message asks for JJJJ-MM-TT.
    EXPECT_EQ(checker.keyOf(full, "2016-12-24", yearFirst), "");
    // at(0) throws if there is no finding, so the test fails instead of reading past the end.
    EXPECT_EQ(checker.check(full, "24.12.2016", yearFirst).findings.at(0).second,
              "'$Feld$': Bitte geben Sie ein gültiges Datum JJJJ-MM-TT ein.");
}

// Zeros stand for unknown parts. Day and month may both be unknown, but a known day with an
// unknown month (14.00.2016) is refused as datumFalsch, since the text itself is readable. Wrong
// separators remain a format error.
TEST(DateFormat, PartlyKnownDatesAreCheckedByTheirKind) {
    Checker checker;
    const FormatDefinitionDatum format(kMonthOptional);
    EXPECT_TRUE(format.isTeilbekannt());
    EXPECT_EQ(checker.keyOf(format, "00.00.2016", {}), "");
    EXPECT_EQ(checker.keyOf(format, "14.07.2016", {}), "");
    EXPECT_EQ(checker.keyOf(format, "14.00.2016", {}), "datumFalsch");
    EXPECT_EQ(checker.keyOf(format, "14-07-2016", {}), "datumFormatFalsch");
}

// Each kind of fault has its own key: no separator, an unreadable part, an end before the start,
// and a date before the limit. An unreadable part is explained like a single date, prefixed with
// Startdatum or Enddatum. An empty start gets no explanation.
TEST(DateFormat, RangesExplainTheirStartOrEnd) {
    Checker checker;
    expectCases(
        FormatDefinitionDatumBereich(kRange),
        {
            {"01.01.2016-31.12.2016", "", ""},
            {"01.01.2016", "datumBereichTrennerFehlt", kAskRange},
            {"-31.12.2016", "datumBereichFormatFalsch", kAskRange},
            {"01.01.2016-31.12.2015", "datumBereichNichtGueltig",
             "Der Datumsbereich im Feld '$Feld$' beschreibt kein gültiges Datumsintervall, da das Ende des "
             "Datumsbereiches vor dem Anfang des Datumsbereiches liegt. (Erforderliches Format: "
             "TT.MM.JJJJ-TT.MM.JJJJ)."},
            {"31.04.2016-01.05.2016", "datumBereichFormatFalsch",
             kAskRange + " Startdatum: '31.04.2016' ist kein gültiges Datum, weil es den Tag '31' im "
                         "gewählten Monat nicht gibt."},
            {"01.01.2016-31.04.2016", "datumBereichFormatFalsch",
             kAskRange + " Enddatum: '31.04.2016' ist kein gültiges Datum, weil es den Tag '31' im gewählten "
                         "Monat nicht gibt."},
            {"01.01.2015-12.13.2015", "datumBereichFormatFalsch",
             kAskRange + " Enddatum: '13' ist keine gültige Monatsangabe."},
            {"01.01.2015-29.02.2015", "datumBereichFormatFalsch",
             kAskRange + " Enddatum: '29.02.2015' ist keine gültige Tagesangabe, weil 2015 kein Schaltjahr ist."},
            {"15.10.1583-01.01.1600", "datumBereichDatumFalsch",
             "Datumsangaben für das Feld '$Feld$' dürfen nicht vor dem 16.10.1583 liegen. Falls ein älteres "
             "Datum zutreffend ist, tragen Sie bitte hilfsweise den 16.10.1583 als Datum ein. (Erforderliches "
             "Format: TT.MM.JJJJ-TT.MM.JJJJ)."},
        },
        checker);
    // The start alone breaks the limit here, as 01.01.1900 is allowed, and that is enough to
    // refuse the range. The message names the year 1900 instead of 16.10.1583.
    expectCases(FormatDefinitionDatumBereich(kRange1900),
                {
                    {"31.12.1899-01.01.1900", "datumBereichDatumFalsch",
                     "Datumsangaben für das Feld '$Feld$' dürfen nicht vor dem Jahr 1900 liegen. (Erforderliches "
                     "Format: TT.MM.JJJJ-TT.MM.JJJJ)."},
                    {"01.01.1900-31.12.1900", "", ""},
                },
                checker);
}

// Builds the context directly because Checker passes no logger. The result collector and the data
// are null, which suffices for a valid date that reports nothing.
TEST(DateFormat, TracesTheCheckLiterally) {
    Checker checker;
    runtime_test::RecordingLogger sink({"trace"});
    kavrelrules_54_0::ValidationLogger logger(&sink);
    const runtime_test::TestIdentifier id("6000303", {1, 1});
    const kavrelrules_54_0::DarstellungsOptionen options(',', {}, 2016);
    kavrelrules_54_0::FormalCheckContext context("24.12.2016", id, nullptr, false, &options, nullptr, &logger, nullptr);
    EXPECT_EQ(FormatDefinitionDatum(kFull).validate(context, &checker.meta), 0);
    ASSERT_EQ(sink.lines.size(), 1u);
    // The expected line has <###> and contains neither the checked date nor the field's number.
    EXPECT_EQ(sink.lines[0], (runtime_test::LogLine{"trace", "Validiere Datum <###> ."}));
}

// getWert returns a boost::any, and any_cast throws unless the stored type matches exactly, so
// these lines also fix the types: std::string for texts, int for lengths. "Format" gives the
// display letters, while getFormat returns the record's own pattern.
TEST(DateFormat, PublishedValues) {
    const FormatDefinitionDatum date(kFull1900);
    EXPECT_EQ(boost::any_cast<std::string>(date.getWert("Feldtyp")), "Datum");
    EXPECT_EQ(boost::any_cast<std::string>(date.getWert("Format")), "TT.MM.JJJJ");
    EXPECT_EQ(boost::any_cast<int>(date.getWert("MinLaenge")), 10);
    EXPECT_EQ(boost::any_cast<int>(date.getWert("MaxLaenge")), 10);
    EXPECT_EQ(date.getTypCode(), 2);
    EXPECT_EQ(date.getFormat(), "dd.MM.yyyy");
    EXPECT_FALSE(date.isTeilbekannt());

    const FormatDefinitionDatumBereich range(kRange);
    EXPECT_EQ(boost::any_cast<std::string>(range.getWert("Feldtyp")), "DatumBereich");
    EXPECT_EQ(boost::any_cast<std::string>(range.getWert("Format")), "TT.MM.JJJJ-TT.MM.JJJJ");
    // Two dates of 10 characters and the separator: 10 + 1 + 10 = 21.
    EXPECT_EQ(boost::any_cast<int>(range.getWert("MinLaenge")), 21);
    EXPECT_EQ(range.getTypCode(), 3);
    EXPECT_EQ(range.getTrenner(), "-");
    EXPECT_EQ(range.getJahreswechsel(), 0);

    EXPECT_EQ(FormatDefinitionDatum::formatDisplayText("dd.MM.yyyy"), "TT.MM.JJJJ");
    // Single pattern letters are shown doubled, so d and dd both give TT, while yy stays a
    // two-digit JJ.
    EXPECT_EQ(FormatDefinitionDatum::formatDisplayText("d.M.yy"), "TT.MM.JJ");
    EXPECT_EQ(FormatDefinitionDatum::formatDisplayText("dd.MM.yyyy a"), "TT.MM.JJJJ AM/PM");
}

// The third argument gives the direction: true turns the stored form into the display form, false
// turns it back. Without display information the text stays as it is, and an empty value stays
// empty.
TEST(DateFormat, ConvertsAndOrdersByTheDate) {
    const FormatDefinitionDatum date(kFull);
    const kavrelrules_54_0::DarstellungsOptionen yearFirst(
        ',', info({{"DatumTrenner", "-"}, {"DatumBereichTrenner", "/"}, {"DatumReihenfolge", "JMT"}}), 2016);
    EXPECT_EQ(date.convertForOutput("24.12.2016", &yearFirst, true, nullptr), "2016-12-24");
    EXPECT_EQ(date.convertForOutput("2016-12-24", &yearFirst, false, nullptr), "24.12.2016");
    const kavrelrules_54_0::DarstellungsOptionen none(',', {}, 2016);
    EXPECT_EQ(date.convertForOutput("24.12.2016", &none, true, nullptr), "24.12.2016");
    EXPECT_EQ(date.convertForOutput("", &yearFirst, true, nullptr), "");

    // A plain text comparison would put 01.01.2017 first because '0' sorts before '2'; the result
    // -1 needs a comparison by date.
    EXPECT_EQ(date.compare("24.12.2016", "01.01.2017"), -1);
    EXPECT_EQ(date.compare("24.12.2016", "24.12.2016"), 0);
    const FormatDefinitionDatumBereich range(kRange);
    // The first range ends earlier but starts later, and the result is 1, so the start decides
    // before the end.
    EXPECT_EQ(range.compare("02.01.2016-03.01.2016", "01.01.2016-31.12.2016"), 1);
    // Both dates and the separator between them are converted: "-" becomes "/", since "-" now
    // separates the parts of each date.
    EXPECT_EQ(range.convertForOutput("01.01.2016-31.12.2016", &yearFirst, true, nullptr), "2016-01-01/2016-12-31");
}

}  // namespace
