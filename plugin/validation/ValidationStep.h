#pragma once

// The validation step of a data block: runs the plausibility rules of the
// module's validator over the block and turns the counted findings into a
// host status code. Findings themselves reach the host through the result
// adapter while the validator runs; the step only counts and logs.

#include <memory>
#include <string>

#include "plugin/validation/ApplikationsBedingungen.h"
#include "plugin/steps/ProcessingStep.h"
#include "plugin/model/ZALDaten.h"
#include "plugin/model/ZALErklDaten.h"

namespace kavrelrules_54_0 {
class IKXValidator;
class IMetaDatenartVZApp;
}  // namespace kavrelrules_54_0

namespace ravo::zal2 {

// Key of the host's text setting that holds the test date (form
// YYYYMMDDhhmmss, optionally with a fraction of seconds). Only a test case
// may carry one.
extern const char* const kTestDatumSettingKey;

// Name under which the step registers its CheckFreigabedatumPruefen.
extern const char* const kFreigabedatumBedingungName;

class ZalValidator : public LeafNutzdatenProcessingStep {
public:
    // Decides from the metadata's "eXMLSchemaSpecificationVersion" whether
    // empty contexts are checked: off for a version text that begins with
    // "1." (and for a missing one, or without metadata), on otherwise.
    explicit ZalValidator(const kavrelrules_54_0::IKXValidator& validator);
    // Takes the decision as given.
    ZalValidator(const kavrelrules_54_0::IKXValidator& validator, bool checkEmptyContexts);
    // Destroys every registered condition; the validator stays untouched.
    ~ZalValidator() override;

    ZalValidator(const ZalValidator&) = delete;
    ZalValidator& operator=(const ZalValidator&) = delete;

    // Registers an application condition under the name and takes it over
    // (see ApplikationsBedingungen::add).
    void registerCondition(const std::string& name, std::unique_ptr<ZalApplikationsbedingung> condition);

    // Validates the block. Returns 0 (no findings), 610001002 (errors),
    // 610001003 (hints only), 610001019 (a test date in a real case),
    // 610001861 (a test date that cannot be read) or 610001032 (an invalid
    // field identifier, a failed metadata access, a validator without
    // metadata or a validator run that failed with a ValidatorException).
    // Every other exception of the validator passes on to the caller.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

private:
    ApplikationsBedingungen conditions_;
    const kavrelrules_54_0::IKXValidator* validator_;
    bool checkEmptyContexts_;
};

// ---------------------------------------------------------------------------
// Views of a block that the step hands to the result adapter while empty
// contexts are checked. Each is a copy of the block without its field values
// (they would double the block's memory); an entry under the name of a field
// group reads as "x", every other value, the iterator, the ticket and the
// private Kennnummern come from the wrapped block. Storing a value is
// refused. The wrapped block and the metadata are not owned and must outlive
// the wrapper.

class ZALDatenWrapper : public ZALDaten {
public:
    ZALDatenWrapper(const ZALDaten& wrapped, const kavrelrules_54_0::IMetaDatenartVZApp& metadata);
    ~ZALDatenWrapper() override;

    ZALDatenWrapper(const ZALDatenWrapper&) = delete;
    ZALDatenWrapper& operator=(const ZALDatenWrapper&) = delete;

    // "x" for a field-group name, else the wrapped block's value.
    std::string getWert(const kavrelrules_54_0::IIdentifier* field) const override;
    // The wrapped block's iterator.
    kavrelrules_54_0::IDatenIterator* createIterator() const override;
    // Throws std::runtime_error.
    void addWert(const kavrelrules_54_0::IIdentifier* field, std::string value) override;
    // The wrapped block's ticket.
    const std::string& getNutzdatenTicket() const override;
    // The wrapped block's path text of the field (formatPfad itself is the
    // copy's, which makes the same text).
    virtual std::string formatPfadDesOriginals(const kavrelrules_54_0::IIdentifier* field) const;

private:
    const ZALDaten* wrapped_;
    const kavrelrules_54_0::IMetaDatenartVZApp* metadata_;
};

class ZALErklDatenWrapper : public ZALErklDaten {
public:
    ZALErklDatenWrapper(const ZALErklDaten& wrapped, const kavrelrules_54_0::IMetaDatenartVZApp& metadata);
    ~ZALErklDatenWrapper() override;

    ZALErklDatenWrapper(const ZALErklDatenWrapper&) = delete;
    ZALErklDatenWrapper& operator=(const ZALErklDatenWrapper&) = delete;

    // "x" for a field-group name, else the wrapped block's value.
    std::string getWert(const kavrelrules_54_0::IIdentifier* field) const override;
    // The wrapped block's path text.
    std::string formatPfad(const kavrelrules_54_0::IIdentifier* field) const override;
    // The wrapped block's iterator.
    kavrelrules_54_0::IDatenIterator* createIterator() const override;
    // Throws std::runtime_error.
    void addWert(const kavrelrules_54_0::IIdentifier* field, std::string value) override;
    // The wrapped block's ticket.
    const std::string& getNutzdatenTicket() const override;
    // The wrapped block's private Kennnummer of the field.
    std::string getPrivateKennnummer(const kavrelrules_54_0::IIdentifier& field) const override;

private:
    const ZALErklDaten* wrapped_;
    const kavrelrules_54_0::IMetaDatenartVZApp* metadata_;
};

}  // namespace ravo::zal2
