/*
 * Tests a store of presentation settings and the options object built from it. The store answers
 * "null" as a text for a missing key, and the options pass that answer on. Invalid settings must
 * already throw when the options are constructed; after that the object answers questions about
 * separators, truth words, flags and date conversion. The date tests move from an empty store,
 * through one without date keys, to one with four of them, which shows what the settings change.
 */
#include "rules-runtime/meta/DarstellungsOptionen.h"

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include "testing/TestNames.h"

namespace kavrelrules_54_0 {
namespace {

TEST(DarstellungsInformation, StoreByKeyAndQualifier) {
    DarstellungsInformation info;
    EXPECT_TRUE(info.isEmpty());
    EXPECT_EQ(info.getWert("WertWahr"), "null");
    info.setWertUnqualifiziert("WertWahr", "ja");
    // A second value for the same key replaces the first.
    info.setWertUnqualifiziert("WertWahr", "J");
    EXPECT_EQ(info.getWert("WertWahr"), "J");
    // A value with a qualifier is kept apart from the plain one. The lookup does not fall back
    // either: "Feld2" gives "null" although "J" is stored without a qualifier.
    info.setWert("WertWahr", "Feld1", "x");
    EXPECT_EQ(info.getWert("WertWahr"), "J");
    EXPECT_EQ(info.getWertQualifiziert("WertWahr", "Feld1"), "x");
    EXPECT_EQ(info.getWertQualifiziert("WertWahr", "Feld2"), "null");
    // a stored "null" cannot be told from a missing key
    info.setWertUnqualifiziert("WertFalsch", "null");
    EXPECT_EQ(info.getWert("WertFalsch"), info.getWert("nichtDa"));

    // The copy has its own values, so a later change to the original does not reach it.
    const DarstellungsInformation copy = info;
    info.setWertUnqualifiziert("WertWahr", "changed");
    EXPECT_EQ(copy.getWert("WertWahr"), "J");
}

TEST(DarstellungsInformation, EmptyKeyIsRefusedAndNothingStored) {
    DarstellungsInformation info;
    try {
        // The message names the key and the value but not the qualifier. The refusal must leave
        // the store empty, as the check after the catch shows.
        info.setWert("", "q", "wert");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Ungueltiger (leerer) Schluessel fuer Darstellungsinformation (Schluessel = '', Wert = 'wert')");
    }
    EXPECT_TRUE(info.isEmpty());
}

// Gives a store with a single unqualified entry, for tests that need just one setting.
DarstellungsInformation infoWith(const std::string& key, const std::string& value) {
    DarstellungsInformation info;
    info.setWertUnqualifiziert(key, value);
    return info;
}

// A separator that is not given and one given as "," both lead to ','; gesetzt is what tells the
// two apart.
struct SeparatorCase {
    const char* value;  // nullptr: not given
    char expected;
    bool gesetzt;
};

// Adds nothing to the GoogleTest base; it exists to carry the parameter type.
class DezimalTrenner : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(DezimalTrenner, GivenOrDefault) {
    const SeparatorCase& c = GetParam();
    // The null case must not reach infoWith, since a std::string cannot be built from a null
    // pointer.
    const DarstellungsInformation info =
        c.value == nullptr ? DarstellungsInformation() : infoWith("DezimalTrenner", c.value);
    const DarstellungsOptionen options(',', info, 2016);
    EXPECT_EQ(options.getDezimalTrenner(), c.expected);
    EXPECT_EQ(options.getDefaultDezimalTrenner(), ',');
    EXPECT_EQ(options.isDezimalTrennerGesetzt(), c.gesetzt);
    // Follows the separator in effect, not whether one was given: the default ',' also counts as
    // not being a point.
    EXPECT_EQ(options.isDezimalTrennerNichtPunkt(), c.expected != '.');
}

// GoogleTest allows only letters, digits and underscores in case names, so values such as "," and
// "." need the name function at the end.
INSTANTIATE_TEST_SUITE_P(Cases, DezimalTrenner,
                         ::testing::Values(SeparatorCase{nullptr, ',', false}, SeparatorCase{",", ',', true},
                                           SeparatorCase{".", '.', true}),
                         [](const auto& info) { return testnames::from(info.param.value); });

TEST(DezimalTrenner, InvalidSeparatorsAreRefused) {
    // An empty text counts as given and is refused instead of leading to the default. " ," shows
    // that blanks are not trimmed away.
    for (const char* value : {";", "..", "", " ,"}) {
        try {
            DarstellungsOptionen(',', infoWith("DezimalTrenner", value), 2016);
            ADD_FAILURE() << "no error for '" << value << "'";
        } catch (const UngueltigeDarstellungsInformationException& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Ungueltiger Dezimaltrenner '") + value + "' in Darstellungsinformation.");
        }
    }
}

TEST(DarstellungsOptionen, TruthWordsAndConversionFlags) {
    const DarstellungsOptionen none(',', DarstellungsInformation(), 2016);
    EXPECT_EQ(none.getWertWahr(), "null");
    EXPECT_EQ(none.getWertFalsch(), "null");
    EXPECT_FALSE(none.isKonvertiereSteuernummer());
    EXPECT_FALSE(none.isKonvertiereEnumerationen());

    DarstellungsInformation info;
    info.setWertUnqualifiziert("WertWahr", "ja");
    info.setWertUnqualifiziert("WertFalsch", "nein");
    info.setWertUnqualifiziert("KonvertiereSteuernummer", "j");
    // The capital letter is deliberate: this flag is on for "j" and off for "J" and "ja", with no
    // error for either of them.
    info.setWertUnqualifiziert("KonvertiereEnumerationen", "J");
    info.setWertUnqualifiziert("Sonstiges", "abc");
    const DarstellungsOptionen options(',', info, 2016);
    EXPECT_EQ(options.getWertWahr(), "ja");
    EXPECT_EQ(options.getWertFalsch(), "nein");
    EXPECT_TRUE(options.isKonvertiereSteuernummer());
    EXPECT_FALSE(options.isKonvertiereEnumerationen());
    // Keys that have no meaning for the options can still be read through them.
    EXPECT_EQ(options.getWert("Sonstiges"), "abc");
    EXPECT_EQ(options.getWert("Fehlt"), "null");

    EXPECT_FALSE(
        DarstellungsOptionen(',', infoWith("KonvertiereEnumerationen", "ja"), 2016).isKonvertiereEnumerationen());
    EXPECT_TRUE(
        DarstellungsOptionen(',', infoWith("KonvertiereEnumerationen", "j"), 2016).isKonvertiereEnumerationen());
}

TEST(DarstellungsOptionen, SeparatorPatterns) {
    // The point is escaped because a bare one matches any character in a regular expression.
    // Indexes other than 0 and 1, negative ones included, throw.
    EXPECT_EQ(DarstellungsOptionen::trennerMuster(0), "\\.");
    EXPECT_EQ(DarstellungsOptionen::trennerMuster(1), ",");
    EXPECT_THROW(DarstellungsOptionen::trennerMuster(2), std::out_of_range);
    EXPECT_THROW(DarstellungsOptionen::trennerMuster(-1), std::out_of_range);
}

TEST(DarstellungsOptionen, InvalidDateKeysAreRefused) {
    try {
        // Unlike KonvertiereEnumerationen, where "ja" merely reads as off, this key refuses the
        // value.
        DarstellungsOptionen(',', infoWith("DatumNullenOptional", "ja"), 2016);
        FAIL() << "no error";
    } catch (const UngueltigeDarstellungsInformationException& e) {
        EXPECT_STREQ(e.what(), "Schluessel 'DatumNullenOptional' hat unzulaessigen Wert 'ja'");
    }
}

TEST(DarstellungsOptionen, EmptyStoreLeavesDatesAlone) {
    const DarstellungsOptionen options(',', DarstellungsInformation(), 2016);
    // not converted at all, so not even parsed
    EXPECT_EQ(options.dateToDisplay("00.03.2016", "dd.MM.yyyy", false), "00.03.2016");
    // Missing zeros are not filled in, and even "x-y" passes as a range below.
    EXPECT_EQ(options.dateFromDisplay("1.1.2016", "dd.MM.yyyy", false), "1.1.2016");
    EXPECT_EQ(options.rangeToDisplay("x-y", "dd.MM.yyyy", "-", 0), "x-y");
    EXPECT_EQ(options.rangeFromDisplay("x-y", "dd.MM.yyyy", "-", 0), "x-y");
    EXPECT_EQ(options.displayFormat("dd.MM.yyyy"), "dd.MM.yyyy");
    EXPECT_FALSE(options.isTrailingSeparatorOptional("dd.MM."));
    EXPECT_EQ(options.rangeSeparatorOr("-"), "-");
    EXPECT_EQ(options.displayLength("dd.MM.yyyy"), 10);
    // Two dates of 10 characters and a separator of one: 10 + 1 + 10 = 21.
    EXPECT_EQ(options.maxDisplayRangeLength("dd.MM.yyyy", "-"), 21);
}

TEST(DarstellungsOptionen, StoreWithoutDateKeysRewritesThroughTheFormat) {
    // The one key has nothing to do with dates, but the store is no longer empty. Well-formed
    // dates must come out unchanged.
    const DarstellungsOptionen options(',', infoWith("WertWahr", "ja"), 2016);
    EXPECT_EQ(options.dateToDisplay("24.12.2016", "dd.MM.yyyy", false), "24.12.2016");
    EXPECT_EQ(options.dateFromDisplay("24.12.", "dd.MM.", false), "24.12.");
}

TEST(DarstellungsOptionen, ForwardsTheDatePresentation) {
    DarstellungsInformation info;
    info.setWertUnqualifiziert("DatumTrenner", ".");
    info.setWertUnqualifiziert("DatumBereichTrenner", "/");
    info.setWertUnqualifiziert("DatumReihenfolge", "TMJ");
    info.setWertUnqualifiziert("DatumNullenOptional", "j");
    const DarstellungsOptionen options(',', info, 2016);
    // With optional zeros the format shrinks to one letter for day and month. Output still writes
    // the zeros: "05.03.2016" stays as it is, while "5.3.2016" is accepted as input and filled up.
    EXPECT_EQ(options.displayFormat("dd.MM.yyyy"), "d.M.yyyy");
    EXPECT_EQ(options.dateFromDisplay("5.3.2016", "dd.MM.yyyy", false), "05.03.2016");
    EXPECT_EQ(options.dateToDisplay("05.03.2016", "dd.MM.yyyy", false), "05.03.2016");
    // Both the zero of the month and the closing point may be missing in the input; the result has
    // them again.
    EXPECT_EQ(options.dateFromDisplay("29.2", "dd.MM.", false), "29.02.");
    EXPECT_EQ(options.rangeToDisplay("01.01.2016-31.12.2016", "dd.MM.yyyy", "-", 0), "01.01.2016/31.12.2016");
    // The way back restores the zeros and replaces the configured "/" with the "-" passed by the
    // caller.
    EXPECT_EQ(options.rangeFromDisplay("1.1.2016/31.12.2016", "dd.MM.yyyy", "-", 0), "01.01.2016-31.12.2016");
    EXPECT_EQ(options.rangeSeparatorOr("-"), "/");
    EXPECT_TRUE(options.isTrailingSeparatorOptional("dd.MM."));
    // The shortened format "d.M.yyyy" has 8 characters, and a range of two has 8 + 1 + 8 = 17. The
    // maximum lengths count the full form, 10 and 21, because dates may still be written with
    // their zeros.
    EXPECT_EQ(options.displayLength("dd.MM.yyyy"), 8);
    EXPECT_EQ(options.maxDisplayLength("dd.MM.yyyy"), 10);
    EXPECT_EQ(options.displayRangeLength("dd.MM.yyyy", "-"), 17);
    EXPECT_EQ(options.maxDisplayRangeLength("dd.MM.yyyy", "-"), 21);
}

}  // namespace
}  // namespace kavrelrules_54_0
