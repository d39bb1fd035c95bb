// The walks that follow the data give what the plain walks give: every
// declaration is checked twice, by the reader, the validation step and the
// module's validator, once with WalkMode::DataDriven (rules over rows visit
// the rows of their row keys, reference walks over rows the rows that hold a
// value) and once with WalkMode::Plain (every row up to the row count), and
// the findings, formal and of every rule, must be the same in the same order,
// field, instance, row, number and text alike. The declarations are every
// case of the rule-case corpus, and a few hundred made at random: 0 to 50
// participants, fields the rules read, in rows 1 to 99, with valid values,
// values the formal check rejects and absent ones.

#include "RuleCaseFiles.h"
#include "io/ErklaerungssteuerReader.h"
#include "plugin/model/ZALErklDaten.h"
#include "plugin/validation/ApplikationsBedingungen.h"
#include "plugin/validation/ValidationStep.h"
#include "ravo/host/HostObjects.h"
#include "ravo/host/HostProfile.h"
#include "ravo/host/HostRequest.h"
#include "ravo/host/StandInHost.h"
#include "rules-generated/GeneratedRules.h"
#include "rules-generated/KXValidator_ravo_77_2016.h"
#include "rules-generated/Meta_ravo_77_2016.h"
#include "rules-runtime/eval/WalkMode.h"
#include "rules-runtime/formats/FormatDefinitionZahl.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "testing/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using kavrelrules_54_0::WalkMode;
using kavrelrules_54_0::WalkModeScope;
using rule_cases::FieldKey;

const ravo_77_2016::KXValidator_ravo_77_2016& validator() {
    static const ravo_77_2016::KXValidator_ravo_77_2016 instance;
    return instance;
}

kavrelrules_54_0::IMetaDataValidierung& metadata() {
    return *ravo_77_2016::Meta_ravo_77_2016::instance().getMetaDataValidierung();
}

std::string valueOf(const ravo::host::ErrorRecord& record, const char* name) {
    const auto it = record.values.find(name);
    return it == record.values.end() ? std::string() : it->second;
}

class WalkEquivalence : public model_test::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ravo::host::HostProfile profile = ravo::host::HostProfile::defaults();
        profile.flags["ruleKindChoice"] = true;
        profile.flags["allRules"] = true;
        profile.flags["testCase"] = true;
        profile.settings[ravo::zal2::kTestDatumSettingKey] = "20170131120000";
        ravo::host::setActiveProfile(profile);
    }

    // Every finding of the check, formal and of the rules, in the order reported.
    std::vector<std::string> findings(const std::string& xml, WalkMode mode) {
        const WalkModeScope scope(mode);
        ravo::zal2::ZALErklDaten block;
        ravo::zal2::ErklaerungssteuerReader reader(&hostContext_);
        if (reader.readErklXmlDaten(block, 0, xml, validator().getMeta()) != 0) {
            return {"the reader refused the declaration: " + reader.getErrorText()};
        }
        ravo::zal2::ZalValidator step(validator());
        step.registerCondition("Bescheid_gewuenscht", std::make_unique<ravo::zal2::CheckBescheid>());
        ravo::host::TaxNumberService taxNumbers;
        ravo::zal2::ProcessingContext context(&hostContext_, &taxNumbers);
        ravo::host::ProcessingObject processing;
        ravo::host::ErrorCollector collector;
        std::vector<std::string> out{"status " + std::to_string(step.run(&processing, block, context, collector))};
        for (const ravo::plugin2::iface::DetailedFinding& f : collector.detailedFindings) {
            out.push_back("detailed " + f.findingCode + " " + f.fieldName);
        }
        for (const ravo::host::Finding& f : collector.findings) {
            std::string text = f.kind;
            for (const char* name : {"ruleName", "errorId", "field", "firstIndex", "lastIndex", "usb", "text"}) {
                text += " | " + valueOf(f.record, name);
            }
            out.push_back(std::move(text));
        }
        return out;
    }

    // Checks both ways; the number of findings of the data-driven check.
    std::size_t expectSameFindings(const std::string& xml, const std::string& what) {
        const std::vector<std::string> dataDriven = findings(xml, WalkMode::DataDriven);
        const std::vector<std::string> plain = findings(xml, WalkMode::Plain);
        EXPECT_EQ(dataDriven, plain) << what << "\n" << xml;
        return dataDriven.size();
    }

    ravo::host::HostContext hostContext_;
};

TEST_F(WalkEquivalence, EveryRuleCaseGivesTheSameFindingsBothWays) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(RAVO_RULE_CASES_DIR)) {
        if (entry.path().extension() == ".cases") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::size_t cases = 0;
    for (const std::filesystem::path& path : files) {
        const rule_cases::CaseFile file = rule_cases::readCaseFile(path.string());
        for (const rule_cases::Case& c : file.cases) {
            expectSameFindings(rule_cases::declarationXml(file.fieldsOf(c), "EUER-2016-0001"),
                               path.filename().string() + ": " + c.name);
            ++cases;
        }
    }
    EXPECT_GT(cases, 0u);
}

// The fields the rules read, with what the field table says of them.
struct FieldFacts {
    std::string name;
    int maxRow = 1;
    bool participant = false;  // a field of the participant annexes
    bool number = false;
};

