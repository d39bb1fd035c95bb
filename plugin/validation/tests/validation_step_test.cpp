/*
 * Runs ZalValidator against a scripted validator and fake metadata, and checks what a run leaves
 * behind: its status code, the logged lines and the findings in the collector. Profile and
 * metadata are prepared before the step is built, because its constructor already reads the schema
 * version; runStep then clears the log and hands the block, context and collector to the step.
 * FakeValidator stands where the rules would be: it notes the arguments of check-all, reports its
 * script through the result it was given and may then throw. The wrapper tests at the end need no
 * step and work on the two block wrappers directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/any.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <chrono>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "testing/ModelTestSupport.h"
#include "plugin/validation/ApplikationsBedingungen.h"
#include "plugin/validation/DefdatenSteuernummerImpl.h"
#include "plugin/steps/ProcessingStep.h"
#include "plugin/validation/ValidationStep.h"
#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/model/ZALIdentifier.h"
#include "plugin/validation/ZalErgebnisAdapter.h"
#include "plugin/validation/ZalLoggerAdapter.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "rules-runtime/eval/KavrelRulesException.h"
#include "rules-runtime/meta/IKXValidator.h"
#include "rules-runtime/meta/MetaEntity.h"
#include "testing/FakeMetadata.h"
#include "rules-runtime/meta/MetaKeys.h"
#include "rules-runtime/values/RuntimeInterfaces.h"
#include "util/Clock.h"

using boost::posix_time::ptime;
using boost::posix_time::time_from_string;
using kavrelrules_54_0::IApplikationsBed;
using kavrelrules_54_0::IDaten;
using kavrelrules_54_0::IErgebnis;
using kavrelrules_54_0::IIdentifier;
using kavrelrules_54_0::ILogger;
using kavrelrules_54_0::IMetaContainer;
using kavrelrules_54_0::IMetaFeld;
using kavrelrules_54_0::MetaEntity;
using kavrelrules_54_0::ValidierungsParameter;
using model_test::ForeignIdentifier;
using model_test::Line;
using model_test::loggedLines;
using ravo::zal2::HostStatusCode;
using ravo::zal2::ProcessingContext;
using ravo::zal2::ZalApplikationsbedingung;
using ravo::zal2::ZALDaten;
using ravo::zal2::ZALDatenWrapper;
using ravo::zal2::ZALErklDaten;
using ravo::zal2::ZALErklDatenWrapper;
using ravo::zal2::ZALIdentifier;
using ravo::zal2::ZalValidator;
namespace iface = ravo::plugin2::iface;

namespace {

// The codes expected from a run. Where several outcomes meet, the tests fix their order: an error
// outranks a hint, and a failed validator call gives INTERN even if findings were reported before
// it.
constexpr HostStatusCode OK = 0;
constexpr HostStatusCode FEHLER = 610001002;
constexpr HostStatusCode HINWEISE = 610001003;
constexpr HostStatusCode ECHTFALL = 610001019;
constexpr HostStatusCode INTERN = 610001032;
constexpr HostStatusCode TESTDATUM_UNGUELTIG = 610001861;

// Expected at level 2 when the profile has no test date; the run then goes on with the current
// time.
const std::string kUnbekannt = "Die Einstellung 'test.datum' ist unbekannt.";
// Expected at level 1 when a run counts neither errors nor hints. Findings of kind Info alone
// still lead to this line.
const std::string kKeineFehler = "Beende Validierung: Keine Fehler gefunden";

// ---------------------------------------------------------------------------
// Metadata of a small data type.

using meta_test::FakeContainer;
using meta_test::FakeFeld;

// A field with the runtime's field keys, its path and its name.
FakeFeld feldOf(const std::string& path, const std::string& name) {
    FakeFeld feld(kavrelrules_54_0::MetaFeldKeys::keyList());
    feld.set("PfadName", path).set("Name", name).setTypName("MetaFeld");
    return feld;
}

// Answers "MetaContainer" for the names given to addContainer (null for any
// other), throws for the names given to failOn, and "MetaFeld" always null.
class FakeMeta : public meta_test::FakeDatenart {
public:
    FakeMeta() : FakeDatenart(kavrelrules_54_0::MetaDatenartKeys::keyList()) { setTypName("77"); }
};

// ---------------------------------------------------------------------------
// A validator that records what check-all receives, reports scripted
// findings through the result it gets and throws when told.

enum class Kind { Fehler, Hinweis, Info };

// One finding for the fake to report. The default field lets a script name just kind and id, as in
// {Kind::Hinweis, "H1"}, and matches the value that the fixture's block holds.
struct Scripted {
    Kind kind;
    std::string errorId;
    std::string field = "/EUER/Betrag";
};

// What checkAll throws once the script is reported. The step turns ValidatorException into INTERN;
// the three kinds after it leave run() as exceptions.
enum class Failure { None, ValidatorException, RuntimeError, LogicError, OutOfMemory };

// What a registered condition held while check-all ran.
struct SeenContext {
    iface::IProcessingObject* processing;
    ZALDaten* block;
    ProcessingContext* context;
    // Kept for comparing addresses only: the adapter it points to does not outlive the run, so it
    // must not be dereferenced afterwards.
    IErgebnis* result;
};

class FakeValidator : public kavrelrules_54_0::IKXValidator {
public:
    // The order is fixed: first the arguments are recorded, then the findings are reported, and
    // the throw comes last, so even a failing run leaves its records and findings behind. The
    // method is const, which is why the members it records into are mutable.
    void checkAll(IDaten* data, const std::map<std::string, IApplikationsBed*>& conditions, IErgebnis* result,
                  const ValidierungsParameter& parameters, ILogger* logger) const override {
        ++calls;
        seenData = data;
        // Copies the map but not the conditions. The pointers stay usable only while the step that
        // owns the conditions is alive.
        seenConditions = conditions;
        seenResult = result;
        seenParameters = parameters;
        seenLogger = logger;
        // What the pointers point to, while the objects exist.
        resultIsAdapter = dynamic_cast<ravo::zal2::ZalErgebnisAdapter*>(result) != nullptr;
        loggerIsAdapter = dynamic_cast<ravo::zal2::ZalLoggerAdapter*>(logger) != nullptr;
        defdatenIsImpl =
            dynamic_cast<ravo::zal2::DefdatenSteuernummerImpl*>(parameters.defdatenSteuernummer) != nullptr;
        // Emptied per call, so that a condition seen in an earlier run cannot stand in for one
        // that is missing in this one.
        seenContexts.clear();
        for (const auto& [name, condition] : conditions) {
            const auto* c = dynamic_cast<const ZalApplikationsbedingung*>(condition);
            // A condition that is not a ZalApplikationsbedingung has no context to read and is
            // left out here, though it still appears in seenConditions.
            if (c) seenContexts[name] = {c->getProcessingObject(), c->getBlock(), c->getContext(), c->getResult()};
        }
        for (const Scripted& s : script) {
            // The indices {1, 1} are those of the fixture's /EUER/Betrag, so a finding on the
            // default field refers to a value the block has. The identifier lives for this pass of
            // the loop only.
            const ZALIdentifier id(s.field, {1, 1});
            switch (s.kind) {
                case Kind::Fehler: result->addFehler("Regel", s.errorId, id, "Fehlertext"); break;
                case Kind::Hinweis: result->addHinweis("Regel", s.errorId, id, "Hinweistext"); break;
                case Kind::Info: result->addInfo("Regel", s.errorId, id, "Infotext"); break;
            }
        }
        if (failure == Failure::ValidatorException) {
            throw kavrelrules_54_0::ValidatorException("EUER", "2016", "77", "Regelwerk kaputt");
        }
        // These three exception types have no common base below std::exception, so a step that
        // caught more than the validator's own failure would show up in at least one case.
        if (failure == Failure::RuntimeError) throw std::runtime_error("Regelwerk kaputt");
        if (failure == Failure::LogicError) throw std::logic_error("Programmfehler");
        if (failure == Failure::OutOfMemory) throw std::bad_alloc();
    }
    const kavrelrules_54_0::IMetaDatenartVZApp* getMeta() const override { return meta; }
    // Throws rather than returning a made-up value, so a step that began to use properties would
    // be noticed.
    boost::any getProperty(const std::string&) const override { throw std::runtime_error("nicht benutzt"); }

    // Not owned, and null until set. The fixture points it at its own metadata; a step built while
    // it is null takes the schema version as not given, and its run ends with INTERN.
    const kavrelrules_54_0::IMetaDatenartVZApp* meta = nullptr;
    std::vector<Scripted> script;
    Failure failure = Failure::None;

    mutable int calls = 0;
    mutable IDaten* seenData = nullptr;
    mutable std::map<std::string, IApplikationsBed*> seenConditions;
    mutable IErgebnis* seenResult = nullptr;
    mutable ValidierungsParameter seenParameters;
    mutable ILogger* seenLogger = nullptr;
    mutable bool resultIsAdapter = false;
    mutable bool loggerIsAdapter = false;
    mutable bool defdatenIsImpl = false;
    mutable std::map<std::string, SeenContext> seenContexts;
};

// 1 July 2016, 10:00:00 UTC: 12:00:00 in Germany (summer time).
ravo::util::SystemTimePoint fixedNow() {
    using namespace std::chrono;
    return sys_days{year{2016} / July / 1} + hours{10};
}
// Local wall-clock time, as the step has to pass it on. A step that handed over UTC would give
// 10:00:00 and fail the comparison.
const ptime kGermanNow = time_from_string("2016-07-01 12:00:00");

// Flattens a finding into ten texts in a fixed order, so that one comparison also covers the
// fields that must be empty. A finding with pairs gets an eleventh element and therefore never
// equals a ten-element expectation.
std::vector<std::string> texts(const iface::DetailedFinding& f) {
    std::vector<std::string> out{f.ticket,     f.fieldName,     f.lastIndex, f.firstIndex,  f.furtherText,
                                 f.fieldValue, f.privateNumber, f.checkKind, f.findingCode, f.message};
    if (!f.pairs.empty()) out.push_back("<pairs>");
    return out;
}

// Compares whole lines but ignores their position and whatever else was logged, so the tests using
// it do not break when the step logs more.
bool contains(const std::vector<Line>& lines, const Line& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// ---------------------------------------------------------------------------

class ValidationStepTest : public model_test::HostFixture {
protected:
    // The clock is held before the body runs, since the check date is the current time when no
    // test date is set. The block gets one ordinary field value whose name is no container, so a
    // run without further preparation finds nothing and gives OK.
    ValidationStepTest() : clock_(fixedNow()) {
        // Has to be set before a test builds its step, because the step asks for the metadata
        // during construction.
        validator.meta = &meta;
        block.setNutzdatenTicket("T-1");
        block.addWert(new_id("/EUER/Betrag", {1, 1}), "100");
    }

    // addWert takes a pointer, so the identifier must not die with the calling statement. The
    // static list keeps each one until the program ends, and holding them by unique_ptr keeps
    // their addresses fixed while the vector grows; identifiers stored by value would move on
    // reallocation.
    static const ZALIdentifier* new_id(const std::string& name, std::vector<int> indices) {
        static std::vector<std::unique_ptr<ZALIdentifier>> keep;
        keep.push_back(std::make_unique<ZALIdentifier>(name, std::move(indices)));
        return keep.back().get();
    }
    // Starts from the defaults on each call, so a case does not inherit flags from the case before
    // it; flags that are not named keep their default. Without testDatum no setting is added for
    // the key.
    static void setProfile(const std::map<std::string, bool>& flags,
                           const std::optional<std::string>& testDatum = std::nullopt) {
        auto p = ravo::host::HostProfile::defaults();
        for (const auto& [k, v] : flags) p.flags[k] = v;
        if (testDatum) p.settings[ravo::zal2::kTestDatumSettingKey] = *testDatum;
        ravo::host::setActiveProfile(p);
    }
    // Clears the log first, so lines from the constructor or an earlier run are not mistaken for
    // lines of this run. A test that is interested in the constructor's lines has to read them
    // before calling this.
    HostStatusCode runStep(ZalValidator& step, ZALDaten& data, iface::IProcessingObject* po) {
        ravo::host::hostLogger().clear();
        return step.run(po, data, context, collector);
    }
    HostStatusCode runStep(ZalValidator& step) { return runStep(step, block, &processing); }

    // Declared first, so it is in force before the other members are built and is destroyed after
    // them.
    ravo::util::ScopedClockOverride clock_;
    FakeMeta meta;
    FakeValidator validator;
    ZALErklDaten block;
    ravo::host::HostContext hostContext;
    ravo::host::TaxNumberService taxService;
    // Holds the addresses of hostContext and taxService, which are declared before it and so
    // outlive it.
    ProcessingContext context{&hostContext, &taxService};
    ravo::host::ProcessingObject processing;
    ravo::host::ErrorCollector collector;
};

// ---------------------------------------------------------------------------
// Construction: the empty-context decision from the schema version.

TEST_F(ValidationStepTest, SchemaVersionDecidesTheEmptyContextCheck) {
    // A string starting with "1." switches the check off, as does a version that is absent or no
    // string; other strings switch it on. So "1.3" is inactive, while "1" and "11.0" lack the
    // prefix "1." and are active. The number 13 is an int and is treated like no version, which is
    // why the table holds boost::any.
    struct Case {
        std::optional<boost::any> version;  // nullopt: no value
        std::vector<std::string> expected;
    };
    const std::string kInaktiv = "Pruefung auf leere Kontexte explizit deaktiviert";
    const std::string kAktiv = "Pruefung auf leere Kontexte explizit aktiviert";
    const std::vector<Case> cases = {
        {boost::any(std::string("1.3")), {"E-XML Schemaversion 1.3, Pruefung auf leere Kontexte inaktiv", kInaktiv}},
        {boost::any(std::string("1.")), {"E-XML Schemaversion 1., Pruefung auf leere Kontexte inaktiv", kInaktiv}},
        {boost::any(std::string("1")), {"E-XML Schemaversion 1, Pruefung auf leere Kontexte aktiv", kAktiv}},
        {boost::any(std::string("2.0")), {"E-XML Schemaversion 2.0, Pruefung auf leere Kontexte aktiv", kAktiv}},
        {boost::any(std::string("11.0")), {"E-XML Schemaversion 11.0, Pruefung auf leere Kontexte aktiv", kAktiv}},
        {boost::any(std::string("")), {"E-XML Schemaversion , Pruefung auf leere Kontexte aktiv", kAktiv}},
        {std::nullopt, {"Keine E-XML Schemaversion angegeben, Pruefung auf leere Kontexte inaktiv", kInaktiv}},
        {boost::any(13), {"Keine E-XML Schemaversion angegeben, Pruefung auf leere Kontexte inaktiv", kInaktiv}},
    };
    for (const Case& c : cases) {
        // New for each case, so the version of the previous case cannot linger when a case sets
        // none.
        FakeMeta m;
        if (c.version) m.set("eXMLSchemaSpecificationVersion", *c.version);
        FakeValidator v;
        v.meta = &m;
        ravo::host::hostLogger().clear();
        // Never run: construction alone writes the lines compared below. The comparison takes the
        // complete log, so an extra line or a changed order fails too.
        const ZalValidator step(v);
        std::vector<Line> expected;
        for (const auto& t : c.expected) expected.push_back({1, t});
        EXPECT_EQ(loggedLines(), expected) << c.expected.front();
    }
}

TEST_F(ValidationStepTest, ValidatorWithoutMetadataSwitchesTheCheckOffAndFailsTheRun) {
    // The constructor accepts a missing metadata object and reads it as no version given. Only
    // run() turns it into an error, and does so before check-all, which is why calls stays 0.
    validator.meta = nullptr;
    ZalValidator step(validator);
    EXPECT_EQ(loggedLines(),
              (std::vector<Line>{{1, "Keine E-XML Schemaversion angegeben, Pruefung auf leere Kontexte inaktiv"},
                                 {1, "Pruefung auf leere Kontexte explizit deaktiviert"}}));
    EXPECT_EQ(runStep(step), INTERN);
    EXPECT_TRUE(contains(loggedLines(), {4, "Der Validator liefert keine Metadaten"}));
    EXPECT_EQ(validator.calls, 0);
}

TEST_F(ValidationStepTest, TheActiveCheckReportsEmptyContextsAndTheInactiveOneDoesNot) {
    meta.addContainer("/EUER");
    // An entry whose name is a container name counts as an empty context. The fixture's
    // /EUER/Betrag is no container name and is not reported.
    block.addWert(new_id("/EUER", {1, 1}), "");
    for (const bool active : {true, false}) {
        // Set before a new step is built, since the decision is made at construction. With 2.0 the
        // block gives one finding and FEHLER; with 1.3 the same block passes with OK.
        meta.set("eXMLSchemaSpecificationVersion", std::string(active ? "2.0" : "1.3"));
        collector.detailedFindings.clear();
        ZalValidator step(validator);
        EXPECT_EQ(runStep(step), active ? FEHLER : OK);
        EXPECT_EQ(collector.detailedFindings.size(), active ? 1U : 0U);
    }
}

// ---------------------------------------------------------------------------
// The parameters handed to check-all.

TEST_F(ValidationStepTest, RuleKindFollowsTheProcessingObject) {
    // The rule kind stays REGELART_FEHLER when there is no processing object or when
    // ruleKindChoice is off, whatever allRules says. With the choice on, allRules selects between
    // REGELART_ALLE and REGELART_HINWEIS.
    struct Case {
        bool nullProcessing;
        bool ruleKindChoice;
        bool allRules;
        std::int32_t regelart;
        bool allRulesAsked;
    };
    const std::vector<Case> cases = {
        {false, false, true, kavrelrules_54_0::REGELART_FEHLER, false},
        {false, false, false, kavrelrules_54_0::REGELART_FEHLER, false},
        {false, true, false, kavrelrules_54_0::REGELART_HINWEIS, true},
        {false, true, true, kavrelrules_54_0::REGELART_ALLE, true},
        {true, true, true, kavrelrules_54_0::REGELART_FEHLER, false},
    };
    for (const Case& c : cases) {
        setProfile({{"ruleKindChoice", c.ruleKindChoice}, {"allRules", c.allRules}});
        // The second argument decides on the empty-context check directly, so the schema version
        // in the metadata plays no part.
        ZalValidator step(validator, false);
        // Placed between construction and run, so that the count below covers the run's own calls
        // only.
        ravo::host::clearRecordedCalls();
        EXPECT_EQ(runStep(step, block, c.nullProcessing ? nullptr : &processing), OK);
        EXPECT_EQ(validator.seenParameters.Regelart, c.regelart) << c.ruleKindChoice << c.allRules;
        const auto calls = ravo::host::recordedCalls();
        // Checks more than the resulting rule kind: where no choice is offered, the object must
        // not be asked at all.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ProcessingObject.isAllRules()"), c.allRulesAsked ? 1 : 0);
    }
}

TEST_F(ValidationStepTest, CheckAllReceivesTheBlockTheConditionsTheAdaptersAndTheParameters) {
    meta.set("eXMLSchemaSpecificationVersion", std::string("2.0"));  // check on: a wrapper exists
    ZalValidator step(validator);
    step.registerCondition("Bescheid_gewuenscht", std::make_unique<ravo::zal2::CheckBescheid>());
    ASSERT_EQ(runStep(step), OK);
    ASSERT_EQ(validator.calls, 1);

    EXPECT_EQ(validator.seenData, static_cast<IDaten*>(&block));  // the block, not its wrapper
    // The test registered one condition; the other, RAVO_DV_Freigabedatum_pruefen, comes from the
    // step itself.
    ASSERT_EQ(validator.seenConditions.size(), 2U);
    EXPECT_NE(dynamic_cast<ravo::zal2::CheckBescheid*>(validator.seenConditions.at("Bescheid_gewuenscht")), nullptr);
    EXPECT_NE(dynamic_cast<ravo::zal2::CheckFreigabedatumPruefen*>(
                  validator.seenConditions.at("RAVO_DV_Freigabedatum_pruefen")),
              nullptr);
    EXPECT_TRUE(validator.resultIsAdapter);
    EXPECT_TRUE(validator.loggerIsAdapter);

    const ValidierungsParameter& p = validator.seenParameters;
    EXPECT_TRUE(validator.defdatenIsImpl);
    EXPECT_TRUE(p.darstellungsInformation.isEmpty());
    EXPECT_EQ(p.Pruefmodus, 2);
    EXPECT_EQ(p.Regelart, kavrelrules_54_0::REGELART_ALLE);  // default profile: choice and all rules
    EXPECT_EQ(p.pruefzeitpunkt, kGermanNow);

    // Every condition saw the run's context while the rules ran ...
    for (const auto& [name, seen] : validator.seenContexts) {
        EXPECT_EQ(seen.processing, &processing) << name;
        EXPECT_EQ(seen.block, &block) << name;
        EXPECT_EQ(seen.context, &context) << name;
        EXPECT_EQ(seen.result, validator.seenResult) << name;
    }
    // ... and holds none of it after the run, when the adapter is gone.
    for (const auto& [name, condition] : validator.seenConditions) {
        // The conditions can still be read here because step, which owns them, is in scope until
        // the test ends.
        const auto* c = dynamic_cast<const ZalApplikationsbedingung*>(condition);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getResult(), nullptr) << name;
        EXPECT_EQ(c->getBlock(), nullptr) << name;
    }
}

TEST_F(ValidationStepTest, TheResultAdapterReadsThroughTheWrapperOnlyWhileEmptyContextsAreChecked) {
    // A finding on /EUER/Betrag names its repetition by the index field
    // /EUER/Kontext, which is itself a field-group name: the wrapper reads
    // it as "x", the plain block has no value for it.
    FakeContainer euer = meta_test::namedContainer("EUER");
    // euer refers to this field by pointer and the metadata refers to euer by pointer, so both
    // must stay alive through the runs below.
    const FakeFeld kontext = feldOf("/EUER/Kontext", "Kontext");
    euer.setIndexFields({&kontext});
    meta.set("ContainerListe", std::vector<const IMetaContainer*>{&euer});
    meta.addContainer("/EUER/Kontext");
    validator.script = {{Kind::Hinweis, "H1"}};
    for (const bool check : {true, false}) {
        collector.findings.clear();
        ZalValidator step(validator, check);
        // The code is the same with and without the check, because the block has no entry under a
        // group name. Only the context recorded with the finding differs.
        EXPECT_EQ(runStep(step), HINWEISE);
        ASSERT_EQ(collector.findings.size(), 1U);
        ASSERT_TRUE(collector.findings[0].record.context.has_value());
        EXPECT_EQ(*collector.findings[0].record.context,
                  (check ? iface::TextPairs{{"Kontext", "x"}} : iface::TextPairs{}));
    }
}

// ---------------------------------------------------------------------------
// The test date.

TEST_F(ValidationStepTest, TestDateFromTheSettings) {
    struct Case {
        std::optional<std::string> setting;
        bool testCase;
        HostStatusCode code;
        std::optional<ptime> checkDate;  // nullopt: check-all not called
        std::string line;                // expected line (level 2 or 4), empty for none
        // For messages whose ending the test does not fix: the logged line must start with the
        // given text and be longer than it, so a message without a reason fails.
        bool lineIsPrefix = false;
    };
    // With a test date set, a real case gives ECHTFALL whatever the form of the date: '2017013' is
    // ECHTFALL there and TESTDATUM_UNGUELTIG only in a test case. That text has 7 characters, one
    // short of the required 8. 20170231120000 is long enough but names 31 February. A date may
    // stop after the hour, 2017013112 meaning 12:00:00, or carry a fraction, .25 meaning 250
    // milliseconds.
    const std::vector<Case> cases = {
        {std::nullopt, false, OK, kGermanNow, kUnbekannt},
        {std::string(""), false, OK, kGermanNow, ""},
        {std::string("20170131120000"), true, OK, time_from_string("2017-01-31 12:00:00"), ""},
        {std::string("20170131120000.25"), true, OK, time_from_string("2017-01-31 12:00:00.250"), ""},
        {std::string("2017013112"), true, OK, time_from_string("2017-01-31 12:00:00"), ""},
        {std::string("20170131120000"), false, ECHTFALL, std::nullopt,
         "Wenn in den Einstellungen ein Test-Datum gesetzt ist, darf kein Echtfall übergeben werden."},
        {std::string("2017013"), false, ECHTFALL, std::nullopt,
         "Wenn in den Einstellungen ein Test-Datum gesetzt ist, darf kein Echtfall übergeben werden."},
        {std::string("2017013"), true, TESTDATUM_UNGUELTIG, std::nullopt,
         "Fehler beim Auswerten des Test-Datums '2017013': Das Test-Datum muss mindestens 8 Zeichen lang sein"},
        {std::string("20170231120000"), true, TESTDATUM_UNGUELTIG, std::nullopt,
         "Fehler beim Auswerten des Test-Datums '20170231120000': ", true},
        {std::string("2017-01-31 12:00"), true, TESTDATUM_UNGUELTIG, std::nullopt,
         "Fehler beim Auswerten des Test-Datums '2017-01-31 12:00': ", true},
    };
    for (const Case& c : cases) {
        const std::string label = c.setting.value_or("<keine>") + (c.testCase ? " Testfall" : " Echtfall");
        setProfile({{"testCase", c.testCase}}, c.setting);
        // The validator is shared by the cases, so its count has to start again for the
        // expectation of 0 or 1 to hold.
        validator.calls = 0;
        ZalValidator step(validator, false);
        EXPECT_EQ(runStep(step), c.code) << label;
        EXPECT_EQ(validator.calls, c.checkDate ? 1 : 0) << label;
        // The count is tested again because a failed EXPECT does not end the test, and without a
        // call seenParameters would still hold the date of an earlier case.
        if (c.checkDate && validator.calls == 1) {
            EXPECT_EQ(validator.seenParameters.pruefzeitpunkt, *c.checkDate) << label;
        }
        const auto lines = loggedLines();
        // The one line expected from a successful run is the unknown setting at level 2; the
        // messages of the failing runs are at level 4.
        const std::uint32_t level = c.code == OK ? 2U : 4U;
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
            // rfind with position 0 can match only at the start of the text, which makes it a
            // starts-with test.
            return l.level == level &&
                   (c.lineIsPrefix ? l.text.rfind(c.line, 0) == 0 && l.text.size() > c.line.size() : l.text == c.line);
        });
        if (!c.line.empty()) {
            EXPECT_TRUE(found) << label;
        }
        if (c.setting) {
            // A setting that is present must not be reported as unknown, even if its date is
            // unusable.
            EXPECT_FALSE(contains(lines, {2, kUnbekannt})) << label;
        }
    }
}

TEST_F(ValidationStepTest, WithoutSettingsTheCurrentTimeIsUsedAndNothingIsLogged) {
    // This profile would end in ECHTFALL if the step could read it. OK with the current time
    // therefore shows that the run went on without settings.
    setProfile({{"testCase", false}}, std::string("20170131120000"));
    ProcessingContext noHost(nullptr, &taxService);  // the settings factory answers null
    ZalValidator step(validator, false);
    ravo::host::hostLogger().clear();
    // Calls run() directly, because runStep would pass the fixture's context, which has a host.
    EXPECT_EQ(step.run(&processing, block, noHost, collector), OK);
    EXPECT_EQ(validator.seenParameters.pruefzeitpunkt, kGermanNow);
    EXPECT_FALSE(contains(loggedLines(), {2, kUnbekannt}));
}

TEST_F(ValidationStepTest, TheSettingsObjectsOfARunAreReleased) {
    ZalValidator step(validator, false);
    ravo::host::clearRecordedCalls();
    // Switched on for the run only and off again straight after it, because this is state of the
    // host and not of the fixture.
    ravo::host::setRecordSettingReads(true);
    runStep(step);
    ravo::host::setRecordSettingReads(false);
    const auto calls = ravo::host::recordedCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Settings.getText(test.datum)"), 1);
    // Each factory call must be matched by a destruction. Comparing the two counts checks this
    // without fixing how many settings objects a run may create.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SettingsFactory(context)"),
              std::count(calls.begin(), calls.end(), "Settings.~Settings()"));
}

TEST_F(ValidationStepTest, ARealCaseWithTestDateStopsBeforeTheEmptyContextCheck) {
    setProfile({{"testCase", false}}, std::string("20170131120000"));
    meta.addContainer("/EUER");
    // With the check on, this entry would by itself give a finding. ECHTFALL together with an
    // empty collector shows that the date is judged first.
    block.addWert(new_id("/EUER", {1, 1}), "");
    ZalValidator step(validator, true);
    EXPECT_EQ(runStep(step), ECHTFALL);
    EXPECT_TRUE(collector.detailedFindings.empty());
    // Stricter than the missing finding: the run stopped before the first metadata lookup, not
    // merely before the first report.
    EXPECT_TRUE(meta.asked.empty());
}

// ---------------------------------------------------------------------------
// Empty contexts.

TEST_F(ValidationStepTest, EveryEntryUnderAGroupNameIsReportedAsAnEmptyContext) {
    struct Case {
        bool declarationBlock;
        std::vector<std::string> paths;  // in iteration order
    };
    // The block's class decides how the same identifiers are shown. /EUER/AVEUR with indices {2,
    // 1} becomes AVEUR/2.1 in a declaration block, the last name followed by all indices, and
    // PFX/EUER[2]/AVEUR[1] in a plain block, the prefix and one index per level.
    const std::vector<Case> cases = {
        {true, {"EUER/1.1", "AVEUR/2.1"}},
        {false, {"PFX/EUER[1]", "PFX/EUER[2]/AVEUR[1]"}},
    };
    meta.addContainer("/EUER");
    meta.addContainer("/EUER/AVEUR");
    for (const Case& c : cases) {
        std::unique_ptr<ZALDaten> data;
        if (c.declarationBlock) {
            data = std::make_unique<ZALErklDaten>();
        } else {
            data = std::make_unique<ZALDaten>("PFX");
        }
        data->setNutzdatenTicket("T-9");
        data->addWert(new_id("/EUER", {1, 1}), "");
        data->addWert(new_id("/EUER/AVEUR", {2, 1}), "");
        // A field and no group name, so it adds nothing to the two findings expected below.
        data->addWert(new_id("/EUER/Betrag", {1, 1}), "100");
        collector.detailedFindings.clear();
        ZalValidator step(validator, true);
        EXPECT_EQ(runStep(step, *data, &processing), FEHLER);

        ASSERT_EQ(collector.detailedFindings.size(), 2U);
        const auto lines = loggedLines();
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string message = "Der Kontext '" + c.paths[i] + "' ist leer.";
            // The fourth text is firstIndex, the entry's first index: 1 for {1, 1} and 2 for {2,
            // 1}. lastIndex, the third text, stays empty.
            EXPECT_EQ(texts(collector.detailedFindings[i]),
                      (std::vector<std::string>{"T-9", c.paths[i], "", i == 0 ? "1" : "2", "", "", "",
                                                "formalePruefung", "kontextLeer", message}));
            EXPECT_TRUE(contains(lines, {2, message})) << message;
        }
        EXPECT_TRUE(contains(lines, {2, "Es wurden 2 Plausibilisierungsfehler gefunden"}));
        // Empty contexts do not stop the run; the rules are still called. The count runs on over
        // both cases, hence no exact number.
        EXPECT_GT(validator.calls, 0);
    }
}

// A group name met again (a repeated group) is reported at every entry, a
// field's name met again at none.
TEST_F(ValidationStepTest, EveryRepeatedEntryUnderAGroupNameIsReported) {
    meta.addContainer("/EUER/AVEUR");
    ZALErklDaten data;
    data.setNutzdatenTicket("T-9");
    data.addWert(new_id("/EUER/AVEUR", {1, 1}), "");
    data.addWert(new_id("/EUER/Betrag", {1, 1}), "100");
    // Group and field names alternate, so what was found out about a name has to be kept with that
    // name and not carried over to the next entry. Five entries give three findings, reported in
    // the order in which they were stored.
    data.addWert(new_id("/EUER/AVEUR", {1, 2}), "");
    data.addWert(new_id("/EUER/Betrag", {1, 2}), "200");
    data.addWert(new_id("/EUER/AVEUR", {1, 3}), "");
    ZalValidator step(validator, true);
    EXPECT_EQ(runStep(step, data, &processing), FEHLER);
    ASSERT_EQ(collector.detailedFindings.size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(collector.detailedFindings[i].findingCode, "kontextLeer");
        EXPECT_EQ(collector.detailedFindings[i].fieldName, "AVEUR/1." + std::to_string(i + 1));
    }
}

TEST_F(ValidationStepTest, AFailingMetadataAccessEndsTheRun) {
    // This is the one field in the fixture's block, so the empty-context check meets the failure
    // while looking it up. The logged line joins the field's name and the original message, and
    // check-all is not reached.
    meta.failOn("/EUER/Betrag", "Metadaten kaputt");
    ZalValidator step(validator, true);
    EXPECT_EQ(runStep(step), INTERN);
    EXPECT_TRUE(contains(
        loggedLines(),
        {4, "Unerwarteter Fehler beim Zugriff auf die Meta-Informationen zu \"/EUER/Betrag\" : Metadaten kaputt"}));
    EXPECT_EQ(validator.calls, 0);
}

// A block whose iterator hands out an identifier without indices.
class BrokenIteratorBlock : public ZALDaten {
public:
    BrokenIteratorBlock() : ZALDaten("") {}
    // The caller takes ownership of the iterator, as WrapperTest does by putting it into a
    // unique_ptr.
    kavrelrules_54_0::IDatenIterator* createIterator() const override { return new Iterator(); }

private:
    // Stands on its single entry from the start, and next() steps past it. That fits the use in
    // WrapperTest, which reads a value after hasNext() without calling next() first.
    class Iterator : public kavrelrules_54_0::IDatenIterator {
    public:
        bool hasNext() const override { return !done_; }
        void next() override { done_ = true; }
        const IIdentifier& getIdentifier() const override { return id_; }
        std::string getWert() const override { return ""; }

    private:
        bool done_ = false;
        ForeignIdentifier id_{"/EUER", {}};
    };
};

TEST_F(ValidationStepTest, AnInvalidFieldIdentifierEndsTheRun) {
    BrokenIteratorBlock broken;
    ZalValidator step(validator, true);
    EXPECT_EQ(runStep(step, broken, &processing), INTERN);
    EXPECT_TRUE(contains(loggedLines(), {4, "Daten-Iterator liefert einen ungueltigen Identifier"}));
    EXPECT_EQ(validator.calls, 0);
    // Without the check the identifiers are not examined here.
    ZalValidator unchecked(validator, false);
    // OK also depends on the fake, which reports its script and never walks the block itself.
    EXPECT_EQ(runStep(unchecked, broken, &processing), OK);
}

// ---------------------------------------------------------------------------
// Counting and the validator's failures.

TEST_F(ValidationStepTest, CountsBecomeTheStatusCode) {
    struct Case {
        std::vector<Scripted> script;
        int emptyContexts;
        HostStatusCode code;
        Line line;
    };
    // Errors are the reported Fehler findings plus the empty contexts, and that sum appears in the
    // line: two Fehler and one empty context give 3. A single error is enough for FEHLER, so one
    // hint with one empty context is counted as 1 error and not as HINWEISE. Findings of kind Info
    // enter neither count.
    const std::vector<Case> cases = {
        {{}, 0, OK, {1, kKeineFehler}},
        {{{Kind::Info, "I1"}, {Kind::Info, "I2"}}, 0, OK, {1, kKeineFehler}},
        {{{Kind::Hinweis, "H1"}, {Kind::Hinweis, "H2"}, {Kind::Info, "I1"}},
         0,
         HINWEISE,
         {2, "Es wurden 2 Hinweise gefunden"}},
        {{{Kind::Hinweis, "H1"}, {Kind::Fehler, "F1"}},
         0,
         FEHLER,
         {2, "Es wurden 1 Plausibilisierungsfehler gefunden"}},
        {{{Kind::Fehler, "F1"}, {Kind::Fehler, "F2"}}, 1, FEHLER, {2, "Es wurden 3 Plausibilisierungsfehler gefunden"}},
        {{{Kind::Hinweis, "H1"}}, 1, FEHLER, {2, "Es wurden 1 Plausibilisierungsfehler gefunden"}},
        {{}, 1, FEHLER, {2, "Es wurden 1 Plausibilisierungsfehler gefunden"}},
        {{{Kind::Fehler, "testIDNummer"}}, 0, FEHLER, {2, "Es wurden 1 Plausibilisierungsfehler gefunden"}},
    };
    meta.addContainer("/EUER");
    for (const Case& c : cases) {
        // A new block per case, because an empty context added for one case would otherwise be
        // counted again in the next.
        ZALErklDaten data;
        data.addWert(new_id("/EUER/Betrag", {1, 1}), "100");
        if (c.emptyContexts > 0) data.addWert(new_id("/EUER", {1, 1}), "");
        validator.script = c.script;
        ZalValidator step(validator, true);
        EXPECT_EQ(runStep(step, data, &processing), c.code) << c.line.text;
        EXPECT_TRUE(contains(loggedLines(), c.line)) << c.line.text;
    }
}

TEST_F(ValidationStepTest, AFailedValidatorRunGivesTheInternalErrorAndKeepsEarlierFindings) {
    validator.script = {{Kind::Fehler, "F1"}};
    validator.failure = Failure::ValidatorException;
    // Both settings are tried because the result adapter reads through the wrapper in one and from
    // the plain block in the other; a failure must end alike in both.
    for (const bool check : {true, false}) {
        collector.findings.clear();
        ZalValidator step(validator, check);
        EXPECT_EQ(runStep(step), INTERN);
        EXPECT_TRUE(contains(loggedLines(), {4, "Aufruf des Validators scheiterte: Regelwerk kaputt"}));
        // F1 reached the collector before the throw, and the failed run does not take it back.
        EXPECT_EQ(collector.findings.size(), 1U);
    }
}

TEST_F(ValidationStepTest, OtherExceptionsOfTheValidatorPassOn) {
    // A plain runtime error is not the validator's failure: it passes on as
    // well, to the service boundary, and so does a run out of memory.
    for (const Failure failure : {Failure::LogicError, Failure::RuntimeError, Failure::OutOfMemory}) {
        validator.failure = failure;
        ZalValidator step(validator, true);
        // The test asks only that the exception leaves run(); std::exception is the base shared by
        // all three kinds.
        EXPECT_THROW(runStep(step), std::exception);
        EXPECT_FALSE(contains(loggedLines(), {4, "Aufruf des Validators scheiterte: Regelwerk kaputt"}));
        for (const auto& [name, condition] : validator.seenConditions) {
            // The run's context must be taken from the conditions even when run() is left by an
            // exception, otherwise they would keep pointing to an adapter that is gone. The step's
            // own condition is in the map, so the loop does check something although the test
            // registers none.
            EXPECT_EQ(dynamic_cast<const ZalApplikationsbedingung*>(condition)->getResult(), nullptr) << name;
        }
    }
}

// ---------------------------------------------------------------------------
// The step in the tree.

TEST_F(ValidationStepTest, CountsItselfAsALeafStep) {
    const ZalValidator step(validator, false);
    // A leaf has no children to add, so it answers 1 for its own full type name and 0 for a
    // different one.
    EXPECT_EQ(step.countStepsOfType("ravo::zal2::ZalValidator"), 1U);
    EXPECT_EQ(step.countStepsOfType("ravo::zal2::CheckVorsatz"), 0U);
}

TEST_F(ValidationStepTest, DestroyingTheStepDestroysItsConditions) {
    // Counts destructions through a reference to a counter outside the step's scope, so that the
    // number can still be read when the step is gone.
    class Noting : public ZalApplikationsbedingung {
    public:
        explicit Noting(int& destroyed) : destroyed_(destroyed) {}
        ~Noting() override { ++destroyed_; }
        bool evaluate(IDaten*, const IIdentifier&, kavrelrules_54_0::IdentifierPointerSet&,
                      kavrelrules_54_0::IdentifierPointerSet&, ILogger*) override {
            return true;
        }

    private:
        int& destroyed_;
    };
    int destroyed = 0;
    {
        ZalValidator step(validator, false);
        step.registerCondition("A", std::make_unique<Noting>(destroyed));
        // The name is used twice on purpose. Whatever the step does with the first object, both
        // must have been destroyed exactly once when the scope ends, so a leaked one would leave
        // the count at 1.
        step.registerCondition("A", std::make_unique<Noting>(destroyed));
    }
    EXPECT_EQ(destroyed, 2);
}

// ---------------------------------------------------------------------------
// The block wrappers.

class WrapperTest : public model_test::LoggerFixture {
protected:
    WrapperTest() {
        // /EUER is a group name and /EUER/Betrag is not. The reads below rely on this: gruppe
        // reads as "x" and betrag as its stored value.
        meta.addContainer("/EUER");
        // Both blocks are filled alike through the base class, so the tests can expect the same
        // answers from both wrappers.
        for (ZALDaten* b : {static_cast<ZALDaten*>(&erkl), static_cast<ZALDaten*>(&daten)}) {
            b->setNutzdatenTicket("T-1");
            b->setEmpfaenger("9198");
            b->addWert(&betrag, "100");
        }
        erkl.addPrivateKennnummer(betrag, "PK-1");
        erkl.setStNr("1234567890");
    }

    // The blocks are given the address of betrag, so it is declared before them and destroyed
    // after them.
    const ZALIdentifier betrag{"/EUER/Betrag", {1, 2}};
    const ZALIdentifier gruppe{"/EUER", {1, 1}};
    FakeMeta meta;
    ZALErklDaten erkl;
    ZALDaten daten{"PFX"};
};

TEST_F(WrapperTest, ReadsComeFromTheWrappedBlockAndGroupNamesReadAsX) {
    // Built before the changes below. What a wrapper copied at this point keeps the old value, and
    // what it passes on shows the new one.
    ZALErklDatenWrapper w1(erkl, meta);
    ZALDatenWrapper w2(daten, meta);
    // Changes after the copy show which reads go to the wrapped block.
    erkl.addWert(&betrag, "200");
    daten.addWert(&betrag, "200");
    erkl.setNutzdatenTicket("T-2");
    daten.setNutzdatenTicket("T-2");
    erkl.setEmpfaenger("1116");
    daten.setEmpfaenger("1116");
    erkl.addPrivateKennnummer(ZALIdentifier("/EUER/Neu", {1, 1}), "PK-2");

    for (const ZALDaten* w : {static_cast<const ZALDaten*>(&w1), static_cast<const ZALDaten*>(&w2)}) {
        EXPECT_EQ(w->getWert(&betrag), "200");
        EXPECT_EQ(w->getWert(&gruppe), "x");
        EXPECT_EQ(w->getWert(nullptr), "");
        EXPECT_EQ(w->getNutzdatenTicket(), "T-2");
        EXPECT_EQ(w->getEmpfaenger(), "9198");  // the copy's own
        EXPECT_TRUE(w->getWerte().empty());     // the values are not copied
        std::unique_ptr<kavrelrules_54_0::IDatenIterator> it(w->createIterator());
        ASSERT_TRUE(it->hasNext());
        // The iterator walks the wrapped block as well: the wrapper holds no values of its own,
        // yet an entry with the new value is found.
        EXPECT_EQ(it->getWert(), "200");
    }
    // This number was added after the copy was made, so the answer can only come from the wrapped
    // block.
    EXPECT_EQ(w1.getPrivateKennnummer(ZALIdentifier("/EUER/Neu", {1, 1})), "PK-2");
    EXPECT_EQ(w1.getStNr(), "1234567890");  // a header value, held among the field values
    EXPECT_EQ(w1.formatPfad(&betrag), erkl.formatPfad(&betrag));
    // The indices {1, 2} are spread over the two levels of the name, 1 for EUER and 2 for Betrag.
    EXPECT_EQ(w2.formatPfad(&betrag), "PFX/EUER[1]/Betrag[2]");
    // Equal to the wrapper's own path here, because wrapper and block share the prefix PFX.
    EXPECT_EQ(w2.formatPfadDesOriginals(&betrag), daten.formatPfad(&betrag));
}

TEST_F(WrapperTest, StoringAValueIsRefusedAndLeavesBothBlocksUnchanged) {
    ZALErklDatenWrapper w1(erkl, meta);
    ZALDatenWrapper w2(daten, meta);
    for (ZALDaten* w : {static_cast<ZALDaten*>(&w1), static_cast<ZALDaten*>(&w2)}) {
        // Caught by hand so that the message can be compared too. Without ADD_FAILURE an addWert
        // that simply returned would go unnoticed at this point.
        try {
            w->addWert(&betrag, "300");
            ADD_FAILURE() << "addWert did not throw";
        } catch (const std::runtime_error& e) {
            // Both wrappers give this same text; the one for ZALErklDaten also names
            // ZALDatenWrapper.
            EXPECT_STREQ(e.what(), "Die Methode 'addWert()' wird vom ZALDatenWrapper nicht unterstuetzt");
        }
        // Reads through the wrapper, while the two checks after the loop ask the wrapped blocks
        // directly. Together they show that the refused value was stored in neither.
        EXPECT_EQ(w->getWert(&betrag), "100");
    }
    EXPECT_EQ(erkl.getWert(&betrag), "100");
    EXPECT_EQ(daten.getWert(&betrag), "100");
}

}  // namespace
