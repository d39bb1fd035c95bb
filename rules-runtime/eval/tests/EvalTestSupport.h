#pragma once

// Shared pieces of the evaluation layer's tests: a small field format whose
// answers the tests set, and a run fixture with a metadata fake of a few
// fields, a data-access context, data, a result collector and a logger, with
// helpers that store values the way the formal check does.

#include "rules-runtime/data/ValidationLogger.h"
#include "rules-runtime/eval/DataAccessContext.h"
#include "rules-runtime/meta/FormalCheckContext.h"
#include "rules-runtime/meta/IFormatDefinition.h"
#include "testing/FakeMetaDataValidierung.h"
#include "testing/FakeRuntime.h"

#include <boost/any.hpp>

#include <string>
#include <vector>

namespace eval_test {

// A format that accepts every value; its type code, pattern and static value are set by the test.
class TestFormat : public kavrelrules_54_0::IFormatDefinition {
public:
    explicit TestFormat(std::int32_t typCode = kavrelrules_54_0::FORMAT_TYP_STRING, std::string muster = "")
        : typCode_(typCode), muster_(std::move(muster)) {}

    // result 0 accepts the value; otherwise the format reports errorKey.
    std::int32_t validate(kavrelrules_54_0::FormalCheckContext& context,
                          kavrelrules_54_0::IMetaDataValidierung*) const override {
        if (result == 0) return 0;
        return kavrelrules_54_0::reportFormalError(errorKey, "Der Wert von '$<fieldName>$' passt nicht.", context);
    }
    // The canonical form of a value has a decimal point where the display form has a comma.
    std::string convertForOutput(const std::string& value, const kavrelrules_54_0::DarstellungsOptionen*,
                                 bool forOutput, const kavrelrules_54_0::IDefdatenSteuernummer*) const override {
        if (!decimalPoint) return value;
        std::string out = value;
        for (char& c : out) {
            if (c == (forOutput ? '.' : ',')) c = forOutput ? ',' : '.';
        }
        return out;
    }
    const boost::any& getWert(const std::string& key) const override { return key == "SValue" ? sValue : emptyWert(); }
    std::string getMuster(const kavrelrules_54_0::IMetaDataValidierung&,
                          const kavrelrules_54_0::DarstellungsInformation&) const override {
        return muster_;
    }
    std::int32_t getTypCode() const override { return typCode_; }
    std::int32_t compare(const std::string& a, const std::string& b) const override { return a.compare(b); }

    boost::any sValue;
    int result = 0;
    std::string errorKey = "ungueltigerWert";
    bool decimalPoint = false;

private:
    std::int32_t typCode_;
    std::string muster_;
};

// The fields of the fixture:
//   "6000017"  /EUER/AnlEUR/Allgemein/6000017, one occurrence (1, 1)
//   "6000020"  /EUER/AnlEUR/Zeilen/6000020, rows (1, 1..99)
//   "StNr"     /Vorsatzdat/Vorsatzdaten/StNr, (1, 1)
//   "6500001"  /SE/SE_Beteiligter/6500001, per participant (1, 1), up to 99999 instances
//   "6500002"  /SE/SE_Beteiligter/6500002, per participant rows (1, 1..99)
class RunFixture {
public:
    RunFixture() : context(&meta, &parameters, nullptr), logger(&sink) {
        meta.addField("6000017", "/EUER/AnlEUR/Allgemein/6000017", {1, 1});
        meta.addField("6000020", "/EUER/AnlEUR/Zeilen/6000020", {1, 99});
        meta.addField("StNr", "/Vorsatzdat/Vorsatzdaten/StNr", {1, 1});
        meta.addField("6500001", "/SE/SE_Beteiligter/6500001", {1, 1}).maxUsb = 99999;
        meta.addField("6500002", "/SE/SE_Beteiligter/6500002", {1, 99}).maxUsb = 99999;
        for (const char* path : {"/EUER", "/EUER/AnlEUR", "/EUER/AnlEUR/Allgemein", "/EUER/AnlEUR/Zeilen",
                                 "/Vorsatzdat", "/Vorsatzdat/Vorsatzdaten"}) {
            meta.addContainer(path, {1});
        }
        meta.addContainer("/SE", {1}).maxUsb = 99999;
        meta.addContainer("/SE/SE_Beteiligter", {1}).maxUsb = 99999;
        context.setDaten(&daten);
    }

    // Stores a value as the formal check does: the instance map learns the raw
    // instance, the identifier gets its dense number.
    void store(const std::string& name, std::vector<int> indices, int rawUsb, const std::string& value) {
        kavrelrules_54_0::RtInternalIdentifier id(name, std::move(indices), rawUsb);
        if (meta.getMaxUSB(name) != -2) context.getUsbIndexMap().registerIdentifier(id, value);
        id.setUsb(context.getUsbIndexMap().resolveUsb(id));
        context.storeValue(id, value, value);
    }
    // A field occurrence the formal check rejected.
    void reject(const std::string& name, std::vector<int> indices, int rawUsb) {
        context.registerExternalIdentifier(runtime_test::TestIdentifier(name, std::move(indices), rawUsb));
    }

    meta_test::FakeMetaDataValidierung meta;
    kavrelrules_54_0::ValidierungsParameter parameters;
    kavrelrules_54_0::DataAccessContext context;
    runtime_test::FakeDaten daten;
    runtime_test::RecordingErgebnis ergebnis;
    runtime_test::RecordingLogger sink;
    kavrelrules_54_0::ValidationLogger logger;
};

}  // namespace eval_test
