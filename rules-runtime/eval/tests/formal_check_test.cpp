// The formal check of every field: the field-level checks in their order,
// the texts and fields of the formal errors, what a rule sees afterwards of
// a field that failed, the instance numbers and the stored values.

#include "EvalTestSupport.h"
#include "rules-runtime/data/SingleValueAdapters.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/ValidationCommand.h"
#include "rules-runtime/meta/GeneratedTables.h"
#include "rules-runtime/values/ZALValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

using runtime_test::Finding;

// The permitted characters of the data type.
const GeneratedCodePointRange kRanges[] = {
    {0x0A, 0x0A},   {0x0D, 0x0D},   {0x20, 0x7E},   {0xA1, 0xA3},     {0xA5, 0xA5}, {0xA7, 0xA7},
    {0xAA, 0xAC},   {0xAE, 0xB3},   {0xB5, 0xB5},   {0xB9, 0xBB},     {0xBF, 0xFF}, {0x152, 0x153},
    {0x160, 0x161}, {0x178, 0x178}, {0x17D, 0x17E}, {0x20AC, 0x20AC},
};

// A rule set that runs nothing and records its calls.
class NoRules : public IValidatorIntern {
public:
    void runAll(RuntimeController&) override { ++runAllCalls; }
    void runRules(RuntimeController&, const ValidierungsParameter& parameters) override {
        ++runRulesCalls;
        regelart = parameters.Regelart;
    }
    int runAllCalls = 0;
    int runRulesCalls = 0;
    int regelart = -1;
};

// A test adds fields with give(), runs them through check(), and then looks at the findings in
// ergebnis and at the values in the context of the command. Fields and findings stay until they
// are reset, so a test that checks several times has to empty both itself.
class FormalCheckTest : public ::testing::Test {
protected:
    FormalCheckTest() {
        meta.setLegalCodePointRanges(std::begin(kRanges), std::end(kRanges));
        // The numbers in braces are the upper bounds of the indices: 6000017 occurs once, 6000020
        // has rows up to 99.
        meta.addField("6000017", "/EUER/A/6000017", {1, 1}).format = &format;
        meta.addField("6000020", "/EUER/A/6000020", {1, 99}).format = &format;
        // This field and its two groups get an upper bound for the instance, so they need an
        // instance number, while the fields under /EUER must come without one, as -2.
        meta.addField("6500001", "/SE/B/6500001", {1, 1}).maxUsb = 99999;
        meta.field("6500001").format = &format;
        meta.addContainer("/EUER", {1});
        meta.addContainer("/EUER/A", {1});
        meta.addContainer("/SE", {1}).maxUsb = 99999;
        meta.addContainer("/SE/B", {1}).maxUsb = 99999;
        parameters.Pruefmodus = 2;
        parameters.Regelart = REGELART_ALLE;
    }
    void give(const std::string& name, std::vector<int> indices, int usb, const std::string& value) {
        const RtExternalIdentifier id(name, std::move(indices), usb);
        daten.addWert(&id, value);
    }
    // Runs the check; the command stays for the assertions.
    ValidationCommand& check() {
        // The old command is destroyed here, so references to its context must not be used after
        // another check().
        command = std::make_unique<ValidationCommand>(&rules, parameters, &meta, &logger);
        command->execute(&daten, {}, &ergebnis);
        return *command;
    }
    // The error keys in the order of reporting, so comparing the whole list also shows an
    // additional finding.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const Finding& f : ergebnis.findings) out.push_back(f.ruleNumber);
        return out;
    }
    // What a rule of the run sees of the field.
    std::int32_t presenceOf(const std::string& name, std::vector<int> indices, int usb) {
        // The controller is made anew over the context the command left behind, so check() must
        // have run before. The instance is the internal number, counted from 1, and not the one
        // given from outside.
        MainValidatorController controller(&ergebnis, &command->getContext(), &command->getLogger(),
                                           &command->getParameters(), &meta, command.get());
        return controller.presence(RtInternalIdentifier(name, std::move(indices), usb), false);
    }

    meta_test::FakeMetaDataValidierung meta;
    eval_test::TestFormat format;
    ValidierungsParameter parameters;
    DatenImpl daten;
    NoRules rules;
    runtime_test::RecordingErgebnis ergebnis;
    runtime_test::RecordingLogger logger;
    // Declared last and so destroyed first, while the rules, metadata and logger it points to
    // still exist.
    std::unique_ptr<ValidationCommand> command;
};

