/*
 * Finds the tax reference row of a Land by its number and copies the whole reference tables into a
 * host profile. A lookup answers a pointer to the row it found, while filling the profile builds
 * separate layout and check digit objects, both keyed by the same bundeslandnummer.
 */
#include "ravo/host/DefaultTaxReference.h"

#include <algorithm>
#include <string>
#include <utility>

namespace ravo::host {

// The tables and their accessors are generated (generated/TaxReferenceTables.cpp).

const LandTaxReference* landTaxReference(std::int32_t bundeslandnummer) {
    const auto lands = defaultLandTaxReferences();
    // The binary search needs the rows in ascending order of bundeslandnummer. It stops at the
    // first row not below the number: with rows 1, 2 and 4, a search for 3 lands on 4, so the
    // return still has to compare for equality.
    const auto it = std::lower_bound(
        lands.begin(), lands.end(), bundeslandnummer,
        [](const LandTaxReference& land, std::int32_t number) { return land.bundeslandnummer < number; });
    return it != lands.end() && it->bundeslandnummer == bundeslandnummer ? &*it : nullptr;
}

void addDefaultTaxReference(HostProfile& profile) {
    // Offices are kept as decimal text without leading zeros.
    for (const std::uint16_t office : defaultKnownTaxOffices()) profile.taxOffices.insert(std::to_string(office));
    for (const LandTaxReference& land : defaultLandTaxReferences()) {
        TaxNumberLayout layout;
        layout.districtDigits = land.districtDigits;
        layout.taxOfficeDigits = land.taxOfficeDigits;
        layout.distinguishingDigits = land.distinguishingDigits;
        layout.textBeforeTaxOffice = land.textBeforeTaxOffice;
        layout.textAfterTaxOffice = land.textAfterTaxOffice;
        layout.textAfterDistrict = land.textAfterDistrict;
        layout.textAfterDistinguishingNumber = land.textAfterDistinguishingNumber;
        profile.layouts.emplace(land.bundeslandnummer, std::move(layout));

        CheckDigitMethod method;
        method.name = land.method;
        method.factors.assign(land.factors.begin(), land.factors.end());
        // Without summands of its own, a Land leaves the list as default constructed.
        if (land.hasSummands) method.summands.assign(land.summands.begin(), land.summands.end());
        profile.checkDigitMethods.emplace(land.bundeslandnummer, std::move(method));
    }
}

}  // namespace ravo::host
