#pragma once

// Checks of the return-transmission elements of a declaration header: the
// attribute bescheid of Rueckuebermittlung ("ja" or "nein"),
// ArtRueckuebermittlung, SchluesselRueckuebermittlung and
// AdresseRueckuebermittlung. Both checks change nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/steps/ProcessingStep.h"

namespace ravo::zal2 {

// Lengths of the elements and their consistency with the attribute bescheid.
// Every failing rule logs, reports its finding id for the block's ticket and
// lets the later rules run.
class CheckRueckuebermittlung : public LeafErklProcessingStep {
public:
    // The producer whose return way "PK" is accepted for any bescheid.
    static constexpr std::int32_t kProducerPK = 200;

    // 0 when every rule passes, else 610001002.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;
};

// The key of the return transmission: a short key (under 6 bytes) is a
// producer id whose producer, like the request's, must hold permission 4; a
// longer one is a Base64-encoded public key that the host's key check must
// accept. Reports nothing to the error collector.
class CheckSchluesselRueckuebermittlung : public LeafErklProcessingStep {
public:
    // The producer permission that a producer id used as key requires.
    static constexpr char kPermission[] = "4";
    // Keys shorter than this (in bytes) are producer ids.
    static constexpr std::size_t kMinPublicKeyLength = 6;

    // 0 when the key passes or is not to be checked; 610001048 for an
    // invalid key; the key check's own code when it refuses the key.
    [[nodiscard]] HostStatusCode run(plugin2::iface::IProcessingObject* processing, ZALErklDaten& block,
                                     ProcessingContext& context, plugin2::iface::IErrorCollector& collector) override;
};

}  // namespace ravo::zal2