// A value can break several checks, but exactly one error is expected: the first in the order. "
// \xC2\xA9" has a leading blank and a character outside the ranges, and the character decides.
TEST_F(FormalCheckTest, ValueChecksInTheirOrder) {
    struct Case {
        std::string value;
        const char* key;  // null: valid
    };
    // The length limit is 99999 code points. 99998 letters and one two-byte character are 100000
    // bytes but 99999 code points, so they pass; with 99999 letters before it the count is 100000
    // and fails.
    const std::vector<Case> cases = {
        {"", "feldLeer"},
        {" 5", "fuehrendesBlank"},
        {"5 ", "nachfolgendesBlank"},
        {"\t5", "ZeichenNichtImZeichensatz"},  // the tab is no permitted character, checked before the blanks
        {"5\t", "ZeichenNichtImZeichensatz"},
        {" \xC2\xA9", "ZeichenNichtImZeichensatz"},  // the copyright sign, and a leading blank
        {"\xC3", "ZeichenNichtImZeichensatz"},       // a cut sequence
        {"M\xC3\xBCller & S\xC3\xB6hne GmbH \xE2\x82\xAC", nullptr},
        {std::string(99999, 'a'), nullptr},
        {std::string(100000, 'a'), "wertZuLang"},
        {std::string(99999, 'a') + "\xC3\xBC", "wertZuLang"},  // counted in code points
        {std::string(99998, 'a') + "\xC3\xBC", nullptr},
    };
    for (const Case& c : cases) {
        ergebnis.findings.clear();
        daten = DatenImpl();
        give("6000017", {1, 1}, -2, c.value);
        check();
        if (c.key == nullptr) {
            EXPECT_TRUE(ergebnis.findings.empty()) << c.value.substr(0, 20);
            // A valid value is present to the rules, while a failed one is not admissible rather
            // than absent, so a rule can tell a wrong entry from a missing one.
            EXPECT_EQ(presenceOf("6000017", {1, 1}, -2), PRESENCE_PRESENT);
        } else {
            EXPECT_EQ(keys(), std::vector<std::string>{c.key}) << c.value.substr(0, 20);
            EXPECT_EQ(presenceOf("6000017", {1, 1}, -2), PRESENCE_NOT_ADMISSIBLE) << c.key;
        }
    }
}

TEST_F(FormalCheckTest, FindingsCarryTheFieldItsPathAndTheCatalogueText) {
    give("6000017", {1, 1}, -2, "");
    // Has to be switched on before the check, or the debug line looked for below would not be
    // recorded.
    logger.enable("debug");
    check();
    ASSERT_EQ(ergebnis.findings.size(), 1u);
    // The finding carries the text with the path of the field filled in, whereas the debug line
    // below shows the catalogue text with its placeholder still in it.
    EXPECT_EQ(ergebnis.findings[0], (Finding{"Fehler",
                                             "formalePruefung",
                                             "feldLeer",
                                             {"6000017", {1, 1}, -2},
                                             "Der Wert des Feldes '$/[]/6000017[1]$' darf kein Leerstring sein."}));
    EXPECT_TRUE(std::find(logger.lines.begin(), logger.lines.end(),
                          runtime_test::LogLine{"debug",
                                                "Feld </[]/6000017[1]> hat formalen Fehler feldLeer: Der Wert "
                                                "des Feldes '$<fieldName>$' darf kein Leerstring sein."}) !=
                logger.lines.end());
}

