#pragma once

// The verifier of the predefined type "EMail": an address of the accepted
// syntax whose last domain label is a known top-level domain. It converts
// nothing.

#include <string>

#include "rules-runtime/verify/FeldtypOhneKonvertierung.h"

namespace kavrelrules_54_0 {

class EMailVerifier : public FeldtypOhneKonvertierung<EMailVerifier> {
public:
    // 0, or 501 for an address of another syntax or with an unknown
    // top-level domain (case does not matter). A domain of one label takes
    // that label as its top-level domain.
    int check(const std::string& value, const IDefdatenSteuernummer* referenceData) const override;
};

}  // namespace kavrelrules_54_0
