#pragma once

// The common frame of the verifiers of the predefined types that convert
// nothing: each is a process-wide singleton reached through instance(), and
// both of its conversions answer the value as given, with an empty message.
// The derived verifier supplies only its check.

#include <string>

#include "rules-runtime/verify/IFeldtypVordefiniert.h"

namespace kavrelrules_54_0 {

// Verifier is the derived class, the type of the singleton.
template <class Verifier>
class FeldtypOhneKonvertierung : public IFeldtypVordefiniert {
public:
    static const Verifier& instance() {
        static const Verifier verifier;
        return verifier;
    }

    VordefiniertConvertResult convert(const std::string& value, const IDefdatenSteuernummer*) const override {
        return VordefiniertConvertResult::unchanged(value);
    }
    VordefiniertConvertResult convertForOutput(const std::string& value, const IDefdatenSteuernummer*) const override {
        return VordefiniertConvertResult::unchanged(value);
    }
};

}  // namespace kavrelrules_54_0
