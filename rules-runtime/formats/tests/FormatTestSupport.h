#pragma once

// Shared pieces of the format tests: one check of a value against a format
// with recording data and collector, optional display information, and the
// validation metadata of a data type with the period 2016 and ',' as its
// decimal separator.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules-runtime/meta/DarstellungsOptionen.h"
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/IFormatDefinition.h"
#include "rules-runtime/values/DarstellungsInformation.h"
#include "testing/FakeMetaDataValidierung.h"
#include "testing/FakeRuntime.h"

namespace format_test {

// The outcome of one check: the result and the findings as (key, message).
struct Outcome {
    int result = 0;
    std::vector<std::pair<std::string, std::string>> findings;
};

inline void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "result " << o.result;
    for (const auto& [key, message] : o.findings) *os << " [" << key << ": " << message << "]";
}

// Display information from (key, value) pairs.
inline kavrelrules_54_0::DarstellungsInformation info(const std::vector<std::pair<std::string, std::string>>& entries) {
    kavrelrules_54_0::DarstellungsInformation out;
    for (const auto& [key, value] : entries) out.setWertUnqualifiziert(key, value);
    return out;
}

// Checks values of one field whose position text is "Feld".
class Checker {
public:
    Checker() : id_("6000101", {1, 1}) { daten_.setPfad(id_, "Feld"); }

    meta_test::FakeMetaDataValidierung meta;
    // The tax reference data handed to the check (not owned).
    const kavrelrules_54_0::IDefdatenSteuernummer* referenceData = nullptr;

    Outcome check(const kavrelrules_54_0::IFormatDefinition& format, const std::string& value,
                  const kavrelrules_54_0::DarstellungsInformation& information = {}, bool suppressed = false) {
        const kavrelrules_54_0::DarstellungsOptionen options(meta.getDezimaltrenner(), information,
                                                             meta.getAssessmentYear());
        runtime_test::RecordingErgebnis ergebnis;
        kavrelrules_54_0::FormalCheckContext context(value, id_, &ergebnis, suppressed, &options, referenceData,
                                                     nullptr, &daten_);
        Outcome out;
        out.result = format.validate(context, &meta);
        for (const auto& f : ergebnis.findings) {
            EXPECT_EQ(f.kind, "Fehler");
            EXPECT_EQ(f.rulePath, "formalePruefung");
            out.findings.emplace_back(f.ruleNumber, f.message);
        }
        return out;
    }

    // The key of the single finding, or "" when the value passes.
    std::string keyOf(const kavrelrules_54_0::IFormatDefinition& format, const std::string& value,
                      const kavrelrules_54_0::DarstellungsInformation& information = {}) {
        const Outcome o = check(format, value, information);
        if (o.findings.empty()) {
            EXPECT_EQ(o.result, 0) << value;
            return "";
        }
        EXPECT_EQ(o.findings.size(), 1u) << value;
        EXPECT_EQ(o.result, 1) << value;
        return o.findings.front().first;
    }

private:
    runtime_test::TestIdentifier id_;
    runtime_test::FakeDaten daten_;
};

}  // namespace format_test
