/*
 * Checks the IBAN and BIC verifiers and the country tables behind them. The first test fixes the
 * size, order and overlap of the tables, and the later ones build on that, for instance on VA
 * being in neither international table. The others run sample values through the three helpers and
 * compare the returned number: 0 for a valid value, otherwise the id of the step that failed.
 * Where a value breaks several rules, the expected id also fixes the order of the steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "rules-runtime/values/Pattern.h"
#include "rules-runtime/verify/BankVerifiers.h"

using namespace kavrelrules_54_0;

namespace {

int iban(const std::string& v) { return IBANVerifier::instance().check(v, nullptr); }
int ibanInt(const std::string& v) { return IBANinternationalVerifier::instance().check(v, nullptr); }
int bic(const std::string& v) { return BICVerifier::instance().check(v, nullptr); }

// Strictly ascending by code: adjacent_find looks for a neighbouring pair whose first code is not
// smaller, so a duplicate fails just as a wrong order does.
template <typename Table>
bool ascending(const Table& t) {
    return std::adjacent_find(t.begin(), t.end(), [](const auto& a, const auto& b) { return !(a.code < b.code); }) ==
           t.end();
}

}  // namespace

TEST(BankTables, CountsOrderAndPatterns) {
    EXPECT_EQ(bicLaenderTabelle().size(), 49u);
    EXPECT_TRUE(std::is_sorted(bicLaenderTabelle().begin(), bicLaenderTabelle().end()));
    // is_sorted accepts equal neighbours, so this second check is what rules out duplicates.
    EXPECT_EQ(std::adjacent_find(bicLaenderTabelle().begin(), bicLaenderTabelle().end()), bicLaenderTabelle().end());
    EXPECT_EQ(sepaLaenderTabelle().size(), 41u);
    EXPECT_EQ(ibanInternationalLaenderTabelle1().size(), 35u);
    EXPECT_EQ(ibanInternationalLaenderTabelle2().size(), 40u);
    std::set<std::string_view> international;
    for (const auto& t :
         {sepaLaenderTabelle(), ibanInternationalLaenderTabelle1(), ibanInternationalLaenderTabelle2()}) {
        EXPECT_TRUE(ascending(t));
        for (const IbanLandesformat& row : t) {
            // Every pattern spells its own code and compiles.
            EXPECT_EQ(row.pattern.substr(0, 2), row.code);
            EXPECT_NO_THROW(Regex(std::string(row.pattern)));
        }
    }
    for (const auto& row : ibanInternationalLaenderTabelle1()) international.insert(row.code);
    // insert reports false for a code that is already there, so a country listed in both
    // international tables fails here. 35 + 40 rows then make the 75 distinct codes below.
    for (const auto& row : ibanInternationalLaenderTabelle2()) EXPECT_TRUE(international.insert(row.code).second);
    EXPECT_EQ(international.size(), 75u);
    // VA is in the SEPA table only, so internationally it is judged without a country pattern.
    EXPECT_EQ(international.count("VA"), 0u);
}

// Examples of the IBAN registry and of ISO 13616, one per country: each is
// valid for both verifiers where its country is in the SEPA table.
TEST(IbanPublishedExamples, SepaCountries) {
    const char* examples[] = {
        "AD1200012030200359100100",
        "AL47212110090000000235698741",
        "AT611904300234573201",
        "BE68539007547034",
        "BG80BNBG96611020345678",
        "CH9300762011623852957",
        "CY17002001280000001200527600",
        "CZ6508000000192000145399",
        "DE89370400440532013000",
        "DK5000400440116243",
        "EE382200221020145685",
        "ES9121000418450200051332",
        "FI2112345600000785",
        "FR1420041010050500013M02606",
        "GB29NWBK60161331926819",
        "GI75NWBK000000007099453",
        "GR1601101250000000012300695",
        "HR1210010051863000160",
        "HU42117730161111101800000000",
        "IE29AIBK93115212345678",
        "IS140159260076545510730339",
        "IT60X0542811101000000123456",
        "LI21088100002324013AA",
        "LT121000011101001000",
        "LU280019400644750000",
        "LV80BANK0000435195001",
        "MC5811222000010123456789030",
        "MD24AG000225100013104168",
        "ME25505000012345678951",
        "MK07250120000058984",
        "MT84MALT011000012345MTLCAST001S",
        "NL91ABNA0417164300",
        "NO9386011117947",
        "PL61109010140000071219812874",
        "PT50000201231234567890154",
        "RO49AAAA1B31007593840000",
        "SE4550000000058398257466",
        "SI56263300012039086",
        "SK3112000000198742637541",
        "SM86U0322509800000000270100",
        "VA59001123000012345678",
    };
    std::set<std::string> countries;
    for (const char* e : examples) {
        EXPECT_EQ(iban(e), 0) << e;
        countries.insert(std::string(e, 2));
        // One digit changed: the check digits catch it.
        std::string changed = e;
        // The last character becomes 0, or 1 if it was 0, so the value always differs. A final
        // letter, as in the MT example, also becomes 0. The expected 604 shows that the changed
        // value still fits its country pattern. Changing a digit shifts the rearranged number by 1
        // to 9 times 10^6, which is never a multiple of 97.
        changed.back() = changed.back() == '0' ? '1' : '0';
        EXPECT_EQ(iban(changed), 604) << changed;
    }
    // As many distinct countries as the SEPA table has rows, so no country of the table goes
    // without an example.
    EXPECT_EQ(countries.size(), 41u);
}

TEST(IbanPublishedExamples, FurtherCountriesOnlyInternational) {
    const char* examples[] = {
        "AE070331234567890123456",
        "AZ21NABZ00000000137010001944",
        "BA391290079401028494",
        "BH67BMAG00001299123456",
        "BR1800360305000010009795493C1",
        "BY13NBRB3600900000002Z00AB00",
        "CR05015202001026284066",
        "DO28BAGR00000001212453611324",
        "FO6264600001631634",
        "GE29NB0000000101904917",
        "GL8964710001000206",
        "GT82TRAJ01020000001210029690",
        "IL620108000000099999999",
        "IQ98NBIQ850123456789012",
        "JO94CBJO0010000000000131000302",
        "KW81CBKU0000000000001234560101",
        "KZ86125KZT5004100100",
        "LB62099900000001001901229114",
        "LC55HEMM000100010012001200023015",
        "MR1300020001010000123456753",
        "MU17BOMM0101101030300200000MUR",
        "PK36SCBL0000001123456702",
        "PS92PALS000000000400123456702",
        "QA58DOHB00001234567890ABCDEFG",
        "RS35260005601001611379",
        "SA0380000000608010167519",
        "SC18SSCB11010000000000001497USD",
        "ST68000100010051845310112",
        "SV62CENR00000000000000700025",
        "TL380080012345678910157",
        "TN5910006035183598478831",
        "TR330006100519786457841326",
        "UA213223130000026007233566001",
        "VG96VPVG0000012345678901",
        "XK051212012345678906",
    };
    for (const char* e : examples) {
        EXPECT_EQ(ibanInt(e), 0) << e;
        // 602 stands for a country that is not in the SEPA table, though the IBAN itself is
        // correct.
        EXPECT_EQ(iban(e), 602) << e;
    }
    // The SEPA examples are valid internationally too, except where the
    // international table groups a country otherwise: FI.
    EXPECT_EQ(ibanInt("DE89370400440532013000"), 0);
    EXPECT_EQ(ibanInt("FI2112345600000785"), 0);
    EXPECT_EQ(ibanInt("VA59001123000012345678"), 0);
}

// The SEPA steps run in the order structure 601, country 602, country pattern 603, check digits
// 604. Internationally they are structure 2001, pattern 2002 and check digits 2003. An unknown
// country has no id of its own there, so XX gets as far as the check digits and fails with 2003.
TEST(IbanVerifier, StepsAndTheirIds) {
    struct Case {
        const char* value;
        int sepa;
        int international;
    };
    // The rows with one digit too few show the order: the DE value gives 603 and 2002, since the
    // pattern is tested before the check digits. The VA value gives 603 but 2003, as no
    // international pattern applies to it. The doubled IBAN has 44 characters, above the 34 an
    // IBAN may have, and already fails on structure. The last row ends in the two UTF-8 bytes of a
    // non-ASCII letter.
    const Case cases[] = {
        {"DE89370400440532013000", 0, 0},
        // Correct check digits, account number of zeros.
        {"DE50370400440000000000", 603, 2002},
        // Country code in small letters: the SEPA pattern admits it, the table does not.
        {"de89370400440532013000", 602, 2001},
        // A letter of the national part in small letters counts like its capital.
        {"GB29nwbk60161331926819", 603, 2002},
        {"LI21088100002324013aa", 0, 0},
        {"DE89 3704 0044 0532 0130 00", 601, 2001},
        {"DE8937040044053201300", 603, 2002},
        {"DE89370400440532013001", 604, 2003},
        {"XX89370400440532013000", 602, 2003},
        // A country in neither international table: structure and check digits only.
        {"VA59001123000012345678", 0, 0},
        {"VA5900112300001234567", 603, 2003},
        {"DE", 601, 2001},
        {"DE8", 601, 2001},
        {"DE89", 601, 2001},
        {"", 601, 2001},
        {"D189370400440532013000", 601, 2001},
        {"DE8X370400440532013000", 601, 2001},
        {"DE89370400440532013000DE89370400440532013000", 601, 2001},
        {"DE89370400440532013000\xC3\xA4", 601, 2001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(iban(c.value), c.sepa) << c.value;
        EXPECT_EQ(ibanInt(c.value), c.international) << c.value;
    }
}

TEST(IbanCheckDigits, Mod97OverTheRearrangedText) {
    // The first four characters move to the end, letters count as A = 10 to Z = 35, and the
    // resulting number must leave remainder 1 when divided by 97. Here DE89 becomes the ending
    // 131489.
    EXPECT_TRUE(isIbanPruefsummeGueltig("DE89370400440532013000"));
    // Small letters count like capitals in this function, so it is the other steps that refuse a
    // small country code.
    EXPECT_TRUE(isIbanPruefsummeGueltig("de89370400440532013000"));
    // 98 instead of 89 adds 9 to the rearranged number, so the remainder is 10 instead of 1.
    EXPECT_FALSE(isIbanPruefsummeGueltig("DE98370400440532013000"));
    EXPECT_FALSE(isIbanPruefsummeGueltig("DE89-370400440532013000"));
    EXPECT_FALSE(isIbanPruefsummeGueltig("DE89"));
    EXPECT_FALSE(isIbanPruefsummeGueltig(""));
    // Long texts are taken in pieces: 30 letters after the check digits.
    EXPECT_FALSE(isIbanPruefsummeGueltig("XX00ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ"));
}

// 101 means wrong structure, 102 a country that is not in the table. Structure comes first: a
// digit within the first six characters, or a length other than 8 or 11, gives 101.
TEST(BicVerifier, StructureThenCountry) {
    struct Case {
        const char* value;
        int expected;
    };
    // Small letters pass the structure but not the country lookup, hence 102 for deutdeff. US is a
    // real country code, yet it gives 102 because only the codes of the table count; YT and BL are
    // among them.
    const Case cases[] = {
        {"DEUTDEFF", 0},       {"DEUTDEFF500", 0}, {"deutdeff", 102}, {"DEUTdeFF", 102},  {"MARKDEF1850", 0},
        {"NWBKGB2L", 0},       {"BNPAFRPPXXX", 0}, {"DEUTDEF", 101},  {"DEUTDEFF5", 101}, {"DEUTDEFF50", 101},
        {"DEUTDEFF5000", 101}, {"DEUTXXFF", 102},  {"DEUTUSFF", 102}, {"DE1TDEFF", 101},  {"DEUT1EFF", 101},
        {"DEUT DEFF", 101},    {"", 101},          {"ABCDYTAA", 0},   {"ABCDBLAA", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bic(c.value), c.expected) << c.value;
    }
}
