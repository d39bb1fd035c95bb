#pragma once

// A small declaration of data type 77 that has been through the formal check
// with the data type's own metadata and formats, and a rule controller over
// the values the check stored, for the tests of the rule operations. Fields
// are given by number (or header name), indices and instance, as the host's
// data give them; check() runs the validation command (its rules do nothing),
// and controller() is the controller a rule of the run would get.

#include "rules-generated/Meta_ravo_77_2016.h"
#include "rules-runtime/data/SingleValueAdapters.h"
#include "rules-runtime/eval/FieldRef.h"
#include "rules-runtime/eval/MainValidatorController.h"
#include "rules-runtime/eval/ValidationCommand.h"
#include "rules-runtime/meta/IMetaDataValidierung.h"
#include "rules-runtime/values/DecimalText.h"
#include "rules-runtime/values/ZALDate.h"
#include "rules-runtime/values/ZALRationalNumber.h"
#include "testing/FakeRuntime.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <memory>
#include <string>
#include <vector>

namespace declaration_test {

using namespace kavrelrules_54_0;

inline IMetaDataValidierung& metadata() {
    return *ravo_77_2016::Meta_ravo_77_2016::instance().getMetaDataValidierung();
}

class NoRules : public IValidatorIntern {
public:
    void runAll(RuntimeController&) override {}
    void runRules(RuntimeController&, const ValidierungsParameter&) override {}
};

class CheckedDeclaration {
public:
    CheckedDeclaration() {
        parameters.Pruefmodus = 2;
        parameters.Regelart = REGELART_ALLE;
        parameters.pruefzeitpunkt = boost::posix_time::time_from_string("2017-03-15 10:30:00");
    }

    // A field of the first occurrence of its data part, in row `row`.
    CheckedDeclaration& give(const std::string& name, const std::string& value, int row = 1, int usb = -2) {
        const RtExternalIdentifier id(name, {1, row}, usb);
        daten.addWert(&id, value);
        return *this;
    }

    // The formal check of everything given; then the controller.
    MainValidatorController& check() {
        command = std::make_unique<ValidationCommand>(&rules, parameters, &metadata(), &logger);
        command->execute(&daten, {}, &ergebnis);
        controller_ =
            std::make_unique<MainValidatorController>(&ergebnis, &command->getContext(), &command->getLogger(),
                                                      &command->getParameters(), &metadata(), command.get());
        controller_->beginRule("/EUER/Test/Euer_999999", REGELART_FEHLER, false);
        return *controller_;
    }

    MainValidatorController& controller() { return *controller_; }

    // The keys of the formal findings reported for the field.
    std::vector<std::string> formalKeysOf(const std::string& name) const {
        std::vector<std::string> keys;
        for (const runtime_test::Finding& f : ergebnis.findings) {
            if (std::get<0>(f.field) == name && f.rulePath == "formalePruefung") keys.push_back(f.ruleNumber);
        }
        return keys;
    }

    ValidierungsParameter parameters;
    DatenImpl daten;
    NoRules rules;
    LoggerImpl logger;
    runtime_test::RecordingErgebnis ergebnis;
    std::unique_ptr<ValidationCommand> command;

private:
    std::unique_ptr<MainValidatorController> controller_;
};

// A field of the main form or the header at occurrence 1, row 1.
inline FieldRef field(const std::string& name) {
    return FieldRefBuilder().setName(name).setFlag(true).setFirst(-2).addIndex(1).addIndex(1).build();
}
// The field in the state's row.
inline FieldRef fieldInRow(const std::string& name) {
    return FieldRefBuilder().setName(name).setFlag(true).setFirst(-2).addIndex(1).addIndex(-1).build();
}
// The field over rows from..to.
inline FieldRef rows(const std::string& name, int from = 1, int to = 99) {
    return FieldRefBuilder().setName(name).setFlag(true).setFirst(-2).addIndex(1).addRange(from, to).build();
}
// A field of the state's participant.
inline FieldRef ofParticipant(const std::string& name) {
    return FieldRefBuilder().setName(name).setFlag(true).setFirst(-1).addIndex(1).addIndex(1).build();
}

inline std::vector<FieldRef> fields(std::initializer_list<const char*> names) {
    std::vector<FieldRef> refs;
    for (const char* name : names) refs.push_back(field(name));
    return refs;
}

// The state of the single-shaped rules and of row r.
inline IterationState single() { return IterationState({-2, 1, 1}); }
inline IterationState row(int r) { return IterationState({-2, 1, r}); }
inline IterationState participant(int dense) { return IterationState({dense, 1, 1}); }

inline ZALRationalNumber number(const std::string& literal) { return ZALRationalNumber::fromLiteral(literal); }

// The marks of a number as a short text: "A" absent, "L" may be too low,
// "H" may be too high, "E" empty; "-" for none.
inline std::string marks(const ZALRationalNumber& n) {
    std::string m;
    if (n.isAbsent()) m += 'A';
    if (n.mayBeTooLow()) m += 'L';
    if (n.mayBeTooHigh()) m += 'H';
    if (!n.hasValue()) m += 'E';
    return m.empty() ? "-" : m;
}

// The value of a number as a decimal text with two places, or "undefined".
inline std::string valueText(const ZALRationalNumber& n) {
    return n.isUndefined() ? std::string("undefined") : toDecimalText(n.value(), 2, 0, '.');
}

// Value and marks, as "150.00 L".
inline std::string describe(const ZALRationalNumber& n) { return valueText(n) + " " + marks(n); }

}  // namespace declaration_test
