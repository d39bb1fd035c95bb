// The formal check and a rule of the run over a small declaration of data
// type 77, with its own metadata, formats and permitted characters.

#include "rules-generated/Meta_ravo_77_2016.h"
#include "rules-runtime/data/SingleValueAdapters.h"
#include "rules-runtime/eval/FieldResolution.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/ValidationCommand.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "testing/FakeRuntime.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kavrelrules_54_0 {
namespace {

// Runs a ValidationCommand on a small hand-filled DatenImpl and checks what reaches the recording
// result. The formal check reports bad values under their short field names; then the one hint
// rule in SeRules looks at the SE participants in turn and reports under the full path. Afterwards
// a second controller on the command's own context shows how the same values look to a rule. All
// of this reads the shared metadata instance returned here.
IMetaDataValidierung& metadata() { return *ravo_77_2016::Meta_ravo_77_2016::instance().getMetaDataValidierung(); }

// A rule set with one hint rule of the SE annex: a participant's special
// business income 6300010 without the participant's name 6300001.
class SeRules : public IValidatorIntern {
public:
    // Stays empty: the hint the test expects comes from runRules.
    void runAll(RuntimeController&) override {}
    void runRules(RuntimeController& runtime, const ValidierungsParameter&) override {
        auto& c = dynamic_cast<MainValidatorController&>(runtime);
        c.beginRule("/SE/Test/SE_630001", 1, true);
        // The third level runs up to the number of SE instances in the data, here 2 (7 and 99999),
        // so it counts positions and not participant numbers.
        const Iteration iteration({1, 1, 1}, {c.getDataAccessContext()->getUsbIndex({"SE"}), 1, 1});
        const FieldRef income =
            FieldRefBuilder().setName("6300010").setFlag(true).setFirst(-1).addIndex(1).addIndex(1).build();
        const FieldRef name =
            FieldRefBuilder().setName("6300001").setFlag(true).setFirst(-1).addIndex(1).addIndex(1).build();
        // Participant 7 has income and name, so the result is TRUTH_FALSE; 99999 has income alone,
        // so it is TRUTH_TRUE and both placeholders in the text are filled for it.
        c.runRule("6300001", iteration, "630001", "Zum Beteiligten $#Usb$ fehlt der Name ($6300001@e@1@1$).",
                  [&](const IterationState& s) {
                      const bool given = c.presence(resolveFieldRef(income, s), false) == PRESENCE_PRESENT;
                      const bool missing = c.presence(resolveFieldRef(name, s), false) == PRESENCE_ABSENT;
                      return given && missing ? TRUTH_TRUE : TRUTH_FALSE;
                  });
    }
};

TEST(FormalCheckOfTheDataType, ChecksFieldsAndRunsARule) {
    DatenImpl daten;
    // The usb -2 goes with the fields outside the numbered annexes; the SE fields carry the
    // participant's number.
    const auto give = [&daten](const std::string& name, int usb, const std::string& value) {
        const RtExternalIdentifier id(name, {1, 1}, usb);
        daten.addWert(&id, value);
    };
    give("Zeitraum", -2, "2016");
    give("AbsPlz", -2, "1234");              // not five digits
    give("AbsName", -2, "M\xC3\xBCller\t");  // a tab
    give("6000101", -2, "1234,56");
    give("6000201", -2, "12,3");  // one decimal place
    give("9999999", -2, "1");     // no such field
    give("6300001", 7, "Anna");
    give("6300010", 7, "100,00");
    give("6300010", 99999, "200,00");  // a participant without name
    ValidierungsParameter parameters;
    parameters.Pruefmodus = 2;
    parameters.Regelart = REGELART_ALLE;
    SeRules rules;
    runtime_test::RecordingErgebnis ergebnis;
    LoggerImpl logger;
    ValidationCommand command(&rules, parameters, &metadata(), &logger);
    command.execute(&daten, {}, &ergebnis);

    // A later finding for the same field replaces an earlier one, so the map keeps the last key
    // per field.
    std::map<std::string, std::string> keyByField;
    for (const runtime_test::Finding& f : ergebnis.findings) keyByField[std::get<0>(f.field)] = f.ruleNumber;
    EXPECT_EQ(keyByField.count("Zeitraum"), 0u);
    EXPECT_EQ(keyByField.count("6000101"), 0u);
    EXPECT_EQ(keyByField.at("AbsName"), "ZeichenNichtImZeichensatz");
    EXPECT_EQ(keyByField.at("9999999"), "feldUnbekannt");
    EXPECT_EQ(keyByField.count("AbsPlz"), 1u);
    EXPECT_EQ(keyByField.count("6000201"), 1u);

    // Being last shows that the rule ran after the formal check.
    const runtime_test::Finding& hint = ergebnis.findings.back();
    EXPECT_EQ(hint.kind, "Hinweis");
    EXPECT_EQ(hint.ruleNumber, "630001");
    EXPECT_EQ(hint.field, (runtime_test::IdentifierKey{"/SE/SE_Beteiligter/6300001", {1, 1}, 99999}));
    EXPECT_EQ(hint.message, "Zum Beteiligten 99999 fehlt der Name ($/[99999]/[1]/SE[]/SE_Beteiligter[]/6300001[1]$).");

    MainValidatorController controller(&ergebnis, &command.getContext(), &command.getLogger(), &command.getParameters(),
                                       &metadata(), &command);
    // A value of the wrong format counts as neither present nor absent, so a rule testing for
    // either does not hold on it.
    EXPECT_EQ(controller.presence(RtInternalIdentifier("6000201", {1, 1}, -2), false), PRESENCE_NOT_ADMISSIBLE);
    EXPECT_EQ(controller.presence(RtInternalIdentifier("6000101", {1, 1}, -2), false), PRESENCE_PRESENT);
    // Three SE values were given, but for two different participants.
    EXPECT_EQ(command.getContext().getUsbIndex({"SE"}), 2);
}

}  // namespace
}  // namespace kavrelrules_54_0
