// The validator's check-all over the data type's own rule tables: the formal
// check and the rules of the requested rule kind reach the result, the
// failure of an unknown rule kind is logged and passed on, the set-up is made
// once, and a field of
// another occurrence than 1, in any data part, never passes unchecked.

#include "rules-generated/KXValidator_ravo_77_2016.h"
#include "rules-generated/R_ravo_77_2016.h"
#include "rules-generated/tables/DataTypeTables.h"
#include "rules-runtime/data/SingleValueAdapters.h"
#include "testing/FakeRuntime.h"

#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kavrelrules_54_0;
using ravo_77_2016::KXValidator_ravo_77_2016;

class ValidatorCheckAll : public ::testing::Test {
protected:
    void give(const std::string& name, const std::string& value, std::vector<int> indices = {1, 1}, int usb = -2) {
        const RtExternalIdentifier id(name, std::move(indices), usb);
        daten.addWert(&id, value);
    }

    void check(int regelart) {
        ValidierungsParameter parameters;
        parameters.Pruefmodus = 2;
        parameters.Regelart = regelart;
        parameters.pruefzeitpunkt = boost::posix_time::time_from_string("2017-01-31 12:00:00");
        validator.checkAll(&daten, {}, &ergebnis, parameters, &logger);
    }

    // The numbers of the rule findings of that kind ("Fehler", "Hinweis").
    std::set<std::string> ruleNumbers(const std::string& kind) const {
        std::set<std::string> numbers;
        for (const runtime_test::Finding& f : ergebnis.findings) {
            if (f.rulePath != "formalePruefung" && f.kind == kind) numbers.insert(f.ruleNumber);
        }
        return numbers;
    }

    std::vector<std::string> formalKeys() const {
        std::vector<std::string> keys;
        for (const runtime_test::Finding& f : ergebnis.findings) {
            if (f.rulePath == "formalePruefung") keys.push_back(f.ruleNumber);
        }
        return keys;
    }

    KXValidator_ravo_77_2016 validator;
    DatenImpl daten;
    runtime_test::RecordingErgebnis ergebnis;
    runtime_test::RecordingLogger logger;
};

