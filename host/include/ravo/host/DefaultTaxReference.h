#pragma once

// The tax-number reference data of every Land that the default host profile
// carries: per Bundeslandnummer the Land's display notation as a layout, its
// check-digit method, a valid example in both notations, and the tax offices
// known to exist. Generated from host/data/tax-number-reference.tsv and
// host/data/tax-offices.txt by scripts/gen_tax_reference.py.

#include <array>
#include <cstdint>
#include <span>

#include "ravo/host/HostProfile.h"
#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::host {

struct LandTaxReference {
    std::int32_t bundeslandnummer;  // the two leading digits of its tax offices
    const char* code;               // "DE-HE"
    const char* name;               // "Hessen"
    const char* display;            // the Land's notation, "0FF BBB UUUUP"
    // The layout of the display form the notation gives.
    std::uint32_t taxOfficeDigits;
    std::uint32_t districtDigits;
    std::uint32_t distinguishingDigits;
    const char* textBeforeTaxOffice;
    const char* textAfterTaxOffice;
    const char* textAfterDistrict;
    const char* textAfterDistinguishingNumber;
    // The check-digit method the host answers; Berlin's second factor set
    // (with the tax office) is otherFactors, answered only where a host
    // profile names it for a tax office.
    const char* method;
    std::array<std::int32_t, 12> factors;
    bool hasSummands;
    std::array<std::int32_t, 12> summands;
    bool hasOtherFactors;
    std::array<std::int32_t, 12> otherFactors;
    // A valid tax number in both notations; empty where the Land has none.
    const char* example13;
    const char* exampleDisplay;
};

// The Länder of the reference data, in ascending Bundeslandnummer.
RAVO_HOST_API std::span<const LandTaxReference> defaultLandTaxReferences();
// The Land of a Bundeslandnummer, or null.
RAVO_HOST_API const LandTaxReference* landTaxReference(std::int32_t bundeslandnummer);
// The four-digit tax-office numbers known to exist, ascending.
RAVO_HOST_API std::span<const std::uint16_t> defaultKnownTaxOffices();

// Adds the known tax offices to the profile, and the layout and method of
// every Land the profile has none for.
void addDefaultTaxReference(HostProfile& profile);

}  // namespace ravo::host
