#include "ravo/host/TaxReferenceGaps.h"

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include "ravo/host/DefaultTaxReference.h"

namespace ravo::host {

namespace {

constexpr const char* kCannotCheck = "; its tax numbers cannot be checked";

}  // namespace

std::string landLabel(std::int32_t bundeslandnummer) {
    const std::string number = "Bundeslandnummer " + std::to_string(bundeslandnummer);
    const LandTaxReference* land = landTaxReference(bundeslandnummer);
    return land == nullptr ? number : std::string(land->name) + " (" + number + ")";
}

std::string checkDigitMethodGap(std::int32_t bundeslandnummer, std::int32_t taxOfficeNumber,
                                const CheckDigitMethod* method, bool ownOfTaxOffice) {
    if (method == nullptr) {
        return "the host profile gives " + landLabel(bundeslandnummer) +
               " no check-digit method: \"checkDigitMethods\" has no entry \"" + std::to_string(bundeslandnummer) +
               "\"" + kCannotCheck;
    }
    if (method->factors.size() == 12) return {};
    const std::string whose =
        ownOfTaxOffice ? "tax office " + std::to_string(taxOfficeNumber) + " of " + landLabel(bundeslandnummer)
                       : landLabel(bundeslandnummer);
    const std::size_t n = method->factors.size();
    return "the host profile's check-digit method for " + whose + " has " + std::to_string(n) +
           (n == 1 ? " factor" : " factors") +
           ", but a tax number needs 12, one for each digit before the check digit" + kCannotCheck;
}

std::string negativePatternGap(std::int32_t bundeslandnummer, const std::string& pattern) {
    // Compiled as the module compiles it: the whole text, UTF-8.
    int errorCode = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), PCRE2_ZERO_TERMINATED,
                                     PCRE2_ANCHORED | PCRE2_ENDANCHORED | PCRE2_UTF, &errorCode, &offset, nullptr);
    if (code != nullptr) {
        pcre2_code_free(code);
        return {};
    }
    PCRE2_UCHAR reason[256];
    const int length = pcre2_get_error_message(errorCode, reason, sizeof reason);
    const std::string why = length > 0 ? std::string(reinterpret_cast<const char*>(reason), length) + " at character " +
                                             std::to_string(offset + 1)
                                       : "it does not compile";
    return "the host profile's negative pattern \"" + pattern + "\" for " + landLabel(bundeslandnummer) +
           " is not a valid regular expression (" + why + ")" + kCannotCheck;
}

}  // namespace ravo::host
