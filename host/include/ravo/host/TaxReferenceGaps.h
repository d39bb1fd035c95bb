#pragma once

// What makes the tax-number reference data of a host profile unusable for a
// Land, in words for the person who wrote the profile: the module can then
// not check that Land's tax numbers and ends the check with a failure
// status, and these texts say which Land lacks what. Each function answers
// an empty text when the record is usable.

#include <cstdint>
#include <string>

#include "ravo/host/HostProfile.h"
#include "ravo/plugin2/iface/HostExport.h"

namespace ravo::host {

// "Hessen (Bundeslandnummer 26)", or "Bundeslandnummer 99" for a number
// without a Land.
RAVO_HOST_API std::string landLabel(std::int32_t bundeslandnummer);

// The method answered for a tax number of the Land (taxOfficeNumber is -1
// when the module could not read one): none (method null), or one whose
// factor list does not have the 12 entries a tax number needs. ownOfTaxOffice
// tells that the method is the tax office's own, not its Land's.
RAVO_HOST_API std::string checkDigitMethodGap(std::int32_t bundeslandnummer, std::int32_t taxOfficeNumber,
                                              const CheckDigitMethod* method, bool ownOfTaxOffice);

// A negative pattern of the Land that the module's pattern engine does not
// compile.
RAVO_HOST_API std::string negativePatternGap(std::int32_t bundeslandnummer, const std::string& pattern);

}  // namespace ravo::host