// Both ends of each range are tried. For 6000020 row 0 is too small, 99 still valid and 100 too
// large; for 6500001 instance 0 is too small, 99999 valid and 100000 too large.
TEST_F(FormalCheckTest, IndexAndInstanceBounds) {
    struct Case {
        const char* name;
        std::vector<int> indices;
        int usb;
        const char* key;
    };
    // The key depends on the place of the index: the first one is reported as a running number,
    // the row index as a row. A missing instance (-2) is an error just where the field has a bound
    // for it.
    const Case cases[] = {
        {"6000017", {1}, -2, "falscheAnzahlIndices"},
        {"6000017", {0, 1}, -2, "zuKleineLfdNummer"},
        {"6000017", {2, 1}, -2, "zuGrosseLfdNummer"},
        {"6000020", {1, 0}, -2, "zuKleineZeile"},
        {"6000020", {1, 100}, -2, "zuGrosseZeile"},
        {"6000017", {1, 1}, 3, "usbAngegebenBeiMaxUsbNull"},
        {"6500001", {1, 1}, -2, "keinUsbAngegeben"},
        {"6500001", {1, 1}, 100000, "zuGrosserUsb"},
        {"6500001", {1, 1}, 0, "zuKleinerUsb"},
        {"6500001", {1, 1}, 99999, nullptr},
        {"6000020", {1, 99}, -2, nullptr},
    };
    for (const Case& c : cases) {
        ergebnis.findings.clear();
        daten = DatenImpl();
        give(c.name, c.indices, c.usb, "5");
        check();
        if (c.key == nullptr) {
            EXPECT_TRUE(ergebnis.findings.empty()) << c.name;
        } else {
            EXPECT_EQ(keys(), std::vector<std::string>{c.key}) << c.name;
        }
    }
    // One more run for the text: the message has to name both counts, one index given and two
    // expected.
    ergebnis.findings.clear();
    daten = DatenImpl();
    give("6000017", {1}, -2, "5");
    check();
    ASSERT_EQ(ergebnis.findings.size(), 1u);
    EXPECT_EQ(ergebnis.findings[0].message,
              "F\xC3\xBCr das Feld '6000017' wurden 1 Indices spezifiziert, aber 2 Indices erwartet.");
}

// Three occurrences of "Quatsch" give one finding. Its indices are set to zero but keep their
// count, {1, 1} becoming {0, 0}; a given instance 4 becomes 0, while -2 stays.
TEST_F(FormalCheckTest, UnknownNameIsReportedOnceWithIndicesZero) {
    for (int i = 1; i <= 3; ++i) give("Quatsch", {i, i}, -2, "x");
    give("Unsinn", {1}, 4, "x");
    check();
    ASSERT_EQ(keys(), (std::vector<std::string>{"feldUnbekannt", "feldUnbekannt"}));
    EXPECT_EQ(ergebnis.findings[0].field, (runtime_test::IdentifierKey{"Quatsch", {0, 0}, -2}));
    EXPECT_EQ(ergebnis.findings[1].field, (runtime_test::IdentifierKey{"Unsinn", {0}, 0}));
}

// /EUER/A is a declared container and its index is in range, yet it is refused as a field. With
// meta.z81dv set, a group may carry a value, as a later test shows.
TEST_F(FormalCheckTest, GroupNameOfTheDeclarationIsUnknownForThisDataType) {
    give("/EUER/A", {1}, -2, "x");
    check();
    EXPECT_EQ(keys(), std::vector<std::string>{"feldUnbekannt"});
}

TEST_F(FormalCheckTest, AcceptedValuesAreStoredAsGivenAndCanonical) {
    // Makes the format turn the decimal comma into a point, so that the given and the canonical
    // text differ.
    format.decimalPoint = true;
    give("6000017", {1, 1}, -2, "1,5");
    give("6000020", {1, 3}, -2, "a\r\nb");
    check();
    DataAccessContext& context = command->getContext();
    EXPECT_EQ(context.getGivenText(RtInternalIdentifier("6000017", {1, 1}, -2)), "1,5");
    EXPECT_EQ(context.getValue(RtInternalIdentifier("6000017", {1, 1}, -2)), "1.5");
    // The line break CR LF is stored as a single LF.
    EXPECT_EQ(context.getValue(RtInternalIdentifier("6000020", {1, 3}, -2)), "a\nb");
    // The row count is the highest row number and not the number of stored rows: only row 3 is
    // given.
    EXPECT_EQ(context.getRowCount(), 3);
    // A gap below the highest row is absent, not rejected.
    EXPECT_EQ(presenceOf("6000020", {1, 2}, -2), PRESENCE_ABSENT);
}

