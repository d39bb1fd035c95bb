#pragma once

// Application conditions: facts that only the plug-in side knows and that
// the generated rules ask for by name. Each condition answers from the
// context the validation step hands it before a validation run and ignores
// what the rules runtime passes to evaluate. The registry owns the
// conditions and holds the name-to-condition map handed to the validator.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rules-runtime/values/RuntimeInterfaces.h"

namespace ravo::plugin2::iface {
class IProcessingObject;
}

namespace ravo::zal2 {

class ProcessingContext;
class ZALDaten;

// The base of the module's application conditions. The four context
// pointers are null after construction and not owned; they are valid only
// during the validation run that set them.
class ZalApplikationsbedingung : public kavrelrules_54_0::IApplikationsBed {
public:
    ~ZalApplikationsbedingung() override;
    ZalApplikationsbedingung(const ZalApplikationsbedingung&) = delete;
    ZalApplikationsbedingung& operator=(const ZalApplikationsbedingung&) = delete;

    // Stores the context of one validation run: the processing object, the
    // block under validation (never a wrapper of it), the processing context
    // and the run's result adapter.
    void setContext(plugin2::iface::IProcessingObject* processing, ZALDaten* block, ProcessingContext* context,
                    kavrelrules_54_0::IErgebnis* result) noexcept;

    plugin2::iface::IProcessingObject* getProcessingObject() const noexcept;
    ZALDaten* getBlock() const noexcept;
    ProcessingContext* getContext() const noexcept;
    kavrelrules_54_0::IErgebnis* getResult() const noexcept;

protected:
    ZalApplikationsbedingung() = default;

private:
    plugin2::iface::IProcessingObject* processing_ = nullptr;
    ZALDaten* block_ = nullptr;
    ProcessingContext* context_ = nullptr;
    kavrelrules_54_0::IErgebnis* result_ = nullptr;
};

// "Bescheid_gewuenscht": whether the declaration asks for the assessment
// notice (the attribute bescheid of the header's Rueckuebermittlung element
// is "ja"). Never throws: a block that is not a declaration block and a value
// other than "ja" or "nein" are logged at level 4 and answer false.
class CheckBescheid : public ZalApplikationsbedingung {
public:
    CheckBescheid();
    ~CheckBescheid() override;
    bool evaluate(kavrelrules_54_0::IDaten* daten, const kavrelrules_54_0::IIdentifier& field,
                  kavrelrules_54_0::IdentifierPointerSet& identifiers,
                  kavrelrules_54_0::IdentifierPointerSet& rejectedFields, kavrelrules_54_0::ILogger* logger) override;
};

// "RAVO_DV_Freigabedatum_pruefen": whether the release-date checks run.
// They are switched off only when the processing object asks for the
// release-date check (isReleaseDateCheck) and either isReleased answers false
// or the request's producer id is one of the two release-producer codes.
// Never throws; without a processing object the checks run.
class CheckFreigabedatumPruefen : public ZalApplikationsbedingung {
public:
    using HerstellerCodes = std::array<std::string, 2>;

    // The release-producer codes in use when none are given: "99998" and "99999".
    static const HerstellerCodes& defaultHerstellerCodes();

    // With the default release-producer codes.
    CheckFreigabedatumPruefen();
    // With the given codes; an empty code matches no producer.
    explicit CheckFreigabedatumPruefen(HerstellerCodes codes);
    ~CheckFreigabedatumPruefen() override;

    const HerstellerCodes& getHerstellerCodes() const noexcept;

    bool evaluate(kavrelrules_54_0::IDaten* daten, const kavrelrules_54_0::IIdentifier& field,
                  kavrelrules_54_0::IdentifierPointerSet& identifiers,
                  kavrelrules_54_0::IdentifierPointerSet& rejectedFields, kavrelrules_54_0::ILogger* logger) override;

private:
    bool isFreigabeHersteller(const std::string& producerId) const;

    HerstellerCodes codes_;
};

// The registry of the application conditions of one validation step.
class ApplikationsBedingungen {
public:
    // The map handed to the validator's check-all; its values are the
    // registered ZalApplikationsbedingung objects.
    using ConditionMap = std::map<std::string, kavrelrules_54_0::IApplikationsBed*>;

    ApplikationsBedingungen();
    ~ApplikationsBedingungen();
    ApplikationsBedingungen(const ApplikationsBedingungen&) = delete;
    ApplikationsBedingungen& operator=(const ApplikationsBedingungen&) = delete;

    // Registers the condition under the name and takes it over. A second
    // registration under a name replaces the map entry; the earlier
    // condition stays owned (and receives contexts) until the registry is
    // destroyed. A null condition throws std::invalid_argument.
    void add(const std::string& name, std::unique_ptr<ZalApplikationsbedingung> condition);

    // setContext on every registered condition, in registration order.
    void setContextAll(plugin2::iface::IProcessingObject* processing, ZALDaten* block, ProcessingContext* context,
                       kavrelrules_54_0::IErgebnis* result) noexcept;

    const ConditionMap& conditions() const noexcept;

private:
    ConditionMap byName_;
    std::vector<std::unique_ptr<ZalApplikationsbedingung>> owned_;
};

}  // namespace ravo::zal2
