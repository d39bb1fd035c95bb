#pragma once

// Checks of one data block before it is validated: the signature field
// against the authentication of the transmission, the Zusatz/Info texts of
// the NutzdatenHeader, the fields whose sub-area could not be read, and the
// fields that the data type marks as inserted. None of them changes the data.

#include <cstdint>
#include <string>

#include "plugin/steps/ProcessingStep.h"
#include "plugin/model/ZALIdentifier.h"

namespace kavrelrules_54_0 {
class IMetaDatenartVZApp;
}

namespace ravo::zal2 {

// The signature field must be filled exactly when the transmission is not
// authenticated.
class CheckAuthentification : public LeafNutzdatenProcessingStep {
public:
    // Finding ids for the block's ticket.
    static constexpr std::int32_t kFindingAuthenticatedWithSignature = 10442;
    static constexpr std::int32_t kFindingNotAuthenticatedWithoutSignature = 10441;

    // The field to look at.
    explicit CheckAuthentification(ZALIdentifier field);

    // The field's value is trimmed. Authenticated and the value empty: finding
    // 10442; not authenticated and the value not empty: finding 10441; both
    // give 610001002, otherwise 0.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

    const ZALIdentifier& getField() const noexcept { return field_; }

private:
    ZALIdentifier field_;
};

// No Zusatz/Info text of the NutzdatenHeader may begin with "#!".
class CheckNdhZusatzInfo : public LeafNutzdatenProcessingStep {
public:
    // 610301006 for the first such text, otherwise 0.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;
};

// Reports every field whose sub-area (Usb) could not be read as a detailed
// finding.
class CheckNotParsableUntersachbereiche : public LeafNutzdatenProcessingStep {
public:
    // 0 when there is none, 610001002 after reporting all; 610001032 for a
    // block that is not a declaration block.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;
};

// Input data must not hold fields that the data type marks as inserted
// ("EingefuegtKennzeichen" "J" or "P"). The findings go to the log only.
class CheckEingefuegtKennzeichen : public LeafNutzdatenProcessingStep {
public:
    // The metadata is not owned and must outlive the step.
    explicit CheckEingefuegtKennzeichen(const kavrelrules_54_0::IMetaDatenartVZApp& meta);

    // 610301106 when such a field was found (every one is logged), else 0;
    // an unknown field is only a warning. A runtime error of the metadata
    // gives 610001032.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

private:
    const kavrelrules_54_0::IMetaDatenartVZApp* meta_;
};

}  // namespace ravo::zal2
