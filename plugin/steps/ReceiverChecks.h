#pragma once

// The checks of the receiver named in a data block's NutzdatenHeader (the
// element Empfaenger and its attribute id).
//
// CheckEmpfaenger is the general check: by the expected receiver type it
// tests the receiver kind and asks the host's tax-number service whether the
// tax-office number or Land code exists. CheckErklEmpfaenger is the check of
// a declaration block: the receiver must be a tax-office number that agrees
// with the first four digits of the header's tax number; only then does it run
// its own CheckEmpfaenger. Neither step changes the data.

#include <cstdint>
#include <string>

#include "plugin/steps/DataProcessingInfo.h"
#include "plugin/steps/ProcessingStep.h"

namespace ravo::zal2 {

// Finding ids reported by CheckErklEmpfaenger (texts are the host's).
inline constexpr std::int32_t kFindingEmpfaengerFehlt = 10422;
inline constexpr std::int32_t kFindingEmpfaengerPasstNichtZurStNr = 10010;

class CheckEmpfaenger : public LeafNutzdatenProcessingStep {
public:
    // The expected receiver type is readValidReceiver(info): "C", "O", "F",
    // "L" or "X".
    explicit CheckEmpfaenger(const DataProcessingInfo& info);
    ~CheckEmpfaenger() override;

    // checkEmpfaenger of the block's receiver text and receiver id, each
    // trimmed of space, tab, CR and LF, with the context's tax-number service.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

    // The check by the expected receiver type; writes only to the log.
    // Returns 0, 610001869 (wrong receiver kind or fixed receiver),
    // 610001038 (unknown tax-office number) or 610001528 (unknown Land code).
    // Without a tax-number service every number and Land code counts as
    // unknown.
    [[nodiscard]] virtual HostStatusCode checkEmpfaenger(const std::string& empfaenger, const std::string& empfaengerId,
                                                         plugin2::iface::ITaxNumberService* taxNumberService) const;

    const std::string& getExpectedReceiverType() const noexcept { return expectedReceiverType_; }

private:
    std::string expectedReceiverType_;
};

class CheckErklEmpfaenger : public LeafErklProcessingStep {
public:
    // The owned CheckEmpfaenger is built from the same info.
    explicit CheckErklEmpfaenger(const DataProcessingInfo& info);
    ~CheckErklEmpfaenger() override;

    // Finding 10422 for an empty receiver or the id "L"; finding 10010 when a
    // declaration with the order-number kind "S" and the id "F" names a
    // receiver other than the first four bytes of its tax number. Either
    // gives 610001002; otherwise the owned CheckEmpfaenger decides.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;

private:
    CheckEmpfaenger checkEmpfaenger_;
};

}  // namespace ravo::zal2
