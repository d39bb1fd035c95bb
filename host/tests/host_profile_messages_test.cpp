// What a host profile is refused with: the entry and the fault in the
// project's words (unknown names with the known ones, the position of a
// malformed document, a key given twice, a number beyond range, a Land key
// that is not two digits), never the JSON library's own texts. What it is not
// refused for. And the example profile, which shows every entry with its
// default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ravo/host/HostProfile.h"

using ravo::host::HostProfile;

namespace {

// One refused document with the text expected for it. The members are plain pointers, so what they
// point at must outlive the test run: string literals do, and the one document built at run time
// sits in a namespace-scope string.
struct Case {
    // Becomes the last part of the test's name through the lambda at the end of the table.
    // GoogleTest takes only letters, digits and underscores there and wants each name once.
    const char* name;
    const char* document;
    // The reason without the leading "host profile: ", which the test puts in front itself.
    const char* message;
};

// A whole number that no double holds.
const std::string kKeyCheckOf400Digits = R"({"keyCheckAnswer": 1)" + std::string(400, '0') + "}";

class Refusal : public testing::TestWithParam<Case> {};

// Compares the whole text and not a part of it, so a foreign word in the reason or a changed list
// of known names fails here. An entry added to the profile therefore needs its name in the message
// of the matching unknown_ case too, in the order in which the reader lists them.
TEST_P(Refusal, SaysWhatAndWhere) {
    try {
        HostProfile::fromJson(GetParam().document);
        // Reached only when fromJson returned without a refusal; without this line an accepted
        // document would pass in silence.
        ADD_FAILURE() << "accepted " << GetParam().document;
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), std::string("host profile: ") + GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, Refusal,
    testing::Values(
        Case{"malformed", "{\n  \"flags\": {\n    \"testCase\": tru\n  }\n}",
             "the document is not well-formed JSON at line 3, column 20"},
        Case{"empty", "", "the document is not well-formed JSON at line 1, column 1"},
        Case{"cut_off", "{\"flags\": {", "the document is not well-formed JSON at line 1, column 12"},
        Case{"not_an_object", "[]", "the document must be a JSON object"},
        Case{"unknown_flag", R"({"flags": {"testcase": true}})",
             "unknown flag \"testcase\"; the known ones are allRules, printWanted, released, ruleKindChoice, "
             "releaseDateCheck, noFileWrite, testCase, authenticated, preview"},
        Case{"unknown_text", R"({"texts": {"target": ""}})",
             "unknown text \"target\"; the known ones are procedureName, procedure, producerId, pdfTarget, "
             "footerText, testMark, hashCode, transmissionTime, pdfNameText"},
        Case{"unknown_setting", R"({"settings": {"pruefdatum": "01.02.2016"}})",
             "unknown setting \"pruefdatum\"; the known ones are test.datum, druck.vorlage"},
        Case{"unknown_yes_no_setting", R"({"yesNoSettings": {"trace": true}})",
             "unknown yes/no setting \"trace\"; the known ones are ZAL.Regeltrace"},
        Case{"unknown_entry", R"({"flag": {}})",
             "unknown entry \"flag\"; the known ones are flags, texts, settings, yesNoSettings, taxOffices, laender, "
             "landCodes, admittedTaxOffices, layouts, checkDigitMethods, taxOfficeCheckDigitMethods, negativePatterns, "
             "taxOfficeNames, "
             "wordsToAvoid, keyCheckAnswer, producerPermissions"},
        Case{"unknown_method_entry", R"({"checkDigitMethods": {"91": {"weights": [1]}}})",
             "unknown entry \"checkDigitMethods.91.weights\"; the known ones are name, factors, summands"},
        Case{"flag_not_bool", R"({"flags": {"testCase": "yes"}})", "\"flags.testCase\" must be true or false"},
        Case{"text_not_text", R"({"texts": {"pdfTarget": 3}})", "\"texts.pdfTarget\" must be a text"},
        Case{"transmission_time_dotted", R"({"texts": {"transmissionTime": "15.03.2017 14:32"}})",
             "\"texts.transmissionTime\" must be empty or a time of the form YYYYMMDDhhmmss"},
        Case{"transmission_time_no_day", R"({"texts": {"transmissionTime": "20170229093000"}})",
             "\"texts.transmissionTime\" must be empty or a time of the form YYYYMMDDhhmmss"},
        Case{"transmission_time_hour_24", R"({"texts": {"transmissionTime": "20170315240000"}})",
             "\"texts.transmissionTime\" must be empty or a time of the form YYYYMMDDhhmmss"},
        Case{"setting_not_text", R"({"settings": {"test.datum": 20160101}})", "\"settings.test.datum\" must be a text"},
        Case{"flags_not_object", R"({"flags": []})", "\"flags\" must be a JSON object"},
        Case{"list_of_numbers", R"({"taxOffices": [9181]})", "\"taxOffices\" must be a list of texts"},
        Case{"land_code_number", R"({"laender": {"01": 1}})", "\"laender.01\" must be a text"},
        Case{"layout_text_number", R"({"layouts": {"91": {"textAfterDistrict": 5}}})",
             "\"layouts.91.textAfterDistrict\" must be a text"},
        Case{"method_name_number", R"({"checkDigitMethods": {"91": {"name": 11}}})",
             "\"checkDigitMethods.91.name\" must be a text"},
        Case{"patterns_not_list", R"({"negativePatterns": {"91": "9181.*"}})",
             "\"negativePatterns.91\" must be a list of texts"},
        Case{"office_names_not_list", R"({"taxOfficeNames": {"9181": "Probstadt"}})",
             "\"taxOfficeNames.9181\" must be a list of texts"},
        Case{"key_check_text", R"({"keyCheckAnswer": "0"})",
             "\"keyCheckAnswer\" must be a whole number from 0 to 4294967295"},
        Case{"words_not_list", R"({"wordsToAvoid": "ABC"})", "\"wordsToAvoid\" must be a list of texts"},
        // A number beyond the range of any number is a value of the wrong kind for its entry.
        Case{"layout_digits_beyond_range", R"({"layouts": {"91": {"districtDigits": 1e999}}})",
             "\"layouts.91.districtDigits\" must be a whole number from 0 to 4294967295"},
        Case{"factor_beyond_range", R"({"checkDigitMethods": {"91": {"factors": [0, -1E+400, 4]}}})",
             "\"checkDigitMethods.91.factors\" must be a list of 32-bit whole numbers"},
        Case{"key_check_of_400_digits", kKeyCheckOf400Digits.c_str(),
             "\"keyCheckAnswer\" must be a whole number from 0 to 4294967295"},
        Case{"text_beyond_range", R"({"texts": {"pdfTarget": 1e999}})", "\"texts.pdfTarget\" must be a text"},
        Case{"beyond_range_then_malformed", "{\n  \"keyCheckAnswer\": 1e999 x\n}",
             "the document is not well-formed JSON at line 2, column 27"},
        // A key given twice, wherever it stands and however it is written.
        Case{"entry_twice", R"({"flags": {}, "texts": {}, "flags": {}})", "\"flags\" is given twice"},
        Case{"layout_entry_twice", R"({"layouts": {"91": {"districtDigits": 3, "districtDigits": 4}}})",
             "\"layouts.91.districtDigits\" is given twice"},
        Case{"land_twice", R"({"checkDigitMethods": {"91": {}, "92": {}, "91": {}}})",
             "\"checkDigitMethods.91\" is given twice"},
        Case{"flag_twice_escaped", R"({"flags": {"testCase": true, "test\u0043ase": false}})",
             "\"flags.testCase\" is given twice"},
        // Land keys have two digits.
        Case{"layout_land_one_digit", R"({"layouts": {"9": {}}})",
             "\"layouts\" has the key \"9\", which is not a two-digit Bundeslandnummer"},
        Case{"patterns_land_three_digits", R"({"negativePatterns": {"091": []}})",
             "\"negativePatterns\" has the key \"091\", which is not a two-digit Bundeslandnummer"},
        Case{"method_land_not_digits", R"({"checkDigitMethods": {"9a": {}}})",
             "\"checkDigitMethods\" has the key \"9a\", which is not a two-digit Bundeslandnummer"},
        Case{"land_number_one_digit", R"({"laender": {"01": "SH", "2": "HH"}})",
             "\"laender\" has the key \"2\", which is not a two-digit Land number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostProfileFile, NamesTheFileInFrontOfTheReason) {
    const std::string path = std::string(std::getenv("RAVO_TEST_DATA")) + "/examples/typical-errors.xml";
    try {
        HostProfile::fromFile(path);
        ADD_FAILURE() << "accepted " << path;
    } catch (const std::runtime_error& e) {
        // The path stands between "host profile" and the colon here, while a document passed as
        // text has the colon at once. The reason behind the colon has the same wording in both.
        EXPECT_EQ(std::string(e.what()),
                  "host profile \"" + path + "\": the document is not well-formed JSON at line 1, column 1");
    }
}

TEST(HostProfileFile, RefusesAFolderAsAFolder) {
    const std::string path = std::string(std::getenv("RAVO_TEST_DATA")) + "/examples";
    try {
        HostProfile::fromFile(path);
        ADD_FAILURE() << "accepted " << path;
    } catch (const std::runtime_error& e) {
        // A path that cannot be read has another shape of message than a file with a fault inside:
        // the prefix stays plain and the path follows "cannot read".
        EXPECT_EQ(std::string(e.what()), "host profile: cannot read \"" + path + "\": a directory");
    }
}

// What the stricter reading leaves as it was: the same key in two objects, a
// number's text in a string, a Land key with a leading zero.
TEST(HostProfileDocument, AcceptsWhatIsNoFault) {
    // A duplicate check on the raw text would stumble here: districtDigits stands twice, but under
    // 09 and under 91, and flags stands twice, but inside the string of footerText. Likewise 1e999
    // is refused as a number and accepted as a text.
    const HostProfile p = HostProfile::fromJson(R"({
        "layouts": {"09": {"districtDigits": 3}, "91": {"districtDigits": 4}},
        "texts": {"pdfTarget": "1e999", "footerText": "\"flags\": {}, \"flags\": {}"},
        "laender": {"01": "SH", "09": "BY"}})");
    // The key "09" of layouts is read as the number 9, so its leading zero is gone; laender keeps
    // its keys as texts and is asked for "09" below.
    EXPECT_EQ(p.layouts.at(9).districtDigits, 3u);
    EXPECT_EQ(p.layouts.at(91).districtDigits, 4u);
    EXPECT_EQ(p.texts.at("pdfTarget"), "1e999");
    EXPECT_EQ(p.texts.at("footerText"), R"("flags": {}, "flags": {})");
    EXPECT_EQ(p.laender.at("09"), "BY");
}

// The example shows every entry with its default: reading it gives what no
// profile gives (a flag or text absent answers false or the empty text).
TEST(HostProfileExample, ShowsTheDefaults) {
    const HostProfile example =
        HostProfile::fromFile(std::string(std::getenv("RAVO_TEST_DATA")) + "/examples/host-profile.json");
    const HostProfile d = HostProfile::defaults();
    // The two maps need not have the same keys, as a flag the default lacks counts as false. Such
    // a flag passes when the example shows it as false and fails when it shows it as true.
    for (const auto& [name, value] : example.flags) {
        const auto it = d.flags.find(name);
        EXPECT_EQ(value, it != d.flags.end() && it->second) << name;
    }
    // The other direction: at() throws for a default flag that the example's profile lacks, which
    // ends the test instead of letting the flag pass as false.
    for (const auto& [name, value] : d.flags) EXPECT_EQ(example.flags.at(name), value) << name;
    // Texts go by the same rule, with the empty text in the place of false.
    for (const auto& [name, value] : example.texts) {
        const auto it = d.texts.find(name);
        EXPECT_EQ(value, it == d.texts.end() ? std::string() : it->second) << name;
    }
    for (const auto& [name, value] : d.texts) EXPECT_EQ(example.texts.at(name), value) << name;
    // From here the containers are compared as wholes: a key present on one side only is a
    // difference, with no value standing in for it.
    EXPECT_EQ(example.settings, d.settings);
    EXPECT_EQ(example.yesNoSettings, d.yesNoSettings);
    EXPECT_EQ(example.taxOffices, d.taxOffices);
    EXPECT_EQ(example.laender, d.laender);
    EXPECT_EQ(example.landCodes, d.landCodes);
    EXPECT_EQ(example.admittedTaxOffices, d.admittedTaxOffices);
    // Equal sizes and each default key found in the example by at() together prove the same set of
    // Land numbers, so no loop over the example is needed.
    ASSERT_EQ(example.layouts.size(), d.layouts.size());
    for (const auto& [land, l] : d.layouts) {
        const auto& e = example.layouts.at(land);
        // std::tie compares the fields one by one, in the same order on both sides. A field added
        // to the layout is compared only once it stands in both lists.
        EXPECT_EQ(
            std::tie(e.districtDigits, e.taxOfficeDigits, e.thirdNumber, e.distinguishingDigits, e.textBeforeTaxOffice,
                     e.textAfterTaxOffice, e.textAfterDistrict, e.textAfterDistinguishingNumber),
            std::tie(l.districtDigits, l.taxOfficeDigits, l.thirdNumber, l.distinguishingDigits, l.textBeforeTaxOffice,
                     l.textAfterTaxOffice, l.textAfterDistrict, l.textAfterDistinguishingNumber))
            << land;
    }
    ASSERT_EQ(example.checkDigitMethods.size(), d.checkDigitMethods.size());
    for (const auto& [land, m] : d.checkDigitMethods) {
        const auto& e = example.checkDigitMethods.at(land);
        // Factors and summands are vectors, so their order counts as well as their values.
        EXPECT_EQ(std::tie(e.name, e.factors, e.summands), std::tie(m.name, m.factors, m.summands)) << land;
    }
    // Only the number of entries is compared. The default has none, as
    // DefaultHasTheSampleTaxNumberReferenceData expects, so equal sizes mean that both are empty;
    // with entries in the default this line would not look at their content.
    ASSERT_EQ(example.taxOfficeCheckDigitMethods.size(), d.taxOfficeCheckDigitMethods.size());
    EXPECT_EQ(example.negativePatterns, d.negativePatterns);
    EXPECT_EQ(example.taxOfficeNames, d.taxOfficeNames);
    EXPECT_EQ(example.wordsToAvoid, d.wordsToAvoid);
    EXPECT_EQ(example.keyCheckAnswer, d.keyCheckAnswer);
    EXPECT_EQ(example.producerPermissions, d.producerPermissions);
}

}  // namespace