std::vector<FieldFacts> fieldsTheRulesRead() {
    const kavrelrules_54_0::rules::RuleSet& set = ravo_77_2016::generatedRuleSet();
    std::set<std::string> names;
    for (const kavrelrules_54_0::rules::FieldRefSpec& spec : set.refs) names.insert(spec.name);
    std::vector<FieldFacts> out;
    kavrelrules_54_0::IMetaDataValidierung& meta = metadata();
    for (const std::string& name : names) {
        if (!meta.isField(name) || rule_cases::isHeaderAttribute(name) || rule_cases::isHeaderElement(name)) continue;
        FieldFacts f{name};
        const std::vector<long>& maxIndices = meta.getMaxIndicesByName(name);
        f.maxRow = maxIndices.empty() ? 1 : static_cast<int>(maxIndices.back());
        f.participant = meta.getMaxUSB(name) != -2;
        f.number =
            dynamic_cast<const kavrelrules_54_0::FormatDefinitionZahl*>(meta.getFormatDefinition(name)) != nullptr;
        out.push_back(std::move(f));
    }
    return out;
}

// A declaration made at random: some of the fields the rules read, those of
// the participant annexes for some of the participants, rows at random with
// more weight on the first ones, values valid, rejected or left out.
std::map<FieldKey, std::string> randomDeclaration(std::mt19937& random, const std::vector<FieldFacts>& fields) {
    std::map<FieldKey, std::string> out;
    const int participants = std::uniform_int_distribution<int>(0, 50)(random);
    const int picks = std::uniform_int_distribution<int>(1, 60)(random);
    std::uniform_int_distribution<std::size_t> anyField(0, fields.size() - 1);
    std::uniform_int_distribution<int> percent(1, 100);
    for (int k = 0; k < picks; ++k) {
        const FieldFacts& f = fields[anyField(random)];
        int instances = 1;
        if (f.participant) {
            if (participants == 0) continue;
            instances = std::uniform_int_distribution<int>(1, std::min(participants, 8))(random);
        }
        for (int i = 0; i < instances; ++i) {
            const int usb = f.participant ? std::uniform_int_distribution<int>(1, participants)(random) : -2;
            const int rows = f.maxRow > 1 ? std::uniform_int_distribution<int>(1, 4)(random) : 1;
            for (int r = 0; r < rows; ++r) {
                int row = 1;
                if (f.maxRow > 1) {
                    const int p = percent(random);
                    row = p <= 50 ? std::uniform_int_distribution<int>(1, 5)(random)
                                  : std::uniform_int_distribution<int>(1, std::min(f.maxRow, 99))(random);
                }
                const int kind = percent(random);
                std::string value;
                if (kind <= 75) {
                    value = f.number ? std::to_string(std::uniform_int_distribution<int>(0, 3000)(random)) + ",00"
                                     : "Eintrag " + std::to_string(row);
                } else if (kind <= 85) {
                    value = f.number ? "-" + std::to_string(std::uniform_int_distribution<int>(1, 99)(random)) + ",50"
                                     : "1";
                } else if (kind <= 95) {
                    value = f.number ? "abc" : "";  // rejected
                } else {
                    continue;  // absent
                }
                out[FieldKey{f.name, row, usb}] = value;
            }
        }
    }
    // Every participant gives its name in Anlage SE, so that its instance exists.
    for (int usb = 1; usb <= participants; ++usb)
        out[FieldKey{"6300001", 1, usb}] = "Beteiligte " + std::to_string(usb);
    return out;
}

// 300 declarations in ten shards of 30, each with its own seed, so that the
// shards run side by side; under the sanitizers, where the plain walks of
// the large declarations take long, the first 10 of each shard.
#if defined(__SANITIZE_ADDRESS__)
#define RAVO_WALK_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAVO_WALK_TEST_SANITIZED 1
#endif
#endif
#ifdef RAVO_WALK_TEST_SANITIZED
constexpr int kPerShard = 10;
#else
constexpr int kPerShard = 30;
#endif
class RandomDeclarations : public WalkEquivalence, public ::testing::WithParamInterface<int> {};

TEST_P(RandomDeclarations, GiveTheSameFindingsBothWays) {
    static const std::vector<FieldFacts> fields = fieldsTheRulesRead();
    ASSERT_FALSE(fields.empty());
    const int shard = GetParam();
    std::mt19937 random(static_cast<std::mt19937::result_type>(20161231 + shard));
    std::size_t findingsSeen = 0;
    for (int n = 0; n < kPerShard; ++n) {
        const std::string xml = rule_cases::declarationXml(randomDeclaration(random, fields), "EUER-2016-0001");
        findingsSeen +=
            expectSameFindings(xml, "declaration " + std::to_string(n) + " of shard " + std::to_string(shard));
        if (HasFailure()) break;
    }
    // The declarations give the rules something to find.
    EXPECT_GT(findingsSeen, static_cast<std::size_t>(kPerShard) * 2);
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomDeclarations, ::testing::Range(0, 10),
                         [](const auto& info) { return "Shard" + std::to_string(info.param); });

}  // namespace