TEST_F(FormalCheckTest, ParticipantsAreNumberedDenselyInOrderOfAppearance) {
    give("6500001", {1, 1}, 99999, "a");
    give("6500001", {1, 1}, 7, "b");
    check();
    DataAccessContext& context = command->getContext();
    // DatenImpl walks in identifier order: instance 7 comes first.
    EXPECT_EQ(context.getValue(RtInternalIdentifier("6500001", {1, 1}, 1)), "b");
    EXPECT_EQ(context.getValue(RtInternalIdentifier("6500001", {1, 1}, 2)), "a");
    // The number of participants seen is also the highest internal number.
    EXPECT_EQ(context.getUsbIndex({"SE"}), 2);
    // The way back from the internal number 2 must give the instance that was entered, 99999.
    EXPECT_EQ(context.toExternalIdentifier(RtInternalIdentifier("6500001", {1, 1}, 2)).getUsb(), 99999);
}

// A field given by its path and by its name is one occurrence: the first in
// the declaration's order (the path) wins. Small and very large row and
// instance numbers are ordered alike.
TEST_F(FormalCheckTest, AFieldGivenTwiceKeepsTheFirstValue) {
    // The bounds are far above the ones of the fixture, so that row 70000 and instance 1500000 are
    // valid and the test concerns the order alone.
    meta.addField("6000021", "/EUER/A/6000021", {1, 99999}).format = &format;
    meta.addField("6500002", "/SE/B/6500002", {1, 1}).maxUsb = 2000000;
    meta.field("6500002").format = &format;
    struct Case {
        int row;
        int usb;
    };
    for (const Case c : {Case{3, 7}, Case{70000, 7}, Case{3, 1500000}}) {
        SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.usb));
        daten = DatenImpl();
        ergebnis.findings.clear();
        // The name is added before the path, and still the path must win: DatenImpl walks in
        // identifier order, not in the order of these calls.
        give("6000021", {1, c.row}, -2, "by name");
        give("/EUER/A/6000021", {1, c.row}, -2, "by path");
        give("6000021", {1, 2}, -2, "row 2");
        give("6500002", {1, 1}, c.usb, "by name");
        give("/SE/B/6500002", {1, 1}, c.usb, "by path");
        give("6500002", {1, 1}, 5, "five");
        check();
        EXPECT_TRUE(ergebnis.findings.empty());
        DataAccessContext& context = command->getContext();
        EXPECT_EQ(context.getValue(RtInternalIdentifier("6000021", {1, c.row}, -2)), "by path");
        EXPECT_EQ(context.getValue(RtInternalIdentifier("6000021", {1, 2}, -2)), "row 2");
        EXPECT_EQ(context.getRowCount(), c.row);
        // Instances are numbered as the declaration gives them: the path's first.
        EXPECT_EQ(context.getValue(RtInternalIdentifier("6500002", {1, 1}, 1)), "by path");
        // Instance 5 is smaller than 7 but gets the second number, because the path with the other
        // instance is walked first.
        EXPECT_EQ(context.getValue(RtInternalIdentifier("6500002", {1, 1}, 2)), "five");
        EXPECT_EQ(context.toExternalIdentifier(RtInternalIdentifier("6500002", {1, 1}, 1)).getUsb(), c.usb);
        // Six values are given and two of them are second mentions of a field, so four remain.
        EXPECT_EQ(context.valueCount(), 4u);
    }
}

