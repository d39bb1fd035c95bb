// The behaviour of every rule family, from its case file: each case is a
// declaration written in the full XML form, read by the module's reader into
// a declaration block and checked by the validation step with the module's
// validator (formal check and every built rule), as a request is checked.
// The formal findings and the findings of the rules the file names must be
// the case's expected ones, in order.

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
#include "testing/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using rule_cases::Case;
using rule_cases::CaseFile;
using rule_cases::Expected;
using rule_cases::FieldKey;

// The reference time of every case ("today" of the rules).
const char* const kTestDate = "20170131120000";

// One case of one file; a file that cannot be read is one failing entry.
struct CaseParam {
    std::string fileName;
    std::shared_ptr<const CaseFile> file;
    std::size_t index = 0;
    std::string caseName;
    std::string readError;
};

// Shown by gtest for a failing case.
[[maybe_unused]] void PrintTo(const CaseParam& param, std::ostream* out) {
    *out << param.fileName << ".cases case " << (param.index + 1) << " \"" << param.caseName << "\"";
}

std::vector<CaseParam> caseParams() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(RAVO_RULE_CASES_DIR)) {
        if (entry.path().extension() == ".cases") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<CaseParam> params;
    for (const std::string& name : names) {
        const std::string path = std::string(RAVO_RULE_CASES_DIR) + "/" + name + ".cases";
        try {
            auto file = std::make_shared<const CaseFile>(rule_cases::readCaseFile(path));
            for (std::size_t k = 0; k < file->cases.size(); ++k) {
                params.push_back(CaseParam{name, file, k, file->cases[k].name, {}});
            }
        } catch (const std::exception& e) {
            params.push_back(CaseParam{name, nullptr, 0, "unreadable", e.what()});
        }
    }
    return params;
}

const ravo_77_2016::KXValidator_ravo_77_2016& validator() {
    static const ravo_77_2016::KXValidator_ravo_77_2016 instance;
    return instance;
}

std::string expectedText(const Expected& e) {
    if (e.formal) return "formal " + e.rule + " " + rule_cases::textOf(e.field);
    return e.rule + " " + e.kind + " " + rule_cases::textOf(e.field) + " \"" + e.message + "\"";
}

std::string valueOf(const ravo::host::ErrorRecord& record, const char* name) {
    const auto it = record.values.find(name);
    return it == record.values.end() ? std::string() : it->second;
}

FieldKey fieldOf(const ravo::host::ErrorRecord& record) {
    FieldKey key{valueOf(record, "field")};
    const std::string row = valueOf(record, "lastIndex");
    const std::string usb = valueOf(record, "usb");
    key.row = row.empty() ? 1 : std::stoi(row);
    key.usb = usb.empty() ? -2 : std::stoi(usb);
    return key;
}

class RuleCases : public model_test::HostFixture, public ::testing::WithParamInterface<CaseParam> {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ravo::host::HostProfile profile = ravo::host::HostProfile::defaults();
        profile.flags["ruleKindChoice"] = true;
        profile.flags["allRules"] = true;
        profile.flags["testCase"] = true;
        profile.settings[ravo::zal2::kTestDatumSettingKey] = kTestDate;
        ravo::host::setActiveProfile(profile);
    }

    // The findings of the case that count: every formal finding, then those
    // of the file's rules, in the order the check reported them.
    std::vector<std::string> run(const CaseFile& file, const Case& c) {
        const std::string xml = rule_cases::declarationXml(file.fieldsOf(c), "EUER-2016-0001");
        ravo::zal2::ZALErklDaten block;
        ravo::zal2::ErklaerungssteuerReader reader(&hostContext_);
        const auto read = reader.readErklXmlDaten(block, 0, xml, validator().getMeta());
        if (read != 0) {
            ADD_FAILURE() << "the reader refused the case (" << read << "): " << reader.getErrorText() << "\n" << xml;
            return {};
        }
        ravo::zal2::ZalValidator step(validator());
        step.registerCondition("Bescheid_gewuenscht", std::make_unique<ravo::zal2::CheckBescheid>());
        ravo::host::TaxNumberService taxNumbers;
        ravo::zal2::ProcessingContext context(&hostContext_, &taxNumbers);
        ravo::host::ProcessingObject processing;
        ravo::host::ErrorCollector collector;
        const auto status = step.run(&processing, block, context, collector);
        if (status != 0 && status != 610001002 && status != 610001003) {
            ADD_FAILURE() << "the validation step ended with " << status;
        }

        std::vector<std::string> formal;
        std::vector<std::string> rules;
        for (const ravo::plugin2::iface::DetailedFinding& f : collector.detailedFindings) {
            formal.push_back("formal " + f.findingCode + " " + f.fieldName);
        }
        for (const ravo::host::Finding& f : collector.findings) {
            const std::string path = valueOf(f.record, "ruleName");
            const std::string rule = path.substr(path.rfind('/') + 1);
            const FieldKey field = fieldOf(f.record);
            std::string occurrence = valueOf(f.record, "firstIndex");
            occurrence = occurrence == "1" ? std::string() : " occurrence " + occurrence;
            if (path == "formalePruefung") {
                formal.push_back("formal " + valueOf(f.record, "errorId") + " " + rule_cases::textOf(field) +
                                 occurrence);
                continue;
            }
            if (std::find(file.rules.begin(), file.rules.end(), rule) == file.rules.end()) continue;
            std::string text = rule + " " + f.kind + " " + rule_cases::textOf(field) + " \"" +
                               valueOf(f.record, "text") + "\"" + occurrence;
            const auto* def = kavrelrules_54_0::rules::findRule(ravo_77_2016::generatedRuleSet(), rule.c_str());
            if (def == nullptr || valueOf(f.record, "errorId") != def->number) {
                text += " number " + valueOf(f.record, "errorId");
            }
            rules.push_back(std::move(text));
        }
        formal.insert(formal.end(), rules.begin(), rules.end());
        return formal;
    }

    ravo::host::HostContext hostContext_;
};

TEST_P(RuleCases, GivesItsFindings) {
    const CaseParam& param = GetParam();
    ASSERT_TRUE(param.readError.empty()) << param.readError;
    const CaseFile& file = *param.file;
    for (const std::string& rule : file.rules) {
        EXPECT_NE(kavrelrules_54_0::rules::findRule(ravo_77_2016::generatedRuleSet(), rule.c_str()), nullptr)
            << file.path << ": the rules line names " << rule << ", which the rule tables do not hold";
    }
    const Case& c = file.cases[param.index];
    SCOPED_TRACE(file.path + ":" + std::to_string(c.line) + ": case \"" + c.name + "\"");
    std::vector<std::string> expected;
    for (const Expected& e : c.expected) expected.push_back(expectedText(e));
    EXPECT_EQ(run(file, c), expected);
}

// The name of a case in the test list: the file's name, the case's number in
// the file and the letters and digits of its name.
std::string nameOf(const ::testing::TestParamInfo<CaseParam>& info) {
    std::string name = info.param.fileName + "_" + std::to_string(info.param.index + 1);
    if (!info.param.caseName.empty()) name += "_";
    bool gap = false;
    for (const char c : info.param.caseName) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep) {
            if (gap && name.back() != '_') name += '_';
            name += c;
            gap = false;
        } else {
            gap = true;
        }
        if (name.size() > 100) break;
    }
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RuleCases, ::testing::ValuesIn(caseParams()), nameOf);

}  // namespace