// Private car use without any travel cost is an error on line 63 and a hint
// on the private car use; a four-digit postcode is an error of its own.
TEST_F(ValidatorCheckAll, TheRuleKindChoosesTheRulesThatReport) {
    struct Case {
        int regelart;
        std::set<std::string> errorsAmong;  // these among the error findings
        std::set<std::string> hintsAmong;
        bool errors;
        bool hints;
    };
    const Case cases[] = {
        {0, {"600562", "600014"}, {}, true, false},
        {1, {}, {"600577"}, false, true},
        {2, {}, {}, false, false},
        {3, {"600562", "600014"}, {"600577"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Regelart " + std::to_string(c.regelart));
        daten = DatenImpl();
        ergebnis.findings.clear();
        give("Zeitraum", "2016");
        give("6000901", "1000,00");
        give("6000024", "9152");
        check(c.regelart);
        const std::set<std::string> errors = ruleNumbers("Fehler");
        const std::set<std::string> hints = ruleNumbers("Hinweis");
        EXPECT_EQ(!errors.empty(), c.errors);
        EXPECT_EQ(!hints.empty(), c.hints);
        EXPECT_TRUE(std::includes(errors.begin(), errors.end(), c.errorsAmong.begin(), c.errorsAmong.end()));
        EXPECT_TRUE(std::includes(hints.begin(), hints.end(), c.hintsAmong.begin(), c.hintsAmong.end()));
        EXPECT_EQ(formalKeys(), std::vector<std::string>{}) << "the values are formally right";
    }
}

TEST_F(ValidatorCheckAll, AFindingCarriesTheRulesPathNumberFieldAndMessage) {
    give("6000024", "9152");
    check(REGELART_FEHLER);
    const runtime_test::Finding expected{"Fehler",
                                         "/EUER/AnlEÜR801/AllgemeineAngaben/Euer_600014",
                                         "600014",
                                         {"/EUER/AnlEÜR801/6000024", {1, 1}, -2},
                                         "Die PLZ bei den Adressangaben zum Betrieb ist fünfstellig anzugeben."};
    EXPECT_NE(std::find(ergebnis.findings.begin(), ergebnis.findings.end(), expected), ergebnis.findings.end());
}

TEST_F(ValidatorCheckAll, AnUnknownRuleKindIsLoggedAndPassedOnBeforeAnyRuleRuns) {
    for (const bool errorLogging : {true, false}) {
        SCOPED_TRACE(errorLogging ? "error logging on" : "error logging off");
        logger = runtime_test::RecordingLogger(errorLogging ? std::set<std::string>{"error"} : std::set<std::string>{});
        ergebnis.findings.clear();
        give("6000024", "9152");
        try {
            check(7);
            ADD_FAILURE() << "rule kind 7 was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Regelart 7 wird nicht unterstuetzt.");
        }
        EXPECT_TRUE(ruleNumbers("Fehler").empty()) << "no rule ran";
        std::vector<runtime_test::LogLine> errors;
        for (const runtime_test::LogLine& line : logger.lines) {
            if (line.level == "error") errors.push_back(line);
        }
        if (errorLogging) {
            EXPECT_EQ(errors, (std::vector<runtime_test::LogLine>{
                                  {"error",
                                   "Unerwarteter Fehler in Validator_ravo_77_2016::checkAll(): Regelart 7 wird "
                                   "nicht unterstuetzt."}}));
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST_F(ValidatorCheckAll, TheRuleSetObjectIsMadeOnceAndKeptAcrossChecks) {
    EXPECT_EQ(validator.ruleSet(), nullptr);
    check(REGELART_ALLE);
    const ravo_77_2016::R_ravo_77_2016* first = validator.ruleSet();
    ASSERT_NE(first, nullptr);
    check(REGELART_ALLE);
    EXPECT_EQ(validator.ruleSet(), first);
    EXPECT_EQ(validator.getMeta(), validator.getMeta());
}

// With information logging, every rule call of the lists that run writes one
// timing line: the part-independent lists with the index 0, the header's
// without an index; no data part but the header is present.
TEST_F(ValidatorCheckAll, EveryRuleCallOfTheListsThatRunIsTimed) {
    logger = runtime_test::RecordingLogger({"info"});
    give("Zeitraum", "2016");
    check(REGELART_ALLE);
    const kavrelrules_54_0::rules::RuleSet& set = validator.ruleSet()->interpreter().ruleSet();
    std::size_t partIndependent = 0;
    std::size_t header = 0;
    for (const kavrelrules_54_0::rules::RunList& list : set.runLists) {
        for (const kavrelrules_54_0::rules::RunEntry& entry : set.runEntries.slice(list.entries)) {
            if (entry.rule < 0) continue;
            if (list.dataPart == nullptr) ++partIndependent;
            if (list.dataPart != nullptr && std::string(list.dataPart) == "Vorsatzdat") ++header;
        }
    }
    const std::regex indexed(R"(mvk_\w+\(0\): \d+ microsec)");
    const std::regex plain(R"(mvk_Vorsatzdaten_\w+: \d+ microsec)");
    std::size_t indexedLines = 0;
    std::size_t plainLines = 0;
    for (const runtime_test::LogLine& line : logger.lines) {
        if (line.level != "info" || line.text.rfind("mvk_", 0) != 0) continue;
        if (std::regex_match(line.text, indexed)) {
            ++indexedLines;
        } else if (std::regex_match(line.text, plain)) {
            ++plainLines;
        } else {
            ADD_FAILURE() << line.text;
        }
    }
    EXPECT_EQ(indexedLines, partIndependent);
    EXPECT_EQ(plainLines, header);
    EXPECT_GT(partIndependent, 80u);
    EXPECT_EQ(header, 5u);
}

// The rules visit occurrence 1 of every data part only. Any field of the
// data type given at occurrence 2 is a formal finding of its own, and no rule
// reports on an occurrence 2.
TEST_F(ValidatorCheckAll, EveryFieldAtOccurrenceTwoIsAFormalFinding) {
    std::vector<std::string> names;
    for (auto chunks = ravo_77_2016::fieldTableChunks(); *chunks != nullptr; ++chunks) {
        for (const GeneratedFieldRecord* record = *chunks; record->path != nullptr; ++record) {
            const std::string path = record->path;
            const bool participant =
                path.rfind("/SE/", 0) == 0 || path.rfind("/AVSE/", 0) == 0 || path.rfind("/ER/", 0) == 0;
            give(record->uniqueName, "1", {2, 1}, participant ? 1 : -2);
            names.emplace_back(record->uniqueName);
        }
    }
    ASSERT_GT(names.size(), 800u);
    check(REGELART_ALLE);
    std::map<std::string, std::vector<std::string>> keysByField;
    for (const runtime_test::Finding& f : ergebnis.findings) {
        if (f.rulePath == "formalePruefung") {
            keysByField[std::get<0>(f.field)].push_back(f.ruleNumber);
        } else {
            EXPECT_NE(std::get<1>(f.field).front(), 2) << f.rulePath << " reports on occurrence 2";
        }
    }
    for (const std::string& name : names) {
        const std::vector<std::string>& keys = keysByField[name];
        EXPECT_NE(std::find(keys.begin(), keys.end(), "zuGrosseLfdNummer"), keys.end()) << name;
    }
}

}  // namespace