// Texts of every length are stored whole, and where the groups count, every
// enclosing group occurrence of a stored value counts as given, while a group
// that the declaration gives with a value keeps it.
TEST_F(FormalCheckTest, LongTextsAndEnclosingGroupsAreStored) {
    // Switches the counting of groups on; without it /SE would be reported as an unknown field.
    meta.z81dv = true;
    format.decimalPoint = true;
    // Below the limit of 99999 code points, so it is valid and must come back whole.
    const std::string longText(70000, 'z');
    give("6000020", {1, 2}, -2, longText);
    // More digits than a double can hold exactly. The canonical form must keep all of them and
    // change just the comma.
    give("6000020", {1, 3}, -2, "12345678901234567890,5");
    give("6500001", {1, 1}, 4, "participant");
    give("/SE", {1}, 4, "given group");
    check();
    EXPECT_TRUE(ergebnis.findings.empty());
    DataAccessContext& context = command->getContext();
    EXPECT_EQ(context.getValue(RtInternalIdentifier("6000020", {1, 2}, -2)), longText);
    EXPECT_EQ(context.getGivenText(RtInternalIdentifier("6000020", {1, 3}, -2)), "12345678901234567890,5");
    EXPECT_EQ(context.getValue(RtInternalIdentifier("6000020", {1, 3}, -2)), "12345678901234567890.5");
    EXPECT_EQ(context.getValue(RtInternalIdentifier("6500001", {1, 1}, 1)), "participant");
    // No value was given for this group. It gets the mark because row 2 or 3 of 6000020 lies
    // inside it, and /EUER gets it in the same way.
    EXPECT_EQ(context.getValue(RtInternalIdentifier("/EUER/A", {1}, -2)), FORMAL_CHECK_MARK());
    EXPECT_EQ(context.getValue(RtInternalIdentifier("/EUER", {1}, -2)), FORMAL_CHECK_MARK());
    // The group takes the internal instance of the field inside it: 4 from outside is 1 here.
    EXPECT_EQ(context.getValue(RtInternalIdentifier("/SE/B", {1}, 1)), FORMAL_CHECK_MARK());
    // The mark must not overwrite a value that the declaration gives for the group itself.
    EXPECT_EQ(context.getValue(RtInternalIdentifier("/SE", {1}, 1)), "given group");
}

// With this Regelart no finding is written, but the checks still run and the failed field stays
// closed to the rules. Reporting and rejecting are therefore separate steps.
TEST_F(FormalCheckTest, WithoutReportingTheChecksStillReject) {
    parameters.Regelart = REGELART_HINWEIS;
    give("6000017", {1, 1}, -2, " x");
    give("Quatsch", {1}, -2, "x");
    check();
    EXPECT_TRUE(ergebnis.findings.empty());
    EXPECT_EQ(presenceOf("6000017", {1, 1}, -2), PRESENCE_NOT_ADMISSIBLE);
}

// With the result 2 the format error is reported and counted, yet the value is stored and rules
// see it as present.
TEST_F(FormalCheckTest, TestIdErrorIsReportedAndTheValueKept) {
    format.result = 2;
    format.errorKey = "testIDNummer";
    give("6000017", {1, 1}, -2, "04452397687");
    check();
    EXPECT_EQ(keys(), std::vector<std::string>{"testIDNummer"});
    EXPECT_EQ(command->getTestIdErrorCount(), 1);
    EXPECT_EQ(presenceOf("6000017", {1, 1}, -2), PRESENCE_PRESENT);
}

// The counterpart to the test before: with the result 1 the error is reported and the value is
// rejected as well.
TEST_F(FormalCheckTest, FormatErrorRejectsTheValue) {
    format.result = 1;
    format.errorKey = "ungueltigerWert";
    give("6000017", {1, 1}, -2, "x");
    check();
    EXPECT_EQ(keys(), std::vector<std::string>{"ungueltigerWert"});
    EXPECT_EQ(presenceOf("6000017", {1, 1}, -2), PRESENCE_NOT_ADMISSIBLE);
}

}  // namespace
}  // namespace kavrelrules_54_0
