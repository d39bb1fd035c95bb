/*
 * Checks how the field formatters turn a stored value into two texts: the return value of format,
 * which is printed, and the Kennzahl text, which is written through its second argument. A test
 * typically builds a field from a DataFieldDescription, puts it into a FieldContext with the
 * format state, year or print data the case needs, and fetches the formatter by name from
 * FormatterRegistry. Plain value cases run as table rows through two parameterised tests. The
 * remaining tests cover log messages, texts taken from state variables, and conversions that go
 * through PrintDaten. The context is filled with pointers from get(), so their owners must stay
 * alive until format returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "comp/ravozal2/print/FieldFormatters.h"
#include "comp/ravozal2/print/PrintDaten.h"

using namespace print_test;
using ravo::print2::businesslogic::formatter::FieldContext;
using ravo::print2::businesslogic::formatter::FormatterRegistry;

namespace {

// One field to format: its format name and the texts the formatter reads.
struct Case {
    // Becomes the suffix of the test name, so it must be unique within the table and hold only
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    std::string formatName;
    std::string value;
    std::string expected;
    std::string expectedKennzahl;  // "<kept>": the formatter leaves the text alone
    // From here on the members have defaults, so a row stops after the last one it needs. Rows are
    // filled by position: one that sets datumsformat must also spell out "" for zahlenformat and
    // -1 for nachkommastellen.
    std::string zahlenformat = "";
    int nachkommastellen = -1;
    std::string datumsformat = "";
    std::string vordefinierterTyp = "";
    // Empty means the row leaves the state variable of this name unset.
    std::string jaWert = "";
    std::string id = "/EUER/AnlEÜR801/6000101";
};

class Formatters : public StateFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(Formatters, PrintTextAndKennzahlText) {
    const Case& c = GetParam();
    DataFieldDescription d;
    d.id = c.id;
    d.value = c.value;
    d.formatName = c.formatName;
    d.zahlenformat = c.zahlenformat;
    d.nachkommastellen = c.nachkommastellen;
    d.datumsformat = c.datumsformat;
    d.vordefinierterTyp = c.vordefinierterTyp;
    const auto field = dataItem(d);
    // The yes/no formatter compares the field's value with this variable: with "true" here, the
    // value "true" prints "Ja" and "false" prints "Nein".
    if (!c.jaWert.empty()) local().setStringVariable("jaWert", c.jaWert);
    FieldContext context;
    context.dataField = field.get();
    context.formatState = &state;
    // Partial dates take their year from here: "12" with the format MM prints as "12.2016". The
    // format TTMM adds no year, so "3112" prints as "31.12.".
    context.setVeranlagungszeitraum("2016");
    // A marker that no formatter yields, to tell a text left untouched from one set to empty. The
    // JJJJ row expects the marker to survive, while the JJJJMMTT rows expect an empty string.
    std::string kennzahl = "<kept>";
    EXPECT_EQ(FormatterRegistry::instance().getFormatter(c.formatName).format(context, &kennzahl), c.expected);
    EXPECT_EQ(kennzahl, c.expectedKennzahl);
}

// With two decimal places, a value without a separator is read as cents: "5" is padded to "0,05"
// and "123456" splits into 1234 and 56, giving "1.234,56". A value with its own point or comma is
// not padded, so "1234.5" becomes "1.234,5". Areas are split into pairs from the right, so "5"
// gives "0/00/05". Date formats written with points drop them in the Kennzahl text, and the added
// year appears only in print: "31.12." gives "31.12.2016" and "3112".
const Case kCases[] = {
    // Money with two decimal places: cents completed, thousands separated.
    {"CentsOfOneDigit", "GeldBetragMitCent", "5", "0,05", "0,05", "", 2},
    {"EmptyIsZero", "GeldBetragMitCent", "", "0,00", "0,00", "", 2},
    {"CentsOfTwoDigits", "GeldBetragMitCent", "12", "0,12", "0,12", "", 2},
    {"CentsAndThousands", "GeldBetragMitCent", "123456", "1.234,56", "1.234,56", "", 2},
    {"CommaAfterPointKept", "GeldBetragMitCent", "1234.5", "1.234,5", "1.234,5", "", 2},
    {"GivenCommaKept", "GeldBetragMitCent", "1200,50", "1.200,50", "1.200,50", "", 2},
    // A sign is no digit: it stays in front of the completed cents.
    {"NegativeCentOfOneDigit", "GeldBetragMitCent", "-5", "-0,05", "-0,05", "", 2},
    {"NegativeCentsOfTwoDigits", "GeldBetragMitCent", "-12", "-0,12", "-0,12", "", 2},
    {"NegativeAmount", "GeldBetragMitCent", "-123456", "-1.234,56", "-1.234,56", "", 2},
    {"WholeAmountsWithoutCents", "GeldBetragOhneCent", "1234567", "1.234.567", "1.234.567", "", 0},
    {"PlainNumber", "Zahl", "98765", "98.765", "98.765"},
    // Areas and years.
    {"AreaPadded", "Zahl", "5", "0/00/05", "0/00/05", "ha/a/m"},
    {"AreaSplit", "Zahl", "123456", "12/34/56", "12/34/56", "ha/a/m"},
    {"YearUnchanged", "Zahl", "2016", "2016", "<kept>", "JJJJ"},
    // Dates with and without the year.
    {"MonthGetsYear", "Datum", "12", "12.2016", "12.2016", "", -1, "MM"},
    {"DayMonthGetsPoints", "Datum", "3112", "31.12.", "", "", -1, "TTMM"},
    {"DayMonthOfThreeCharacters", "Datum", "311", "31.1.", "", "", -1, "TTMM"},
    {"DayMonthTooShortAsGiven", "Datum", "3", "3", "", "", -1, "TTMM"},
    {"DayMonthWithPointsGetsYear", "Datum", "31.12.", "31.12.2016", "3112", "", -1, "TT.MM."},
    {"CompactDate", "Datum", "20161231", "31.12.2016", "", "", -1, "JJJJMMTT"},
    {"CompactDateTooShortAsGiven", "Datum", "2016", "2016", "", "", -1, "JJJJMMTT"},
    {"FullDateAsGiven", "Datum", "01.07.2016", "01.07.2016", "01072016", "", -1, "TT.MM.JJJJ"},
    // Yes and yes/no.
    {"YesNoTrueText", "JaNein", "true", "Ja", "true", "", -1, "", "", "true"},
    {"YesNoFalseText", "JaNein", "false", "Nein", "false", "", -1, "", "", "true"},
    {"YesNoWithoutTextsPrintsValue", "JaNein", "1", "1", "1", "", -1, "", "", "1"},
    {"YesPrintsValueWithoutTexts", "Ja", "X", "X", "X"},
    // Predefined types.
    {"TaxNumberWithoutPrintDataAsGiven", "Steuernummer", "9198012345678", "9198012345678", "9198012345678", "", -1, "",
     "Steuernummer"},
    {"ShortDatePredefined", "DATUM_TTMMJJ", "31.12.16", "31.12.16", "311216", "", -1, "", "DATUM_TTMMJJ"},
    {"EmailDomainDecoded", "EMail", "info@xn--mller-kva.de", "info@müller.de", "info@xn--mller-kva.de", "", -1, "",
     "EMail"},
    {"PredefinedWithoutTypeName", "IDNr", "04452397687", "04452397687", "", "", -1, "", ""},
    {"FederalTaxNumberPlain", "Bundessteuernummer", "9198012345678", "9198012345678", "9198012345678"},
    // Unknown format names fall back to the plain text.
    {"UnknownFormatPlain", "Waehrung", "1,5", "1,5", "1,5"},
};

// Without this name generator GoogleTest would number the cases, and a failure would not show
// which row it came from.
INSTANTIATE_TEST_SUITE_P(Cases, Formatters, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Tests here compare the whole list of level 4 messages, so anything logged at that level
// beforehand would make them fail.
class FormatterLogs : public StateFixture {};

TEST_F(FormatterLogs, UnknownFormatNameIsLoggedOnEveryUse) {
    // The lookup alone writes the message; format is not called. Two lookups must give two
    // entries, which rules out reporting a name only once.
    for (int i = 0; i < 2; ++i) static_cast<void>(FormatterRegistry::instance().getFormatter("Waehrung"));
    EXPECT_EQ(logged(4), std::vector<std::string>(2,
                                                  "Unbekanntes Feldformat: Waehrung. Es wird das Feldformat "
                                                  "'String' verwendet."));
}

// The description leaves vordefinierterTyp empty, which is what triggers the message. The field's
// id is part of the text, so the field can be found from the log.
TEST_F(FormatterLogs, PredefinedFieldWithoutTypeNameIsLogged) {
    DataFieldDescription d;
    d.id = "/EUER/AnlEÜR801/6000099";
    d.value = "x";
    const auto field = dataItem(d);
    FieldContext context;
    context.dataField = field.get();
    static_cast<void>(FormatterRegistry::instance().getFormatter("IDNr").format(context, nullptr));
    EXPECT_EQ(logged(4),
              std::vector<std::string>{"Illegales Feldformat für VordefiniertFormatter: /EUER/AnlEÜR801/6000099"});
}

// The part after "xn--" is not valid Punycode. The whole address is then returned unchanged, and
// the failure is logged with both address and field id.
TEST_F(FormatterLogs, EmailThatCannotBeDecodedPrintsAsGiven) {
    DataFieldDescription d;
    d.id = "/E/M";
    d.value = "a@xn--9999999999999a";
    d.vordefinierterTyp = "EMail";
    const auto field = dataItem(d);
    FieldContext context;
    context.dataField = field.get();
    EXPECT_EQ(FormatterRegistry::instance().getFormatter("EMail").format(context, nullptr), "a@xn--9999999999999a");
    EXPECT_TRUE(
        wasLogged(4,
                  "VordefiniertFormatter: Dekodierung von E-Mail-Addresse \"a@xn--9999999999999a\" in Feld /E/M "
                  "fehlgeschlagen."));
}

// Texts of the print run replace the values of yes and yes/no fields.
TEST_F(FormatterLogs, YesTextsOfThePrintRun) {
    // The placeholder ${wert} is replaced by the field's value, so "1" prints as "Ja (1)".
    globals().setStringVariable("k_true_drucktext", "Ja (${wert})");
    globals().setStringVariable("k_false_drucktext", "Nein");
    // Only the yes side gets a Kennzahl text here. The no field therefore falls back to its own
    // value, "2".
    globals().setStringVariable("k_true_kennzahltext", "${wert}");
    local().setStringVariable("jaWert", "1");
    const auto yes = dataItem(described("/E/J", "1", "JaNein"));
    const auto no = dataItem(described("/E/J", "2", "JaNein"));
    FieldContext context;
    context.formatState = &state;
    // Shared by the calls below, so the expected "2" also shows that the second call overwrote the
    // "1" of the first.
    std::string kennzahl;
    context.dataField = yes.get();
    EXPECT_EQ(FormatterRegistry::instance().getFormatter("JaNein").format(context, &kennzahl), "Ja (1)");
    EXPECT_EQ(kennzahl, "1");
    context.dataField = no.get();
    EXPECT_EQ(FormatterRegistry::instance().getFormatter("JaNein").format(context, &kennzahl), "Nein");
    EXPECT_EQ(kennzahl, "2");
    context.dataField = yes.get();
    // The plain yes format uses the same k_true_drucktext as the yes/no format.
    EXPECT_EQ(FormatterRegistry::instance().getFormatter("Ja").format(context, &kennzahl), "Ja (1)");
}

// A date range of an ESt1A period field gives the part of the assessment year it covers.
struct RangeCase {
    const char* name;
    // The field number at the end decides the treatment: 0500703 is cut to the assessment year,
    // while 0500704 with the same value just yields its digits.
    std::string id;
    std::string value;
    std::string kennzahl;
};

class DateRanges : public StateFixture, public ::testing::WithParamInterface<RangeCase> {};

// The printed text must equal the stored range in every row; only the Kennzahl text is derived
// from it.
TEST_P(DateRanges, KennzahlTextOfTheRange) {
    const RangeCase& c = GetParam();
    const auto field = dataItem(described(c.id, c.value, "DatumBereich"));
    FieldContext context;
    context.dataField = field.get();
    context.setVeranlagungszeitraum("2016");
    std::string kennzahl;
    EXPECT_EQ(FormatterRegistry::instance().getFormatter("DatumBereich").format(context, &kennzahl), c.value);
    EXPECT_EQ(kennzahl, c.kennzahl);
}

// The range is cut to 2016 and written as day and month of both ends. For "01.07.2015-30.06.2016"
// the start moves to 01.01. and the end stays, giving "0101" and "3006", so "01013006". A range
// that does not touch the year gives "keinWert".
const RangeCase kRanges[] = {
    {"StartsInTheYearBefore", "/ESt1A/Allgemeine_Angaben/0500703", "01.07.2015-30.06.2016", "01013006"},
    {"EndsInTheYearAfter", "/ESt1A/Allgemeine_Angaben/0501903", "01.07.2016-30.06.2017", "01073112"},
    {"WithinTheYear", "/ESt1A/Allgemeine_Angaben/0503903", "01.02.2016-30.11.2016", "01023011"},
    {"WhollyBefore", "/ESt1A/Allgemeine_Angaben/0500703", "01.01.2014-31.12.2015", "keinWert"},
    {"WhollyAfter", "/ESt1A/Allgemeine_Angaben/0500703", "01.01.2017-31.12.2017", "keinWert"},
    {"OtherFieldDigits", "/ESt1A/Allgemeine_Angaben/0500704", "01.07.2015-30.06.2016", "0107201530062016"},
    // Twenty-one characters with too few digits keep their digits; the print goes on.
    {"TooFewDigits", "/ESt1A/Allgemeine_Angaben/0500703", "ab.cd.efgh-ij.kl.1234", "1234"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DateRanges, ::testing::ValuesIn(kRanges),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// Tax numbers, file references and enumeration texts come from the print data.
class FormattersWithPrintData : public StateFixture {
protected:
    // The block has to exist before PrintDaten, which is built on a pointer to it.
    void SetUp() override {
        StateFixture::SetUp();
        block = erklaerung();
        printData =
            std::make_unique<ravo::zal2::PrintDaten>(block.get(), 0, 1, &validator, &settings, "x.pdf", &converter);
    }
    // The description is taken by value, so a test can format the same one twice. The field lives
    // only for this call, and no assessment year is set in the context.
    std::string format(const std::string& formatName, DataFieldDescription d, std::string* kennzahl = nullptr) {
        const auto field = dataItem(std::move(d));
        FieldContext context;
        context.dataField = field.get();
        context.formatState = &state;
        context.printDaten = printData.get();
        return FormatterRegistry::instance().getFormatter(formatName).format(context, kennzahl);
    }
    // Members are destroyed in reverse order, so printData, declared last, goes before the block,
    // validator, settings and converter whose addresses it was given. Keep it last.
    MetaValidator validator{&tableMetadata()};
    PrintSettings settings;
    TaxNumberConverter converter;
    std::unique_ptr<ZALErklDaten> block;
    std::unique_ptr<ravo::zal2::PrintDaten> printData;
};

// The stored thirteen digits 9198012345678 lose the leading 9 and the 0 after 198 in print,
// leaving 198/123/45678. The same value without print data prints unchanged in the table above.
TEST_F(FormattersWithPrintData, TaxNumberInPrintFormKennzahlUnconverted) {
    std::string kennzahl;
    EXPECT_EQ(
        format("Steuernummer", described("/SE/SE_Beteiligter/6300002", "9198012345678", "Steuernummer", "Steuernummer"),
               &kennzahl),
        "198/123/45678");
    EXPECT_EQ(kennzahl, "9198012345678");
    // A tax number the converter refuses prints as given, without a log line.
    EXPECT_EQ(format("Steuernummer", described("/X", "12", "Steuernummer", "Steuernummer")), "12");
    EXPECT_TRUE(logged(4).empty());
}

TEST_F(FormattersWithPrintData, FileReferenceConvertedOrLogged) {
    EXPECT_EQ(format("EinheitswertAktenzeichen",
                     described("/X/1", "123", "EinheitswertAktenzeichen", "EinheitswertAktenzeichen")),
              "EW 123");
    EXPECT_EQ(format("EinheitswertAktenzeichen",
                     described("/X/2", "", "EinheitswertAktenzeichen", "EinheitswertAktenzeichen")),
              "");
    // Exactly one entry is expected: the empty reference fails and is logged, while the successful
    // conversion before it logs nothing.
    EXPECT_EQ(logged(4),
              std::vector<std::string>{"VordefiniertFormatter: convertToBescheidEWAz fehlgeschlagen bei Feld /X/2"});
}

TEST_F(FormattersWithPrintData, EnumerationTextOnlyWhenTheFieldAsksForIt) {
    const DataFieldDescription rechtsform = described("/EUER/AnlEÜR801/6000602", "13", "Enumeration");
    std::string kennzahl;
    EXPECT_EQ(format("Enumeration", rechtsform, &kennzahl), "13");
    // The variable is read when formatting, so the same field changes from its code "13" to the
    // text. The check without it must come first. The Kennzahl text stays the code in both cases.
    local().setStringVariable("oberflaechenwertDrucken", "ja");
    EXPECT_EQ(format("Enumeration", rechtsform, &kennzahl), "Land- oder Forstwirt");
    EXPECT_EQ(kennzahl, "13");
}

}  // namespace
