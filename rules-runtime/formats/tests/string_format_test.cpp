// The string and enumeration formats: line breaks, patterns with the field's
// own error text, lists of codes, lengths in characters, display texts,
// ordering, column and category values; and the format factory.

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "rules-runtime/formats/FormatDefinitionString.h"
#include "rules-runtime/formats/FormatDefinitionZahl.h"
#include "rules-runtime/formats/FormatFactory.h"
#include "rules-runtime/formats/YesNoFormats.h"
#include "rules-runtime/meta/CodeTableCache.h"
#include "rules-runtime/meta/GeneratedTables.h"

namespace {

using format_test::Checker;
using format_test::info;
using kavrelrules_54_0::EnumerationFormatBeschreibung;
using kavrelrules_54_0::FormatDefinitionString;
using kavrelrules_54_0::OffeneEnumerationFormatBeschreibung;
using kavrelrules_54_0::StringFormatBeschreibung;

// The initializers are positional: minimum and maximum length for the check, the pair handed out
// by getMetaMinLaenge() and getMetaMaxLaenge(), the pattern, the field's own error text, the flag
// that permits line breaks and the flag behind isValueIgnored().
const StringFormatBeschreibung kName{-1, 6, 1, 6, "", "", 0, 0};
const StringFormatBeschreibung kMultiLine{-1, 999, 1, 999, "", "", 1, 0};
// With a real minimum of 2, "a" is too short and "ab" just fits.
const StringFormatBeschreibung kTwoToFour{2, 4, 2, 4, "", "", 0, 0};
// Pattern and lengths both reject "7", so the key of the finding shows which of the two is asked
// first.
const StringFormatBeschreibung kUnterfallart{
    2, 2, 2, 2, "77", "Bei der EÜR ist die Unterfallart 77 im Feld '$Feld$' anzugeben.", 0, 0};
// The own text uses two placeholders that are treated differently: $Feld.Wert$ is replaced by the
// checked value, $Feld$ stays in the message.
const StringFormatBeschreibung kEcho{-1, 10, 1, 10, "[a-z]+", "'$Feld.Wert$' passt nicht in $Feld$.", 0, 0};
const StringFormatBeschreibung kPlainPattern{-1, 10, 1, 10, "[0-9]+", "", 0, 0};
// The group is not closed, so this is no valid regular expression; without that, "1" would match.
const StringFormatBeschreibung kBrokenPattern{-1, 10, 1, 10, "([0-9]", "", 0, 0};
const StringFormatBeschreibung kIgnored{-1, 10, 1, 10, "", "", 0, 1};

// Code lists end with a null pointer, and the texts run parallel to the codes: entry i of one
// belongs to entry i of the other.
const char* const kVorgangCodes[] = {"01", nullptr};
const char* const kVorgangTexts[] = {"Veranlagung", nullptr};
// In order: own error text, codes, display texts, column names, column texts and the value
// published as "SValue". The two null pointers stand for an enumeration without columns.
const EnumerationFormatBeschreibung kVorgang{"Bei der EÜR ist im Feld '$Feld$' nur der Wert \"01\" zulässig.",
                                             kVorgangCodes,
                                             kVorgangTexts,
                                             nullptr,
                                             nullptr,
                                             ""};

// The codes are not in ascending order, so a result that follows the list can be told from one
// that follows the strings.
const char* const kArtCodes[] = {"2", "1", "3", nullptr};
const char* const kArtTexts[] = {"Gewerbebetrieb", "Land- und Forstwirtschaft", "Selbständige Arbeit", nullptr};
const char* const kArtColumns[] = {"Kurz", "Gruppe", nullptr};
// Stored row by row, one row per code with one text per column. With two columns, the text of code
// i and column c is entry 2 * i + c: code "1" is i = 1, so its row is "LF", "B".
const char* const kArtColumnTexts[] = {"GB", "A", "LF", "B", "SA", "A", nullptr};
// The empty first member means no own error text; findings then use the catalogue's general one.
const EnumerationFormatBeschreibung kArt{"", kArtCodes, kArtTexts, kArtColumns, kArtColumnTexts, "S"};

const char* const kOpenCodes[] = {"A", "B", nullptr};
// The 3 is the greatest length accepted; the codes do not restrict the value.
const OffeneEnumerationFormatBeschreibung kOpen{3, kOpenCodes};

struct Case {
    const char* value;
    const char* key;      // "" = valid
    const char* message;  // nullptr = not compared
};

// Runs each case through one shared Checker and compares the outcome with the expected key. A
// valid case must have result 0 and no finding, any other exactly one finding. A format passed as
// a temporary lives until the call has ended, which is long enough because the reference is not
// kept.
void expectCases(const kavrelrules_54_0::IFormatDefinition& format, const std::vector<Case>& cases,
                 const kavrelrules_54_0::DarstellungsInformation& information = {}) {
    Checker checker;
    for (const Case& c : cases) {
        const format_test::Outcome o = checker.check(format, c.value, information);
        // An empty key marks a valid value. Both result and findings are looked at, so a finding
        // reported alongside result 0 would show.
        if (*c.key == '\0') {
            EXPECT_EQ(o.result, 0) << c.value;
            EXPECT_TRUE(o.findings.empty()) << c.value;
            continue;
        }
        // Guards the access to findings[0] below. A fatal assertion returns from this helper
        // alone: the remaining cases of the list are skipped, but the calling test goes on.
        ASSERT_EQ(o.findings.size(), 1u) << c.value;
        EXPECT_EQ(o.findings[0].first, c.key) << c.value;
        if (c.message != nullptr) {
            EXPECT_EQ(o.findings[0].second, c.message) << c.value;
        }
    }
}

TEST(StringFormat, LineBreaksPatternsAndLengths) {
    // The limit of 6 counts characters of the UTF-8 text: "Müllers" has seven and fails. "ab\ncd"
    // has five and would fit, so its finding comes from the line break, and a lone CR counts as a
    // line break too.
    expectCases(FormatDefinitionString(kName),
                {
                    {"Müller", "", nullptr},  // six characters, seven bytes
                    {"Müllers", "stringZuLang", "Das Feld '$Feld$' darf maximal 6 Zeichen enthalten."},
                    {"ab\ncd", "stringMitNewline", "Das Feld '$Feld$' darf keine Zeilenumbrüche enthalten."},
                    {"ab\r", "stringMitNewline", nullptr},
                    {"", "", nullptr},  // a minimum of -1 is not checked
                });
    // With line breaks allowed, CR LF counts as one character.
    const FormatDefinitionString multiLine(kMultiLine);
    // With a limit of 999 this shows just that the flag admits line breaks; how they are counted
    // is settled by the limit of 5 below.
    expectCases(multiLine, {{"ab\r\ncd", "", nullptr}});
    // "ab\r\ncd" is a, b, CR LF, c, d, which makes five and fits exactly; counted separately, CR
    // and LF would make six and fail. One more letter goes over the limit.
    const StringFormatBeschreibung fiveAtMost{-1, 5, 1, 5, "", "", 1, 0};
    expectCases(FormatDefinitionString(fiveAtMost),
                {{"ab\r\ncd", "", nullptr}, {"ab\r\ncde", "stringZuLang", nullptr}});
    expectCases(FormatDefinitionString(kTwoToFour),
                {{"a", "stringZuKurz", "Das Feld '$Feld$' muss mindestens 2 Zeichen enthalten."}, {"ab", "", nullptr}});
}

TEST(StringFormat, APatternFailsWithTheFieldsOwnText) {
    expectCases(FormatDefinitionString(kUnterfallart),
                {{"77", "", nullptr},
                 {"78", "stringFalschesMuster", "Bei der EÜR ist die Unterfallart 77 im Feld '$Feld$' anzugeben."},
                 // The pattern decides before the length.
                 {"7", "stringFalschesMuster", nullptr}});
    // The pattern must cover the whole value: "a1" starts with a match for [a-z]+ and still fails.
    expectCases(FormatDefinitionString(kEcho),
                {{"abc", "", nullptr}, {"a1", "stringFalschesMuster", "'a1' passt nicht in $Feld$."}});
    // A record with a pattern but an empty error text falls back to the catalogue's general text.
    expectCases(FormatDefinitionString(kPlainPattern),
                {{"12a", "stringFalschesMuster", "Das Feld '$Feld$' enthält einen ungültigen Wert."}});
}

TEST(StringFormat, APatternThatDoesNotCompileFailsEveryCheckAlike) {
    // Construction stands outside the try block, so a pattern that cannot be compiled must not
    // throw here but at the check.
    const FormatDefinitionString format(kBrokenPattern);
    Checker checker;
    // The second round shows that the first failure leaves no state behind that would let a later
    // check pass or fail differently.
    for (int i = 0; i < 2; ++i) {
        try {
            checker.check(format, "1");
            ADD_FAILURE() << "a broken pattern must fail";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Pattern ([0-9] nicht valide");
        }
    }
}

TEST(StringFormat, ClosedEnumerationsAcceptTheirCodesOrDisplayTexts) {
    const FormatDefinitionString vorgang(kVorgang);
    // Kept in a named string because the cases store own.c_str(); the pointer has to stay valid
    // through both calls below.
    const std::string own = "Bei der EÜR ist im Feld '$Feld$' nur der Wert \"01\" zulässig.";
    expectCases(vorgang, {{"01", "", nullptr},
                          {"1", "stringFalschesMuster", own.c_str()},
                          // No length check: a long value is a wrong value.
                          {"0101010101", "stringFalschesMuster", nullptr},
                          {"Veranlagung", "stringFalschesMuster", nullptr}});
    // With this option the check expects the display text in place of the code, not in addition to
    // it: "Veranlagung" becomes valid and "01" becomes wrong.
    const auto convert = info({{"KonvertiereEnumerationen", "j"}});
    expectCases(vorgang, {{"Veranlagung", "", nullptr}, {"01", "stringFalschesMuster", own.c_str()}}, convert);
    // Without an own text the catalogue's general one.
    expectCases(FormatDefinitionString(kArt),
                {{"4", "stringFalschesMuster", "Das Feld '$Feld$' enthält einen ungültigen Wert."}});
}

TEST(StringFormat, OpenEnumerationsAcceptAnyValueUpToTheirLength) {
    // "XYZ" is not in the list but has three characters and passes; "WXYZ" has four and fails on
    // length, not on a missing code.
    expectCases(FormatDefinitionString(kOpen),
                {{"A", "", nullptr}, {"XYZ", "", nullptr}, {"WXYZ", "stringZuLang", nullptr}});
}

TEST(StringFormat, PublishedValues) {
    const FormatDefinitionString plain(kUnterfallart);
    // boost::any_cast needs the exact stored type and throws on another one, so these lines also
    // pin the type of each published value.
    EXPECT_EQ(boost::any_cast<std::string>(plain.getWert("Feldtyp")), "String");
    EXPECT_EQ(boost::any_cast<int>(plain.getWert("MinLaenge")), 2);
    EXPECT_EQ(boost::any_cast<std::string>(plain.getWert("Fehlertext")),
              "Bei der EÜR ist die Unterfallart 77 im Feld '$Feld$' anzugeben.");
    // A key that does not apply to a plain string yields an empty any, not an error.
    EXPECT_TRUE(plain.getWert("SValue").empty());
    EXPECT_TRUE(plain.getWert("EnumerationWerte").empty());
    EXPECT_EQ(plain.getTypCode(), 1);
    EXPECT_EQ(plain.getMuster(Checker().meta, {}), "");

    // The two length pairs differ, so each getter reveals its source: 999 comes from the checked
    // pair and 6 from the meta pair. The unchecked minimum of -1 is published as 1.
    const FormatDefinitionString reported({-1, 999, 6, 6, "", "", 0, 0});
    EXPECT_EQ(boost::any_cast<int>(reported.getWert("MinLaenge")), 1);
    EXPECT_EQ(boost::any_cast<int>(reported.getWert("MaxLaenge")), 999);
    EXPECT_EQ(reported.getMetaMinLaenge(), 6);
    EXPECT_EQ(reported.getMetaMaxLaenge(), 6);
    // For a plain string a missing own text is an empty any. A closed enumeration publishes an
    // empty std::string instead, so callers must handle both.
    EXPECT_TRUE(reported.getWert("Fehlertext").empty());
    EXPECT_TRUE(FormatDefinitionString(kIgnored).isValueIgnored());
    EXPECT_FALSE(reported.isValueIgnored());

    const FormatDefinitionString art(kArt);
    EXPECT_EQ(boost::any_cast<std::string>(art.getWert("Feldtyp")), "Enumeration");
    // The codes are published in list order, not sorted.
    EXPECT_EQ(boost::any_cast<std::vector<std::string>>(art.getWert("EnumerationWerte")),
              (std::vector<std::string>{"2", "1", "3"}));
    // Index 1 is the text of code "1", because the texts keep the order of the codes.
    EXPECT_EQ(boost::any_cast<std::vector<std::string>>(art.getWert("EnumerationOberflaechenwerte")).at(1),
              "Land- und Forstwirtschaft");
    EXPECT_EQ(boost::any_cast<std::string>(art.getWert("SValue")), "S");
    EXPECT_EQ(boost::any_cast<std::string>(art.getWert("Fehlertext")), "");
    // getFehlertext() returns the text a finding will carry, with the fallback applied, while
    // getWert("Fehlertext") shows the record's own empty text.
    EXPECT_EQ(art.getFehlertext(), "Das Feld '$Feld$' enthält einen ungültigen Wert.");
    // A closed enumeration has no length limits, which is published as -1.
    EXPECT_EQ(boost::any_cast<int>(art.getWert("MaxLaenge")), -1);

    const FormatDefinitionString open(kOpen);
    EXPECT_EQ(boost::any_cast<std::string>(open.getWert("Feldtyp")), "NichtAbgeschlosseneEnumeration");
    EXPECT_TRUE(open.getWert("Fehlertext").empty());
}

TEST(StringFormat, ConvertsCodesAndDisplayTextsUnderTheOption) {
    const FormatDefinitionString vorgang(kVorgang);
    const kavrelrules_54_0::DarstellungsOptionen convert(',', info({{"KonvertiereEnumerationen", "j"}}), 2016);
    const kavrelrules_54_0::DarstellungsOptionen plain(',', {}, 2016);
    // The third argument sets the direction: true turns the code into its display text, false
    // turns the display text back into the code.
    EXPECT_EQ(vorgang.convertForOutput("01", &convert, true, nullptr), "Veranlagung");
    EXPECT_EQ(vorgang.convertForOutput("Veranlagung", &convert, false, nullptr), "01");
    // A code that is not in the list passes through unchanged instead of failing.
    EXPECT_EQ(vorgang.convertForOutput("99", &convert, true, nullptr), "99");
    // Without the option nothing is converted, even for a known code.
    EXPECT_EQ(vorgang.convertForOutput("01", &plain, true, nullptr), "01");
}

TEST(StringFormat, OrdersEnumerationsByTheirListAndTextsWithoutCase) {
    const FormatDefinitionString art(kArt);
    // "2" stands at position 0 and "1" at position 1, so the list gives -1 where a comparison of
    // the strings would give 1.
    EXPECT_EQ(art.compare("2", "1"), -1);
    EXPECT_EQ(art.compare("3", "1"), 1);
    EXPECT_EQ(art.compare("9", "3"), 1);  // unknown codes last
    // Two unknown codes share the rank behind the list and therefore compare equal, although they
    // are different strings.
    EXPECT_EQ(art.compare("9", "8"), 0);
    const FormatDefinitionString text(kName);
    EXPECT_EQ(text.compare("Abc", "aBC"), 0);
    // When one text is the beginning of the other, the shorter one comes first.
    EXPECT_EQ(text.compare("ab", "abc"), -1);
    EXPECT_EQ(text.compare("b", "a"), 1);
    // The result is that of signed bytes: 0xC3 is -61 and 'z' is 122. An unsigned comparison would
    // give 1.
    EXPECT_EQ(text.compare("\xC3\xA4", "z"), -1);  // bytes from 0x80 order first
    // Open enumerations order as texts without case. By list position "a" would be unknown and
    // last, and with case 'B' (66) would precede 'a' (97); either would give -1.
    EXPECT_EQ(FormatDefinitionString(kOpen).compare("B", "a"), 1);
}

TEST(StringFormat, ColumnValuesOfAnEnumeration) {
    const FormatDefinitionString art(kArt);
    // Code "1" is row 1 and "Kurz" column 0, so the text is entry 2 * 1 + 0 = 2.
    EXPECT_EQ(art.getColumnValue("1", "Kurz"), "LF");
    // Row 2 and column 1 lead to entry 2 * 2 + 1 = 5.
    EXPECT_EQ(art.getColumnValue("3", "Gruppe"), "A");
    EXPECT_EQ(art.getColumnValue("4", "Kurz"), "");
    EXPECT_EQ(art.getColumnValue("1", "Lang"), "");
    // The result is a reference, and an unknown code and an unknown column both refer to the same
    // empty string.
    EXPECT_EQ(&art.getColumnValue("4", "Kurz"), &art.getColumnValue("1", "Lang"));
    // The published map is nested: code first, then column name, then text.
    EXPECT_EQ(
        boost::any_cast<FormatDefinitionString::ColumnMap>(art.getWert("EnumerationCategoryValues")).at("2").at("Kurz"),
        "GB");
    // Columns given in the record do not make categories, although "A" occurs in the column
    // "Gruppe".
    EXPECT_TRUE(art.getCategoryValues({"A"}).empty());
}

// A cache holding one packed code table with codes (one repeated), display
// texts, a column of the code and a category column.
class TableEnumeration : public ::testing::Test {
protected:
    TableEnumeration() {
        // The first row names the columns. "Art_Display" supplies the display texts of "Art", and
        // "Art.Kurz" is asked for as "Kurz". Code "2" occurs twice with different values in each
        // other column, so the tests can see which row was used.
        const std::string csv =
            "Art;Art_Display;Art.Kurz;Gruppe\n"
            "2;Gewerbebetrieb;GB;A\n"
            "1;Land- und Forstwirtschaft;LF;B\n"
            "3;Selbständige Arbeit;SA;A\n"
            "2;Gewerbe (alt);GA;C\n";
        // compress() needs the capacity of the target on entry and overwrites it with the size
        // written, so length is first an upper bound and afterwards the packed size.
        uLongf length = compressBound(static_cast<uLong>(csv.size()));
        packed_.resize(length);
        // A non-fatal check is needed, since the fatal assertions of GoogleTest cannot be used in
        // a constructor.
        EXPECT_EQ(compress(packed_.data(), &length, reinterpret_cast<const Bytef*>(csv.data()),
                           static_cast<uLong>(csv.size())),
                  Z_OK);
        // The record holds name, unpacked size, packed size and a plain pointer into packed_. The
        // vector must not be resized from here on, or the pointer would dangle.
        records_[0] = {"Arten", static_cast<std::uint32_t>(csv.size()), static_cast<std::uint32_t>(length),
                       packed_.data()};
        cache_ = std::make_unique<kavrelrules_54_0::ITableCache>(records_);
    }

    // Declared before cache_ because members are destroyed in reverse order: the cache goes first,
    // then the records and bytes it was built from.
    std::vector<unsigned char> packed_;
    // The second record, with its null name, ends the list; the cache receives the array without a
    // count.
    kavrelrules_54_0::GeneratedTableRecord records_[2] = {{}, {nullptr, 0, 0, nullptr}};
    std::unique_ptr<kavrelrules_54_0::ITableCache> cache_;
    const char* const categories_[2] = {"Gruppe", nullptr};
};

TEST_F(TableEnumeration, TakesCodesTextsAndCategoriesFromTheTable) {
    // In order: own error text, table, code column and the null-terminated list of category
    // columns.
    const kavrelrules_54_0::TabellenEnumerationFormatBeschreibung record{"Falsche Art in $Feld$.", "Arten", "Art",
                                                                         categories_};
    const FormatDefinitionString format(record, *cache_);
    EXPECT_EQ(boost::any_cast<std::string>(format.getWert("Feldtyp")), "Enumeration");
    // Four rows give three codes: a repeated code is listed once, at the place where it first
    // occurs.
    EXPECT_EQ(boost::any_cast<std::vector<std::string>>(format.getWert("EnumerationWerte")),
              (std::vector<std::string>{"2", "1", "3"}));
    // The text of a repeated code comes from its first row, so "Gewerbe (alt)" does not appear.
    EXPECT_EQ(boost::any_cast<std::vector<std::string>>(format.getWert("EnumerationOberflaechenwerte")),
              (std::vector<std::string>{"Gewerbebetrieb", "Land- und Forstwirtschaft", "Selbständige Arbeit"}));
    expectCases(format, {{"3", "", nullptr}, {"4", "stringFalschesMuster", "Falsche Art in $Feld$."}});
    EXPECT_EQ(format.getColumnValue("1", "Kurz"), "LF");
    EXPECT_EQ(format.getColumnValue("2", "Kurz"), "GB");  // the first row of the code
    EXPECT_EQ(format.getColumnValue("1", "Lang"), "");
    EXPECT_EQ(format.getColumnValue("9", "Kurz"), "");
    EXPECT_EQ(format.getCategoryValues({"A"}), (std::set<std::string>{"2", "3"}));
    // Categories take in the repeated row as well: "2" belongs to "A" by its first row and to "C"
    // by its last. Display and column texts, in contrast, stay with the first row.
    EXPECT_EQ(format.getCategoryValues({"C"}), (std::set<std::string>{"2"}));
    EXPECT_TRUE(format.getCategoryValues({"D"}).empty());
    const kavrelrules_54_0::DarstellungsOptionen convert(',', info({{"KonvertiereEnumerationen", "j"}}), 2016);
    EXPECT_EQ(format.convertForOutput("2", &convert, true, nullptr), "Gewerbebetrieb");
}

TEST_F(TableEnumeration, FaultyTablesFailTheConstruction) {
    // The three constructions below each name one thing the cache does not hold: a category
    // column, the code column and the table itself. Each must fail at once instead of producing an
    // enumeration without values.
    const char* const missing[2] = {"Fehlt", nullptr};
    EXPECT_THROW(FormatDefinitionString({"", "Arten", "Art", missing}, *cache_), std::out_of_range);
    EXPECT_THROW(FormatDefinitionString({"", "Arten", "Nummer", nullptr}, *cache_), std::out_of_range);
    EXPECT_THROW(FormatDefinitionString({"", "Keine", "Art", nullptr}, *cache_), std::out_of_range);
}

TEST(FormatFactory, BuildsTheClassOfTheTypeCode) {
    // The factory takes records as const void*, so the compiler cannot check that a record fits
    // its code; each pair in the table below has to match.
    const kavrelrules_54_0::ZahlFormatBeschreibung zahl{0, 1, 0, 12, 2, 2, -1, 4, -1, 15, 1, "", ""};
    const kavrelrules_54_0::JaFormatBeschreibung ja{"X"};
    const kavrelrules_54_0::JaNeinFormatBeschreibung jaNein{"1", "2"};
    const kavrelrules_54_0::DatumFormatBeschreibung datum{"dd.MM.yyyy", 1, 0};
    const kavrelrules_54_0::DatumBereichFormatBeschreibung bereich{"dd.MM.yyyy", 0, "-", 0};
    const kavrelrules_54_0::VordefiniertFormatBeschreibung idNr{11, 11, "IDNr"};
    struct Expect {
        int code;
        const void* record;
        const char* feldtyp;
        int typCode;
    };
    // code selects the record type and the class to build, typCode is what the built object
    // reports. They differ for 7 and 8, since both enumerations are string formats and report 1.
    const Expect cases[] = {
        {0, &zahl, "GeldBetragMitCent", 0},
        {1, &kName, "String", 1},
        {2, &datum, "Datum", 2},
        {3, &bereich, "DatumBereich", 3},
        {4, &ja, "Ja", 4},
        {5, &jaNein, "JaNein", 5},
        {6, &idNr, "IDNr", 6},
        {7, &kVorgang, "Enumeration", 1},
        {8, &kOpen, "NichtAbgeschlosseneEnumeration", 1},
    };
    for (const Expect& e : cases) {
        const std::unique_ptr<kavrelrules_54_0::IFormatDefinition> format(
            kavrelrules_54_0::createFormatDefinition(e.code, e.record, nullptr));
        // Fatal, because the next lines dereference the pointer.
        ASSERT_NE(format, nullptr) << e.code;
        EXPECT_EQ(boost::any_cast<std::string>(format->getWert("Feldtyp")), e.feldtyp) << e.code;
        EXPECT_EQ(format->getTypCode(), e.typCode) << e.code;
    }
    // A code outside the known ones yields null, whereas a known code with a null record throws.
    EXPECT_EQ(kavrelrules_54_0::createFormatDefinition(10, &zahl, nullptr), nullptr);
    EXPECT_EQ(kavrelrules_54_0::createFormatDefinition(-1, &zahl, nullptr), nullptr);
    EXPECT_THROW(kavrelrules_54_0::createFormatDefinition(0, nullptr, nullptr), std::invalid_argument);
    try {
        // Codes 0 to 8 were built above with a null cache; this one cannot do without it and must
        // fail with exactly this text.
        kavrelrules_54_0::createFormatDefinition(9, &kVorgang, nullptr);
        ADD_FAILURE() << "code 9 needs a table cache";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "MetaDatenartVZApp::getTableCache() has been called although the generated code has not provided "
                  "any ITableCache. This should not happen.");
    }
}

}  // namespace
